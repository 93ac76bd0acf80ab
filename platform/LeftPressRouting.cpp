/*
 * Reroutes the left button's press, moves and release from the window to the child control under
 * the pointer when another button is already held. Route picks the control on the left press, and
 * Forward sends each event on as a copy positioned in that control's coordinates. The left release
 * is forwarded once more, and then the control is forgotten. The forwarding_ flag spans one
 * synchronous send, so any re-entry into Route during it declines.
 */
#include "platform/LeftPressRouting.h"

#include <QCoreApplication>
#include <QMouseEvent>

bool LeftPressRouting::Route(QWidget& window, QEvent* event)
{
    // A control that ignores what it is handed passes it back to the window.
    if (forwarding_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& press = *static_cast<QMouseEvent*>(event);
        if (press.button() != Qt::LeftButton)
            return false;
        // Alone, the left press already goes to the widget under it.
        control_ = press.buttons() != Qt::LeftButton ? window.childAt(press.position().toPoint()) : nullptr;
        return Forward(window, press);
    }
    case QEvent::MouseMove:
        // Moves are forwarded only while a control is held from a left press; with none, Forward
        // returns false.
        return Forward(window, *static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: {
        const auto& release = *static_cast<QMouseEvent*>(event);
        if (release.button() != Qt::LeftButton)
            return false;
        const bool forwarded = Forward(window, release);
        // Cleared only after forwarding, so the release itself still reaches the control.
        control_ = nullptr;
        return forwarded;
    }
    default:
        return false;
    }
}

bool LeftPressRouting::Forward(QWidget& window, const QMouseEvent& event)
{
    if (!control_)
        return false;
    QMouseEvent forwarded(event.type(), control_->mapFrom(&window, event.position()), event.scenePosition(),
                          event.globalPosition(), event.button(), event.buttons(), event.modifiers(),
                          event.pointingDevice());
    // sendEvent delivers before it returns, so the flag covers exactly the span in which the
    // control may hand the event back.
    forwarding_ = true;
    QCoreApplication::sendEvent(control_, &forwarded);
    forwarding_ = false;
    return true;
}
