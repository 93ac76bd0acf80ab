#pragma once
// Fingers on a touch screen played as the mouse's buttons. A finger that
// goes down while no finger holds the left button is the left button, and
// its moves are the pointer's; a finger that goes down while one holds it
// is the right button. Each lifts its button; further fingers play
// nothing. A touch that begins on a control is not the window's: Qt makes
// a click of it. Only a touch screen's fingers play.

#include <QPointF>
#include <Qt>

#include <functional>
#include <optional>

class QEvent;
class QEventPoint;

class TouchAsMouse {
public:
    // What the window does with a button going down, the pointer moving
    // and a button going up.
    struct Pointer {
        std::function<void(Qt::MouseButton, QPointF)> Press;
        std::function<void(QPointF)> Move;
        std::function<void(Qt::MouseButton)> Release;
    };

    explicit TouchAsMouse(Pointer pointer) : pointer_(std::move(pointer)) {}

    // Plays a touch event of the window; false for any other event.
    bool Play(QEvent* event);

private:
    void PlayFinger(const QEventPoint& point);
    void FingerDown(int finger, QPointF at);
    void FingerMoved(int finger, QPointF at);
    void FingerUp(int finger);
    void AllUp();

    Pointer pointer_;
    std::optional<int> left_;   // the finger holding the left button
    std::optional<int> right_;  // the finger holding the right button
};
