#pragma once
// The faces the windows ask for, by the names they were designed with. The
// names are not installed here; each is mapped once, at start-up, to the
// free face closest to it.

#include <QFont>

enum class Face {
    MsPGothic,    // the proportional gothic of the labels
    FaKyokasho,   // the textbook face of the scene's and help screen's buttons
    HgSeikaisho,  // the regular script of the title screen's buttons
};

void MapFaceNames();

// A font by face and character height in pixels.
QFont FaceFont(Face face, int pixelHeight);
