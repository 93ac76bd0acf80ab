/*
 * Measures start-up in two parts. The first is the time from the process's start to the clock's
 * construction, read from /proc. The second is an elapsed timer from then on, with the steps
 * marked on it printed as differences between marks. ReportWhenShown polls every millisecond until
 * the PaintWatch has seen a paint and the window is exposed. It then prints the totals, peak
 * memory and shared library count, and ends the event loop. After ten seconds it gives up with
 * status 1.
 */
#include "StartupClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process.
double MsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may hold spaces, so reading starts past the last ')' and its
    // space, at field 3; field 22 is the start time in clock ticks since boot.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) {
            // For example, 250 ticks at 100 a second is 2.5 s after boot; with the boot clock at
            // 10 s, the function returns 7500 ms.
            const double startSeconds = std::stod(field) / sysconf(_SC_CLK_TCK);
            timespec now{};
            clock_gettime(CLOCK_BOOTTIME, &now);
            return (now.tv_sec + now.tv_nsec / 1e9 - startSeconds) * 1000;
        }
    }
    // Fewer than 22 fields leaves the time before main at 0.
    return 0;
}

// How many shared libraries the process has loaded.
int SharedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        // Counts lines with a path that holds ".so"; the set counts each path once, though a
        // library maps several regions.
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            libraries.insert(line.substr(slash));
    }
    return static_cast<int>(libraries.size());
}

} // namespace

bool PaintWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        painted = true;
    // Returning false lets the paint go on to the widget.
    return false;
}

StartupClock::StartupClock() : beforeMain_(MsSinceProcessStart())
{
    sinceMain_.start();
}

void StartupClock::Mark(const char* step)
{
    // Each mark is kept as milliseconds since construction; the report prints the differences.
    marks_.emplace_back(step, sinceMain_.nsecsElapsed() / 1e6);
}

int StartupClock::ReportWhenShown(QWidget& window, const PaintWatch& watch, const char* what)
{
    QTimer poll;
    // Captures by reference: the poll timer, window, watch and clock all outlive the exec call
    // below.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWindow* handle = window.windowHandle();
        if (!watch.painted || !handle || !handle->isExposed())
            return;
        poll.stop();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // The first figure adds the time before main; ru_maxrss is in kilobytes on Linux, hence
        // the division by 1024.
        std::printf("%s: start to window visible %.1f ms (process start to main %.1f ms), peak RSS %.1f MB, "
                    "shared libraries %d, on %s\n",
                    what, beforeMain_ + sinceMain_.nsecsElapsed() / 1e6, beforeMain_, usage.ru_maxrss / 1024.0,
                    SharedLibraries(), qPrintable(QGuiApplication::platformName()));
        double before = 0;
        for (const auto& [step, at] : marks_) {
            std::printf("  %-40s %6.1f ms\n", step, at - before);
            before = at;
        }
        std::printf("  %-40s %6.1f ms\n", "until the window is on screen", sinceMain_.nsecsElapsed() / 1e6 - before);
        QCoreApplication::exit(0);
    });
    poll.start(1);
    // If the window shows first, exec has already returned and this timer never ends the loop.
    QTimer::singleShot(10000, [what] {
        std::printf("%s: not on screen within 10 s\n", what);
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}
