#pragma once
// Qt hands the pointer to the widget that took the first press until every
// button is up, so a left press over a button while the right one is held
// on the window would reach the window. Here only the left button captures
// the pointer: its press goes to the control under the pointer whatever
// other button is held, and its moves and release follow it there.

#include <QPointer>
#include <QWidget>

class QEvent;
class QMouseEvent;

class LeftPressRouting {
public:
    // Hands a pointer event of `window` on to the control it belongs to;
    // true when it did, and the window must not handle the event itself.
    bool Route(QWidget& window, QEvent* event);

private:
    bool Forward(QWidget& window, const QMouseEvent& event);

    QPointer<QWidget> control_;
    bool forwarding_ = false;
};
