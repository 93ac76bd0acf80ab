/*
 * Draws a title bar child along the top of a window, with optional minimise and close tool buttons
 * that act on that window. FollowWidth sizes the bar to the window's width and lays the buttons
 * out from the right edge. paintEvent fills the bar in active or inactive colours and draws the
 * elided title. A left press or the start of a touch asks the window system to move the window.
 */
#include "platform/TitleBar.h"

#include "platform/Accessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

// Buttons are square and kept ButtonGap apart from each other and from the bar's right edge.
constexpr int ButtonSize = 24;
constexpr int ButtonGap = 4;

// The bar's colours, light and plain as the desktops' own: the title is
// dimmed while the window is not the active one.
const QColor Face{222, 222, 222};
const QColor FaceInactive{240, 240, 240};
const QColor Edge{176, 176, 176};
const QColor Title{46, 52, 54};
const QColor TitleInactive{146, 149, 149};

QToolButton* MakeCaptionButton(QWidget* bar, QStyle::StandardPixmap icon, const QString& name,
                               const QString& description)
{
    auto* button = new QToolButton(bar);
    button->setIcon(bar->style()->standardIcon(icon, nullptr, bar));
    button->setAutoRaise(true);
    // NoFocus lets a click on a button leave keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(ButtonSize, ButtonSize);
    Describe(button, name, description);
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget& window, Buttons buttons) : QWidget(&window), window_(window)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    Describe(this, QStringLiteral("タイトルバー"), QStringLiteral("つかんで動かすと、ウィンドウが動きます"));
    if (buttons == Buttons::MinimiseAndClose) {
        minimise_ = MakeCaptionButton(this, QStyle::SP_TitleBarMinButton, QStringLiteral("最小化"),
                                      QStringLiteral("ウィンドウをしまいます"));
        close_ = MakeCaptionButton(this, QStyle::SP_TitleBarCloseButton, QStringLiteral("閉じる"),
                                   QStringLiteral("ウィンドウを閉じます"));
        connect(minimise_, &QToolButton::clicked, this, [this] { window_.showMinimized(); });
        connect(close_, &QToolButton::clicked, this, [this] { window_.close(); });
    }
    FollowWidth(window.width());
}

void TitleBar::FollowWidth(int width)
{
    setGeometry(0, 0, width, Height);
    // Example: Height 30 and ButtonSize 24 put the buttons 3 pixels from the top.
    const int top = (Height - ButtonSize) / 2;
    int right = width - ButtonGap;
    // Close is placed first, so it is the rightmost: a width of 200 puts it at x 172 and minimise
    // at x 144.
    for (QToolButton* button : {close_, minimise_}) {
        if (!button)
            continue;
        right -= ButtonSize;
        button->move(right, top);
        right -= ButtonGap;
    }
    // Kept above the window's other children, so none placed at the top covers the bar.
    raise();
}

void TitleBar::paintEvent(QPaintEvent*)
{
    const bool active = window_.isActiveWindow();
    QPainter painter(this);
    painter.fillRect(rect(), active ? Face : FaceInactive);
    painter.fillRect(QRect(0, Height - 1, width(), 1), Edge);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(active ? Title : TitleInactive);
    // Centred on the window, clear of the buttons on the right.
    const int buttons = (minimise_ ? 2 : 0) * (ButtonSize + ButtonGap) + ButtonGap;
    const QRect room(buttons, 0, width() - 2 * buttons, Height - 1);
    painter.drawText(room, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(window_.windowTitle(), Qt::ElideRight, room.width()));
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StartMove();
    // Accepted for every button, so the press never propagates to the window beneath.
    event->accept();
}

// A finger on the bar moves the window too; touches here never reach the
// window under the bar as its own.
bool TitleBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        StartMove();
        // TouchBegin falls through to be accepted too, and accepting it is what keeps the touch's
        // later events coming to the bar.
        [[fallthrough]];
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TitleBar::StartMove()
{
    // Without a native window there is nothing to move, and the press does nothing.
    if (QWindow* handle = window_.windowHandle())
        handle->startSystemMove();
}
