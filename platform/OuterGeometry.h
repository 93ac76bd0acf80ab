#pragma once
// A window's outer size and place, frame included. The window system tells
// a window's frame only once it has shown it, and may change it later:
// sizes set as outer sizes keep them when the frame becomes known or
// changes, and a window shown for the first time is centred on the screen
// by its outer size, again once its frame is known.

#include <QMargins>
#include <QSize>

class QWidget;

class OuterGeometry {
public:
    // `fixedSize`: the window's size is fixed, not only set.
    OuterGeometry(QWidget& window, bool fixedSize) : window_(window), fixedSize_(fixedSize) {}

    // Until the frame is known it counts as none.
    int Width() const;
    int Height() const;
    // Sets the outer size: the client area is what the frame leaves of it.
    void SetWidth(int width);
    void SetHeight(int height);
    // Sizes the window itself (fixed at it where its size is fixed).
    void SetClientSize(const QSize& client);

    // The window's first showing: centred now on the size known so far,
    // and again when its frame is known.
    void CentreFirstShowing();
    // Takes in the frame as the window system tells it now.
    void FollowFrame();

private:
    void CentreOnScreen();

    QWidget& window_;
    bool fixedSize_;
    QMargins frameExtent_;  // as the window system last told it
    bool keepOuterWidth_ = false;
    bool keepOuterHeight_ = false;
    bool centring_ = false;  // shown for the first time, its frame not yet known
};
