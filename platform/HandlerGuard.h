#pragma once
// Every place where the windows' own code runs (create, show, activate,
// clicks, pointer events, timer ticks, sound notices) goes through Guard:
// an error that escapes is reported in the error box after the handler has
// ended, and the program goes on with the next event.

#include <QString>

#include <exception>
#include <functional>

// The error box's text: the message with "." appended, unless the message
// is empty or its last character is "." or a character before it.
QString ErrorBoxText(const QString& message);

// Cancels any pointer grab and shows the error box once the current event
// has been handled. The box runs its own event loop, so timers and sound
// notices go on behind it. A box already up with the same text is not
// opened a second time.
void ReportError(const QString& message);

// Runs a handler; reports what escapes from it.
template <class Handler>
void Guard(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(QString());
    }
}

// Tests replace the box: the reporter receives the box's caption and text.
using ErrorReporter = std::function<void(const QString& caption, const QString& text)>;
void SetErrorReporter(ErrorReporter reporter);
ErrorReporter CurrentErrorReporter();
