/*
 * Runs the desktop's command-line tools and parses their text: xwininfo and xprop for a window's
 * position, size, mapping, frame and allowed actions, and xdotool for pointer moves and the screen
 * size. Each call goes through Tool, so a failing tool is reported as a test failure while its
 * output is still returned.
 */
#include "DesktopTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

Desktop TheDesktop()
{
    const QByteArray name = qgetenv("PORONERA_DESKTOP");
    if (name == "openbox")
        return Desktop::Openbox;
    if (name == "weston")
        return Desktop::Weston;
    // An unset or unknown name means the bare X desktop.
    return Desktop::Bare;
}

bool OnX11()
{
    // Both Openbox and the bare desktop run on X.
    return TheDesktop() != Desktop::Weston;
}

QString Tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(u' ').toStdString() << " failed";
    return QString::fromUtf8(process.readAllStandardOutput());
}

void Xdotool(const QStringList& arguments)
{
    Tool(QStringLiteral("xdotool"), arguments);
}

QString Id(const QWidget& window)
{
    return QString::number(window.winId());
}

QStringList At(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

OnScreen Inspect(const QWidget& window)
{
    const QString info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id(window)});
    // A label missing from the output yields an empty capture and so 0.
    const auto number = [&](const QString& label) {
        return QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    OnScreen shown;
    shown.client = QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
                         number(QStringLiteral("Width")), number(QStringLiteral("Height")));
    shown.viewable = info.contains(QStringLiteral("IsViewable"));
    // The extents come as left, right, top, bottom.
    const QStringList extents =
        Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), Id(window), QStringLiteral("_NET_FRAME_EXTENTS")})
            .section(u'=', 1)
            .split(u',');
    // Without the property the reply has no four values and the frame stays empty; QMargins takes
    // left, top, right, bottom, hence the reordering.
    if (extents.size() == 4)
        shown.frame = QMargins(extents[0].toInt(), extents[2].toInt(), extents[1].toInt(), extents[3].toInt());
    return shown;
}

QString AllowedActions(const QWidget& window)
{
    return Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), Id(window), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
}

QPoint Centred(QSize outer)
{
    const QStringList screen = Tool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).split(u' ');
    const int width = screen.value(0).toInt();
    const int height = screen.value(1).trimmed().toInt();
    // A 1920 x 1080 screen and an 800 x 600 window give (560, 240); a window wider or taller than
    // the screen is pinned to 0.
    return {std::max(0, (width - outer.width()) / 2), std::max(0, (height - outer.height()) / 2)};
}

EventWatch::EventWatch(QWidget& window, QEvent::Type type) : type_(type)
{
    clock.start();
    window.installEventFilter(this);
}

bool EventWatch::eventFilter(QObject*, QEvent* event)
{
    // count grows with every matching event, and firstAt is milliseconds since the watch was made;
    // returning false lets the event through.
    if (event->type() == type_ && count++ == 0)
        firstAt = clock.elapsed();
    return false;
}

void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}
