/*
 * Builds the main window and routes everything to the scene. Qt's mouse, key and touch events go
 * to the input object first, and whatever it does not take falls back to Form. The 100 ms timer
 * drives the scene's tick. The scene draws and plays sound through the SceneOutput overrides,
 * which reach the compositor and the swim player. Paints copy the window surface. The music player
 * restarts its music on notification, and the buttons play voice clips, open the help screen or
 * close the window.
 */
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
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>


// Timer1 sends each 100 ms tick to Timer1Timer. scene_ gets this window as its SceneOutput, and
// surface_ takes the compositor's buffer size.
Tform1::Tform1(SceneState& state, Sounds& sounds)
    : Form(Frame::Sizeable),
      Timer1(100, [this] { Timer1Timer(); }),
      mp1(sounds.mp1),
      wav1(sounds.wav1),
      wav2(sounds.wav2),
      state_(state),
      scene_(state, *this),
      surface_(*this, Compositor::BufferWidth, Compositor::BufferHeight),
      input_(*this, state)
{
    setWindowTitle(QStringLiteral("ポロネラ"));
    setWindowIcon(QIcon(PicturePath(StoredPicture::Icon)));
    setFont(FaceFont(Face::MsPGothic, 12));
    SetColor(QColor(192, 192, 192));
    ReportEveryPointerMove();
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The client area is laid out top to bottom: the scene above y 508, then a 4-pixel strip, then
    // buttons from 512 to 561 (512 + 49), which fits the 562-pixel height.
    SetClientSize(504, 562);
    // A music notification runs mp1Notify inside Guard, like the window's other handlers.
    mp1.OnNotify = [this](SoundPlayer&) { Guard([this] { mp1Notify(); }); };

    Panel1 = MakePanel(this, QRect(0, 508, 513, 4));
    const QFont buttonFont = FaceFont(Face::FaKyokasho, 19);
    // The buttons sit at x 0, 100, 202, 305 and 406 with 2-pixel gaps. The last ends at 406 + 98 =
    // 504, the client width.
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
    // Setting the flag here makes the next FormActivate bring up the title screen.
    state_.FirstActivation = true;
    SetWidth(compositor.bak.Width());
    // The compositor is prepared before the swimmer is placed.
    compositor.Prepare();
    scene_.PlaceSwimmer();
}

void Tform1::FormActivate()
{
    // The flag is cleared even when no title screen is set. Later activations, such as coming back
    // from the help screen, do nothing.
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
    // Each notification hands the player to RestartMusicAfterItsEnd.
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
    // Buttons 1 to 3 each play their own clip file through PlayVoiceClip.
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
    // With no help screen set, the button does nothing and this window stays up. The help screen's
    // もどる shows this window again.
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
    input_.MousePress(*event);
}

void Tform1::mouseMoveEvent(QMouseEvent* event)
{
    input_.MouseMove(*event);
}

void Tform1::mouseReleaseEvent(QMouseEvent* event)
{
    input_.MouseRelease(*event);
}

void Tform1::keyPressEvent(QKeyEvent* event)
{
    // Keys the scene does not play get Form's usual handling.
    if (!input_.KeyPress(*event))
        Form::keyPressEvent(event);
}

void Tform1::keyReleaseEvent(QKeyEvent* event)
{
    if (!input_.KeyRelease(*event))
        Form::keyReleaseEvent(event);
}

bool Tform1::event(QEvent* event)
{
    // Touch events the input takes end here. Everything else goes through Form, which dispatches
    // to the mouse, key and paint handlers above.
    if (input_.Event(event))
        return true;
    return Form::event(event);
}

void Tform1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the part the paint event asks for is copied from the surface.
    surface_.Paint(painter, event->rect());
}
