#include "platform/Canvas.h"

#include <QPainter>

#include <algorithm>

namespace {

QPainter::CompositionMode ModeFor(TCopyMode mode)
{
    switch (mode) {
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case MERGEPAINT:
        return QPainter::RasterOp_NotSourceOrDestination;
    case SRCCOPY:
        break;
    }
    return QPainter::CompositionMode_Source;
}

// The part of `rect` of the source whose pixels differ from the target's at
// `offset`: a copy back over what was there changes nothing worth repainting.
QRect Differing(const QImage& source, const QRect& rect, const QImage& target, QPoint offset)
{
    const QRect r = rect & source.rect() & target.rect().translated(-offset);
    int top = r.bottom() + 1, bottom = r.top() - 1, left = r.right() + 1, right = r.left() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + r.left();
        const auto* t = reinterpret_cast<const QRgb*>(target.constScanLine(y + offset.y())) + r.left() + offset.x();
        if (std::equal(s, s + r.width(), t))
            continue;
        top = std::min(top, y);
        bottom = y;
        for (int i = 0; i < r.width(); ++i) {
            if (s[i] != t[i]) {
                left = std::min(left, r.left() + i);
                right = std::max(right, r.left() + i);
            }
        }
    }
    return top > bottom ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void Canvas::Copy(const QRect& dest, const QImage& source, const QRect& src, TCopyMode mode)
{
    if (dest.isEmpty() || src.isEmpty())
        return;
    QImage& pixels = target_.WritablePixels();
    QRect written;
    QPainter painter(&pixels);
    painter.setCompositionMode(ModeFor(mode));
    if (dest.size() == src.size()) {
        const QPoint offset = dest.topLeft() - src.topLeft();
        written = (src & source.rect()).translated(offset) & dest & pixels.rect();
        if (written.isEmpty())
            return;
        const QRect from = written.translated(-offset);
        if (&source == &pixels)
            painter.drawImage(written.topLeft(), source.copy(from));
        else
            painter.drawImage(written.topLeft(), source, from);
    } else {
        written = dest & pixels.rect();
        painter.drawImage(dest, source, src);
    }
    painter.end();
    target_.NoteWritten(written);
}

void Canvas::CopyRect(const TRect& dest, const Canvas& source, const TRect& src)
{
    // An 8-bit target turns into a display-format one before the source is
    // read, in case the source is this very picture.
    target_.WritablePixels();
    Copy(dest.ToQRect(), source.Target().Display(), src.ToQRect(), CopyMode);
}

bool Canvas::MirrorsStill(const Picture& picture, int x, int y) const
{
    return CopyMode == SRCCOPY && mirrored_ == &picture && mirroredAt_ == QPoint(x, y)
        && writesAfterMirror_ == target_.WriteCount();
}

void Canvas::Draw(int x, int y, Picture& picture)
{
    target_.WritablePixels();
    const Picture::Changes changes = picture.TakeChanges(this);
    if (MirrorsStill(picture, x, y) && !changes.All) {
        for (int i = 0; i < changes.Count; ++i) {
            const QRect from = Differing(picture.Display(), changes.Rects[i], target_.Pixels(), QPoint(x, y));
            Copy(from.translated(x, y), picture.Display(), from, SRCCOPY);
        }
    } else {
        Copy(QRect(x, y, picture.Width(), picture.Height()), picture.Display(), picture.Bounds(), CopyMode);
    }
    mirrored_ = &picture;
    mirroredAt_ = QPoint(x, y);
    writesAfterMirror_ = target_.WriteCount();
}

void Canvas::BrushCopy(const TRect& dest, const Picture& picture, const TRect& src, QRgb color)
{
    const QRect from = src.ToQRect() & picture.Bounds();
    if (from.isEmpty())
        return;
    target_.WritablePixels();
    QImage piece = picture.Display().copy(from);
    const QRgb replaced = color & 0xFFFFFFu;
    const QRgb brush = BrushColor | 0xFF000000u;
    for (int y = 0; y < piece.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == replaced)
                line[x] = brush;
    }
    // The piece starts where the cut source rectangle starts.
    const QRect to = dest.ToQRect().translated(from.topLeft() - src.ToQRect().topLeft());
    Copy(QRect(to.topLeft(), from.size()), piece, piece.rect(), SRCCOPY);
}
