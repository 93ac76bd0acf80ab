#pragma once
// The scene window's input turned into the scene's pointer handlers: the
// mouse's buttons as the scene knows them at whole pixels, fingers on a
// touch screen played as the mouse's buttons, an arrow key's step and the
// dive key held. Each call of a handler runs through the guard.

#include "platform/TouchAsMouse.h"
#include "scene/ArrowSteps.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class Tform1;
struct SceneState;

class SceneInput {
public:
    SceneInput(Tform1& window, SceneState& state);

    void MousePress(const QMouseEvent& event);
    void MouseMove(const QMouseEvent& event);
    void MouseRelease(const QMouseEvent& event);
    // False for a key the scene does not play.
    bool KeyPress(const QKeyEvent& event);
    bool KeyRelease(const QKeyEvent& event);
    // Touch events, taken (true); and the window's deactivation, which ends
    // a dive the dive key holds (its release goes elsewhere).
    bool Event(QEvent* event);

private:
    // The window's coordinates of a point, as the client area's.
    QPointF InClientArea(QPointF inWindow) const;
    void TouchPress(Qt::MouseButton button, QPointF at);
    void TouchMove(QPointF at);
    void TouchRelease(Qt::MouseButton button);
    void ArrowStep(Arrow arrow);
    void DiveKeyDown();
    void DiveKeyUp();

    Tform1& window_;
    SceneState& state_;
    TouchAsMouse touch_;
    bool diveKeyHeld_ = false;
};
