#include "assets/Pictures.h"

QString PicturePath(Picture picture)
{
    switch (picture) {
    case Picture::Background:
        return QStringLiteral(":/pictures/bak.bmp");
    case Picture::SpriteSheet:
        return QStringLiteral(":/pictures/hito.bmp");
    case Picture::Icon:
        return QStringLiteral(":/pictures/icon.bmp");
    }
    return {};
}
