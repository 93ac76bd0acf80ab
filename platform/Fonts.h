#pragma once
// The faces the windows ask for, by the names they were designed with. The
// names are not installed here; each is mapped once, at start-up, to the
// free face closest to it.

#include <QFont>

enum class Face {
    MsPGothic,     // "ＭＳ Ｐゴシック": the proportional gothic of the labels
    FaKyokasho,    // "ＦＡ 教科書Ｍ": the textbook face of the scene's buttons
    HgSeikaisho,   // "HG正楷書体-PRO": the regular script of the title's buttons
};

void MapFaceNames();

// A font by face and character height in pixels.
QFont FaceFont(Face face, int pixelHeight);
