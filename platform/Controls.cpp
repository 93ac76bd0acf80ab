/*
 * Builds the fixed-position child controls of a window. Each geometry is given in client-area
 * coordinates and shifted by the parent's client origin, so controls sit below a title bar the
 * window draws itself. Buttons route clicks through Guard, and panels and shapes fill their
 * backgrounds from their palettes. Labels leave their sizing to a one-shot event filter that
 * removes itself at the first Show.
 */
#include "platform/Controls.h"

#include "platform/Form.h"
#include "platform/HandlerGuard.h"
#include "platform/WrappedLabel.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QRect InClientArea(const QWidget* parent, const QRect& geometry)
{
    // A parent that is not a Form has origin (0,0), so the geometry passes through unchanged.
    return geometry.translated(ClientOriginOf(*parent));
}

} // namespace

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry,
                        const QFont& font, bool tabStop, std::function<void()> onClick)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(InClientArea(parent, geometry));
    button->setFont(font);
    // A button reached by Tab is pressed by space or Enter.
    button->setAutoDefault(tabStop);
    // Without a tab stop the button takes no keyboard focus at all, so only the pointer or a
    // shortcut reaches it.
    button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    button->setAttribute(Qt::WA_NoMousePropagation);
    QObject::connect(button, &QPushButton::clicked, button,
                     [onClick = std::move(onClick)] { Guard(onClick); });
    return button;
}

QFrame* MakeShape(QWidget* parent, const QRect& geometry, const QColor& color)
{
    auto* shape = new QFrame(parent);
    shape->setGeometry(InClientArea(parent, geometry));
    // Auto-fill is needed for the palette's Window colour to be painted at all.
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, color);
    shape->setPalette(palette);
    return shape;
}

QFrame* MakePanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setGeometry(InClientArea(parent, geometry));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    panel->setPalette(palette);
    panel->setAttribute(Qt::WA_NoMousePropagation);
    return panel;
}

void EdgePanels::Align(const QRect& client) const
{
    // Example: a 200×100 client at (0,0) gives top (0,0,200,4), bottom (0,96,200,4), left
    // (0,4,4,92) and right (196,4,4,92).
    constexpr int Thickness = 4;
    const int x = client.left(), y = client.top(), w = client.width(), h = client.height();
    Top->setGeometry(x, y, w, Thickness);
    Bottom->setGeometry(x, y + h - Thickness, w, Thickness);
    Left->setGeometry(x, y + Thickness, Thickness, h - 2 * Thickness);
    Right->setGeometry(x + w - Thickness, y + Thickness, Thickness, h - 2 * Thickness);
}

EdgePanels MakeEdgePanels(QWidget* parent, const QRect& client)
{
    // The panels start with an empty geometry, and Align places them.
    EdgePanels panels{MakePanel(parent, {}), MakePanel(parent, {}), MakePanel(parent, {}), MakePanel(parent, {})};
    panels.Align(client);
    return panels;
}

namespace {

void SetTextColour(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Sizes a label to its text when it is first shown.
class SizeOnFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            static_cast<QWidget*>(watched)->adjustSize();
            // The filter then detaches and deletes itself, so later showings keep whatever size
            // the label already has.
            watched->removeEventFilter(this);
            deleteLater();
        }
        // Returning false lets the Show event reach the label as usual.
        return false;
    }
};

} // namespace

QLabel* MakeLabel(QWidget* parent, const QString& text, const QPoint& at, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    SetTextColour(label, color);
    label->move(at + ClientOriginOf(*parent));
    // The filter is parented to the label, so it is also destroyed if the label is deleted before
    // ever being shown.
    label->installEventFilter(new SizeOnFirstShow(label));
    return label;
}

QLabel* MakeHiddenLabel(QWidget* parent, const QString& text, const QPoint& at, const QFont& font)
{
    QLabel* label = MakeLabel(parent, text, at, font);
    label->setVisible(false);
    return label;
}

WrappedLabel* MakeWrappedLabel(QWidget* parent, const QStringList& pieces, const QRect& box, const QFont& font)
{
    auto* label = new WrappedLabel(parent, pieces, InClientArea(parent, box));
    label->setFont(font);
    SetTextColour(label, WindowText);
    return label;
}
