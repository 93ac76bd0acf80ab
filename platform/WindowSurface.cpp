/*
 * Keeps the window's copy of the last presented picture and repaints the window from it. Present
 * and PresentAll copy rectangles row by row into picture_ and ask the widget to update them,
 * shifted by the client origin. Paint, run from the widget's paint handling, draws the requested
 * part back from picture_. Until the first present, Paint draws nothing and Present copies the
 * whole picture.
 */
#include "platform/WindowSurface.h"

#include "platform/Canvas.h"
#include "platform/Form.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

WindowSurface::WindowSurface(QWidget& window, int width, int height)
    : window_(window), origin_(ClientOriginOf(window)), picture_(Picture::Filled(width, height, clWhite))
{
}

void WindowSurface::PresentAll(const Picture& picture)
{
    const QImage& source = picture.RgbPixels();
    Copy(source, source.rect());
    presented_ = true;
}

void WindowSurface::Present(const Picture& picture, std::span<const QRect> changed)
{
    if (!presented_) {
        PresentAll(picture);
        return;
    }
    const QImage& source = picture.RgbPixels();
    for (const QRect& rect : changed)
        Copy(source, rect);
}

void WindowSurface::Copy(const QImage& source, const QRect& rect)
{
    QImage& shown = picture_.WritablePixels();
    // Clipping to both images keeps the row copy inside them, and a rectangle lying wholly outside
    // either one is dropped.
    const QRect r = rect & source.rect() & shown.rect();
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + r.left();
        auto* t = reinterpret_cast<QRgb*>(shown.scanLine(y)) + r.left();
        std::copy_n(s, r.width(), t);
    }
    window_.update(r.translated(origin_));
}

void WindowSurface::Paint(QPainter& painter, const QRect& area) const
{
    if (!presented_)
        return;
    // Window coordinates are turned back into surface coordinates before clipping: origin (0, 20)
    // and area (0, 0, 100, 50) give the part (0, 0, 100, 30).
    const QRect part = area.translated(-origin_) & picture_.Bounds();
    if (!part.isEmpty())
        painter.drawImage(part.topLeft() + origin_, picture_.Pixels(), part);
}
