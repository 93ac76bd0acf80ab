#pragma once
// The child controls the windows are laid out with: push buttons, panels
// and text labels at fixed places in a window's client area.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class WrappedLabel;

// The colour of the windows' text.
inline const QColor WindowText{0, 0, 0};

// Each control is placed in its parent's client area (platform/Form).

// A push button whose click runs through the guard. Presses it ignores do
// not reach the window under it.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry,
                        const QFont& font, bool tabStop, std::function<void()> onClick);

// A plain rectangle filled with one colour, its border the same colour.
QFrame* MakeShape(QWidget* parent, const QRect& geometry, const QColor& color);

// A panel with a raised one-pixel bevel in the button face colour.
QFrame* MakePanel(QWidget* parent, const QRect& geometry);

// Panels lining the four edges of a window's client area, 4 pixels wide:
// the top and bottom ones span the whole width, the side ones the height
// between them. Forms place them again whenever their client size changes.
struct EdgePanels {
    QFrame* Top = nullptr;
    QFrame* Bottom = nullptr;
    QFrame* Left = nullptr;
    QFrame* Right = nullptr;

    // `client`: the client area, in the window's coordinates.
    void Align(const QRect& client) const;
};
EdgePanels MakeEdgePanels(QWidget* parent, const QRect& client);

// A label of plain text, sized to its text when it is first shown: laying
// out text that nobody sees yet would only delay the window on screen.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QPoint& at, const QFont& font,
                  const QColor& color = WindowText);
// The same, hidden.
QLabel* MakeHiddenLabel(QWidget* parent, const QString& text, const QPoint& at, const QFont& font);
// A label in a fixed box; its text, given in pieces, wraps between them and
// at runs of spaces.
WrappedLabel* MakeWrappedLabel(QWidget* parent, const QStringList& pieces, const QRect& box, const QFont& font);
