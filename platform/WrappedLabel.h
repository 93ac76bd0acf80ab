#pragma once
// A label in a fixed box whose text wraps only where the text means it to:
// the text is given as pieces, and a line breaks between two pieces or
// after a run of spaces inside one, never inside a word. Each line takes
// as much of the text as fits the box's width; the spaces at a break end
// the line. What does not fit the box's height is cut off.

#include <QLabel>
#include <QStringList>

class QFontMetrics;

class WrappedLabel : public QLabel {
public:
    WrappedLabel(QWidget* parent, const QStringList& pieces, const QRect& box);

    // The lines the label shows, top to bottom, in its font and width.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList pieces_;
};

// Breaks the pieces into lines no wider than `width`, where they allow it.
QStringList WrapPieces(const QStringList& pieces, const QFontMetrics& metrics, int width);
