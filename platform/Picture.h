#pragma once
// A picture as the windows use it: either 8 bits per pixel with a 256-entry
// colour table, or in the display format (32-bit RGB). An 8-bit picture
// keeps a display-format copy, remade only when its pixels or its colour
// table change, so copies from it need no conversion.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <array>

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
    // The pixels in the display format, for copying from.
    const QImage& Display() const { return IsIndexed() ? display_ : pixels_; }

    // For the canvas: the display-format pixels to write into. An 8-bit
    // picture that is drawn on becomes a display-format one.
    QImage& WritablePixels();
    // The canvas reports every rectangle it wrote.
    void NoteWritten(const QRect& rect);

    // Change tracking for a single reader that mirrors this picture (the
    // window surface): the rectangles written since the reader last took
    // them, or everything when another reader took them, too many were
    // recorded, or the whole picture changed.
    struct Changes {
        bool All = true;
        int Count = 0;
        std::array<QRect, 8> Rects{};
    };
    Changes TakeChanges(const void* reader);
    // Counts every write; a mirror compares it to see whether it was drawn on.
    quint64 WriteCount() const { return writeCount_; }

private:
    void MakeDisplayCopy();
    void NoteAllChanged();

    QImage pixels_;
    QImage display_;       // display-format copy of an 8-bit picture
    ColorTable attached_;  // table carried by a display-format picture
    Changes changes_;
    const void* changeReader_ = nullptr;
    quint64 writeCount_ = 0;
};

// The index of the entry of `table` nearest to `color` by squared RGB
// distance; an exact match wins, the lowest index wins a tie.
int NearestColorIndex(const ColorTable& table, QRgb color);
