#pragma once
// A window's title bar, drawn by the window itself where nothing else
// draws one (platform/WaylandTitleBars): its title, and for a normal
// window the minimise and close buttons. Pressing the bar hands the move
// to the window system, as a title bar it draws would.

#include <QWidget>

class QToolButton;

class TitleBar : public QWidget {
public:
    static constexpr int Height = 30;

    enum class Buttons { None, MinimiseAndClose };

    // A child of `window`, across its top.
    TitleBar(QWidget& window, Buttons buttons);

    // Follows the window's width.
    void FollowWidth(int width);

    QToolButton* MinimiseButton() const { return minimise_; }
    QToolButton* CloseButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void StartMove();

    QWidget& window_;
    QToolButton* minimise_ = nullptr;
    QToolButton* close_ = nullptr;
};
