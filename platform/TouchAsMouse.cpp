#include "platform/TouchAsMouse.h"

#include <QTouchEvent>

namespace {

bool IsTouch(QEvent::Type type)
{
    return type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd
           || type == QEvent::TouchCancel;
}

} // namespace

bool TouchAsMouse::Play(QEvent* event)
{
    if (!IsTouch(event->type()))
        return false;
    // A touchpad's fingers lie on the pad, not on the window: they move the
    // pointer, and the mouse's events carry that.
    const auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    if (event->type() == QEvent::TouchCancel) {
        AllUp();
    } else {
        // Qt gathers every finger on the window into its touch events, each
        // with its own state.
        for (const QEventPoint& point : touch->points())
            PlayFinger(point);
    }
    // Accepting the beginning keeps the fingers' later events coming here,
    // wherever they go.
    event->accept();
    return true;
}

void TouchAsMouse::PlayFinger(const QEventPoint& point)
{
    switch (point.state()) {
    case QEventPoint::State::Pressed:
        FingerDown(point.id(), point.position());
        break;
    case QEventPoint::State::Updated:
        FingerMoved(point.id(), point.position());
        break;
    case QEventPoint::State::Released:
        FingerUp(point.id());
        break;
    default:
        break;
    }
}

void TouchAsMouse::FingerDown(int finger, QPointF at)
{
    if (!left_) {
        left_ = finger;
        pointer_.Press(Qt::LeftButton, at);
    } else if (!right_) {
        right_ = finger;
        pointer_.Press(Qt::RightButton, at);
    }
}

void TouchAsMouse::FingerMoved(int finger, QPointF at)
{
    if (left_ == finger)
        pointer_.Move(at);
}

void TouchAsMouse::FingerUp(int finger)
{
    if (left_ == finger) {
        left_.reset();
        pointer_.Release(Qt::LeftButton);
    } else if (right_ == finger) {
        right_.reset();
        pointer_.Release(Qt::RightButton);
    }
}

void TouchAsMouse::AllUp()
{
    if (left_)
        FingerUp(*left_);
    if (right_)
        FingerUp(*right_);
}
