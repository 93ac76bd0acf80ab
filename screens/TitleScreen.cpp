/*
 * Builds the title screen: a black header band, nine hidden story labels and two buttons. Its
 * timer starts at the first paint and calls AdvanceStory on every tick. The first tick hides the
 * scene window and slows the timer to 2000 ms, the next nine reveal l1 to l9, and later ticks do
 * nothing. Each FormShow copies the scene window's size and starts the title music. はじめる switches
 * to the scene's music and swim sound, then hands over to the scene window. やめる closes the scene
 * window.
 */
#include "screens/TitleScreen.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"
#include "sound/Music.h"
#include "sound/SoundFiles.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

struct StoryLine {
    const char* text;
    QPoint at;
};

// The story, top to bottom; l9 stands apart below the others.
const StoryLine Story[StoryLines] = {
    {"海で潜るとキラキラ光る砂が見えた", {75, 156}},
    {"沖の水はちょっぴり冷たくて怖かった", {69, 185}},
    {"ゴムボートが足の届かない所まで流されて", {39, 213}},
    {"追いつけなかった", {156, 242}},
    {"ヘトヘトになって波間から見上げた空に", {54, 270}},
    {"大きな雲が浮いていた", {138, 299}},
    {"作った砂山にトンネルを堀った", {100, 327}},
    {"波が全てをさらっていった・・・・", {100, 356}},
    {"海の思い出はたくさん。", {134, 404}},
};

QLabel* MakeStoryLine(QWidget* parent, int line)
{
    // line must be 1 to 9. Each label starts hidden until Timer1Timer reveals it.
    QLabel* label = MakeHiddenLabel(parent, QString::fromUtf8(Story[line - 1].text), Story[line - 1].at,
                                    FaceFont(Face::MsPGothic, 24));
    Describe(label, QStringLiteral("お話の%1行目").arg(line));
    return label;
}

} // namespace

TForm2::TForm2(StoryState& story, Sounds& sounds, Form& scene)
    : Form(Frame::Fixed), Timer1(100, [this] { Timer1Timer(); }, Timer::Start::AtRelease), story_(story),
      sounds_(sounds), scene_(scene)
{
    setWindowTitle(QStringLiteral(" "));
    SetColor(Qt::white);
    setFont(FaceFont(Face::MsPGothic, 12));
    SetClientSize(504, 562);

    Shape1 = MakeShape(this, QRect(13, 12, 477, 61), Qt::black);
    Label1 = MakeLabel(this, QStringLiteral("ポロネラ"), {13, 24}, FaceFont(Face::MsPGothic, 37), Qt::white);
    Label2 = MakeLabel(this, QStringLiteral("ver1.00 製作日1997/8/25"), {178, 80}, FaceFont(Face::MsPGothic, 13));
    // Labels are created in a different order from the one they are revealed in; StoryLineLabels
    // gives the reveal order.
    l9 = MakeStoryLine(this, 9);
    l1 = MakeStoryLine(this, 1);
    l2 = MakeStoryLine(this, 2);
    l3 = MakeStoryLine(this, 3);
    l4 = MakeStoryLine(this, 4);
    l5 = MakeStoryLine(this, 5);
    l6 = MakeStoryLine(this, 6);
    l7 = MakeStoryLine(this, 7);
    l8 = MakeStoryLine(this, 8);

    const QFont buttonFont = FaceFont(Face::HgSeikaisho, 24);
    Button1 = MakeButton(this, QStringLiteral("はじめる"), QRect(124, 512, 129, 45), buttonFont, true,
                         [this] { Button1Click(); });
    Button2 = MakeButton(this, QStringLiteral("やめる"), QRect(260, 512, 129, 45), buttonFont, true,
                         [this] { Button2Click(); });
    // Tab moves from はじめる to やめる, and focus starts on はじめる.
    setTabOrder(Button1, Button2);
    DescribeForScreenReaders();
    Button1->setFocus();

    Panels = AddEdgePanels();

    Create();
}

// The caption is a single space: the screen gets a name that reads well.
void TForm2::DescribeForScreenReaders()
{
    Describe(this, QStringLiteral("ポロネラ タイトル"), QStringLiteral("海の一日のお話が、一行ずつ現れます"));
    Describe(Label1, QStringLiteral("題名"));
    Describe(Label2, QStringLiteral("版と作った日"));
    Describe(Button1, QStringLiteral("海の場面をはじめます"));
    Describe(Button2, QStringLiteral("ポロネラを終わります"));
}

void TForm2::FormShow()
{
    SetWidth(scene_.Width());
    SetHeight(scene_.Height());
    // The title music plays here; はじめる switches to aug01.mid.
    SwitchMusic(sounds_.mp1, "aug02.mid");
}

// The story's first tick comes once the scene window and this screen have
// come up: the timer starts when this screen is first painted on screen.
bool TForm2::event(QEvent* event)
{
    // Release is called for every paint event, not just the first.
    if (event->type() == QEvent::Paint)
        Timer1.Release();
    return Form::event(event);
}

void TForm2::Timer1Timer()
{
    const StoryAction action = AdvanceStory(story_);
    switch (action.Kind) {
    case StoryActionKind::HideSceneAndSlowDown:
        // Behind this screen; but when はじめる has already closed it, the
        // scene window is the one left on screen.
        if (isVisible())
            scene_.Hide();
        Timer1.SetInterval(SlowStoryIntervalMs);
        break;
    case StoryActionKind::ShowLine:
        // Line is always 1 to 9 here, so the index is 0 to 8.
        StoryLineLabels()[action.Line - 1]->setVisible(true);
        break;
    case StoryActionKind::Nothing:
        break;
    }
}

void TForm2::Button1Click()
{
    SwitchMusic(sounds_.mp1, "aug01.mid");
    // The swim sound is loaded before the scene shows, so the scene's PlaySwimSound only has to
    // call Play.
    sounds_.wav1.FileName = SoundFilePath("oyogu.wav");
    sounds_.wav1.Open();
    Close();
    scene_.Show();
}

void TForm2::Button2Click()
{
    // This closes the scene window, the same call 帰る makes from inside the scene.
    scene_.Close();
}
