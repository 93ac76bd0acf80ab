/*
 * Wraps a precise QTimer whose timeout runs the handler through Guard; held_ marks a timer created
 * to start only at Release.
 */
#include "platform/Timer.h"

#include "platform/HandlerGuard.h"

#include <utility>

Timer::Timer(int intervalMs, std::function<void()> onTimer, Start start) : onTimer_(std::move(onTimer))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    if (start == Start::AtCreation)
        timer_.start();
    else
        held_ = true;
}

void Timer::Release()
{
    if (std::exchange(held_, false))
        timer_.start();
}

void Timer::SetInterval(int intervalMs)
{
    // A held timer only records the interval; any other is started with it.
    if (held_)
        timer_.setInterval(intervalMs);
    else
        timer_.start(intervalMs);
}

void Timer::SetEnabled(bool enabled)
{
    // Any explicit enable or disable cancels the hold, so a later Release does nothing.
    held_ = false;
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

void Timer::Tick()
{
    Guard(onTimer_);
}
