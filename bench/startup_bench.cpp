// Time from the start of the process to the title screen on screen: the
// program's own start-up, run until the title screen's window is exposed
// and painted. Run it under a real window system (X11 or Wayland) to count
// what a user waits for; it prints milliseconds and exits.

#include "app/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process.
double MsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) {
            const double startSeconds = std::stod(field) / sysconf(_SC_CLK_TCK);
            timespec now{};
            clock_gettime(CLOCK_BOOTTIME, &now);
            return (now.tv_sec + now.tv_nsec / 1e9 - startSeconds) * 1000;
        }
    }
    return 0;
}

class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    const double beforeMain = MsSinceProcessStart();
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    SetUpApplication(app);
    Program program;
    PaintWatch watch;
    program.title.installEventFilter(&watch);
    program.Start();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWindow* window = program.title.windowHandle();
        if (watch.painted && window && window->isExposed()) {
            std::printf("start to title screen visible: %.1f ms (process start to main %.1f ms, main to title "
                        "%.1f ms) on %s\n",
                        beforeMain + sinceMain.nsecsElapsed() / 1e6, beforeMain, sinceMain.nsecsElapsed() / 1e6,
                        qPrintable(QGuiApplication::platformName()));
            QCoreApplication::exit(0);
        }
    });
    poll.start(1);
    QTimer::singleShot(10000, [] {
        std::printf("the title screen did not come up within 10 s\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
