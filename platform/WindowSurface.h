#pragma once
// What a window shows of its own drawing: a display-format copy of a
// picture (the composition buffer), which the window paints from. Qt
// paints only when asked, so the surface keeps the last frame and an
// uncovered window shows it again at once.
//
// The surface does not look for what changed: whoever draws the picture
// knows which rectangles of it differ from the frame presented last, and
// a present copies and repaints only those.

#include "platform/Picture.h"

#include <QRect>

#include <span>

class QPainter;
class QWidget;

class WindowSurface {
public:
    WindowSurface(QWidget& window, int width, int height);
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // Copies all of `picture` and repaints the window's part of it.
    void PresentAll(const Picture& picture);
    // Copies and repaints the rectangles of `picture` that may differ from
    // the frame presented last; all of it the first time.
    void Present(const Picture& picture, std::span<const QRect> changed);
    // Paints the surface's part of `area` (in the window's coordinates: the
    // surface lies at its client area's origin); nothing before the first
    // present.
    void Paint(QPainter& painter, const QRect& area) const;

    const Picture& GetPicture() const { return picture_; }

private:
    void Copy(const QImage& source, const QRect& rect);

    QWidget& window_;
    QPoint origin_;
    Picture picture_;
    bool presented_ = false;
};
