/*
 * Turns window events into counted activations through two shared flags. activatedBefore_ stops
 * the grace timer once any activation has arrived, and held_ keeps an early activation until a
 * paint finds the window exposed.
 */
#include "platform/FirstActivation.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

bool FirstActivation::OnScreen() const
{
    return window_.windowHandle() && window_.windowHandle()->isExposed();
}

void FirstActivation::Deliver()
{
    activatedBefore_ = true;
    activated_();
}

void FirstActivation::MainWindowShown()
{
    QTimer::singleShot(GraceMs, &window_, [this] {
        if (!activatedBefore_) {
            held_ = false;
            Deliver();
        }
    });
}

void FirstActivation::WindowActivated()
{
    if (OnScreen())
        Deliver();
    else
        held_ = true;
}

void FirstActivation::Painted()
{
    if (held_ && OnScreen())
        QTimer::singleShot(0, &window_, [this] {
            // exchange clears held_, so several queued paints still deliver the held activation
            // only once.
            if (std::exchange(held_, false))
                Deliver();
        });
}
