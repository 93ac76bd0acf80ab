#include "scene/Compositor.h"

#include "assets/Pictures.h"

#include <algorithm>
#include <span>

namespace {

// The area put back after each draw: 256 x 256 from the swimmer's corner,
// four cells square, larger than the one cell drawn there.
constexpr int RestoreSize = 256;

} // namespace

Compositor::Compositor()
{
    bak.SetPicture(Picture::Load(PicturePath(StoredPicture::Background)), true);
    hito.SetPicture(Picture::Load(PicturePath(StoredPicture::SpriteSheet)), false);
}

void Compositor::Prepare()
{
    mask.SetWidth(hito.Width());
    mask.SetHeight(hito.Height());
    mask.GetCanvas().Draw(0, 0, hito.GetPicture());
    BuildMask(hito, mask);
    mem.SetWidth(BufferWidth);
    mem.SetHeight(BufferHeight);
    mem.GetCanvas().Draw(0, 0, bak.GetPicture());
    wholeBuffer_ = true;
    SharePalette();
}

void Compositor::SharePalette()
{
    const ColorTable table = hito.GetPicture().Palette();
    bak.GetPicture().SetPalette(table);
    // The mask and the buffer are in the display's format: they carry the
    // table along, their pixels being colours.
    mask.GetPicture().SetPalette(table);
    mem.GetPicture().SetPalette(table);
}

// The background takes the sheet's table before anything is copied from it,
// so the buffer is filled with the background as the scene shows it. The
// copies here are made by colour, not by colour index: the mask comes out
// the same whatever the tables are while it is built.
void Compositor::BuildMask(PictureHolder& Source, PictureHolder& Target)
{
    SharePalette();
    const TRect DestRect{0, 0, Source.Width(), Source.Height()};
    Canvas& target = Target.GetCanvas();
    target.CopyMode = SRCCOPY;
    target.CopyRect(DestRect, Source.GetCanvas(), DestRect);
    target.BrushColor = clBlack;
    target.BrushCopy(DestRect, Source.GetPicture(), DestRect, clWhite);
    target.CopyMode = MERGEPAINT;
    target.CopyRect(DestRect, Source.GetCanvas(), DestRect);
}

void Compositor::DrawCell(const TActor& actor)
{
    const TRect DestRect{actor.X, actor.Y, actor.X + CellSize, actor.Y + CellSize};
    const TRect SrcRect{actor.Frame * CellSize, actor.Row * CellSize, actor.Frame * CellSize + CellSize,
                        actor.Row * CellSize + CellSize};
    Canvas& buffer = mem.GetCanvas();
    buffer.CopyMode = SRCPAINT;
    buffer.CopyRect(DestRect, mask.GetCanvas(), SrcRect);
    buffer.CopyMode = SRCAND;
    buffer.CopyRect(DestRect, hito.GetCanvas(), SrcRect);
    drawn_.Add(DestRect.ToQRect(), SrcRect.ToQRect());
}

void Compositor::Cells::Add(const QRect& place, const QRect& sheet)
{
    if (count < static_cast<int>(rects.size())) {
        rects[count] = place;
        sheetRects[count] = sheet;
        ++count;
    } else {
        rects.back() |= place;
        merged = true;
    }
}

bool Compositor::Cells::Same(const Cells& other) const
{
    return !merged && !other.merged && count == other.count && rects == other.rects &&
           sheetRects == other.sheetRects;
}

void Compositor::PresentScene(WindowSurface& window)
{
    if (wholeBuffer_) {
        window.PresentAll(mem.GetPicture());
    } else if (!drawn_.Same(shown_)) {
        std::array<QRect, 8> changed;
        std::copy_n(shown_.rects.begin(), shown_.count, changed.begin());
        std::copy_n(drawn_.rects.begin(), drawn_.count, changed.begin() + shown_.count);
        window.Present(mem.GetPicture(), std::span(changed.data(), shown_.count + drawn_.count));
    }
    wholeBuffer_ = false;
    shown_ = drawn_;
    drawn_ = {};
}

void Compositor::RestoreBackground(const TActor& actor)
{
    const TRect DestRect{actor.X, actor.Y, actor.X + RestoreSize, actor.Y + RestoreSize};
    Canvas& buffer = mem.GetCanvas();
    buffer.CopyMode = SRCCOPY;
    buffer.CopyRect(DestRect, bak.GetCanvas(), DestRect);
}
