/*
 * Reports errors asynchronously. ReportError releases any pointer grab, formats the text, and
 * posts a zero-delay call. That call hands caption and text to the test reporter if one is set, or
 * else to a modal box whose text is tracked so duplicates are skipped.
 */
#include "platform/HandlerGuard.h"

#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

ErrorReporter& Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}

// Texts of the boxes that are up now.
QStringList& Showing()
{
    static QStringList texts;
    return texts;
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    if (Showing().contains(text))
        return;
    Showing().append(text);
    // The QPointer becomes null if the active window is deleted while the box runs its own event
    // loop.
    const QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    Showing().removeOne(text);
    // Without a window manager the focus would fall to the desktop.
    if (active && active->isVisible())
        active->activateWindow();
}

} // namespace

QString ErrorBoxText(const QString& message)
{
    // Example: "Disk full" becomes "Disk full.", while "Done!" stays as it is, because '!' has a
    // lower code than '.'.
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

void SetErrorReporter(ErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

ErrorReporter CurrentErrorReporter()
{
    return Reporter();
}

void ReportError(const QString& message)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QString caption = ApplicationTitle();
    const QString text = ErrorBoxText(message);
    QTimer::singleShot(0, qApp, [caption, text] {
        if (Reporter())
            Reporter()(caption, text);
        else
            ShowErrorBox(caption, text);
    });
}
