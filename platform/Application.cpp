/*
 * Keeps the application title in a function-local static, and stops Qt from quitting when the last
 * window closes.
 */
#include "platform/Application.h"

#include <QApplication>

namespace {

QString& Title()
{
    static QString title;
    return title;
}

} // namespace

void EndOnlyWithTheMainWindow(QApplication& app)
{
    app.setQuitOnLastWindowClosed(false);
}

void SetApplicationTitle(const QString& title)
{
    Title() = title;
}

QString ApplicationTitle()
{
    return Title();
}
