#pragma once
// A picture as the windows use it: either 8 bits per pixel with a 256-entry
// colour table, or in the display format (32-bit RGB). An 8-bit picture
// keeps a display-format copy, remade only when its pixels or its colour
// table change, so copies from it need no conversion.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>


using ColorTable = QList<QRgb>;

class Picture {
public:
    Picture() = default;

    // Loads a stored picture; 8-bit pictures stay 8-bit with their table.
    // Throws PictureError when the file cannot be read.
    static Picture Load(const QString& path);
    // A display-format picture filled with one colour.
    static Picture Filled(int width, int height, QRgb color);
    static Picture FromImage(const QImage& image);

    bool IsEmpty() const { return pixels_.isNull(); }
    bool IsIndexed() const { return pixels_.format() == QImage::Format_Indexed8; }
    int Width() const { return pixels_.width(); }
    int Height() const { return pixels_.height(); }
    QRect Bounds() const { return pixels_.rect(); }

    // The colour table of an 8-bit picture, or the table attached to a
    // display-format one (empty when none was).
    ColorTable Palette() const;
    // An 8-bit picture is re-expressed in the new table: each pixel keeps
    // its colour where the table holds it and takes the nearest colour
    // otherwise. A display-format picture only carries the table along.
    void SetPalette(const ColorTable& table);

    // The stored pixels (8-bit or display format).
    const QImage& Pixels() const { return pixels_; }
    // The pixels as 32-bit RGB (the 8-bit picture's copy), for copying from.
    const QImage& RgbPixels() const { return IsIndexed() ? rgbCopy_ : pixels_; }

    // For the canvas: the display-format pixels to write into. An 8-bit
    // picture that is drawn on becomes a display-format one.
    QImage& WritablePixels();

private:
    void MakeRgbCopy();

    QImage pixels_;
    QImage rgbCopy_;       // display-format copy of an 8-bit picture
    ColorTable attached_;  // table carried by a display-format picture
};

// The index of the entry of `table` nearest to `color` by squared RGB
// distance; an exact match wins, the lowest index wins a tie.
int NearestColorIndex(const ColorTable& table, QRgb color);
