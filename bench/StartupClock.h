#pragma once
// Times a program's start: from the start of its process to a window of it
// exposed and painted; prints that and the process's peak resident memory,
// then ends the event loop.

#include <QElapsedTimer>
#include <QObject>

#include <utility>
#include <vector>

class QWidget;

// Notes the first paint of the widget it watches.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class StartupClock {
public:
    StartupClock();
    // Notes that a step of the start-up has ended, for the report.
    void Mark(const char* step);
    // Runs the event loop until the window is on screen; returns the exit code.
    int ReportWhenShown(QWidget& window, const PaintWatch& watch, const char* what);

private:
    double beforeMain_;
    QElapsedTimer sinceMain_;
    std::vector<std::pair<const char*, double>> marks_;
};
