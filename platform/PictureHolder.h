#pragma once
// A hidden holder of one picture, with a width and height of its own and a
// drawing surface. The first use of the surface of a holder that has no
// picture yet creates a white display-format picture of the holder's size.

#include "platform/Canvas.h"
#include "platform/Picture.h"

class PictureHolder {
public:
    PictureHolder(int width, int height) : width_(width), height_(height) {}
    PictureHolder(const PictureHolder&) = delete;
    PictureHolder& operator=(const PictureHolder&) = delete;

    // Takes a picture; with autoSize the holder takes the picture's size.
    void SetPicture(Picture picture, bool autoSize);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int width) { width_ = width; }
    void SetHeight(int height) { height_ = height; }

    Picture& GetPicture() { return picture_; }
    const Picture& GetPicture() const { return picture_; }
    Canvas& GetCanvas();

private:
    int width_;
    int height_;
    Picture picture_;
    Canvas canvas_{picture_};
};
