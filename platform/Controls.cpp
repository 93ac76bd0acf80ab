#include "platform/Controls.h"

#include "platform/HandlerGuard.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry,
                        const QFont& font, bool tabStop, std::function<void()> onClick)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setAutoDefault(false);
    button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    button->setAttribute(Qt::WA_NoMousePropagation);
    QObject::connect(button, &QPushButton::clicked, button,
                     [onClick = std::move(onClick)] { Guard(onClick); });
    return button;
}

QFrame* MakePanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    panel->setPalette(palette);
    panel->setAttribute(Qt::WA_NoMousePropagation);
    return panel;
}

QFont FaceFont(const QString& face, int pixelHeight)
{
    QFont font(face);
    font.setPixelSize(pixelHeight);
    return font;
}
