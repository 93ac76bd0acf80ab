#pragma once
// A periodic timer, running from its creation; changing the interval
// restarts it. Each tick runs the handler through the guard.

#include <QTimer>

#include <functional>

class Timer {
public:
    Timer(int intervalMs, std::function<void()> onTimer);

    int Interval() const { return timer_.interval(); }
    // Time to the next tick.
    int RemainingMs() const { return timer_.remainingTime(); }
    void SetInterval(int intervalMs);
    bool Enabled() const { return timer_.isActive(); }
    void SetEnabled(bool enabled);

    // Runs one tick as the timer would.
    void Tick();

private:
    QTimer timer_;
    std::function<void()> onTimer_;
};
