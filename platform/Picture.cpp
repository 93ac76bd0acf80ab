/*
 * Builds pictures from files, fills or images and keeps each in one of two forms. One is 8-bit
 * indexed with a table padded to 256 entries plus a 32-bit RGB copy; the other is 32-bit RGB
 * alone, carrying an attached table. SetPalette remaps indexed pixels into a new table and
 * rebuilds the copy. WritablePixels turns an indexed picture into its RGB copy for drawing,
 * keeping the old table as the attached one.
 */
#include "platform/Picture.h"

#include "platform/PictureError.h"

#include <QImageReader>

namespace {

int Distance2(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

int NearestColorIndex(const ColorTable& table, QRgb color)
{
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < table.size(); ++i) {
        const int d = Distance2(table[i], color);
        // Strict less-than keeps the lowest index on a tie; an empty table returns -1.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            // Nothing beats an exact match, so the search stops at the first one.
            if (d == 0)
                break;
        }
    }
    return best;
}

Picture Picture::Load(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw PictureError("picture " + path.toStdString() + ": " + reader.errorString().toStdString());
    return FromImage(image);
}

Picture Picture::Filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw PictureError("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height));
    // The top byte is forced full so the fill is opaque whatever alpha the colour carries.
    image.fill(color | 0xFF000000u);
    return FromImage(image);
}

Picture Picture::FromImage(const QImage& image)
{
    Picture p;
    if (image.format() == QImage::Format_Indexed8) {
        p.pixels_ = image;
        // Tables shorter than 256 entries are padded with black.
        ColorTable table = image.colorTable();
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0));
        p.pixels_.setColorTable(table);
        p.MakeRgbCopy();
    } else {
        p.pixels_ = image.convertToFormat(QImage::Format_RGB32);
    }
    return p;
}

ColorTable Picture::Palette() const
{
    return IsIndexed() ? pixels_.colorTable() : attached_;
}

void Picture::SetPalette(const ColorTable& table)
{
    if (!IsIndexed()) {
        attached_ = table;
        return;
    }
    const ColorTable old = pixels_.colorTable();
    // An empty table is ignored for an indexed picture, since there would be no index to map into.
    if (old == table || table.isEmpty())
        return;

    // Each old entry goes to the same entry when the new table has its
    // colour there, else to the first entry of that colour, else to the
    // nearest colour.
    std::array<uchar, 256> map{};
    // Example: old entry 3 is red, and the new table has red at 7 but not at 3; entry 3 then maps
    // to 7, the first exact match NearestColorIndex finds.
    for (int i = 0; i < old.size() && i < 256; ++i) {
        // Alpha plays no part in the comparison: both sides are forced opaque.
        const QRgb color = old[i] | 0xFF000000u;
        if (i < table.size() && (table[i] | 0xFF000000u) == color)
            map[i] = static_cast<uchar>(i);
        else
            map[i] = static_cast<uchar>(NearestColorIndex(table, color));
    }
    for (int y = 0; y < pixels_.height(); ++y) {
        uchar* line = pixels_.scanLine(y);
        // Each pixel byte is an index into the old table and is replaced through the map.
        for (int x = 0; x < pixels_.width(); ++x)
            line[x] = map[line[x]];
    }
    pixels_.setColorTable(table);
    MakeRgbCopy();
}

void Picture::MakeRgbCopy()
{
    rgbCopy_ = pixels_.convertToFormat(QImage::Format_RGB32);
}

QImage& Picture::WritablePixels()
{
    if (IsIndexed()) {
        // The indexed table survives as the attached one, so Palette still reports it after the
        // switch.
        attached_ = pixels_.colorTable();
        // The RGB copy becomes the pixels, and rgbCopy_ is emptied since only indexed pictures
        // keep one.
        pixels_ = rgbCopy_;
        rgbCopy_ = QImage();
    }
    return pixels_;
}
