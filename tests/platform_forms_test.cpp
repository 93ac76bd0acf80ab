// The layer's windows: the error box and its "." rule, handlers guarded so
// the program goes on, showing, hiding and closing by the windows' rules.

#include "RunUntilQuit.h"
#include "TestGuards.h"
#include "platform/Form.h"
#include "platform/HandlerGuard.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the hooks Form calls on it (creation, each show, each activation) and records whether the
// window was already visible while its show handler ran; onShow lets a test act from inside that
// handler.
class TestForm : public Form {
public:
    // Create() runs in the constructor, so FormCreate has been counted once before any test code
    // touches the window.
    explicit TestForm(Frame frame = Frame::Sizeable) : Form(frame) { Create(); }

    int created = 0;
    int shows = 0;
    int activations = 0;
    // Starts true, so the check that the show handler ran before the window became visible fails
    // if the handler never ran at all.
    bool visibleDuringShow = true;
    std::function<void()> onShow;

protected:
    void FormCreate() override { ++created; }
    void FormShow() override
    {
        ++shows;
        visibleDuringShow = isVisible();
        if (onShow)
            onShow();
    }
    void FormActivate() override { ++activations; }
};

// One error report as the reporter receives it, caption and text apart.
struct Reported {
    QString caption, text;
};

// Routes error reports into a vector instead of a box, so a test can wait for them and read
// caption and text.
class ReporterFixture : public testing::Test {
protected:
    ReporterFixture()
    {
        SetErrorReporter([this](const QString& caption, const QString& text) { reports.push_back({caption, text}); });
    }
    ~ReporterFixture() override
    {
        // Reports reach the reporter after the handler has returned, so pending events are
        // processed here while the vector and the capturing reporter are both still alive.
        QCoreApplication::processEvents();  // reports still on their way
    }
    std::vector<Reported> reports;
    // Declared after reports, so it is destroyed first, putting back the earlier reporter while
    // the vector still exists.
    UseErrorReporter restore;  // puts back the reporter before this one, first
};

} // namespace

// Each row pairs a message with the text the box shows; the row's message is streamed on failure
// to name it.
TEST(ErrorBox, aDotIsAddedUnlessTheMessageEndsInADotOrACharacterBeforeIt)
{
    const struct {
        const char* message;
        const char* shown;
    } rows[] = {
        {"", ""},
        {"MCI ﾃﾞﾊﾞｲｽがありません", "MCI ﾃﾞﾊﾞｲｽがありません."},
        {"原因不明のｴﾗｰ", "原因不明のｴﾗｰ."},
        {"file not found.", "file not found."},
        {"ends in a space ", "ends in a space "},
        {"ends in a line break\n", "ends in a line break\n"},
        {"bang!", "bang!"},
        {"dash-", "dash-"},
        {"comma,", "comma,"},
        {"slash/", "slash/."},
        {"digit 0", "digit 0."},
        {"アイウ・", "アイウ・."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(row.message)), QString::fromUtf8(row.shown)) << row.message;
}

TEST_F(ReporterFixture, anEscapedErrorIsReportedAfterTheHandlerNotInsideIt)
{
    int after = 0;
    // Guard runs the lambda and catches what it throws; the second increment never runs, so after
    // stays 1, and Guard returns normally.
    Guard([&] {
        ++after;
        throw std::runtime_error("MCI ﾃﾞﾊﾞｲｽがありません");
        ++after;
    });
    EXPECT_EQ(after, 1);
    // Nothing has been reported yet: the report is queued, not delivered inside Guard.
    EXPECT_TRUE(reports.empty());
    // qWaitFor keeps the event loop running, for up to 2000 ms, until the queued report arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 2000));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].caption, QStringLiteral("ポロネラ"));
    EXPECT_EQ(reports[0].text, QStringLiteral("MCI ﾃﾞﾊﾞｲｽがありません."));
}

TEST_F(ReporterFixture, anErrorWithoutAMessageIsReportedEmpty)
{
    // A thrown int carries no message, so the report's text is empty and no dot is added to it.
    Guard([] { throw 42; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 2000));
    EXPECT_EQ(reports[0].text, QString());
}

// The real box: caption, text, stop icon and one OK button; the failing
// timer goes on ticking behind it.
TEST(ErrorBox, theBoxShowsTheErrorWhileTheFailingTimerGoesOnTicking)
{
    // No reporter here, so the error goes to a real QMessageBox.
    const UseTheRealErrorBox realBox;
    int ticks = 0;
    // Only the first tick throws; later ticks keep counting while the box is up.
    Timer failing(10, [&] {
        ++ticks;
        if (ticks == 1)
            throw std::runtime_error("MCI ﾃﾞﾊﾞｲｽがありません");
    });
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    int ticksWhenSeen = -1;
    bool done = false;
    QTimer inspector;
    // Polls every 5 ms for the active modal widget. Once a QMessageBox shows, it notes the tick
    // count and waits three more ticks: if the box appears at tick 1, it is read and closed at
    // tick 4 or later.
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (ticksWhenSeen < 0)
            ticksWhenSeen = ticks;
        if (ticks < ticksWhenSeen + 3)
            return;  // let the timer tick behind the box
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modality = box->windowModality();
        // Clicking OK closes the box, so no modal widget is left for the last check.
        box->button(QMessageBox::Ok)->click();
        done = true;
    });
    inspector.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(caption, QStringLiteral("ポロネラ"));
    EXPECT_EQ(text, QStringLiteral("MCI ﾃﾞﾊﾞｲｽがありません."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_GE(ticks, ticksWhenSeen + 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Every tick throws, yet the timer keeps running; reports trail the ticks since each is queued
// after its handler.
TEST_F(ReporterFixture, aTimerWhoseTickFailsKeepsTicking)
{
    int ticks = 0;
    Timer timer(5, [&] {
        ++ticks;
        throw std::runtime_error("tick failed");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    EXPECT_GE(reports.size(), 2u);
}

TEST(Timer, changingTheIntervalRestartsIt)
{
    int ticks = 0;
    Timer timer(300, [&] { ++ticks; });
    EXPECT_EQ(timer.Interval(), 300);
    // Waits until more than 100 ms of the 300 have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer.RemainingMs() < 200; }, 1000));
    // Even the same interval starts the count afresh.
    timer.SetInterval(300);
    // Over 250 ms left again shows the count restarted rather than carrying on.
    EXPECT_GT(timer.RemainingMs(), 250);
    timer.SetInterval(2000);
    EXPECT_EQ(timer.Interval(), 2000);
    EXPECT_GT(timer.RemainingMs(), 1900);
    // No tick has come within the waits; Tick() calls the handler directly.
    EXPECT_EQ(ticks, 0);
    timer.Tick();
    EXPECT_EQ(ticks, 1);
}

TEST(Form, theFirstWindowIsTheMainOneAndClosingItEndsTheEventLoop)
{
    // Made first, so it is the main window.
    TestForm main;
    TestForm other(Form::Frame::Fixed);
    EXPECT_TRUE(main.IsMainWindow());
    EXPECT_FALSE(other.IsMainWindow());
    EXPECT_EQ(main.created, 1);

    EXPECT_EQ(RunUntilQuit([&] { main.Close(); }), 0);

    // A close request from the window system does the same, hidden or not.
    main.Hide();
    EXPECT_EQ(RunUntilQuit([&] {
                  QCloseEvent request;
                  QCoreApplication::sendEvent(&main, &request);
              }),
              0);
}

TEST(Form, anyOtherWindowOnlyHidesAndIgnoresCloseRequests)
{
    TestForm main;
    TestForm other(Form::Frame::Fixed);
    other.Show();
    // The close request is ignored: the window stays visible until Close() hides it.
    QCloseEvent request;
    QCoreApplication::sendEvent(&other, &request);
    EXPECT_TRUE(other.isVisible());
    other.Close();
    EXPECT_FALSE(other.isVisible());
    // Windows other than the main one carry no close, minimise or system menu hints.
    EXPECT_FALSE(other.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(other.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(other.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST(Form, showRunsTheShowHandlerFirstAndCentresAtTheFirstShowingOnly)
{
    TestForm main;
    TestForm other(Form::Frame::Fixed);
    // Sizes set inside the show handler are the ones the centring uses, which shows the handler
    // runs before placement.
    other.onShow = [&] {
        other.SetWidth(300);
        other.SetHeight(200);
    };
    other.Show();
    EXPECT_EQ(other.shows, 1);
    EXPECT_FALSE(other.visibleDuringShow);
    EXPECT_EQ(other.Width(), 300);
    const QRect screen = other.screen()->geometry();
    // Worked: a 1920-wide screen and width 300 give left = 810; max(0, …) keeps a window wider
    // than the screen at its left edge.
    EXPECT_EQ(other.frameGeometry().left(), screen.left() + std::max(0, (screen.width() - other.Width()) / 2));
    EXPECT_EQ(other.frameGeometry().top(), screen.top() + std::max(0, (screen.height() - other.Height()) / 2));

    other.Show();  // already visible: no show handler
    EXPECT_EQ(other.shows, 1);

    // After hiding, the next Show runs the handler again but keeps the position the window was
    // moved to.
    other.move(5, 7);
    other.Hide();
    other.Show();
    EXPECT_EQ(other.shows, 2);
    EXPECT_EQ(other.pos(), QPoint(5, 7));
}

// Where a window manager minimises, maximises or makes full screen a fixed
// window all the same, the window comes straight back; a sizeable one may.
TEST(Form, aFixedWindowComesBackFromAnyStateButNormalAndASizeableOneStays)
{
    TestForm main;
    TestForm fixed(Form::Frame::Fixed);
    main.Show();
    fixed.Show();
    // The window manager applies states asynchronously, so the fixed window's return is waited
    // for, while main, sizeable, keeps each state until reset.
    for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        fixed.setWindowState(state);
        main.setWindowState(state);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixed.windowState() == Qt::WindowNoState; }, 10000)) << state;
        EXPECT_TRUE(fixed.isVisible());
        EXPECT_EQ(main.windowState(), state);
        main.setWindowState(Qt::WindowNoState);
    }
}

TEST(Form, theMainWindowsFirstShowingActivatesItOnce)
{
    TestForm main;
    main.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.activations >= 1; }, 3000));
    // No second activation, neither from the window system nor from the
    // grace period running out (watched well beyond it).
    EXPECT_FALSE(QTest::qWaitFor([&] { return main.activations > 1; }, Form::FirstActivationGraceMs + 1000));
}

TEST_F(ReporterFixture, aFailingShowHandlerStillShowsTheWindow)
{
    TestForm main;
    TestForm other(Form::Frame::Fixed);
    // The throwing show handler is guarded: the window still shows and the error arrives as a
    // report with its dot.
    other.onShow = [] { throw std::runtime_error("no music"); };
    other.Show();
    EXPECT_TRUE(other.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 2000));
    EXPECT_EQ(reports[0].text, QStringLiteral("no music."));
}
