/*
 * Wraps a label's text only at the breaks its pieces allow, and paints the lines itself. Segments
 * cuts each piece after every run of spaces. WrapPieces adds segments to the current line until
 * the line, without its trailing spaces, grows wider than the width, and then starts a new line.
 * paintEvent draws the lines from the top, one font height apart, so lines past the label's height
 * fall outside it.
 */
#include "platform/WrappedLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The units a line is made of: each piece, cut after every run of spaces.
QStringList Segments(const QStringList& pieces)
{
    QStringList segments;
    for (const QString& piece : pieces) {
        qsizetype start = 0;
        for (qsizetype i = 1; i < piece.size(); ++i) {
            // Example: "ab  cd" is cut at index 4 into "ab  " and "cd"; leading spaces stay with
            // the first segment.
            if (piece[i - 1] == u' ' && piece[i] != u' ') {
                segments << piece.mid(start, i - start);
                start = i;
            }
        }
        segments << piece.mid(start);
    }
    return segments;
}

QString WithoutTrailingSpaces(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

QStringList WrapPieces(const QStringList& pieces, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& segment : Segments(pieces)) {
        const QString longer = line + segment;
        // A segment wider than the width is kept whole on an empty line, so such a line can be
        // wider than the width.
        if (!line.isEmpty() && metrics.horizontalAdvance(WithoutTrailingSpaces(longer)) > width) {
            lines << WithoutTrailingSpaces(line);
            line = segment;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << WithoutTrailingSpaces(line);
    return lines;
}

WrappedLabel::WrappedLabel(QWidget* parent, const QStringList& pieces, const QRect& box)
    : QLabel(pieces.join(QString()), parent), pieces_(pieces)
{
    setTextFormat(Qt::PlainText);
    setGeometry(box);
}

QStringList WrappedLabel::Lines() const
{
    return WrapPieces(pieces_, fontMetrics(), width());
}

void WrappedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    int baseline = metrics.ascent();
    for (const QString& line : Lines()) {
        painter.drawText(0, baseline, line);
        baseline += metrics.height();
    }
}
