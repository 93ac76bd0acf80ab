/*
 * Implements the canvas copies on top of QPainter: each raster-operation code picks a composition
 * mode. Every public copy first makes the target writable and then goes through Copy, which clips
 * equal-size copies to both pictures and scales unequal ones. BrushCopy recolours a cut piece
 * before copying it plain.
 */
#include "platform/Canvas.h"

#include <QPainter>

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
    // Any other code, SRCCOPY included, replaces the destination outright.
    return QPainter::CompositionMode_Source;
}

} // namespace

void Canvas::Copy(const QRect& dest, const QImage& source, const QRect& src, TCopyMode mode)
{
    if (dest.isEmpty() || src.isEmpty())
        return;
    QImage& pixels = target_.WritablePixels();
    QPainter painter(&pixels);
    painter.setCompositionMode(ModeFor(mode));
    // Rectangles of different sizes are scaled by drawImage itself, without the clipping below.
    if (dest.size() != src.size()) {
        painter.drawImage(dest, source, src);
        return;
    }
    const QPoint offset = dest.topLeft() - src.topLeft();
    // Example: src (10,10,20,20) on a 16×16 source, copied to dest at (0,0) of a larger target,
    // gives written (0,0,6,6) and from (10,10,6,6).
    const QRect written = (src & source.rect()).translated(offset) & dest & pixels.rect();
    if (written.isEmpty())
        return;
    const QRect from = written.translated(-offset);
    // When source and target are the same image, the piece is copied out first, so the painter
    // never reads pixels it has already overwritten.
    if (&source == &pixels)
        painter.drawImage(written.topLeft(), source.copy(from));
    else
        painter.drawImage(written.topLeft(), source, from);
}

void Canvas::CopyRect(const TRect& dest, const Canvas& source, const TRect& src)
{
    // An 8-bit target turns into a display-format one before the source is
    // read, in case the source is this very picture.
    target_.WritablePixels();
    Copy(dest.ToQRect(), source.Target().RgbPixels(), src.ToQRect(), CopyMode);
}

void Canvas::Draw(int x, int y, Picture& picture)
{
    target_.WritablePixels();
    Copy(QRect(x, y, picture.Width(), picture.Height()), picture.RgbPixels(), picture.Bounds(), CopyMode);
}

void Canvas::BrushCopy(const TRect& dest, const Picture& picture, const TRect& src, QRgb color)
{
    const QRect from = src.ToQRect() & picture.Bounds();
    if (from.isEmpty())
        return;
    target_.WritablePixels();
    QImage piece = picture.RgbPixels().copy(from);
    // Only the 24 colour bits are compared, and the brush is always drawn opaque.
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
