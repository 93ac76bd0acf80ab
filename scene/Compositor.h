#pragma once
// The compositor puts the swimmer on the sea. It holds the pictures the
// scene is made of (the background, the sprite sheet, the transparency
// mask made from the sheet, and the composition buffer) and does the
// drawing steps of the scene tick on them.
//
// Pure white in the sheet is transparent: the mask is white under every
// other sheet colour and black under white, so OR-ing the mask cell into
// the buffer and then AND-ing the sheet cell leaves the sheet's colour
// under its figure and the background everywhere else.

#include "platform/PictureHolder.h"
#include "platform/WindowSurface.h"
#include "scene/Actor.h"

#include <QRect>

#include <array>

class Compositor {
public:
    Compositor();

    // Hidden picture holders: background, sprite sheet, transparency mask
    // and composition buffer, at their laid-out sizes until Prepare.
    PictureHolder bak{512, 512};
    PictureHolder hito{256, 256};
    PictureHolder mask{37, 29};
    PictureHolder mem{72, 53};

    // Sizes the mask and the buffer, builds the mask from the sheet and
    // fills the buffer with the background.
    void Prepare();

    void BuildMask(PictureHolder& Source, PictureHolder& Target);
    // Every picture takes the sheet's colour table; the background is
    // re-expressed in it.
    void SharePalette();

    // Composes the actor's current cell into the buffer.
    void DrawCell(const TActor& actor);
    // Copies what changed in the buffer since the last present onto the
    // window's surface: the cells drawn since, and the cells shown by the
    // last present, which the restores have taken out again. Nothing else
    // of the buffer changes: a restore copies the background back over the
    // background apart from the cells. The same cells drawn at the same
    // places as last time (the swimmer standing still) change nothing.
    void PresentScene(WindowSurface& window);
    // Copies the background back over the actor's area of the buffer.
    void RestoreBackground(const TActor& actor);

    static constexpr int BufferWidth = 576;  // the background and one cell's width of white
    static constexpr int BufferHeight = 512;

private:
    // The cells drawn, each as its place in the buffer and its place in
    // the sheet; past the last slot they are merged into it.
    struct Cells {
        void Add(const QRect& place, const QRect& sheet);
        // The same cells at the same places; merged ones are never the same.
        bool Same(const Cells& other) const;
        std::array<QRect, 4> rects{};
        std::array<QRect, 4> sheetRects{};
        int count = 0;
        bool merged = false;
    };

    Cells drawn_;  // since the last present
    Cells shown_;  // by the last present
    bool wholeBuffer_ = true;  // filled anew since the last present
};
