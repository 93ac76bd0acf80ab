/*
 * Gives controls the name and description a screen reader announces, and optionally a shortcut
 * that is also shown in the tool tip. It installs an accessibility factory so that Form widgets
 * are presented as windows.
 */
#include "platform/Accessible.h"

#include "platform/Form.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>

namespace {

QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    // Any object that is not a Form yields null, so Qt falls back to its other factories for it.
    auto* form = dynamic_cast<Form*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

} // namespace

void ReadFormsAsWindows()
{
    QAccessible::installFactory(&FormAccessible);
}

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
