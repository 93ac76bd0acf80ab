#pragma once
// When a window counts as activated. An activation that comes before the
// window is on screen waits for it: by then the window system has told the
// frame, and the outer size is right. Some window systems never activate a
// newly shown window (bare X servers, Wayland's focus rules): the main
// window's first showing then counts as its activation, once, if none has
// come within a short grace.

#include <functional>

class QWidget;

class FirstActivation {
public:
    // How long the main window waits at its first showing for the window
    // system to activate it.
    static constexpr int GraceMs = 300;

    // `activated` runs at each activation the window counts.
    FirstActivation(QWidget& window, std::function<void()> activated)
        : window_(window), activated_(std::move(activated))
    {
    }

    // The main window was shown for the first time.
    void MainWindowShown();
    // The window system activated the window.
    void WindowActivated();
    // The window was painted: it is on screen.
    void Painted();

private:
    bool OnScreen() const;
    void Deliver();

    QWidget& window_;
    std::function<void()> activated_;
    bool activatedBefore_ = false;
    bool held_ = false;  // an activation waiting for the window to be on screen
};
