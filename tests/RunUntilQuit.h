#pragma once
// Runs the event loop, as the program's main does, until the program asks
// it to end; `action` runs first, from the loop. The exit status, or 99
// when nothing asked within `boundMs` (a generous bound: the program ends
// within a few milliseconds of being asked). The timers end with the call,
// so that no bound fires into a later loop.

#include <QCoreApplication>
#include <QTimer>

#include <functional>

inline int RunUntilQuit(const std::function<void()>& action, int boundMs = 20000)
{
    QTimer start;
    QTimer bound;
    start.setSingleShot(true);
    bound.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, action);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    start.start(0);
    bound.start(boundMs);
    return QCoreApplication::exec();
}
