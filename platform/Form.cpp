#include "platform/Form.h"

#include "platform/HandlerGuard.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

Form* mainWindow = nullptr;

constexpr Qt::WindowStates NotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Screen readers tell a window by its role: a plain widget would be read as
// an area inside something else, and its name never announced.
QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    auto* form = dynamic_cast<Form*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

} // namespace

Form::Form(Frame frame) : frame_(frame)
{
    [[maybe_unused]] static const bool readAsWindows = (QAccessible::installFactory(&FormAccessible), true);
    if (!mainWindow)
        mainWindow = this;
    if (frame == Frame::Fixed)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

Form::~Form()
{
    if (mainWindow == this)
        mainWindow = nullptr;
}

Form* Form::MainWindow()
{
    return mainWindow;
}

void Form::Create()
{
    Guard([this] { FormCreate(); });
}

EdgePanels Form::AddEdgePanels()
{
    edgePanels_ = MakeEdgePanels(this);
    return *edgePanels_;
}

void Form::Show()
{
    if (!isVisible()) {
        Guard([this] { FormShow(); });
        if (!shownBefore_) {
            CentreOnScreen();
            centring_ = true;
        }
    }
    const bool firstShowing = !shownBefore_;
    shownBefore_ = true;
    show();
    raise();
    activateWindow();
    // Some window systems never activate a new window; the main window's
    // first showing then counts as its activation.
    if (firstShowing && IsMainWindow()) {
        QTimer::singleShot(FirstActivationGraceMs, this, [this] {
            if (!activatedBefore_) {
                activationHeld_ = false;
                Activated();
            }
        });
    }
}

void Form::Hide()
{
    hide();
}

void Form::Close()
{
    if (IsMainWindow())
        QCoreApplication::exit(0);
    else
        Hide();
}

int Form::Width() const
{
    return width() + frameExtent_.left() + frameExtent_.right();
}

int Form::Height() const
{
    return height() + frameExtent_.top() + frameExtent_.bottom();
}

void Form::SetWidth(int width)
{
    keepOuterWidth_ = true;
    SetClientSize({std::max(0, width - frameExtent_.left() - frameExtent_.right()), height()});
}

void Form::SetHeight(int height)
{
    keepOuterHeight_ = true;
    SetClientSize({width(), std::max(0, height - frameExtent_.top() - frameExtent_.bottom())});
}

void Form::SetClientSize(const QSize& client)
{
    if (frame_ == Frame::Fixed)
        setFixedSize(client);
    else
        resize(client);
}

void Form::SetColor(const QColor& color)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, color);
    setPalette(background);
    setAutoFillBackground(true);
}

// The frame arrives after the window is shown, before its first paint:
// sizes set as outer sizes keep them, and a window being shown for the
// first time is centred again on its real outer size.
void Form::FollowFrame()
{
    const QWindow* window = windowHandle();
    if (!window || !isVisible())
        return;
    const QMargins now = window->frameMargins();
    if (now.isNull() || now == frameExtent_)
        return;
    const QMargins before = std::exchange(frameExtent_, now);
    QSize client = size();
    if (keepOuterWidth_)
        client.rwidth() += before.left() + before.right() - now.left() - now.right();
    if (keepOuterHeight_)
        client.rheight() += before.top() + before.bottom() - now.top() - now.bottom();
    if (client != size())
        SetClientSize(client);
    if (std::exchange(centring_, false))
        CentreOnScreen();
}

void Form::CentreOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const int left = std::max(0, (area.width() - Width()) / 2);
    const int top = std::max(0, (area.height() - Height()) / 2);
    move(area.left() + left, area.top() + top);
}

bool Form::IsOnScreen() const
{
    return windowHandle() && windowHandle()->isExposed();
}

void Form::Activated()
{
    FollowFrame();
    activatedBefore_ = true;
    Guard([this] { FormActivate(); });
}

// A fixed window cannot be minimised, maximised or made full screen; where
// a window manager offers it all the same, the window comes straight back.
// Wayland has no request to undo a minimise (and some versions of Qt there
// never hear that it happened): there the window is also shown anew.
void Form::KeepNormalState()
{
    if (frame_ != Frame::Fixed || !(windowState() & NotNormal))
        return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;
        if (windowState() & NotNormal)
            setWindowState(windowState() & ~NotNormal);
        if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
            hide();
            show();
        }
        raise();
        activateWindow();
    });
}

bool Form::event(QEvent* event)
{
    if (leftPress_.Route(*this, event))
        return true;
    switch (event->type()) {
    case QEvent::WindowActivate:
        // An activation before the window is on screen waits for it: by
        // then the window system has told the frame and the outer size is
        // right. Being on screen brings a paint.
        if (IsOnScreen())
            Activated();
        else
            activationHeld_ = true;
        break;
    case QEvent::Paint:
        if (activationHeld_ && IsOnScreen())
            QTimer::singleShot(0, this, [this] {
                if (std::exchange(activationHeld_, false))
                    Activated();
            });
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::UpdateRequest:  // where Wayland draws the frame, before the first paint
        FollowFrame();
        break;
    case QEvent::WindowStateChange:
        KeepNormalState();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void Form::closeEvent(QCloseEvent* event)
{
    // Only the main window can be closed from its frame; the other windows
    // are left through their own buttons.
    event->ignore();
    if (IsMainWindow())
        Close();
}

void Form::resizeEvent(QResizeEvent* event)
{
    if (edgePanels_)
        edgePanels_->Align(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
