#include "platform/WindowSurface.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

WindowSurface::WindowSurface(QWidget& window, int width, int height)
    : window_(window), picture_(Picture::Filled(width, height, clWhite))
{
}

void WindowSurface::Written(const QRect& rect)
{
    if (all_ || rect.isEmpty())
        return;
    if (count_ == static_cast<int>(written_.size()))
        all_ = true;
    else
        written_[count_++] = rect;
}

void WindowSurface::Present(const Picture& picture)
{
    const QImage& source = picture.RgbPixels();
    if (all_ || !presented_) {
        CopyChanged(source, source.rect());
    } else {
        for (int i = 0; i < count_; ++i)
            CopyChanged(source, written_[i]);
    }
    presented_ = true;
    all_ = false;
    count_ = 0;
}

// Copies the part of `rect` whose pixels differ from what is shown: a copy
// back over what was there (the background restored under the swimmer)
// changes nothing worth repainting.
void WindowSurface::CopyChanged(const QImage& source, const QRect& rect)
{
    QImage& shown = picture_.WritablePixels();
    const QRect r = rect & source.rect() & shown.rect();
    int top = r.bottom() + 1, bottom = r.top() - 1, left = r.right() + 1, right = r.left() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + r.left();
        auto* t = reinterpret_cast<QRgb*>(shown.scanLine(y)) + r.left();
        if (std::equal(s, s + r.width(), t))
            continue;
        top = std::min(top, y);
        bottom = y;
        for (int i = 0; i < r.width(); ++i) {
            if (s[i] != t[i]) {
                left = std::min(left, r.left() + i);
                right = std::max(right, r.left() + i);
                t[i] = s[i];
            }
        }
    }
    if (top <= bottom)
        window_.update(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void WindowSurface::Paint(QPainter& painter, const QRect& area) const
{
    if (!presented_)
        return;
    const QRect part = area & picture_.Bounds();
    if (!part.isEmpty())
        painter.drawImage(part.topLeft(), picture_.Pixels(), part);
}
