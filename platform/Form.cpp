#include "platform/Form.h"

#include "platform/HandlerGuard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

Form* mainWindow = nullptr;

} // namespace

Form::Form(Frame frame) : frame_(frame)
{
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
        if (!shownBefore_)
            CentreOnScreen();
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
            if (!activatedBefore_)
                Activated();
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

QSize Form::FrameExtent() const
{
    // The window system tells a window's frame only once it has shown it;
    // until then a window expects the frame of the main window.
    const QSize own = frameGeometry().size() - size();
    const Form* main = MainWindow();
    if (own.isNull() && !shownBefore_ && main && main != this)
        return main->frameGeometry().size() - main->size();
    return own;
}

int Form::Width() const
{
    return width() + FrameExtent().width();
}

int Form::Height() const
{
    return height() + FrameExtent().height();
}

void Form::SetWidth(int width)
{
    const int client = std::max(0, width - FrameExtent().width());
    if (frame_ == Frame::Fixed)
        setFixedWidth(client);
    else
        resize(client, height());
}

void Form::SetHeight(int height)
{
    const int client = std::max(0, height - FrameExtent().height());
    if (frame_ == Frame::Fixed)
        setFixedHeight(client);
    else
        resize(width(), client);
}

void Form::SetColor(const QColor& color)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, color);
    setPalette(background);
    setAutoFillBackground(true);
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

void Form::Activated()
{
    activatedBefore_ = true;
    Guard([this] { FormActivate(); });
}

bool Form::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Activated();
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
