#include "platform/Accessible.h"

#include <QKeySequence>
#include <QPushButton>

void Describe(QWidget* control, const QString& description)
{
    control->setAccessibleDescription(description);
}

void Describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

void DescribeWithKey(QPushButton* button, const QString& description, QKeyCombination key)
{
    const QKeySequence keys(key);
    button->setShortcut(keys);
    button->setAccessibleDescription(description);
    button->setToolTip(QStringLiteral("%1（%2）").arg(description, keys.toString(QKeySequence::NativeText)));
}
