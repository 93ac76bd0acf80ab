// The scene window: what its creation builds, the compositor's pixel rules
// on the stored pictures, and pointer input reaching the scene (or not).

#include "RunUntilQuit.h"
#include "TestEngine.h"
#include "assets/Pictures.h"
#include "scene/SceneWindow.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QFontInfo>
#include <QFrame>
#include <QPaintEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr QRgb White = 0xFFFFFFFFu;

// Fully opaque white as `QImage::pixel` reports it, alpha included; every pixel check below
// compares against it, so a white with any other alpha would count as wrong.
class SceneWindowTest : public testing::Test {
protected:
    // Each test gets a fresh state, sound set and window. The members are built in declaration
    // order, so `state` and `sounds` exist before `window` takes references to them; moving
    // `window` above them would hand it unbuilt objects.
    SceneWindowTest()
    {
        // With the timer off, the swimmer moves only on the `Timer1Timer` or `Tick` calls a test
        // makes, so positions and pictures stay fixed between checks.
        window.Timer1.SetEnabled(false);  // the tests tick it themselves
        // The swim sound is ready, as after the title screen.
        window.wav1.FileName = SoundFilePath("oyogu.wav");
        window.wav1.Open();
    }

    // The buffer is read through `Pixels`, while the background and the sheet are read through
    // `RgbPixels`, so every comparison below is made in colours rather than palette indices.
    QRgb Buffer(int x, int y) const { return window.compositor.mem.GetPicture().Pixels().pixel(x, y); }
    QRgb Background(int x, int y) const { return window.compositor.bak.GetPicture().RgbPixels().pixel(x, y); }
    QRgb Sheet(int x, int y) const { return window.compositor.hito.GetPicture().RgbPixels().pixel(x, y); }
    // A deep copy, so drawing into the buffer afterwards leaves the snapshot as it was.
    QImage BufferCopy() const { return window.compositor.mem.GetPicture().Pixels().copy(); }

    // Writes the swimmer, actor 0, directly; nothing is drawn or ticked until a test asks.
    void Place(int32_t x, int32_t y, int32_t frame, int32_t row)
    {
        TActor& swimmer = state.Actors[0];
        swimmer.X = x;
        swimmer.Y = y;
        swimmer.Frame = frame;
        swimmer.Row = row;
    }
    // Tests pair each `DrawCell` with a `Restore`, so the buffer is back to its clean state before
    // the next placement.
    void DrawCell() { window.compositor.DrawCell(state.Actors[0]); }
    void Restore() { window.compositor.RestoreBackground(state.Actors[0]); }
    // `geometry()` is relative to the widget's parent.
    QPoint Centre(const QWidget* w) const { return w->geometry().center(); }

    SceneState state;
    Sounds sounds{TheEngine()};
    Tform1 window{state, sounds};
};

} // namespace

// The mask is 256 by 256, the size of the sheet's 4 by 4 cells of 64 pixels. The buffer's 576
// columns are the 512 of the scene plus one 64-pixel cell, and the button row starts at y 512.
TEST_F(SceneWindowTest, creationSizesTheHoldersAndTheWindowAndPlacesTheSwimmer)
{
    EXPECT_TRUE(window.IsMainWindow());
    EXPECT_EQ(window.compositor.mask.GetPicture().Width(), 256);
    EXPECT_EQ(window.compositor.mask.GetPicture().Height(), 256);
    EXPECT_EQ(window.compositor.mem.GetPicture().Width(), 576);
    EXPECT_EQ(window.compositor.mem.GetPicture().Height(), 512);
    EXPECT_EQ(window.Width(), 512);
    EXPECT_EQ(window.height(), 562);
    EXPECT_TRUE(state.FirstActivation);
    EXPECT_TRUE(state.Actors[0].Active);
    EXPECT_EQ(state.Actors[0].X, 100);
    EXPECT_EQ(state.Actors[0].Y, 500);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ポロネラ"));
    EXPECT_EQ(window.Timer1.Interval(), 100);
}

// Columns 0 to 511 must match the background and columns 512 to 575 must be white; no swimmer has
// been drawn yet.
TEST_F(SceneWindowTest, beforeTheFirstTickTheBufferIsTheBackgroundWithWhiteToItsRight)
{
    int wrong = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 576; ++x)
            wrong += Buffer(x, y) != (x < 512 ? Background(x, y) : White);
    EXPECT_EQ(wrong, 0);
}

// Exactly the pixels stored with index 2 take the skin colour. Every stored white ends up with
// index 255, the index the 8-bit rule treats as see-through, and the background and sheet end up
// with one palette.
TEST_F(SceneWindowTest, theSharedTableChangesOnlyTheTwentyTwoSkinPixelsOfTheBackground)
{
    const Picture stored = Picture::Load(PicturePath(StoredPicture::Background));
    int changed = 0, whites = 0;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            const QRgb before = stored.RgbPixels().pixel(x, y);
            const QRgb after = Background(x, y);
            if (stored.Pixels().pixelIndex(x, y) == 2) {
                EXPECT_EQ(after, qRgb(255, 231, 205)) << x << "," << y;
                ++changed;
            } else {
                EXPECT_EQ(after, before) << x << "," << y;
            }
            // `whites` must end above zero, so this check cannot pass on a picture that has no
            // white at all.
            if (before == White) {
                EXPECT_EQ(window.compositor.bak.GetPicture().Pixels().pixelIndex(x, y), 255);
                ++whites;
            }
        }
    }
    EXPECT_EQ(changed, 22);
    EXPECT_GT(whites, 0);
    EXPECT_EQ(window.compositor.bak.GetPicture().Palette(), window.compositor.hito.GetPicture().Palette());

    const QImage shared = window.compositor.bak.GetPicture().Pixels().copy();
    // Sharing the palette a second time must leave the indices alone.
    window.compositor.SharePalette();
    EXPECT_EQ(window.compositor.bak.GetPicture().Pixels(), shared);
}

// The mask is black where the sheet is white, meaning see-through, and white under every figure
// pixel. The `opaque` count keeps an all-white sheet from passing.
TEST_F(SceneWindowTest, theMaskIsWhiteExactlyUnderEveryNonWhiteSheetPixel)
{
    const QImage& mask = window.compositor.mask.GetPicture().Pixels();
    int wrong = 0, opaque = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool transparent = Sheet(x, y) == White;
            opaque += !transparent;
            wrong += mask.pixel(x, y) != (transparent ? 0xFF000000u : White);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(opaque, 0);
}

// Every cell of the sheet at places inside, across and beyond the buffer's
// edges: the sheet's colour under its figure, the background elsewhere,
// nothing outside the cell touched; the same with the 8-bit rule.
TEST_F(SceneWindowTest, aComposedCellIsSheetColourUnderTheFigureAndBackgroundElsewhere)
{
    const QImage& sheetIndices = window.compositor.hito.GetPicture().Pixels();
    const QImage& backgroundIndices = window.compositor.bak.GetPicture().Pixels();
    const ColorTable table = window.compositor.hito.GetPicture().Palette();
    // Places near the edges: (448,448) ends exactly at 512,512. (-30,380) hangs off the left edge.
    // (540,470) runs into the white columns, past column 576 (540+64=604) and past row 512. The
    // start place (100,500) hangs off the bottom.
    const QPoint places[] = {{0, 370}, {448, 448}, {200, 400}, {-30, 380}, {540, 470}, {100, 500}};
    for (int row = 0; row < 4; ++row) {
        for (int frame = 0; frame < 4; ++frame) {
            for (QPoint at : places) {
                // The snapshot is taken afresh for each placement, so the expected picture is the
                // buffer just before this draw.
                const QImage before = BufferCopy();
                Place(at.x(), at.y(), frame, row);
                DrawCell();
                int wrong = 0, wrong8 = 0;
                for (int y = 0; y < 512; ++y) {
                    for (int x = 0; x < 576; ++x) {
                        const int cx = x - at.x(), cy = y - at.y();
                        // Cell (frame,row) lies at (frame*64,row*64) on the sheet. A buffer pixel
                        // at offset cx,cy inside the cell takes the sheet colour unless that sheet
                        // pixel is white.
                        const bool inCell = cx >= 0 && cx < 64 && cy >= 0 && cy < 64;
                        QRgb expected = before.pixel(x, y);
                        if (inCell && Sheet(frame * 64 + cx, row * 64 + cy) != White)
                            expected = Sheet(frame * 64 + cx, row * 64 + cy);
                        wrong += Buffer(x, y) != expected;
                        // The 8-bit rule is checked only over the background's 512 columns.
                        if (inCell && x < 512) {
                            const int s = sheetIndices.pixelIndex(frame * 64 + cx, row * 64 + cy);
                            // Worked: s=255 gives m=0 and composed = bg & 255 = bg, so the
                            // background shows. s=7 gives m=255 and composed = (255|bg) & 7 = 7,
                            // the sheet's index. The table entry has full alpha ORed in to match
                            // `pixel()`.
                            const int m = s == 255 ? 0 : 255;
                            const int composed = (m | backgroundIndices.pixelIndex(x, y)) & s;
                            wrong8 += Buffer(x, y) != (table[composed] | 0xFF000000u);
                        }
                    }
                }
                EXPECT_EQ(wrong, 0) << "cell " << frame << "," << row << " at " << at.x() << "," << at.y();
                EXPECT_EQ(wrong8, 0) << "cell " << frame << "," << row << " at " << at.x() << "," << at.y();
                // Puts the background back before the next cell and place.
                Restore();
            }
        }
    }
}

// A second draw of the same cell leaves the buffer as after the first, so drawing does not pile
// up. A single `Restore` then brings back the clean buffer, and `EXPECT_NE` makes sure the cell
// changed something.
TEST_F(SceneWindowTest, drawingTwiceEqualsDrawingOnceAndTheRestoreUndoesIt)
{
    for (QPoint at : {QPoint(200, 400), QPoint(448, 448), QPoint(0, 370)}) {
        const QImage clean = BufferCopy();
        Place(at.x(), at.y(), 1, 0);
        DrawCell();
        const QImage once = BufferCopy();
        EXPECT_NE(once, clean);
        DrawCell();
        EXPECT_EQ(BufferCopy(), once);
        Restore();
        EXPECT_EQ(BufferCopy(), clean);
    }
}

// One tick moves the swimmer from x 100 to 95. Neither the shown surface nor the buffer differs
// from the clean buffer, so no swimmer pixel appears.
TEST_F(SceneWindowTest, theFirstTickAtTheStartPlaceShowsNoSwimmer)
{
    const QImage clean = BufferCopy();
    window.Timer1Timer();
    EXPECT_EQ(state.Actors[0].X, 95);
    const QImage shown = window.Surface().GetPicture().Pixels();
    EXPECT_EQ(shown.copy(0, 0, 576, 512), clean);
    EXPECT_EQ(BufferCopy(), clean);
}

// After one tick the surface shows the cell at the far corner, but the buffer is clean again, so
// the tick restores after presenting. The white columns stay white. `ASSERT` stops at the first
// wrong pixel instead of reporting thousands.
TEST_F(SceneWindowTest, aSwimmerAtTheFarCornerIsRestoredWithinBothPicturesAndTheWhiteStays)
{
    const QImage clean = BufferCopy();
    Place(448, 448, 0, 0);
    window.Timer1Timer();
    const QImage shown = window.Surface().GetPicture().Pixels();
    EXPECT_NE(shown.copy(448, 448, 64, 64), clean.copy(448, 448, 64, 64));
    EXPECT_EQ(BufferCopy(), clean);
    for (int y = 0; y < 512; ++y)
        for (int x = 512; x < 576; ++x)
            ASSERT_EQ(Buffer(x, y), White) << x << "," << y;
}

TEST_F(SceneWindowTest, theWindowShowsTheLastFrameUntilTheNextTick)
{
    window.Show();
    Place(200, 400, 0, 0);
    window.Timer1Timer();
    // The grab covers 504 by 508 pixels, left of the buttons' right edge and above the strip at y
    // 508. It is converted to RGB32 so it can be compared with the surface's pixels.
    const QImage first = window.grab(QRect(0, 0, 504, 508)).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage again = window.grab(QRect(0, 0, 504, 508)).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, window.Surface().GetPicture().Pixels().copy(0, 0, 504, 508));
    // The buffer has already been restored, so a difference in this cell means the swimmer is
    // still on screen.
    EXPECT_NE(first.copy(200, 400, 64, 64), BufferCopy().copy(200, 400, 64, 64));  // the swimmer is on screen
}

TEST_F(SceneWindowTest, theButtonsAndTheStripAreLaidOutWithoutTabStops)
{
    const struct {
        QPushButton* button;
        const char* caption;
        QRect geometry;
    } rows[] = {
        {window.Button1, "笑う", {0, 512, 98, 49}},
        {window.Button2, "海辺の声", {100, 512, 100, 49}},
        {window.Button3, "注意", {202, 512, 101, 49}},
        {window.Button4, "ぼく", {305, 512, 99, 49}},
        {window.Button5, "帰る", {406, 512, 98, 49}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.button->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(row.button->geometry(), row.geometry) << row.caption;
        EXPECT_EQ(row.button->focusPolicy(), Qt::NoFocus) << row.caption;
        EXPECT_EQ(row.button->font().pixelSize(), 19);
        // `QFontInfo` reports the family actually resolved, so this fails where that font is not
        // installed.
        EXPECT_EQ(QFontInfo(row.button->font()).family(), QStringLiteral("Klee One")) << row.caption;
    }
    // The strip is four rows high, from y 508 to 511, between the scene and the buttons.
    EXPECT_EQ(window.Panel1->geometry(), QRect(0, 508, 513, 4));
}

TEST_F(SceneWindowTest, aLeftDragOnTheWindowLeadsTheSwimmerThere)
{
    window.Show();
    // Events go through the `QWindow`, as real input does, so Qt's own choice of target widget is
    // exercised.
    QWindow* handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(300, 423));
    EXPECT_TRUE(state.Dragging);
    // Sixty ticks are enough for the swimmer to reach the pressed point from the start place and
    // rest there.
    for (int i = 0; i < 60; ++i)
        window.Timer1.Tick();
    EXPECT_EQ(state.Actors[0].X, 300);
    EXPECT_EQ(state.Actors[0].Y, 423);
    QTest::mouseMove(handle, QPoint(150, 398));
    for (int i = 0; i < 40; ++i)
        window.Timer1.Tick();
    EXPECT_EQ(state.Actors[0].X, 150);
    EXPECT_EQ(state.Actors[0].Y, 398);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(150, 398));
    EXPECT_FALSE(state.Dragging);
}

TEST_F(SceneWindowTest, pressesOverAButtonOrTheStripNeverReachTheScene)
{
    window.Show();
    QWindow* handle = window.windowHandle();
    // (250,509) lies inside the strip. A `TargetX` that stays 0 shows the scene never received the
    // press.
    const QPoint places[] = {Centre(window.Button1), Centre(window.Button3), QPoint(250, 509)};
    for (QPoint at : places) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            QTest::mousePress(handle, button, {}, at);
            QTest::mouseRelease(handle, button, {}, at);
            EXPECT_FALSE(state.Dragging) << at.x() << "," << at.y();
            EXPECT_FALSE(state.Diving) << at.x() << "," << at.y();
            EXPECT_EQ(state.Actors[0].TargetX, 0) << at.x() << "," << at.y();
        }
    }
    // The same press over the scene does reach it.
    QTest::mousePress(handle, Qt::RightButton, {}, QPoint(250, 300));
    EXPECT_TRUE(state.Diving);
}

// Qt keeps the pointer for the widget of the first press; a left press
// while the right button holds a dive still goes to what is under it.
TEST_F(SceneWindowTest, aLeftClickWhileTheRightIsHeldReachesTheControlUnderThePointer)
{
    window.Show();
    QWindow* handle = window.windowHandle();
    QSignalSpy clicks(window.Button3, &QPushButton::clicked);
    const struct {
        QPoint at;
        int clicks;
        QPoint target;
    } rows[] = {
        {Centre(window.Button3), 1, {0, 0}},
        {QPoint(250, 509), 0, {0, 0}},  // the separator strip
        {QPoint(180, 420), 0, {180, 420}},
    };
    // The sea row comes last: the target is never reset, so an earlier sea row would spoil the
    // (0,0) checks of the rows after it.
    for (const auto& row : rows) {
        clicks.clear();
        QTest::mousePress(handle, Qt::RightButton, {}, QPoint(250, 300));
        ASSERT_TRUE(state.Diving);
        // A click is a press and release, so `Dragging` is off again by the time of the checks.
        QTest::mouseClick(handle, Qt::LeftButton, {}, row.at);
        QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(250, 300));
        EXPECT_EQ(clicks.count(), row.clicks) << row.at.x() << "," << row.at.y();
        EXPECT_EQ(QPoint(state.Actors[0].TargetX, state.Actors[0].TargetY), row.target) << row.at.x() << "," << row.at.y();
        EXPECT_FALSE(state.Dragging);
        EXPECT_FALSE(state.Diving);
    }
}

TEST_F(SceneWindowTest, aRightReleaseOutsideTheWindowEndsTheDive)
{
    window.Show();
    QWindow* handle = window.windowHandle();
    QTest::mousePress(handle, Qt::RightButton, {}, QPoint(250, 300));
    ASSERT_TRUE(state.Diving);
    // The release lands far outside the window, yet it still ends the dive and puts the swimmer
    // back on row 0.
    QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(-40, 900));
    EXPECT_FALSE(state.Diving);
    EXPECT_EQ(state.Actors[0].Row, 0);
}

TEST_F(SceneWindowTest, theHelpButtonDoesNothingWithoutAHelpScreenAndGoHomeEndsTheProgram)
{
    window.Show();
    window.Button4->click();
    EXPECT_TRUE(window.isVisible());

    // `RunUntilQuit` must return 0 once `Button5` has been clicked.
    EXPECT_EQ(RunUntilQuit([this] { window.Button5->click(); }), 0);
}

// What the compositor hands the window's surface at each present is all
// that changed: after any run of ticks (some drawing more than once, some
// drawing many cells before their present, some drawing the cell of the
// tick before at the same place, the buffer now and then filled anew) the
// surface shows the buffer as it was presented.
TEST_F(SceneWindowTest, theCellsHandedToTheSurfaceAreAllThatChanged)
{
    QWidget shownOn;
    WindowSurface surface(shownOn, Compositor::BufferWidth, Compositor::BufferHeight);
    // A fixed seed makes every run draw the same sequence.
    QRandomGenerator random(7);
    TActor last = state.Actors[0];
    for (int step = 0; step < 300; ++step) {
        // Worked: step 3 and step 37 (37%17=3) draw 6 times, steps 2 and 7 draw twice, and most
        // steps draw once.
        const int draws = step % 17 == 3 ? 6 : step % 5 == 2 ? 2 : 1;
        for (int i = 0; i < draws; ++i) {
            // Every draw after the first in a step restores the one before it. Only the last cell
            // stays in the buffer, but the earlier ones have still touched other cells.
            if (i > 0)
                Restore();
            // Every third single-draw step repeats the previous step's cell at the same place.
            if (step % 3 == 0 && draws == 1)
                Place(last.X, last.Y, last.Frame, last.Row);
            else
                Place(random.bounded(-70, 580), random.bounded(-70, 520), random.bounded(4), random.bounded(4));
            DrawCell();
        }
        last = state.Actors[0];
        // Every 50th step the buffer is filled anew.
        if (step % 50 == 49)
            window.compositor.Prepare();
        const QImage presented = BufferCopy();
        window.compositor.PresentScene(surface);
        // The whole surface must equal the buffer as it stood at this present, not just the cells
        // drawn.
        ASSERT_EQ(surface.GetPicture().Pixels(), presented) << "step " << step;
        Restore();
    }
}

// The window is asked to repaint the cell the swimmer left and the one it
// came to, and nothing while it stays where it is with the same picture.
TEST_F(SceneWindowTest, onlyTheSwimmersOldAndNewCellsAreRepainted)
{
    // Collects the union of every region it is asked to paint.
    class Shown : public QWidget {
    public:
        QRegion painted;

    protected:
        void paintEvent(QPaintEvent* event) override { painted += event->region(); }
    } shownOn;
    shownOn.resize(Compositor::BufferWidth, Compositor::BufferHeight);
    shownOn.show();
    // Paint events are delivered only once the window is exposed. Without this wait, every region
    // could come back empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shownOn));
    WindowSurface surface(shownOn, Compositor::BufferWidth, Compositor::BufferHeight);
    // Each call draws, presents and restores as one tick does. It then clears the record, lets the
    // pending paints run, and returns what they covered.
    const auto tick = [&](int x, int y, int frame) {
        Place(x, y, frame, 0);
        DrawCell();
        window.compositor.PresentScene(surface);
        Restore();
        shownOn.painted = {};
        QCoreApplication::processEvents();
        return shownOn.painted;
    };
    // The first call only sets the picture that the later calls are compared against.
    tick(200, 300, 1);
    // Moving from (200,300) to (210,305) repaints both cells and nothing else.
    EXPECT_EQ(tick(210, 305, 1), QRegion(200, 300, 64, 64) + QRegion(210, 305, 64, 64));
    EXPECT_EQ(tick(210, 305, 1), QRegion());
    EXPECT_EQ(tick(210, 305, 1), QRegion());
    // Same place but a new frame repaints only that one cell.
    EXPECT_EQ(tick(210, 305, 2), QRegion(210, 305, 64, 64));
}
