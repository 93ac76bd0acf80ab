/*
 * Maps each stored picture to its Qt resource path; a value outside the enumeration gets an empty
 * string.
 */
#include "assets/Pictures.h"

QString PicturePath(StoredPicture picture)
{
    switch (picture) {
    case StoredPicture::Background:
        return QStringLiteral(":/pictures/bak.bmp");
    case StoredPicture::SpriteSheet:
        return QStringLiteral(":/pictures/hito.bmp");
    case StoredPicture::Icon:
        return QStringLiteral(":/pictures/icon.bmp");
    }
    return {};
}
