#pragma once
// What the desktop tests read and do on a desktop of their own (started by
// desktop_test.sh): which desktop it is, the X server's and the window
// manager's view of a window, and the tools that drive real input.

#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

class QWidget;

enum class Desktop { Openbox, Bare, Weston };

// The desktop the tests run on, from PORONERA_DESKTOP.
Desktop TheDesktop();
bool OnX11();

// Runs one of the desktop's tools and returns what it printed; a tool that
// fails fails the test.
QString Tool(const QString& program, const QStringList& arguments);
void Xdotool(const QStringList& arguments);

// A window's X id, and the xdotool words that move the pointer somewhere.
QString Id(const QWidget& window);
QStringList At(QPoint global);

// A window as the X server and the window manager have it.
struct OnScreen {
    QRect client;
    QMargins frame;  // none without a window manager
    bool viewable = false;

    QRect Outer() const { return client.marginsAdded(frame); }
};
OnScreen Inspect(const QWidget& window);

// What the window manager lets the user do with a window.
QString AllowedActions(const QWidget& window);

// Where a window of this outer size is centred on the screen.
QPoint Centred(QSize outer);

// Counts the events of one kind that reach a window, and when the first came.
class EventWatch : public QObject {
public:
    EventWatch(QWidget& window, QEvent::Type type);
    bool eventFilter(QObject*, QEvent* event) override;

    int count = 0;
    qint64 firstAt = -1;
    QElapsedTimer clock;

private:
    QEvent::Type type_;
};

// Readable failures.
void PrintTo(const QPoint& point, std::ostream* out);
void PrintTo(const QSize& size, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);
