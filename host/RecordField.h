#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class ProfileKeyReader;
struct NetworkRecord;

// The form of a key's value on zorvexctl's command line (set --<option>).
enum class SetForm
{
    Switch,      // on or off
    SerialPort,  // COMn or n, 1 to 99
    Host,        // one line of text, not blank
    NetworkPort, // 1 to 65535
    Number,      // a whole decimal number
};

// One key of a network's record, all there is to know of it: how the file
// holds it, when a save writes it, which control shows it and how zorvexctl
// prints it. host/NetworkRecord.h lists them in the file's order.
struct RecordField
{
    explicit RecordField(QString key, QString control = {}, QString label = {}, QString json = {})
        : key(std::move(key)), control(std::move(control)), label(std::move(label)),
          json(std::move(json))
    {
    }

    QString key;     // the key in the file, byte for byte
    QString control; // the objectName of the control that shows it (the settings
                     // dialog's, else the main window's); empty: no control of its own
    QString label;   // zorvexctl status prints "<label>: <text>"; empty: no line of its own
    QString json;    // the member of zorvexctl's --json "record"; empty: none
    QString option;  // zorvexctl set --<option> changes it; empty: set does not
    SetForm form = SetForm::Number; // the option's value, as the control would take it

    // Takes the key's value from the section; a missing or unreadable value
    // leaves the record's default.
    std::function<void(NetworkRecord &, ProfileKeyReader &, const QString &section)> read;
    // The text a save writes; none: the key is not written and the file keeps its own.
    std::function<std::optional<QString>(const NetworkRecord &)> write;
    // The control's value, and back from it.
    std::function<QVariant(const NetworkRecord &)> shown;
    std::function<void(NetworkRecord &, const QVariant &)> take;
    // zorvexctl's text and JSON value.
    std::function<QString(const NetworkRecord &)> text;
    std::function<QJsonValue(const NetworkRecord &)> value;

    // The row, taken by zorvexctl set as --<name>.
    RecordField setBy(const QString &name) const
    {
        RecordField field = *this;
        field.option = name;
        return field;
    }
};

// An integer that is a whole integer of the file (see host/IntegerText.h),
// always written, shown in a control as a number; a number to zorvexctl set.
RecordField IntegerField(const QString &key, int NetworkRecord::*member, const QString &control,
                         const QString &label, const QString &json);
// An integer not 0 is on; written as "1" or "0"; a checkable control; "on" or
// "off" in zorvexctl's text and to zorvexctl set.
RecordField BoolField(const QString &key, bool NetworkRecord::*member, const QString &control,
                      const QString &label, const QString &json);
