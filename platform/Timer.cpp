#include "platform/Timer.h"

#include "platform/HandlerGuard.h"

Timer::Timer(int intervalMs, std::function<void()> onTimer) : onTimer_(std::move(onTimer))
{
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(intervalMs);
}

void Timer::SetInterval(int intervalMs)
{
    timer_.start(intervalMs);
}

void Timer::SetEnabled(bool enabled)
{
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

void Timer::Tick()
{
    Guard(onTimer_);
}
