#include "platform/Form.h"

#include "platform/Accessible.h"
#include "platform/HandlerGuard.h"
#include "platform/TitleBar.h"
#include "platform/WaylandTitleBars.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QTimer>

namespace {

Form* mainWindow = nullptr;

constexpr Qt::WindowStates NotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

Form::Form(Frame frame)
    : frame_(frame), geometry_(*this, frame == Frame::Fixed), activation_(*this, [this] { Activated(); })
{
    [[maybe_unused]] static const bool readAsWindows = (ReadFormsAsWindows(), true);
    if (!mainWindow)
        mainWindow = this;
    if (frame == Frame::Fixed)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A fixed window's title bar has no buttons.
    if (WindowsDrawOwnTitleBars())
        titleBar_ = new TitleBar(*this, frame == Frame::Fixed ? TitleBar::Buttons::None
                                                               : TitleBar::Buttons::MinimiseAndClose);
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
    edgePanels_ = MakeEdgePanels(this, ClientArea());
    return *edgePanels_;
}

void Form::Show()
{
    if (!isVisible()) {
        Guard([this] { FormShow(); });
        if (!shownBefore_)
            geometry_.CentreFirstShowing();
    }
    const bool firstShowing = !shownBefore_;
    shownBefore_ = true;
    show();
    raise();
    activateWindow();
    if (firstShowing && IsMainWindow())
        activation_.MainWindowShown();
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
    return geometry_.Width();
}

int Form::Height() const
{
    return geometry_.Height();
}

void Form::SetWidth(int width)
{
    geometry_.SetWidth(width);
}

void Form::SetHeight(int height)
{
    geometry_.SetHeight(height);
}

QPoint Form::ClientOrigin() const
{
    return {0, titleBar_ ? TitleBar::Height : 0};
}

QSize Form::ClientSize() const
{
    return size() - QSize(0, ClientOrigin().y());
}

QRect Form::ClientArea() const
{
    return {ClientOrigin(), ClientSize()};
}

void Form::SetClientSize(int width, int height)
{
    geometry_.SetClientSize({width, height + ClientOrigin().y()});
}

QPoint ClientOriginOf(const QWidget& window)
{
    const auto* form = dynamic_cast<const Form*>(&window);
    return form ? form->ClientOrigin() : QPoint();
}

void Form::SetColor(const QColor& color)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, color);
    setPalette(background);
    setAutoFillBackground(true);
}

void Form::Activated()
{
    geometry_.FollowFrame();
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
        activation_.WindowActivated();
        break;
    case QEvent::Paint:
        activation_.Painted();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::UpdateRequest:  // where Wayland draws the frame, before the first paint
        geometry_.FollowFrame();
        break;
    case QEvent::WindowStateChange:
        KeepNormalState();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::ActivationChange:
        if (titleBar_)
            titleBar_->update();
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
    if (titleBar_)
        titleBar_->FollowWidth(event->size().width());
    if (edgePanels_)
        edgePanels_->Align(ClientArea());
    QWidget::resizeEvent(event);
}
