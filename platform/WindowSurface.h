#pragma once
// What a window shows of its own drawing: a display-format picture that the
// window's canvas draws into and that the window paints from. Qt paints only
// when asked, so the surface keeps the last frame: an uncovered window shows
// it again at once. Only the rectangles the canvas changed are repainted.

#include "platform/Canvas.h"
#include "platform/Picture.h"

class QPainter;
class QRect;
class QWidget;

class WindowSurface {
public:
    WindowSurface(QWidget& window, int width, int height);
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    Canvas& GetCanvas() { return canvas_; }
    const Picture& GetPicture() const { return picture_; }

    // Asks the window to repaint what the canvas changed since the last call.
    void Update();
    // Paints the surface's part of `area`; nothing before the first drawing.
    void Paint(QPainter& painter, const QRect& area) const;

private:
    QWidget& window_;
    Picture picture_;
    Canvas canvas_{picture_};
    bool drawn_ = false;
};
