// The three pictures compiled into the program: the background, the sprite
// sheet and the icon. These tests check the facts the scene relies on: the
// formats, the two colour tables and how one re-expresses into the other, the
// transparent white of the sheet, the cell layout and its mirror images, and
// where the sea lies in the background.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kBackgroundPath = QStringLiteral(":/pictures/bak.bmp");
const QString kSheetPath = QStringLiteral(":/pictures/hito.bmp");
const QString kIconPath = QStringLiteral(":/pictures/icon.bmp");

constexpr int kCell = 64;
constexpr int kTransparent = 255;   // sheet entry of pure white
constexpr int kBackgroundWhite = 254;
constexpr int kSand = 2;            // background: sand; sheet: skin
constexpr int kTrace = 254;         // sheet: the light pink trace of row 1
constexpr int kRed = 3;

// The background keeps table entries 160 to 239 for the sea and uses them for
// nothing else, so "is a sea pixel" is "has an index in this range".
constexpr int kSeaFirst = 160;
constexpr int kSeaLast = 239;

constexpr QRgb kWhite = 0xFFFFFFFFu;

struct Rgb {
    int r, g, b;
};

Rgb ToRgb(QRgb c) { return {qRed(c), qGreen(c), qBlue(c)}; }

std::string Describe(QRgb c)
{
    return "(" + std::to_string(qRed(c)) + ", " + std::to_string(qGreen(c)) + ", " +
           std::to_string(qBlue(c)) + ", alpha " + std::to_string(qAlpha(c)) + ")";
}

QImage Load(const QString& path)
{
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString() << " did not load";
    return image;
}

const QImage& Background()
{
    static const QImage image = Load(kBackgroundPath);
    return image;
}

const QImage& Sheet()
{
    static const QImage image = Load(kSheetPath);
    return image;
}

const QImage& Icon()
{
    static const QImage image = Load(kIconPath);
    return image;
}

int Index(const QImage& image, int x, int y) { return image.pixelIndex(x, y); }

// ------------------------------------------------------------------ files

// The fields of the BMP file header and BITMAPINFOHEADER, read from the bytes.
struct BmpHeader {
    QByteArray magic;
    uint32_t fileSize = 0;
    uint32_t pixelOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    qint64 actualSize = 0;
};

std::optional<BmpHeader> ReadHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (data.size() < 54)
        return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    BmpHeader h;
    h.magic = data.left(2);
    h.fileSize = qFromLittleEndian<quint32>(p + 2);
    h.pixelOffset = qFromLittleEndian<quint32>(p + 10);
    h.infoSize = qFromLittleEndian<quint32>(p + 14);
    h.width = qFromLittleEndian<qint32>(p + 18);
    h.height = qFromLittleEndian<qint32>(p + 22);
    h.planes = qFromLittleEndian<quint16>(p + 26);
    h.bitsPerPixel = qFromLittleEndian<quint16>(p + 28);
    h.compression = qFromLittleEndian<quint32>(p + 30);
    h.coloursUsed = qFromLittleEndian<quint32>(p + 46);
    h.actualSize = data.size();
    return h;
}

struct FileCase {
    const char* name;
    QString path;
    int width;
    int height;
    int bitsPerPixel;
    int tableEntries;
};

const std::vector<FileCase> kFiles = {
    {"background", kBackgroundPath, 512, 512, 8, 256},
    {"sprite sheet", kSheetPath, 256, 256, 8, 256},
    {"icon", kIconPath, 32, 32, 4, 16},
};

TEST(PictureFiles, AreUncompressedPaletteBitmapsOfTheirSize)
{
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.name);
        const std::optional<BmpHeader> h = ReadHeader(c.path);
        ASSERT_TRUE(h.has_value()) << "cannot read " << c.path.toStdString();
        EXPECT_EQ(h->magic, QByteArray("BM"));
        EXPECT_EQ(h->fileSize, static_cast<uint32_t>(h->actualSize));
        EXPECT_EQ(h->infoSize, 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(h->width, c.width);
        EXPECT_EQ(std::abs(h->height), c.height);
        EXPECT_EQ(h->planes, 1);
        EXPECT_EQ(h->bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(h->compression, 0u) << "BI_RGB, no compression";
        // A full colour table: either every entry counted, or 0 meaning all.
        EXPECT_TRUE(h->coloursUsed == 0 || h->coloursUsed == static_cast<uint32_t>(c.tableEntries))
            << h->coloursUsed;
        const uint32_t stride = ((c.width * c.bitsPerPixel + 31) / 32) * 4;
        EXPECT_EQ(h->pixelOffset, 14u + 40u + 4u * c.tableEntries);
        EXPECT_EQ(h->fileSize, h->pixelOffset + stride * c.height);

        // Qt reads every one of them as 8-bit indices with the file's table.
        const QImage image = Load(c.path);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.colorCount(), c.tableEntries);
    }
}

// ------------------------------------------------------------- the tables

bool SameRgb(QRgb a, QRgb b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

TEST(ColourTables, ListedEntries)
{
    struct Entry {
        const char* picture;
        const QImage* image;
        int index;
        QRgb colour;
    };
    const std::vector<Entry> entries = {
        {"background", &Background(), 0, qRgb(0, 0, 0)},
        {"background", &Background(), 2, qRgb(255, 220, 178)},
        {"background", &Background(), 254, qRgb(255, 255, 255)},
        {"background", &Background(), 255, qRgb(255, 255, 255)},
        {"sheet", &Sheet(), 0, qRgb(0, 0, 0)},
        {"sheet", &Sheet(), 2, qRgb(255, 231, 205)},
        {"sheet", &Sheet(), 3, qRgb(255, 0, 0)},
        {"sheet", &Sheet(), 12, qRgb(41, 115, 148)},
        {"sheet", &Sheet(), 98, qRgb(247, 247, 255)},
        {"sheet", &Sheet(), 128, qRgb(0, 0, 255)},
        {"sheet", &Sheet(), 254, qRgb(255, 243, 243)},
        {"sheet", &Sheet(), 255, qRgb(255, 255, 255)},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.picture) + " entry " + std::to_string(e.index));
        ASSERT_EQ(e.image->colorCount(), 256);
        EXPECT_EQ(e.image->color(e.index), e.colour) << Describe(e.image->color(e.index));
    }
}

TEST(ColourTables, AreOpaqueAndHoldEachColourOnce)
{
    // Pure white is in the sheet's table once (255) and in the background's
    // twice (254 and 255); no other colour repeats in either table.
    struct Case {
        const char* name;
        const QImage* image;
        std::vector<int> whiteEntries;
    };
    const std::vector<Case> cases = {
        {"background", &Background(), {254, 255}},
        {"sheet", &Sheet(), {255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRgb> table = c.image->colorTable();
        ASSERT_EQ(table.size(), 256);
        std::vector<int> whites;
        std::set<QRgb> others;
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(qAlpha(table[i]), 255) << "entry " << i;
            if (SameRgb(table[i], kWhite))
                whites.push_back(i);
            else
                EXPECT_TRUE(others.insert(table[i] & 0xFFFFFF).second)
                    << "entry " << i << " repeats " << Describe(table[i]);
        }
        EXPECT_EQ(whites, c.whiteEntries);
    }
}

TEST(ColourTables, DifferOnlyInEntries2And254)
{
    const QList<QRgb> background = Background().colorTable();
    const QList<QRgb> sheet = Sheet().colorTable();
    ASSERT_EQ(background.size(), 256);
    ASSERT_EQ(sheet.size(), 256);
    std::vector<int> differing;
    for (int i = 0; i < 256; ++i)
        if (background[i] != sheet[i])
            differing.push_back(i);
    EXPECT_EQ(differing, (std::vector<int>{2, 254}));
}

using Distance = std::function<int(Rgb, Rgb)>;

int SquaredDistance(Rgb a, Rgb b)
{
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

int AbsoluteDistance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Where a background entry lands when the background takes the sheet's table:
// the entry holding the same colour, or else the strictly nearest one
// (-1 when two entries tie, which would make the outcome depend on the
// implementation).
int ReExpress(QRgb colour, const QList<QRgb>& table, const Distance& distance)
{
    for (int i = 0; i < table.size(); ++i)
        if (SameRgb(table[i], colour))
            return i;
    int best = -1;
    int bestDistance = 0;
    bool tie = false;
    for (int i = 0; i < table.size(); ++i) {
        const int d = distance(ToRgb(colour), ToRgb(table[i]));
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            tie = false;
        } else if (d == bestDistance) {
            tie = true;
        }
    }
    return tie ? -1 : best;
}

TEST(ColourTables, BackgroundReExpressedInTheSheetsTable)
{
    // Whites move from 254 to 255, sand (entry 2) takes the sheet's skin
    // colour at the same entry, and every other entry stays where it is.
    const QList<QRgb> background = Background().colorTable();
    const QList<QRgb> sheet = Sheet().colorTable();
    const std::vector<std::pair<const char*, Distance>> distances = {
        {"squared RGB distance", SquaredDistance},
        {"sum of absolute differences", AbsoluteDistance},
    };
    for (const auto& [name, distance] : distances) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 256; ++i) {
            const int expected = (i == kBackgroundWhite) ? 255 : i;
            EXPECT_EQ(ReExpress(background[i], sheet, distance), expected)
                << "background entry " << i << " " << Describe(background[i]);
        }
    }
}

// --------------------------------------------------------- the background

TEST(Background, WhiteIsStoredAt254Only)
{
    const QImage& bak = Background();
    int at254 = 0;
    int at255 = 0;
    for (int y = 0; y < bak.height(); ++y)
        for (int x = 0; x < bak.width(); ++x) {
            const int i = Index(bak, x, y);
            at254 += (i == kBackgroundWhite);
            at255 += (i == 255);
        }
    EXPECT_EQ(at255, 0);
    EXPECT_GT(at254, 1000) << "the clouds and the sun are white";
}

TEST(Background, Has22SandPixelsNearTheRightEndOfTheHorizon)
{
    const QImage& bak = Background();
    int count = 0;
    for (int y = 0; y < bak.height(); ++y)
        for (int x = 0; x < bak.width(); ++x)
            if (Index(bak, x, y) == kSand) {
                ++count;
                EXPECT_TRUE(x >= 473 && x <= 501 && y >= 358 && y <= 370)
                    << "sand at (" << x << ", " << y << ")";
            }
    EXPECT_EQ(count, 22);
}

bool IsSea(int index) { return index >= kSeaFirst && index <= kSeaLast; }

// The sea's upper edge in a column: the first row from y 340 down whose pixel
// is a sea colour (-1 if there is none).
int SeaEdge(const QImage& bak, int x)
{
    for (int y = 340; y < bak.height(); ++y)
        if (IsSea(Index(bak, x, y)))
            return y;
    return -1;
}

TEST(Background, SeaEdgeIsAShallowArc)
{
    struct Case {
        int x;
        int edge;
    };
    const std::vector<Case> cases = {{0, 366}, {250, 386}, {511, 361}};
    for (const Case& c : cases) {
        const int edge = SeaEdge(Background(), c.x);
        EXPECT_NEAR(edge, c.edge, 3) << "column " << c.x;
    }
}

TEST(Background, SeaIsOneBodyFromItsEdgeToTheBottom)
{
    // In every column the sea colours form one run from the edge down to the
    // last row, and they occur nowhere above it; and no column's edge rises
    // above 355 or sinks below 390.
    const QImage& bak = Background();
    for (int x = 0; x < bak.width(); ++x) {
        const int edge = SeaEdge(bak, x);
        ASSERT_GE(edge, 355) << "column " << x;
        ASSERT_LE(edge, 390) << "column " << x;
        for (int y = 0; y < bak.height(); ++y)
            ASSERT_EQ(IsSea(Index(bak, x, y)), y >= edge) << "(" << x << ", " << y << ")";
    }
}

QRgb AverageColour(const QImage& image, int x0, int y0, int x1, int y1)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const QRgb c = image.pixel(x, y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    return qRgb(int(r / n), int(g / n), int(b / n));
}

TEST(Background, ShowsSkyCloudsSunIslandsAndSea)
{
    // Small areas (5 x 5 around the point) and what they must show.
    enum class Kind { DeepBlueSky, White, CloudLight, Green, Sea };
    struct Case {
        const char* what;
        int x;
        int y;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"sky in the middle", 256, 120, Kind::DeepBlueSky},
        {"sky at the top", 300, 20, Kind::DeepBlueSky},
        {"sky on the left", 60, 250, Kind::DeepBlueSky},
        {"the sun", 456, 80, Kind::White},
        {"cloud in the top-left corner", 40, 40, Kind::CloudLight},
        {"cloud on the right", 470, 250, Kind::CloudLight},
        {"low part of the right cloud", 420, 345, Kind::CloudLight},
        {"short green strip", 83, 370, Kind::Green},
        {"long green strip", 420, 372, Kind::Green},
        {"long green strip, east", 470, 364, Kind::Green},
        {"sea near the horizon", 250, 400, Kind::Sea},
        {"sea at the bottom", 400, 500, Kind::Sea},
    };
    const QImage& bak = Background();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRgb avg = AverageColour(bak, c.x - 2, c.y - 2, c.x + 2, c.y + 2);
        const Rgb p = ToRgb(avg);
        switch (c.kind) {
        case Kind::DeepBlueSky:
            EXPECT_LE(SquaredDistance(p, {33, 33, 255}), 30 * 30) << Describe(avg);
            break;
        case Kind::White:
            EXPECT_EQ(Index(bak, c.x, c.y), kBackgroundWhite);
            break;
        case Kind::CloudLight:
            EXPECT_GE(std::min({p.r, p.g, p.b}), 150) << Describe(avg);
            break;
        case Kind::Green:
            EXPECT_GT(p.g, p.r + 40) << Describe(avg);
            EXPECT_GT(p.g, p.b + 40) << Describe(avg);
            break;
        case Kind::Sea:
            EXPECT_TRUE(IsSea(Index(bak, c.x, c.y)));
            break;
        }
    }
}

TEST(Background, SeaGetsDarkerTowardTheBottom)
{
    const QImage& bak = Background();
    const auto brightness = [&](int y) {
        const Rgb c = ToRgb(AverageColour(bak, 0, y, bak.width() - 1, y + 3));
        return c.r + c.g + c.b;
    };
    EXPECT_GT(brightness(392), brightness(440));
    EXPECT_GT(brightness(440), brightness(505));
    const Rgb bottom = ToRgb(AverageColour(bak, 0, 500, bak.width() - 1, 511));
    EXPECT_GT(bottom.b, bottom.r) << "blue-green, not grey";
    EXPECT_GT(bottom.g, bottom.r);
}

// -------------------------------------------------------- the sprite sheet

using Cell = std::vector<int>;  // 64 x 64 indices, row by row

Cell CellAt(int col, int row)
{
    Cell cell(kCell * kCell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            cell[y * kCell + x] = Index(Sheet(), col * kCell + x, row * kCell + y);
    return cell;
}

Cell Mirrored(const Cell& cell)
{
    Cell out(cell.size());
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            out[y * kCell + x] = cell[y * kCell + (kCell - 1 - x)];
    return out;
}

Cell MovedUpOne(const Cell& cell)
{
    Cell out(cell.size(), kTransparent);
    for (int y = 0; y + 1 < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            out[y * kCell + x] = cell[(y + 1) * kCell + x];
    return out;
}

struct Box {
    int count = 0;
    int left = kCell, top = kCell, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The extent of the figure: every pixel that is not transparent.
Box FigureBox(const Cell& cell)
{
    Box box;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (cell[y * kCell + x] != kTransparent) {
                ++box.count;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

std::set<int> EntriesUsed(const Cell& cell) { return {cell.begin(), cell.end()}; }

TEST(SpriteSheet, EveryCellHasAFigureInATransparentSurround)
{
    // Figures begin 18 or more rows into their cell (the swimmer never rises
    // above y 370, so they stay in the sea) and keep off the cell's other edges.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE("cell column " + std::to_string(col) + ", row " + std::to_string(row));
            const Cell cell = CellAt(col, row);
            const Box box = FigureBox(cell);
            ASSERT_GT(box.count, 0);
            EXPECT_GE(box.top, 18);
            EXPECT_GE(box.left, 1);
            EXPECT_LE(box.right, kCell - 2);
            EXPECT_LE(box.bottom, kCell - 2);
        }
}

TEST(SpriteSheet, ColumnsRepeatOrMirrorOneAnother)
{
    enum class Relation { Mirror, Equal, MovedUp };
    struct Case {
        int row;
        int col;
        int sourceCol;
        Relation relation;
    };
    const std::vector<Case> cases = {
        {0, 2, 1, Relation::Mirror},   // the strokes facing right
        {0, 3, 0, Relation::Mirror},
        {1, 2, 0, Relation::Equal},    // the trace
        {1, 3, 1, Relation::Equal},
        {3, 2, 0, Relation::Equal},    // floating still, bobbing by a pixel
        {3, 1, 0, Relation::MovedUp},
        {3, 3, 0, Relation::MovedUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ": column " + std::to_string(c.col) +
                     " from column " + std::to_string(c.sourceCol));
        const Cell source = CellAt(c.sourceCol, c.row);
        const Cell expected = c.relation == Relation::Mirror    ? Mirrored(source)
                              : c.relation == Relation::MovedUp ? MovedUpOne(source)
                                                                : source;
        EXPECT_TRUE(CellAt(c.col, c.row) == expected);
    }
}

TEST(SpriteSheet, AnimatedColumnsDiffer)
{
    // Frames that alternate must not be the same picture, or nothing moves.
    struct Case {
        int row;
        int a;
        int b;
    };
    const std::vector<Case> cases = {
        {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}, {2, 1, 2}, {2, 1, 3}, {2, 2, 3}, {3, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(CellAt(c.a, c.row) == CellAt(c.b, c.row))
            << "row " << c.row << ", columns " << c.a << " and " << c.b;
}

TEST(SpriteSheet, SwimmerRowsUseTheListedColours)
{
    // Rows 0 and 3: black outline and hair, skin, drops, foam, blue trunks;
    // never the red of row 2 nor the pink of row 1, and never pure white
    // inside the figure (white is transparent).
    const std::vector<int> required = {0, kSand, 12, 98, 128};
    for (int row : {0, 3})
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE("cell column " + std::to_string(col) + ", row " + std::to_string(row));
            const std::set<int> used = EntriesUsed(CellAt(col, row));
            for (int entry : required)
                EXPECT_TRUE(used.count(entry)) << "entry " << entry << " missing";
            EXPECT_FALSE(used.count(kRed));
            EXPECT_FALSE(used.count(kTrace));
        }
}

TEST(SpriteSheet, TraceAndRedDrawingsAreSmallAndSingleColoured)
{
    struct Case {
        int row;
        int entry;
        int minCount, maxCount;
        int minWidth, maxWidth;
        int minHeight, maxHeight;
    };
    const std::vector<Case> cases = {
        {1, kTrace, 18, 19, 1, kCell, 1, kCell},  // a faint trace of 18 or 19 pixels
        {2, kRed, 65, 88, 21, 31, 6, 11},         // small red line drawings
    };
    for (const Case& c : cases)
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE("cell column " + std::to_string(col) + ", row " + std::to_string(c.row));
            const Cell cell = CellAt(col, c.row);
            EXPECT_EQ(EntriesUsed(cell), (std::set<int>{c.entry, kTransparent}));
            const Box box = FigureBox(cell);
            EXPECT_GE(box.count, c.minCount);
            EXPECT_LE(box.count, c.maxCount);
            EXPECT_GE(box.width(), c.minWidth);
            EXPECT_LE(box.width(), c.maxWidth);
            EXPECT_GE(box.height(), c.minHeight);
            EXPECT_LE(box.height(), c.maxHeight);
        }
}

TEST(SpriteSheet, SwimmingFiguresFaceLeftInColumns0And1)
{
    // The head (black hair over skin) is in the left part of the figure.
    for (int col : {0, 1}) {
        const Cell cell = CellAt(col, 0);
        const Box box = FigureBox(cell);
        int blackLeft = 0, blackRight = 0;
        const int middle = (box.left + box.right) / 2;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (cell[y * kCell + x] == 0)
                    (x < middle ? blackLeft : blackRight)++;
        EXPECT_GT(blackLeft, 2 * blackRight) << "column " << col;
    }
}

// ---------------------------------------------------------------- the icon

TEST(Icon, UsesTheStandardSixteenColours)
{
    const std::vector<QRgb> standard = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    const QImage& icon = Icon();
    ASSERT_EQ(icon.colorCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(icon.color(i), standard[i]) << "entry " << i << " " << Describe(icon.color(i));
}

TEST(Icon, IsOpaqueWhiteAndGreyOnYellow)
{
    const QImage& icon = Icon();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_FALSE(icon.hasAlphaChannel());
    std::set<int> used;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(qAlpha(icon.pixel(x, y)), 255) << "(" << x << ", " << y << ")";
            used.insert(Index(icon, x, y));
        }
    // yellow ground, white and grey creature, black outline and legs
    for (int entry : {0, 7, 8, 11, 15})
        EXPECT_TRUE(used.count(entry)) << "entry " << entry << " unused";
    const std::vector<QPoint> corners = {{0, 0}, {31, 0}, {0, 31}, {31, 31}};
    for (const QPoint& p : corners)
        EXPECT_EQ(icon.pixel(p), qRgb(255, 255, 0)) << p.x() << ", " << p.y();
}

}  // namespace
