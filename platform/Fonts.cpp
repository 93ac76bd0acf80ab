#include "platform/Fonts.h"

namespace {

QString FaceName(Face face)
{
    switch (face) {
    case Face::MsPGothic:
        return QStringLiteral("ＭＳ Ｐゴシック");
    case Face::FaKyokasho:
        return QStringLiteral("ＦＡ 教科書Ｍ");
    case Face::HgSeikaisho:
        return QStringLiteral("HG正楷書体-PRO");
    }
    return {};
}

} // namespace

void MapFaceNames()
{
    // A proportional gothic, as the window's default face.
    QFont::insertSubstitution(FaceName(Face::MsPGothic), QStringLiteral("IPAPGothic"));
    // A pen-written textbook face for the scene's buttons.
    QFont::insertSubstitution(FaceName(Face::FaKyokasho), QStringLiteral("Klee One"));
    // A brush-written regular script for the title screen's buttons.
    QFont::insertSubstitution(FaceName(Face::HgSeikaisho), QStringLiteral("AR PL UKai TW"));
}

QFont FaceFont(Face face, int pixelHeight)
{
    QFont font(FaceName(face));
    font.setPixelSize(pixelHeight);
    // The faces are drawn as designed, without hinting: at these sizes the
    // brush and pen strokes keep their shapes, and the rasteriser's
    // auto-hinter would otherwise read through megabytes of each face
    // before the first character is drawn.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
