// The layer's pictures and canvases: the raster operations bit by bit,
// clipping at every edge, the colour-replacing copy, palettes, the empty
// holder's first picture and the window surface that repaints only what it
// is handed.

#include "platform/Canvas.h"
#include "platform/WindowSurface.h"
#include "platform/Picture.h"
#include "platform/PictureHolder.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Opaque RGB32 image of random colours; the seed fixes every pixel, so a failure reproduces.
QImage RandomImage(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
    return image;
}

// Random 256-entry palette and random indices from one generator, so both depend only on the seed.
QImage RandomIndexed(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_Indexed8);
    ColorTable table;
    for (int i = 0; i < 256; ++i)
        table.append(0xFF000000u | (random.generate() & 0xFFFFFFu));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.bounded(256));
    return image;
}

// Reference raster operation on the 24-bit colours, alpha dropped. Worked for MERGEPAINT: s =
// 0x00FF00, d = 0x0000FF gives ~s masked 0xFF00FF, OR d = 0xFF00FF.
quint32 Apply(TCopyMode mode, quint32 s, quint32 d)
{
    s &= 0xFFFFFFu;
    d &= 0xFFFFFFu;
    switch (mode) {
    case SRCCOPY:
        return s;
    case SRCPAINT:
        return s | d;
    case SRCAND:
        return s & d;
    case MERGEPAINT:
        return (~s | d) & 0xFFFFFFu;
    }
    // Reached only by a mode outside the four handled, which then yields black.
    return 0;
}

// The copy as the windows define it, pixel by pixel: equal-size rectangles,
// cut to both pictures.
QImage ReferenceCopy(const QImage& target, const QImage& source, const TRect& dest, const TRect& src,
                     TCopyMode mode)
{
    // A copy, so the caller's picture before the operation stays untouched.
    QImage expected = target.copy();
    for (int y = dest.Top; y < dest.Bottom; ++y) {
        for (int x = dest.Left; x < dest.Right; ++x) {
            // Source pixel matching target pixel by offset: with dest {3,4,…} and src {5,1,…},
            // target (3,4) reads source (5,1).
            const int sx = x - dest.Left + src.Left;
            const int sy = y - dest.Top + src.Top;
            // Each pixel is cut on its own: any whose target or source position lies outside its
            // picture leaves the target as it was.
            if (!expected.rect().contains(x, y) || !source.rect().contains(sx, sy))
                continue;
            const quint32 s = source.pixel(sx, sy);
            const quint32 d = expected.pixel(x, y);
            // Alpha forced to 0xFF, as in the display format.
            expected.setPixel(x, y, 0xFF000000u | Apply(mode, s, d));
        }
    }
    return expected;
}

// Every pixel, alpha included (the display format keeps it at 0xFF).
void ExpectSamePixels(const QImage& actual, const QImage& expected, const std::string& what)
{
    // ASSERT leaves the function on a size mismatch, before any pixel is read.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // Both sides converted, so pictures of other formats compare by colour.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (reinterpret_cast<const quint32*>(a.constScanLine(y))[x]
                != reinterpret_cast<const quint32*>(e.constScanLine(y))[x])
                ++differing;
    EXPECT_EQ(differing, 0) << what;
}

const TCopyMode allModes[] = {SRCCOPY, SRCPAINT, SRCAND, MERGEPAINT};

// Labels failure messages with the mode's name.
std::string Name(TCopyMode mode)
{
    switch (mode) {
    case SRCCOPY:
        return "SRCCOPY";
    case SRCPAINT:
        return "SRCPAINT";
    case SRCAND:
        return "SRCAND";
    case MERGEPAINT:
        return "MERGEPAINT";
    }
    return "?";
}

} // namespace

TEST(Canvas, rasterOperationsFollowTheirBitwiseRulesFromEverySourceFormat)
{
    // Indexed sources are compared through RgbPixels, so an 8-bit source must combine by its
    // palette colours.
    for (bool indexedSource : {false, true}) {
        for (TCopyMode mode : allModes) {
            Picture target = Picture::FromImage(RandomImage(40, 30, 1));
            Picture source = Picture::FromImage(indexedSource ? RandomIndexed(40, 30, 2) : RandomImage(40, 30, 2));
            Canvas sourceCanvas(source);
            const QImage before = target.Pixels().copy();
            Canvas canvas(target);
            canvas.CopyMode = mode;
            // Rectangles are Left, Top, Right, Bottom: both are 32 by 24, wholly inside both 40 by
            // 30 pictures.
            const TRect dest{3, 4, 35, 28};
            const TRect src{5, 1, 37, 25};
            canvas.CopyRect(dest, sourceCanvas, src);
            ExpectSamePixels(target.Pixels(), ReferenceCopy(before, source.RgbPixels(), dest, src, mode),
                             Name(mode) + (indexedSource ? " from 8-bit" : " from 32-bit"));
        }
    }
}

TEST(Canvas, copiesAreCutAtEveryEdgeOfBothPictures)
{
    const struct {
        const char* name;
        TRect dest, src;
    } rows[] = {
        {"dest over the left edge", {-10, 5, 20, 25}, {0, 0, 30, 20}},
        {"dest over the top edge", {5, -12, 25, 8}, {0, 0, 20, 20}},
        {"dest over the right edge", {30, 5, 60, 25}, {0, 0, 30, 20}},
        {"dest over the bottom edge", {5, 20, 25, 50}, {0, 0, 20, 30}},
        {"dest over every edge", {-5, -5, 45, 35}, {0, 0, 50, 40}},
        {"src over the left edge", {5, 5, 25, 25}, {-8, 0, 12, 20}},
        {"src over the top edge", {5, 5, 25, 25}, {0, -8, 20, 12}},
        {"src over the right edge", {5, 5, 25, 25}, {15, 0, 35, 20}},
        {"src over the bottom edge", {5, 5, 25, 25}, {0, 15, 20, 35}},
        {"both over opposite edges", {-6, 20, 14, 40}, {10, -3, 30, 17}},
        {"dest wholly outside", {100, 100, 120, 120}, {0, 0, 20, 20}},
        {"src wholly outside", {0, 0, 20, 20}, {-50, -50, -30, -30}},
        {"empty", {10, 10, 10, 20}, {0, 0, 0, 10}},
    };
    // One mode that ignores the target and one that combines with it.
    for (TCopyMode mode : {SRCCOPY, SRCAND}) {
        for (const auto& row : rows) {
            // Target 40 by 30 and source 24 by 22 differ, so source edges cut separately. Worked:
            // dest {30,5,60,25} lands only on columns 30 to 39, read from source columns 0 to 9.
            Picture target = Picture::FromImage(RandomImage(40, 30, 3));
            Picture source = Picture::FromImage(RandomImage(24, 22, 4));
            Canvas sourceCanvas(source);
            const QImage before = target.Pixels().copy();
            Canvas canvas(target);
            canvas.CopyMode = mode;
            canvas.CopyRect(row.dest, sourceCanvas, row.src);
            ExpectSamePixels(target.Pixels(), ReferenceCopy(before, source.RgbPixels(), row.dest, row.src, mode),
                             Name(mode) + " " + row.name);
        }
    }
}

TEST(Canvas, drawCopiesTheWholePictureThroughTheCopyMode)
{
    for (TCopyMode mode : allModes) {
        Picture target = Picture::FromImage(RandomImage(50, 40, 5));
        Picture source = Picture::FromImage(RandomIndexed(30, 30, 6));
        const QImage before = target.Pixels().copy();
        Canvas canvas(target);
        canvas.CopyMode = mode;
        // A 30 by 30 source at (35,-5) on a 50 by 40 target: only columns 35 to 49 and rows 0 to
        // 24 receive pixels.
        canvas.Draw(35, -5, source);
        ExpectSamePixels(target.Pixels(),
                         ReferenceCopy(before, source.RgbPixels(), {35, -5, 65, 25}, {0, 0, 30, 30}, mode),
                         Name(mode));
    }
}

TEST(Canvas, brushCopyReplacesOneColourByTheBrushAndCopiesTheRest)
{
    // Pure white along a scattered diagonal: column i gets row (i*7)%20, e.g. column 3 gets row 1.
    QImage sourceImage = RandomImage(20, 20, 7);
    for (int i = 0; i < 20; ++i)
        sourceImage.setPixel(i, (i * 7) % 20, 0xFFFFFFFFu);
    sourceImage.setPixel(3, 3, 0xFFFFFFFEu);  // almost white stays
    Picture source = Picture::FromImage(sourceImage);
    Picture target = Picture::FromImage(RandomImage(30, 30, 8));
    const QImage before = target.Pixels().copy();
    Canvas canvas(target);
    canvas.CopyMode = SRCAND;  // the colour-replacing copy does not combine
    canvas.BrushColor = clBlack;
    // Pure white source pixels become the black brush; the destination lands on target columns 15
    // to 29, rows 0 to 17.
    canvas.BrushCopy({15, -2, 35, 18}, source, {0, 0, 20, 20}, clWhite);

    QImage expected = before.copy();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int tx = 15 + x, ty = y - 2;
            if (!expected.rect().contains(tx, ty))
                continue;
            const quint32 s = source.Pixels().pixel(x, y);
            // Only exact 0xFFFFFF is replaced; every other source pixel is copied as it is.
            expected.setPixel(tx, ty, (s & 0xFFFFFFu) == 0xFFFFFFu ? 0xFF000000u : s);
        }
    ExpectSamePixels(target.Pixels(), expected, "brush copy");
    // Source (3,3) lands at (15+3, 3-2) = (18,1), near white kept.
    EXPECT_EQ(target.Pixels().pixel(18, 1), 0xFFFFFFFEu);
}

TEST(Picture, aNewTableReExpressesAnIndexedPictureByColour)
{
    // Unset entries are black, so black sits at index 0 and many others.
    ColorTable oldTable(256, qRgb(0, 0, 0));
    oldTable[1] = qRgb(10, 20, 30);
    oldTable[2] = qRgb(255, 220, 178);  // missing from the new table
    oldTable[3] = qRgb(255, 255, 255);
    oldTable[4] = qRgb(255, 255, 255);  // white twice, as in the background
    oldTable[5] = qRgb(50, 60, 70);     // present, but at another entry
    ColorTable newTable = oldTable;
    newTable[2] = qRgb(255, 231, 205);
    newTable[3] = qRgb(1, 2, 3);
    newTable[9] = qRgb(50, 60, 70);
    newTable[5] = qRgb(7, 7, 7);
    newTable[4] = qRgb(255, 243, 243);
    // Old white now lives only at entry 255, where pixels 3 and 4 must move.
    newTable[255] = qRgb(255, 255, 255);

    QImage image(6, 1, QImage::Format_Indexed8);
    image.setColorTable(oldTable);
    const uchar indices[] = {0, 1, 2, 3, 4, 5};
    for (int x = 0; x < 6; ++x)
        image.setPixel(x, 0, indices[x]);
    Picture picture = Picture::FromImage(image);
    picture.SetPalette(newTable);

    // Exact colours keep or find their entry (50,60,70 moves to 9); the missing colour takes entry
    // 2, distance 11² + 27² = 850, far closer than entry 4's 23² + 65².
    const int expected[] = {0, 1, 2, 255, 255, 9};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(picture.Pixels().pixelIndex(x, 0), expected[x]) << "pixel " << x;
    EXPECT_EQ(picture.Palette(), newTable);
    EXPECT_EQ(picture.RgbPixels().pixel(2, 0), 0xFF000000u | qRgb(255, 231, 205));

    // The same table again changes nothing.
    const QImage before = picture.Pixels().copy();
    picture.SetPalette(newTable);
    EXPECT_EQ(picture.Pixels(), before);
}

TEST(Picture, aDisplayFormatPictureOnlyCarriesANewTable)
{
    // An RGB32 picture stores the table but leaves its pixels alone.
    Picture picture = Picture::FromImage(RandomImage(10, 10, 9));
    const QImage before = picture.Pixels().copy();
    ColorTable table(256, qRgb(1, 2, 3));
    picture.SetPalette(table);
    EXPECT_EQ(picture.Palette(), table);
    EXPECT_EQ(picture.Pixels(), before);
}

TEST(Picture, nearestColourPrefersExactThenClosestThenLowestIndex)
{
    const ColorTable table = {qRgb(0, 0, 0), qRgb(100, 100, 100), qRgb(255, 231, 205), qRgb(100, 100, 100),
                              qRgb(255, 200, 160)};
    // Exact match at 1 and 3 alike; the lower index wins.
    EXPECT_EQ(NearestColorIndex(table, qRgb(100, 100, 100)), 1);
    EXPECT_EQ(NearestColorIndex(table, qRgb(255, 220, 178)), 4);  // 22^2 + 18^2 < 11^2 + 27^2
    // Entry 2 is 1² + 5² = 26 away, entry 4 30² + 40² = 2500.
    EXPECT_EQ(NearestColorIndex(table, qRgb(255, 230, 200)), 2);
    EXPECT_EQ(NearestColorIndex(table, qRgb(3, 3, 3)), 0);
}

TEST(PictureHolder, firstUseOfAnEmptyHoldersSurfaceMakesAWhitePictureOfItsCurrentSize)
{
    // Built 37 by 29, resized before first use: the picture takes the size at first GetCanvas, not
    // at construction.
    PictureHolder holder(37, 29);
    holder.SetWidth(256);
    holder.SetHeight(200);
    EXPECT_TRUE(holder.GetPicture().IsEmpty());
    holder.GetCanvas();
    ASSERT_FALSE(holder.GetPicture().IsIndexed());
    EXPECT_EQ(holder.GetPicture().Width(), 256);
    EXPECT_EQ(holder.GetPicture().Height(), 200);
    QImage white(256, 200, QImage::Format_RGB32);
    white.fill(0xFFFFFFFFu);
    ExpectSamePixels(holder.GetPicture().Pixels(), white, "new picture");
    // Later size changes leave the picture as it is.
    holder.SetWidth(10);
    holder.GetCanvas();
    EXPECT_EQ(holder.GetPicture().Width(), 256);
}

// A window's surface copies and repaints what it is handed: everything at
// the first present, then only the rectangles named, whatever else of the
// picture differs.
TEST(WindowSurface, aPresentCopiesAndRepaintsOnlyTheRectanglesHanded)
{
    // Collects the region of each paint event and paints from the surface, so the test sees
    // exactly what was repainted.
    class Window : public QWidget {
    public:
        WindowSurface surface{*this, 110, 90};
        QRegion painted;

    protected:
        void paintEvent(QPaintEvent* event) override
        {
            painted += event->region();
            QPainter painter(this);
            surface.Paint(painter, event->rect());
        }
    } window;
    window.resize(110, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const Picture first = Picture::FromImage(RandomImage(96, 80, 20));
    // The empty rectangle list on the first present takes the whole picture.
    window.surface.Present(first, {});  // the first present takes all
    QCoreApplication::processEvents();
    ExpectSamePixels(window.surface.GetPicture().Pixels().copy(0, 0, 96, 80), first.Pixels(), "first present");

    const Picture second = Picture::FromImage(RandomImage(96, 80, 21));
    // Rectangles are cut to the 96 by 80 picture: {90,70,20,20} becomes 6 by 10 at (90,70),
    // {-5,-5,8,8} becomes 3 by 3 at the origin.
    const QRect handed[] = {{10, 12, 16, 16}, {90, 70, 20, 20}, {-5, -5, 8, 8}};
    window.painted = {};
    window.surface.Present(second, handed);
    QCoreApplication::processEvents();
    QRegion expected;
    for (const QRect& r : handed)
        expected += r & QRect(0, 0, 96, 80);
    // The painted region is exactly the cut rectangles: nothing else of the differing picture is
    // repainted.
    EXPECT_EQ(window.painted, expected);
    // Inside the handed rectangles the pixels come from second, everywhere else still from first.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(window.surface.GetPicture().Pixels().pixel(x, y),
                      (expected.contains(QPoint(x, y)) ? second : first).Pixels().pixel(x, y))
                << x << "," << y;

    // Read straight after, with no events processed, so the whole picture is copied in the call
    // itself.
    window.surface.PresentAll(second);
    ExpectSamePixels(window.surface.GetPicture().Pixels().copy(0, 0, 96, 80), second.Pixels(), "all presented");
}
