#include "platform/WindowSurface.h"

#include <QPainter>
#include <QWidget>

WindowSurface::WindowSurface(QWidget& window, int width, int height)
    : window_(window), picture_(Picture::Filled(width, height, clWhite))
{
    picture_.TakeChanges(this);
}

void WindowSurface::Update()
{
    const Picture::Changes changes = picture_.TakeChanges(this);
    if (changes.All) {
        window_.update(picture_.Bounds());
    } else {
        for (int i = 0; i < changes.Count; ++i)
            window_.update(changes.Rects[i]);
    }
    drawn_ = drawn_ || changes.All || changes.Count > 0;
}

void WindowSurface::Paint(QPainter& painter, const QRect& area) const
{
    if (!drawn_)
        return;
    const QRect part = area & picture_.Bounds();
    if (!part.isEmpty())
        painter.drawImage(part.topLeft(), picture_.Pixels(), part);
}
