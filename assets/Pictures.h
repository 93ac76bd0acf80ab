#pragma once
// The pictures compiled into the program, by resource name.

#include <QString>

enum class StoredPicture { Background, SpriteSheet, Icon };

QString PicturePath(StoredPicture picture);
