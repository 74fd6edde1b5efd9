/*
 * Reads and writes a control's value through Qt's property system, with menu actions handled apart
 * by their tick.
 */
#include "ui/ControlValue.h"

#include <QAction>
#include <QMetaProperty>

QVariant ControlValue(const QObject &control)
{
    if (const auto *action = qobject_cast<const QAction *>(&control))
        return action->isChecked();
    // A control without a user property gives an invalid QVariant.
    return control.metaObject()->userProperty().read(&control);
}

void SetControlValue(QObject &control, const QVariant &value)
{
    if (auto *action = qobject_cast<QAction *>(&control)) {
        action->setChecked(value.toBool());
        return;
    }
    // Without a user property, nothing is written.
    control.metaObject()->userProperty().write(&control, value);
}
