/*
 * Keeps a window's frame-inclusive size and its first centring right as the window system reports
 * the frame. Width and Height add the last known margins to the client size; SetWidth and
 * SetHeight subtract them and mark that axis's outer size as the one to keep. FollowFrame, called
 * once the window is shown, adopts new margins and corrects the kept axes by the change. If
 * CentreFirstShowing asked for it, FollowFrame also centres the window once more.
 */
#include "platform/OuterGeometry.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

int OuterGeometry::Width() const
{
    return window_.width() + frameExtent_.left() + frameExtent_.right();
}

int OuterGeometry::Height() const
{
    return window_.height() + frameExtent_.top() + frameExtent_.bottom();
}

void OuterGeometry::SetWidth(int width)
{
    keepOuterWidth_ = true;
    // Clamped at zero: a requested width of 10 with margins of 8 and 8 gives a client width of 0,
    // not -6.
    SetClientSize({std::max(0, width - frameExtent_.left() - frameExtent_.right()), window_.height()});
}

void OuterGeometry::SetHeight(int height)
{
    keepOuterHeight_ = true;
    SetClientSize({window_.width(), std::max(0, height - frameExtent_.top() - frameExtent_.bottom())});
}

void OuterGeometry::SetClientSize(const QSize& client)
{
    if (fixedSize_)
        window_.setFixedSize(client);
    else
        window_.resize(client);
}

void OuterGeometry::CentreFirstShowing()
{
    CentreOnScreen();
    centring_ = true;
}

// The frame arrives after the window is shown, before its first paint.
void OuterGeometry::FollowFrame()
{
    const QWindow* window = window_.windowHandle();
    if (!window || !window_.isVisible())
        return;
    const QMargins now = window->frameMargins();
    // Null margins are taken as a frame not yet known and ignored, so the last known extent stays.
    if (now.isNull() || now == frameExtent_)
        return;
    const QMargins before = std::exchange(frameExtent_, now);
    QSize client = window_.size();
    if (keepOuterWidth_)
        client.rwidth() += before.left() + before.right() - now.left() - now.right();
    if (keepOuterHeight_)
        client.rheight() += before.top() + before.bottom() - now.top() - now.bottom();
    if (client != window_.size())
        SetClientSize(client);
    // exchange clears the flag, so only the first known frame recentres and later frame changes
    // leave the position alone.
    if (std::exchange(centring_, false))
        CentreOnScreen();
}

void OuterGeometry::CentreOnScreen()
{
    const QScreen* screen = window_.screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // A window larger than the screen goes to the screen's top-left instead of a negative offset.
    const int left = std::max(0, (area.width() - Width()) / 2);
    const int top = std::max(0, (area.height() - Height()) / 2);
    window_.move(area.left() + left, area.top() + top);
}
