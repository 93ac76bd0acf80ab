#include "platform/Fonts.h"

#include <QFont>

void MapFaceNames()
{
    // A proportional gothic, as the window's default face.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    // A pen-written textbook face for the scene's buttons.
    QFont::insertSubstitution(QStringLiteral("ＦＡ 教科書Ｍ"), QStringLiteral("Klee One"));
    // A brush-written regular script for the title screen's buttons.
    QFont::insertSubstitution(QStringLiteral("HG正楷書体-PRO"), QStringLiteral("AR PL UKai TW"));
}
