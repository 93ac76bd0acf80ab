/*
 * Turns Qt mouse, touch and key events into the scene window's FormMouse calls. Positions are
 * shifted from window to client coordinates and floored to whole pixels, and each call runs inside
 * Guard. Arrow keys become a left tap, or a drag step, at the ArrowTarget point. The space bar and
 * window deactivation become a right press and release, and diveKeyHeld_ keeps those presses and
 * releases paired.
 */
#include "scene/SceneInput.h"

#include "platform/HandlerGuard.h"
#include "scene/SceneWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <optional>
#include <utility>

namespace {

std::optional<MouseButton> SceneButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

int32_t PixelOf(qreal coordinate)
{
    // Flooring rather than truncating keeps a point just left of or above the client origin
    // negative: -0.5 becomes -1, not 0.
    return static_cast<int32_t>(std::floor(coordinate));
}

std::optional<Arrow> ArrowOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Arrow::Left;
    case Qt::Key_Right:
        return Arrow::Right;
    case Qt::Key_Up:
        return Arrow::Up;
    case Qt::Key_Down:
        return Arrow::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

SceneInput::SceneInput(Tform1& window, SceneState& state)
    : window_(window), state_(state),
      touch_({[this](Qt::MouseButton button, QPointF at) { TouchPress(button, at); },
              [this](QPointF at) { TouchMove(at); }, [this](Qt::MouseButton button) { TouchRelease(button); }})
{
}

void SceneInput::MousePress(const QMouseEvent& event)
{
    // Buttons other than left, right and middle are ignored.
    if (const auto button = SceneButton(event.button())) {
        const QPointF at = InClientArea(event.position());
        Guard([&] { window_.FormMouseDown(*button, PixelOf(at.x()), PixelOf(at.y())); });
    }
}

void SceneInput::MouseMove(const QMouseEvent& event)
{
    const QPointF at = InClientArea(event.position());
    Guard([&] { window_.FormMouseMove(PixelOf(at.x()), PixelOf(at.y())); });
}

void SceneInput::MouseRelease(const QMouseEvent& event)
{
    if (const auto button = SceneButton(event.button()))
        Guard([&] { window_.FormMouseUp(*button); });
}

bool SceneInput::KeyPress(const QKeyEvent& event)
{
    if (const auto arrow = ArrowOf(event.key())) {
        ArrowStep(*arrow);
        return true;
    }
    // Auto-repeated spaces are still consumed but do not press again.
    if (event.key() != Qt::Key_Space)
        return false;
    if (!event.isAutoRepeat())
        DiveKeyDown();
    return true;
}

bool SceneInput::KeyRelease(const QKeyEvent& event)
{
    // Auto-repeat releases arrive between repeated presses, so ignoring them keeps the dive held
    // while the key stays down.
    if (event.key() != Qt::Key_Space || event.isAutoRepeat())
        return false;
    DiveKeyUp();
    return true;
}

bool SceneInput::Event(QEvent* event)
{
    if (touch_.Play(event))
        return true;
    // Losing activation releases a held dive key, since its release would go to another window.
    if (event->type() == QEvent::WindowDeactivate)
        DiveKeyUp();
    return false;
}

QPointF SceneInput::InClientArea(QPointF inWindow) const
{
    return inWindow - window_.ClientOrigin();
}

void SceneInput::TouchPress(Qt::MouseButton button, QPointF at)
{
    at = InClientArea(at);
    if (const auto sceneButton = SceneButton(button))
        Guard([&] { window_.FormMouseDown(*sceneButton, PixelOf(at.x()), PixelOf(at.y())); });
}

void SceneInput::TouchMove(QPointF at)
{
    at = InClientArea(at);
    Guard([&] { window_.FormMouseMove(PixelOf(at.x()), PixelOf(at.y())); });
}

void SceneInput::TouchRelease(Qt::MouseButton button)
{
    if (const auto sceneButton = SceneButton(button))
        Guard([&] { window_.FormMouseUp(*sceneButton); });
}

// A drag in progress is carried to the step; otherwise the key taps the
// left button there.
void SceneInput::ArrowStep(Arrow arrow)
{
    const ScenePoint to = ArrowTarget(state_.Actors[0], arrow, window_.compositor.bak.Width(),
                                      window_.compositor.bak.Height());
    // During a drag the step is a move, so Dragging stays set. Otherwise a press and release pair
    // sets the target and plays the swim sound without leaving a drag open.
    if (state_.Dragging) {
        Guard([&] { window_.FormMouseMove(to.X, to.Y); });
        return;
    }
    Guard([&] { window_.FormMouseDown(MouseButton::Left, to.X, to.Y); });
    Guard([&] { window_.FormMouseUp(MouseButton::Left); });
}

// The right press reads no position.
void SceneInput::DiveKeyDown()
{
    // std::exchange returns the old flag, so a second press while the key is held sends nothing.
    if (std::exchange(diveKeyHeld_, true))
        return;
    Guard([&] { window_.FormMouseDown(MouseButton::Right, 0, 0); });
}

void SceneInput::DiveKeyUp()
{
    // A release without a matching press, such as deactivation with no key held, sends nothing.
    if (!std::exchange(diveKeyHeld_, false))
        return;
    Guard([&] { window_.FormMouseUp(MouseButton::Right); });
}
