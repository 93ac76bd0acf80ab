// The floor every Qt program pays: a bare QApplication showing one plain
// window of the scene window's size, timed like the program's start-up
// (from the start of the process to the window on screen). It prints the
// same figures as startup_bench and exits.

#include "StartupClock.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char* argv[])
{
    StartupClock clock;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(512, 562);
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.show();
    return clock.ReportWhenShown(window, watch, "a minimal Qt window");
}
