/*
 * Stores pictures, and GetCanvas fills an empty picture before handing out the canvas bound to
 * picture_.
 */
#include "platform/PictureHolder.h"

void PictureHolder::SetPicture(Picture picture, bool autoSize)
{
    picture_ = std::move(picture);
    if (autoSize) {
        width_ = picture_.Width();
        height_ = picture_.Height();
    }
}

Canvas& PictureHolder::GetCanvas()
{
    if (picture_.IsEmpty())
        picture_ = Picture::Filled(width_, height_, clWhite);
    return canvas_;
}
