// Where a boxed label breaks its lines: between its pieces and after runs
// of spaces, each line as long as fits, never inside a word.

#include "platform/Fonts.h"
#include "platform/WrappedLabel.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

TEST(WrapPieces, linesBreakBetweenPiecesAndAfterRunsOfSpacesOnly)
{
    const QFontMetrics metrics(FaceFont(Face::MsPGothic, 21));
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    const struct {
        QStringList pieces;
        int width;
        QStringList lines;
    } rows[] = {
        // a run of spaces is a break, and its spaces end the line
        {{"ab   cd"}, width("ab  c"), {"ab", "cd"}},
        // two pieces break where they meet, with no space between them
        {{"ab", "cd"}, width("abc"), {"ab", "cd"}},
        // a line takes every piece that fits
        {{"ab", "cd"}, width("abcd"), {"abcd"}},
        {{"a ", "b ", "c"}, width("a b"), {"a b", "c"}},
        // a word wider than the box stays whole
        {{"abcdef"}, width("abc"), {"abcdef"}},
        {{"ab", "cdefgh", "i"}, width("abc"), {"ab", "cdefgh", "i"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WrapPieces(row.pieces, metrics, row.width), row.lines) << row.pieces.join(u'|').toStdString();
}
