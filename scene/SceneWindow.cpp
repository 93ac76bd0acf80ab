#include "scene/SceneWindow.h"

#include "app/Windows.h"
#include "assets/Pictures.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/HandlerGuard.h"
#include "screens/HelpScreen.h"
#include "screens/TitleScreen.h"
#include "sound/Music.h"
#include "sound/SoundFiles.h"

#include <QFrame>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace {

constexpr int BufferWidth = 576;   // the background and one cell's width of white
constexpr int BufferHeight = 512;
constexpr int RestoreSize = 256;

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

} // namespace

Tform1::Tform1(SceneState& state)
    : Form(Frame::Sizeable),
      Timer1(100, [this] { Timer1Timer(); }),
      state_(state),
      scene_(state, *this),
      surface_(*this, BufferWidth, BufferHeight)
{
    form1 = this;
    setWindowTitle(QStringLiteral("ポロネラ"));
    setWindowIcon(QIcon(PicturePath(StoredPicture::Icon)));
    setFont(FaceFont(Face::MsPGothic, 12));
    SetColor(QColor(192, 192, 192));
    setMouseTracking(true);
    resize(504, 562);
    mp1.OnNotify = [this](SoundPlayer&) { mp1Notify(); };

    bak.SetPicture(Picture::Load(PicturePath(StoredPicture::Background)), true);
    hito.SetPicture(Picture::Load(PicturePath(StoredPicture::SpriteSheet)), false);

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

    Create();
}

Tform1::~Tform1()
{
    if (form1 == this)
        form1 = nullptr;
}

void Tform1::FormCreate()
{
    state_.FirstActivation = true;
    SetWidth(bak.Width());
    mask.SetWidth(hito.Width());
    mask.SetHeight(hito.Height());
    mask.GetCanvas().Draw(0, 0, hito.GetPicture());
    BuildMask(hito, mask);
    mem.SetWidth(BufferWidth);
    mem.SetHeight(BufferHeight);
    mem.GetCanvas().Draw(0, 0, bak.GetPicture());
    scene_.PlaceSwimmer();
    SharePalette();
}

void Tform1::FormActivate()
{
    if (state_.FirstActivation) {
        if (Form2)
            Form2->Show();
        state_.FirstActivation = false;
    }
}

// The compositor. Pure white in the sheet is transparent: the mask is white
// under every other sheet colour and black under white, so OR-ing the mask
// cell into the buffer and then AND-ing the sheet cell leaves the sheet's
// colour under its figure and the background everywhere else.

void Tform1::SharePalette()
{
    bak.GetPicture().SetPalette(hito.GetPicture().Palette());
    mask.GetPicture().SetPalette(hito.GetPicture().Palette());
}

void Tform1::BuildMask(PictureHolder& Source, PictureHolder& Target)
{
    const TRect DestRect{0, 0, Source.Width(), Source.Height()};
    SharePalette();
    Canvas& target = Target.GetCanvas();
    target.CopyMode = SRCCOPY;
    target.CopyRect(DestRect, Source.GetCanvas(), DestRect);
    SharePalette();
    target.BrushColor = clBlack;
    target.BrushCopy(DestRect, Source.GetPicture(), DestRect, clWhite);
    SharePalette();
    target.CopyMode = MERGEPAINT;
    target.CopyRect(DestRect, Source.GetCanvas(), DestRect);
    SharePalette();
}

void Tform1::DrawCell(const TActor& actor)
{
    mem.GetPicture().SetPalette(bak.GetPicture().Palette());
    const TRect DestRect{actor.X, actor.Y, actor.X + CellSize, actor.Y + CellSize};
    const TRect SrcRect{actor.Frame * CellSize, actor.Row * CellSize,
                        actor.Frame * CellSize + CellSize, actor.Row * CellSize + CellSize};
    Canvas& buffer = mem.GetCanvas();
    buffer.CopyMode = SRCPAINT;
    buffer.CopyRect(DestRect, mask.GetCanvas(), SrcRect);
    buffer.CopyMode = SRCAND;
    buffer.CopyRect(DestRect, hito.GetCanvas(), SrcRect);
}

void Tform1::PresentScene()
{
    Canvas& window = surface_.GetCanvas();
    window.CopyMode = SRCCOPY;
    window.Draw(0, 0, mem.GetPicture());
    surface_.Update();
}

void Tform1::RestoreBackground(const TActor& actor)
{
    const TRect DestRect{actor.X, actor.Y, actor.X + RestoreSize, actor.Y + RestoreSize};
    Canvas& buffer = mem.GetCanvas();
    buffer.CopyMode = SRCCOPY;
    buffer.CopyRect(DestRect, bak.GetCanvas(), DestRect);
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
    wav2.FileName = SoundFile(fileName);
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
    if (!Form3)
        return;
    Form3->Show();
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

void Tform1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}
