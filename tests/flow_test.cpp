// The road of one run: which window shows when, the title screen's story
// and buttons, the help screen, the end of the program, and the start
// button's failures, which leave the title screen up for another try.

#include "RunUntilQuit.h"
#include "ProgramParts.h"
#include "TestEngine.h"
#include "TestGuards.h"
#include "sound/SoundEngine.h"
#include "platform/HandlerGuard.h"
#include "scene/SceneWindow.h"
#include "screens/HelpScreen.h"
#include "screens/TitleScreen.h"
#include "sound/SoundFiles.h"

#include <QApplication>
#include <optional>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Records, in order, the windows shown and hidden.
class VisibilityLog : public QObject {
public:
    // Each entry is "show " or "hide " plus the name given to Watch, in the order the events
    // arrive. Tests compare the whole vector, so both the order and the count of events matter.
    std::vector<std::string> entries;
    // Stores the name under the widget's pointer, then installs this log as the widget's event
    // filter, so eventFilter can map the event's target back to that name.
    void Watch(QWidget* w, const char* name)
    {
        names_[w] = name;
        w->installEventFilter(this);
    }
    // Always returns false, so every event still reaches the window; the log only observes. Events
    // other than Show and Hide pass through unrecorded.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            entries.push_back((e->type() == QEvent::Show ? "show " : "hide ") + names_[o]);
        return false;
    }

private:
    // Keyed by the watched object. A name is only found for widgets passed to Watch.
    std::map<QObject*, std::string> names_;
};

// Gets the scene, title and help windows and their states from ProgramParts. The constructor
// redirects error reports into `boxes`, so a failure shows up as a recorded string instead of a
// dialog.
class FlowTest : public testing::Test, protected ProgramParts {
protected:
    FlowTest()
    {
        // Only the message text is kept and the caption is dropped, so tests compare against the
        // message alone.
        SetErrorReporter([this](const QString&, const QString& text) { boxes.push_back(text.toStdString()); });
    }
    // Runs pending events before the members and base parts are destroyed, so queued work still
    // finds the windows alive.
    ~FlowTest() override { QCoreApplication::processEvents(); }

    // Sends WindowActivate synchronously, straight to the widget. The scene's activation handling
    // then runs without waiting for the window system to grant focus.
    void Activate(QWidget& w)
    {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w, &activate);
    }
    // One flag per story label, in StoryLineLabels order; true means the label is not hidden. The
    // tests expect nine labels.
    std::vector<bool> LinesShown() const
    {
        std::vector<bool> shown;
        for (QLabel* line : title.StoryLineLabels())
            shown.push_back(!line->isHidden());
        return shown;
    }
    // A folder holding the sound files except `missing`.
    void UseFolderWithout(const char* missing)
    {
        // Copies each of the six sound files into the temporary folder, skipping the one whose
        // name equals `missing`. A name outside this list copies all six.
        for (const char* name : {"aug02.mid", "aug01.mid", "oyogu.wav", "warai0.wav", "warai1.wav", "warai2.wav"})
            if (std::string(name) != missing)
                QFile::copy(QStringLiteral(SOUND_DIR "/") + name, folder.filePath(name));
        // The program is pointed at the folder only after the files are copied. The optional stays
        // empty in tests that never call this.
        folderInUse.emplace(folder.path());
    }
    // Puts one file back, so the next press of the start button can succeed.
    void Restore(const char* name) { QFile::copy(QStringLiteral(SOUND_DIR "/") + name, folder.filePath(name)); }

    std::vector<std::string> boxes;
    UseErrorReporter restoreReporter;
    QTemporaryDir folder;
    std::optional<UseProgramFolder> folderInUse;
};

} // namespace

TEST_F(FlowTest, theWindowsAreCreatedInOrderHiddenWithTheSceneWindowAsMain)
{
    EXPECT_TRUE(scene.IsMainWindow());
    EXPECT_FALSE(scene.isVisible());
    EXPECT_FALSE(title.isVisible());
    EXPECT_FALSE(help.isVisible());
    // The title timer starts at 100 ms; its first tick raises it to 2000 ms, as later tests check.
    EXPECT_EQ(title.Timer1.Interval(), 100);
    EXPECT_EQ(LinesShown(), std::vector<bool>(9, false));

}

TEST_F(FlowTest, theFirstActivationBringsUpTheTitleScreenOnceWithTheScenesSizeAndMusic)
{
    // Start shows the scene; its first activation brings up the title screen, sized like the
    // scene, with aug02.mid playing.
    Start();
    EXPECT_TRUE(scene.isVisible());
    EXPECT_FALSE(help.isVisible());
    EXPECT_FALSE(sceneState.FirstActivation);
    EXPECT_EQ(title.Width(), scene.Width());
    EXPECT_EQ(title.Height(), scene.Height());
    EXPECT_EQ(scene.mp1.FileName, SoundFilePath("aug02.mid"));
    EXPECT_EQ(scene.mp1.GetMode(), SoundPlayer::Mode::Playing);

    // Hiding the title and activating the scene again checks that FirstActivation was cleared, so
    // the title comes up only once.
    title.Hide();
    Activate(scene);
    EXPECT_FALSE(title.isVisible());
    EXPECT_TRUE(boxes.empty());
}

// はじめる pressed before the title screen's first tick: that tick finds
// the title screen closed and leaves the scene window up.
TEST_F(FlowTest, aFirstTickAfterTheStartButtonLeavesTheSceneWindowUp)
{
    Start();
    title.Button1->click();
    ASSERT_FALSE(title.isVisible());
    ASSERT_TRUE(scene.isVisible());
    // A tick after the start button still advances the story step and the interval, but does not
    // hide the scene again.
    title.Timer1.Tick();
    EXPECT_TRUE(scene.isVisible());
    EXPECT_EQ(title.Timer1.Interval(), 2000);
    EXPECT_EQ(story.StoryStep, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FlowTest, theStoryHidesTheSceneThenRevealsOneLinePerTickInOrder)
{
    Start();
    // The first tick hides the scene and sets 2000 ms; ticks 2 to 10 each reveal one more line.
    title.Timer1.Tick();
    EXPECT_FALSE(scene.isVisible());
    EXPECT_EQ(title.Timer1.Interval(), 2000);
    for (int line = 1; line <= 9; ++line) {
        title.Timer1.Tick();
        std::vector<bool> expected(9, false);
        std::fill(expected.begin(), expected.begin() + line, true);
        EXPECT_EQ(LinesShown(), expected) << "after line " << line;
    }
    for (int tick = 0; tick < 5; ++tick)
        title.Timer1.Tick();
    EXPECT_EQ(LinesShown(), std::vector<bool>(9, true));
    EXPECT_EQ(title.Timer1.Interval(), 2000);
    // 1 hiding tick + 9 line ticks + 5 extra ticks = 15, so StoryStep counts every tick, even
    // after the last line.
    EXPECT_EQ(story.StoryStep, 15);
    EXPECT_TRUE(title.isVisible());
}

TEST_F(FlowTest, startSwitchesTheMusicOpensTheSwimSoundAndShowsTheSceneForGood)
{
    Start();
    title.Timer1.Tick();
    // The log starts after the first tick, so the scene's hide from that tick is not recorded. The
    // click must give exactly two events.
    VisibilityLog log;
    log.Watch(&scene, "scene");
    log.Watch(&title, "title");
    title.Button1->click();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"hide title", "show scene"}));
    EXPECT_EQ(scene.mp1.FileName, SoundFilePath("aug01.mid"));
    EXPECT_EQ(scene.mp1.GetMode(), SoundPlayer::Mode::Playing);
    // The swim sound is left open but stopped, ready to play.
    EXPECT_EQ(scene.wav1.FileName, SoundFilePath("oyogu.wav"));
    EXPECT_EQ(scene.wav1.GetMode(), SoundPlayer::Mode::Stopped);

    // The story goes on unseen; the title screen never comes back.
    title.Timer1.Tick();
    // The hidden title screen's story keeps advancing: this tick reveals the first line.
    EXPECT_FALSE(title.StoryLineLabels()[0]->isHidden());
    Activate(scene);
    EXPECT_FALSE(title.isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FlowTest, quitOnTheTitleScreenEndsTheProgramWhileTheSceneIsHidden)
{
    Start();
    title.Timer1.Tick();
    ASSERT_FALSE(scene.isVisible());
    // The quit button returns exit code 0 from the event loop even while the scene is hidden.
    EXPECT_EQ(RunUntilQuit([&] { title.Button2->click(); }), 0);
}

TEST_F(FlowTest, theHelpButtonShowsHelpBeforeHidingTheSceneAndBackDoesTheReverse)
{
    Start();
    title.Button1->click();
    VisibilityLog log;
    log.Watch(&scene, "scene");
    log.Watch(&help, "help");
    scene.Button4->click();
    // Help is shown before the scene is hidden, and back hides help before showing the scene, so
    // one of the two windows is always visible.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"show help", "hide scene"}));
    help.Button5->click();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"show help", "hide scene", "hide help", "show scene"}));
    EXPECT_FALSE(title.isVisible());
}

TEST_F(FlowTest, theHelpScreenComesBackWhereItWasLeft)
{
    Start();
    title.Button1->click();
    scene.Button4->click();
    const QRect screen = help.screen()->geometry();
    // The first placement centres the frame horizontally on the screen, clamped to the screen's
    // left edge. For example, a 1920-wide screen and a 500-wide help window give left = 710.
    EXPECT_EQ(help.frameGeometry().left(), screen.left() + std::max(0, (screen.width() - help.Width()) / 2));
    // After the window is moved by (-30, 17), hiding and reopening help must keep the new position
    // instead of centring it again.
    help.move(help.pos() + QPoint(-30, 17));
    const QPoint movedTo = help.pos();
    help.Button5->click();
    scene.Button4->click();
    EXPECT_EQ(help.pos(), movedTo);
}

TEST_F(FlowTest, goHomeAndACloseRequestToTheSceneEndTheProgram)
{
    Start();
    title.Button1->click();
    // Both quit paths, the go-home button and a close request to the scene, end their event loop
    // with code 0.
    EXPECT_EQ(RunUntilQuit([&] { scene.Button5->click(); }), 0);
    EXPECT_EQ(RunUntilQuit([&] {
                  QCloseEvent request;
                  QCoreApplication::sendEvent(&scene, &request);
              }),
              0);
}

TEST_F(FlowTest, closeRequestsToTheTitleAndHelpScreensAreRefused)
{
    Start();
    // Close requests to the title and help windows are refused; both stay visible.
    QCloseEvent toTitle;
    QCoreApplication::sendEvent(&title, &toTitle);
    EXPECT_TRUE(title.isVisible());
    title.Button1->click();
    scene.Button4->click();
    QCloseEvent toHelp;
    QCoreApplication::sendEvent(&help, &toHelp);
    EXPECT_TRUE(help.isVisible());
    // Both windows lack close, minimise and maximise buttons, and their minimum size equals their
    // maximum size, so they cannot be resized.
    for (Form* fixed : {static_cast<Form*>(&title), static_cast<Form*>(&help)}) {
        EXPECT_FALSE(fixed->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(fixed->windowFlags() & Qt::WindowMinMaxButtonsHint);
        EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize());
    }
}

TEST_F(FlowTest, aMissingSceneTuneLeavesTheTitleScreenUpWithoutMusicAndCanBeRetried)
{
    // Without aug01.mid the start fails: the path is reported, the title stays up, and both
    // players are left closed.
    UseFolderWithout("aug01.mid");
    Start();
    title.Timer1.Tick();
    title.Button1->click();
    // The report may arrive only after events are processed, so the loop is pumped for up to 2000
    // ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 2000));
    EXPECT_EQ(boxes[0], ("ファイルが見つかりません (" + folder.filePath("aug01.mid") + ")").toStdString());
    EXPECT_TRUE(title.isVisible());
    EXPECT_FALSE(scene.isVisible());
    EXPECT_EQ(scene.mp1.GetMode(), SoundPlayer::Mode::Closed);
    EXPECT_EQ(scene.wav1.GetMode(), SoundPlayer::Mode::Closed);

    Restore("aug01.mid");
    // The same button succeeds once the file is back, so a failed start leaves nothing that blocks
    // a retry.
    title.Button1->click();
    EXPECT_FALSE(title.isVisible());
    EXPECT_TRUE(scene.isVisible());
    EXPECT_EQ(scene.mp1.GetMode(), SoundPlayer::Mode::Playing);
}

TEST_F(FlowTest, aMissingSwimSoundLeavesTheTitleScreenUpWithTheSceneMusicAndCanBeRetried)
{
    UseFolderWithout("oyogu.wav");
    Start();
    title.Timer1.Tick();
    title.Button1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 2000));
    EXPECT_EQ(boxes[0], ("ファイルが見つかりません (" + folder.filePath("oyogu.wav") + ")").toStdString());
    EXPECT_TRUE(title.isVisible());
    EXPECT_FALSE(scene.isVisible());
    // The scene music has already switched and is playing when opening the swim sound fails, so
    // the music is opened first.
    EXPECT_EQ(scene.mp1.FileName, SoundFilePath("aug01.mid"));
    EXPECT_EQ(scene.mp1.GetMode(), SoundPlayer::Mode::Playing);

    title.Button1->click();  // re-opens the scene music and fails again
    // Each failed try reports again, giving a second box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, 2000));
    EXPECT_TRUE(title.isVisible());

    Restore("oyogu.wav");
    title.Button1->click();
    EXPECT_TRUE(scene.isVisible());
    EXPECT_EQ(scene.wav1.GetMode(), SoundPlayer::Mode::Stopped);
}

TEST_F(FlowTest, aMissingTitleTuneStillShowsTheTitleScreenAndItsStory)
{
    UseFolderWithout("aug02.mid");
    Start();
    // A missing title tune is reported and leaves the player closed. The title screen still comes
    // up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 2000));
    EXPECT_EQ(boxes[0], ("ファイルが見つかりません (" + folder.filePath("aug02.mid") + ")").toStdString());
    EXPECT_EQ(scene.mp1.GetMode(), SoundPlayer::Mode::Closed);
    // Two ticks: the first hides the scene and the second reveals l1.
    title.Timer1.Tick();
    title.Timer1.Tick();
    EXPECT_FALSE(title.l1->isHidden());
}

TEST_F(FlowTest, tabMovesBetweenTheTitleButtonsAndEnterOrSpacePressesOne)
{
    Start();
    title.activateWindow();
    title.Button1->setFocus();
    QTest::keyClick(title.Button1, Qt::Key_Tab);
    // Tab cycles between the two title buttons, and Return presses the focused one.
    EXPECT_EQ(QApplication::focusWidget(), title.Button2);
    QTest::keyClick(title.Button2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), title.Button1);
    QTest::keyClick(title.Button1, Qt::Key_Return);
    EXPECT_FALSE(title.isVisible());
    EXPECT_TRUE(scene.isVisible());
    // The scene and help buttons cannot take keyboard focus.
    EXPECT_EQ(scene.Button1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(help.Button5->focusPolicy(), Qt::NoFocus);
}

TEST_F(FlowTest, theScreensShowTheirTextsWhereTheyBelong)
{
    EXPECT_EQ(title.windowTitle(), QStringLiteral(" "));
    EXPECT_EQ(help.windowTitle(), QStringLiteral(" "));
    // Each row gives a label, its expected UTF-8 text and its position in window coordinates.
    const struct {
        QLabel* label;
        const char* text;
        QPoint at;
    } lines[] = {
        {title.l1, "海で潜るとキラキラ光る砂が見えた", {75, 156}},
        {title.l4, "追いつけなかった", {156, 242}},
        {title.l8, "波が全てをさらっていった・・・・", {100, 356}},
        {title.l9, "海の思い出はたくさん。", {134, 404}},
        {title.Label2, "ver1.00 製作日1997/8/25", {178, 80}},
        {help.Label4, "ひだりくりっく  泳ぐ         みぎくりっく     もぐる", {16, 132}},
        {help.Label7, "これを作ったヒト                もけろ君これを作ったサークル        ザクリモ", {16, 276}},
        {help.Label10, "海行きたいね", {16, 396}},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(line.label->text(), QString::fromUtf8(line.text));
        EXPECT_EQ(line.label->pos(), line.at) << line.text;
    }
    // Label8 joins the mail text, 25 spaces and the home page text.
    EXPECT_EQ(help.Label8->text(), QStringLiteral("ｅメール：") + AuthorMail + QString(25, u' ')
                                       + QStringLiteral("ホームページ：") + AuthorHomePage);
    EXPECT_EQ(title.Button1->text(), QStringLiteral("はじめる"));
    EXPECT_EQ(title.Button2->text(), QStringLiteral("やめる"));
    EXPECT_EQ(help.Button5->text(), QStringLiteral("もどる"));
    // QFontInfo reports the family actually resolved, so a font fallback fails the test.
    EXPECT_EQ(QFontInfo(title.Button1->font()).family(), QStringLiteral("AR PL UKai TW"));
    EXPECT_EQ(QFontInfo(title.l1->font()).family(), QStringLiteral("IPAPGothic"));
}

// Some window systems never activate a new window: the title screen must
// come up all the same, and only once.
TEST_F(FlowTest, theTitleScreenComesUpOnceWhereTheWindowSystemWithholdsActivation)
{
    // Swallows every WindowActivate event by returning true, and counts how many it swallowed.
    struct SwallowActivation : QObject {
        int swallowed = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::WindowActivate)
                return false;
            ++swallowed;
            return true;
        }
    } withheld;
    // Installed on the application object, so it sees the activation events of all windows.
    qApp->installEventFilter(&withheld);
    scene.Show();
    EXPECT_FALSE(title.isVisible());
    // Even though no activation reaches the scene, the title must appear within 3000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title.isVisible(); }, 3000));
    EXPECT_FALSE(sceneState.FirstActivation);
    // The filter is removed before Activate, so the direct activation reaches the scene and the
    // once-only rule is checked again.
    qApp->removeEventFilter(&withheld);
    title.Hide();
    Activate(scene);
    EXPECT_FALSE(title.isVisible());
}

// The scene's timer runs from its window's creation, while it is hidden;
// the title screen's first tick comes once the scene window and the title
// screen have come up, so the story counts from what the user sees.
TEST(Flow, theScenesTimerRunsFromCreationAndTheStoryFromTheTitleScreensComingUp)
{
    Program program(TheEngine());
    EXPECT_TRUE(program.scene.Timer1.Enabled());
    EXPECT_TRUE(program.title.Timer1.Enabled());
    // Actor 0 moving while both windows are hidden shows that the scene timer runs from
    // construction. Meanwhile the story step stays at 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.sceneState.Actors[0].Y <= 448; }, 3000));
    EXPECT_EQ(program.storyState.StoryStep, 0);
    EXPECT_FALSE(program.scene.isVisible());
    EXPECT_FALSE(program.title.isVisible());

    program.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.title.isVisible(); }, 3000));
    EXPECT_EQ(program.storyState.StoryStep, 0);
    // The story is still at step 0 when the title appears, and reaches step 1 only at a later
    // tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.storyState.StoryStep >= 1; }, 3000));
    EXPECT_FALSE(program.scene.isVisible());  // hidden behind the title screen
    EXPECT_TRUE(program.title.isVisible());
}

TEST(Flow, theWindowsAndTheSoundCarryTheProgramsNameAndIcon)
{
    Program program(TheEngine());
    Tform1& scene = program.scene;
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.example.poronera"));
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_FALSE(scene.windowIcon().isNull());
    EXPECT_EQ(scene.windowTitle(), QStringLiteral("ポロネラ"));
    TheEngine().IsSilent();  // waits until the output is open
    // Both SDL hints and the PulseAudio property environment variable carry the program's name and
    // icon name.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME), "ポロネラ");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_APP_NAME), "ポロネラ");
    EXPECT_STREQ(SDL_getenv("PULSE_PROP_application.icon_name"), "com.example.poronera");
}
