#pragma once
// The pictures compiled into the program, by resource name.

#include <QString>

enum class Picture { Background, SpriteSheet, Icon };

QString PicturePath(Picture picture);
