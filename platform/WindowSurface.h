#pragma once
// What a window shows of its own drawing: a display-format copy of a
// picture (the composition buffer), which the window paints from. Qt
// paints only when asked, so the surface keeps the last frame and an
// uncovered window shows it again at once.
//
// The surface is the one place that knows what to repaint: it is told of
// every rectangle written into the picture it shows, and a present copies
// and repaints only the pixels in them that changed.

#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "platform/PictureHolder.h"

#include <QRect>

#include <array>

class QPainter;
class QWidget;

class WindowSurface : private WriteWatcher {
public:
    WindowSurface(QWidget& window, int width, int height);
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // The canvas (or the holder) the shown picture is drawn through: its
    // writes are what the next present looks at.
    void Follow(Canvas& canvas) { canvas.Watch(this); }
    void Follow(PictureHolder& holder) { holder.WatchWrites(this); }

    // Copies what changed in `picture` since the last present (all of it
    // the first time) and asks the window to repaint that.
    void Present(const Picture& picture);
    // Paints the surface's part of `area`; nothing before the first present.
    void Paint(QPainter& painter, const QRect& area) const;

    const Picture& GetPicture() const { return picture_; }

private:
    void Written(const QRect& rect) override;
    void CopyChanged(const QImage& source, const QRect& rect);

    QWidget& window_;
    Picture picture_;
    bool presented_ = false;
    // Written since the last present; everything once too many pile up.
    bool all_ = true;
    int count_ = 0;
    std::array<QRect, 8> written_{};
};
