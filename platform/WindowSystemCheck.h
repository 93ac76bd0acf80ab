#pragma once
// Qt ends a program it cannot open windows for (no display, a display that
// does not answer, a platform that will not start) with an abort and a core
// file. While a check is alive, that is said in one line instead and the
// program ends with status 1. Qt's own messages meanwhile are held, and
// shown as they are once the window system has started.

#include <QString>
#include <QtGlobal>

#include <vector>

class WindowSystemCheck {
public:
    WindowSystemCheck();
    ~WindowSystemCheck();
    WindowSystemCheck(const WindowSystemCheck&) = delete;
    WindowSystemCheck& operator=(const WindowSystemCheck&) = delete;

    // The window system has started: the held messages are shown.
    void Passed();

    // What is missing, in one line, as the program says it.
    static QString Complaint();

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler previous_ = nullptr;
};
