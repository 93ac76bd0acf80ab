#pragma once
// A periodic timer, running from its creation or, when made held, from
// its release; changing the interval restarts it. Each tick runs the
// handler through the guard.

#include <QTimer>

#include <functional>

class Timer {
public:
    enum class Start { AtCreation, AtRelease };

    Timer(int intervalMs, std::function<void()> onTimer, Start start = Start::AtCreation);

    // A held timer starts now, unless it was disabled meanwhile; later
    // calls do nothing.
    void Release();

    int Interval() const { return timer_.interval(); }
    // Time to the next tick.
    int RemainingMs() const { return timer_.remainingTime(); }
    void SetInterval(int intervalMs);
    // Running, or held to start at its release.
    bool Enabled() const { return timer_.isActive() || held_; }
    void SetEnabled(bool enabled);

    // Runs one tick as the timer would.
    void Tick();

private:
    QTimer timer_;
    std::function<void()> onTimer_;
    bool held_ = false;
};
