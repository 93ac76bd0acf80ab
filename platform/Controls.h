#pragma once
// The child controls the windows are laid out with: push buttons, panels
// and text labels at fixed places in a window's client area.

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// A push button whose click runs through the guard. Presses it ignores do
// not reach the window under it.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry,
                        const QFont& font, bool tabStop, std::function<void()> onClick);

// A panel with a raised one-pixel bevel in the button face colour.
QFrame* MakePanel(QWidget* parent, const QRect& geometry);

// A font by face name and character height in pixels.
QFont FaceFont(const QString& face, int pixelHeight);
