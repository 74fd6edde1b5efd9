#pragma once

#include <QVariant>

class QObject;

// The value a control stands for: its user property (a line edit's text, the
// port box's text, a spin box's value, a check box's tick), or whether a
// checkable menu item is ticked. The settings dialog moves a record's fields
// through these, so any such control can show a field.
QVariant ControlValue(const QObject &control);
void SetControlValue(QObject &control, const QVariant &value);
