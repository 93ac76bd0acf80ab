/*
 * Holds Qt's log messages while the window system starts, and turns a fatal Qt message into a
 * one-line complaint and exit status 1. The constructor installs Handle and remembers the handler
 * it replaced. Handle stores every non-fatal message in the file-level list. Passed, which the
 * destructor also runs, puts the previous handler back and replays the held messages through it,
 * or writes them to stderr when there was none. The held list and the replay handler are
 * file-level, so every check shares them.
 */
#include "platform/WindowSystemCheck.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct HeldMessage {
    QtMsgType Type;
    QString Text;
    QString Category;
};

std::vector<HeldMessage> held;
QtMessageHandler showHeldThrough = nullptr;

} // namespace

WindowSystemCheck::WindowSystemCheck()
{
    previous_ = qInstallMessageHandler(&WindowSystemCheck::Handle);
    showHeldThrough = previous_;
}

WindowSystemCheck::~WindowSystemCheck()
{
    Passed();
}

void WindowSystemCheck::Passed()
{
    // A second call, or the destructor after Passed, finds nothing to restore and returns.
    if (!previous_ && held.empty())
        return;
    qInstallMessageHandler(previous_);
    previous_ = nullptr;
    for (const HeldMessage& message : std::exchange(held, {})) {
        if (showHeldThrough)
            showHeldThrough(message.Type, QMessageLogContext(), message.Text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message.Text));
    }
}

QString WindowSystemCheck::Complaint()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString missing;
    if (!platform.isEmpty())
        missing = QStringLiteral("the window system \"%1\" (QT_QPA_PLATFORM) could not be started").arg(platform);
    else if (x11.isEmpty() && wayland.isEmpty())
        missing = QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    else
        missing = QStringLiteral("the display %1 could not be opened").arg(wayland.isEmpty() ? x11 : wayland);
    return QStringLiteral("poronera: cannot open its windows, %1; start it from a desktop session (X11 or Wayland)")
        .arg(missing);
}

void WindowSystemCheck::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Qt's own reason, where its window system said one, in its first words.
        QString said = message;
        for (const HeldMessage& m : held) {
            // Messages in the qt.qpa.plugin category are passed over in favour of the first
            // message in another window-system category.
            if (m.Category.startsWith(QStringLiteral("qt.qpa.")) && m.Category != QStringLiteral("qt.qpa.plugin")) {
                said = m.Text;
                break;
            }
        }
        std::fprintf(stderr, "%s (%s)\n", qPrintable(Complaint()), qPrintable(said.section(u'\n', 0, 0)));
        std::_Exit(1);
    }
    held.push_back({type, message, QString::fromUtf8(context.category ? context.category : "")});
}
