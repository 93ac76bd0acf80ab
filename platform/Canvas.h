#pragma once
// A drawing surface over a picture, with the windows' copy operations:
// every copy combines source and destination through the surface's current
// copy mode, bit by bit on the 24 colour bits, and is cut to both pictures.

#include "platform/Picture.h"
#include "platform/Rect.h"

#include <QRgb>

#include <cstdint>

// Raster operations, by their ternary codes: the code names the rule by
// which a copy combines each source pixel with the destination pixel.
enum TCopyMode : uint32_t {
    SRCCOPY = 0x00CC0020,     // D = S
    SRCPAINT = 0x00EE0086,    // D = S or D
    SRCAND = 0x008800C6,      // D = S and D
    MERGEPAINT = 0x00BB0226,  // D = (not S) or D
};

inline constexpr QRgb clBlack = 0x000000;
inline constexpr QRgb clWhite = 0xFFFFFF;

class Canvas {
public:
    explicit Canvas(Picture& target) : target_(target) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    TCopyMode CopyMode = SRCCOPY;
    QRgb BrushColor = clWhite;

    // Copies `src` of the source surface's picture onto `dest` of this one.
    // Rectangles of equal size copy pixel for pixel; parts outside either
    // picture are left out and the destination there stays as it was.
    void CopyRect(const TRect& dest, const Canvas& source, const TRect& src);
    // Copies the whole picture with its top-left corner at (x, y).
    void Draw(int x, int y, Picture& picture);
    // Copies `src` of the picture onto `dest`, every pixel of `color` replaced
    // by the brush colour.
    void BrushCopy(const TRect& dest, const Picture& picture, const TRect& src, QRgb color);

    Picture& Target() { return target_; }
    const Picture& Target() const { return target_; }

private:
    void Copy(const QRect& dest, const QImage& source, const QRect& src, TCopyMode mode);

    Picture& target_;
};
