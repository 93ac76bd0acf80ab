#include "scene/SceneWindow.h"

#include "assets/Pictures.h"
#include "platform/Accessible.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/HandlerGuard.h"
#include "sound/Music.h"
#include "sound/SoundFiles.h"

#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <optional>
#include <utility>

namespace {

std::optional<MouseButton> SceneButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

int32_t PixelOf(qreal coordinate)
{
    return static_cast<int32_t>(std::floor(coordinate));
}

std::optional<Arrow> ArrowOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Arrow::Left;
    case Qt::Key_Right:
        return Arrow::Right;
    case Qt::Key_Up:
        return Arrow::Up;
    case Qt::Key_Down:
        return Arrow::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

Tform1::Tform1(SceneState& state, Sounds& sounds)
    : Form(Frame::Sizeable),
      Timer1(100, [this] { Timer1Timer(); }),
      mp1(sounds.mp1),
      wav1(sounds.wav1),
      wav2(sounds.wav2),
      state_(state),
      scene_(state, *this),
      surface_(*this, Compositor::BufferWidth, Compositor::BufferHeight),
      touch_({[this](Qt::MouseButton button, QPointF at) { TouchPress(button, at); },
              [this](QPointF at) { TouchMove(at); }, [this](Qt::MouseButton button) { TouchRelease(button); }})
{
    setWindowTitle(QStringLiteral("ポロネラ"));
    setWindowIcon(QIcon(PicturePath(StoredPicture::Icon)));
    setFont(FaceFont(Face::MsPGothic, 12));
    SetColor(QColor(192, 192, 192));
    ReportEveryPointerMove();
    setAttribute(Qt::WA_AcceptTouchEvents);
    resize(504, 562);
    mp1.OnNotify = [this](SoundPlayer&) { Guard([this] { mp1Notify(); }); };
    surface_.Follow(compositor.mem);

    Panel1 = MakePanel(this, QRect(0, 508, 513, 4));
    const QFont buttonFont = FaceFont(Face::FaKyokasho, 19);
    Button1 = MakeButton(this, QStringLiteral("笑う"), QRect(0, 512, 98, 49), buttonFont, false,
                         [this] { Button1Click(); });
    Button2 = MakeButton(this, QStringLiteral("海辺の声"), QRect(100, 512, 100, 49), buttonFont, false,
                         [this] { Button2Click(); });
    Button3 = MakeButton(this, QStringLiteral("注意"), QRect(202, 512, 101, 49), buttonFont, false,
                         [this] { Button3Click(); });
    Button4 = MakeButton(this, QStringLiteral("ぼく"), QRect(305, 512, 99, 49), buttonFont, false,
                         [this] { Button4Click(); });
    Button5 = MakeButton(this, QStringLiteral("帰る"), QRect(406, 512, 98, 49), buttonFont, false,
                         [this] { Button5Click(); });

    // The buttons stay out of the Tab order; Alt with a letter of each
    // one's reading clicks it.
    DescribeWithKey(Button1, QStringLiteral("子どもの笑い声を鳴らします"), Qt::ALT | Qt::Key_W);
    DescribeWithKey(Button2, QStringLiteral("波とかもめと、遠くの子どもたちの声を鳴らします"), Qt::ALT | Qt::Key_U);
    DescribeWithKey(Button3, QStringLiteral("もぐりすぎないでね、という声を鳴らします"), Qt::ALT | Qt::Key_C);
    DescribeWithKey(Button4, QStringLiteral("遊び方と作った人の画面を開きます"), Qt::ALT | Qt::Key_B);
    DescribeWithKey(Button5, QStringLiteral("ポロネラを終わります"), Qt::ALT | Qt::Key_K);
    Describe(this, QStringLiteral("海の場面。矢印キーで男の子が泳ぎ、スペースキーを押している間もぐります。"
                                  "マウスの左ボタンか指一本でも泳ぎ、右ボタンか二本目の指でもぐります。"));

    Create();
}

void Tform1::FormCreate()
{
    state_.FirstActivation = true;
    SetWidth(compositor.bak.Width());
    compositor.Prepare();
    scene_.PlaceSwimmer();
}

void Tform1::FormActivate()
{
    if (state_.FirstActivation) {
        if (ShowTitleScreen)
            ShowTitleScreen();
        state_.FirstActivation = false;
    }
}

// Handlers.

void Tform1::Timer1Timer()
{
    scene_.Timer1Timer();
}

void Tform1::FormMouseDown(MouseButton button, int32_t x, int32_t y)
{
    scene_.FormMouseDown(button, x, y);
}

void Tform1::FormMouseMove(int32_t x, int32_t y)
{
    scene_.FormMouseMove(x, y);
}

void Tform1::FormMouseUp(MouseButton button)
{
    scene_.FormMouseUp(button);
}

void Tform1::mp1Notify()
{
    RestartMusicAfterItsEnd(mp1);
}

void Tform1::PlaySwimSound()
{
    wav1.Play();
}

// A clip stops the swim sound where it is and cuts off a clip still playing.
void Tform1::PlayVoiceClip(const char* fileName)
{
    wav1.Stop();
    wav2.FileName = SoundFilePath(fileName);
    wav2.Open();
    wav2.Play();
}

void Tform1::Button1Click()
{
    PlayVoiceClip("warai0.wav");
}

void Tform1::Button2Click()
{
    PlayVoiceClip("warai1.wav");
}

void Tform1::Button3Click()
{
    PlayVoiceClip("warai2.wav");
}

void Tform1::Button4Click()
{
    if (!ShowHelpScreen)
        return;
    ShowHelpScreen();
    Hide();
}

void Tform1::Button5Click()
{
    Close();
}

// Window events.

void Tform1::mousePressEvent(QMouseEvent* event)
{
    if (const auto button = SceneButton(event->button())) {
        const int32_t x = PixelOf(event->position().x());
        const int32_t y = PixelOf(event->position().y());
        Guard([&] { FormMouseDown(*button, x, y); });
    }
}

void Tform1::mouseMoveEvent(QMouseEvent* event)
{
    const int32_t x = PixelOf(event->position().x());
    const int32_t y = PixelOf(event->position().y());
    Guard([&] { FormMouseMove(x, y); });
}

void Tform1::mouseReleaseEvent(QMouseEvent* event)
{
    if (const auto button = SceneButton(event->button()))
        Guard([&] { FormMouseUp(*button); });
}

void Tform1::keyPressEvent(QKeyEvent* event)
{
    if (const auto arrow = ArrowOf(event->key())) {
        ArrowStep(*arrow);
    } else if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            DiveKeyDown();
    } else {
        Form::keyPressEvent(event);
    }
}

void Tform1::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        DiveKeyUp();
    else
        Form::keyReleaseEvent(event);
}

bool Tform1::event(QEvent* event)
{
    if (touch_.Play(event))
        return true;
    // Once the window has lost the keyboard, the dive key's release goes
    // elsewhere: the dive ends with it.
    if (event->type() == QEvent::WindowDeactivate)
        DiveKeyUp();
    return Form::event(event);
}

void Tform1::TouchPress(Qt::MouseButton button, QPointF at)
{
    if (const auto sceneButton = SceneButton(button))
        Guard([&] { FormMouseDown(*sceneButton, PixelOf(at.x()), PixelOf(at.y())); });
}

void Tform1::TouchMove(QPointF at)
{
    Guard([&] { FormMouseMove(PixelOf(at.x()), PixelOf(at.y())); });
}

void Tform1::TouchRelease(Qt::MouseButton button)
{
    if (const auto sceneButton = SceneButton(button))
        Guard([&] { FormMouseUp(*sceneButton); });
}

// A drag in progress is carried to the step; otherwise the key taps the
// left button there.
void Tform1::ArrowStep(Arrow arrow)
{
    const ScenePoint to = ArrowTarget(state_.Actors[0], arrow, BackgroundWidth(), BackgroundHeight());
    if (state_.Dragging) {
        Guard([&] { FormMouseMove(to.X, to.Y); });
        return;
    }
    Guard([&] { FormMouseDown(MouseButton::Left, to.X, to.Y); });
    Guard([&] { FormMouseUp(MouseButton::Left); });
}

// The right press reads no position.
void Tform1::DiveKeyDown()
{
    if (std::exchange(diveKeyHeld_, true))
        return;
    Guard([&] { FormMouseDown(MouseButton::Right, 0, 0); });
}

void Tform1::DiveKeyUp()
{
    if (!std::exchange(diveKeyHeld_, false))
        return;
    Guard([&] { FormMouseUp(MouseButton::Right); });
}

void Tform1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}
