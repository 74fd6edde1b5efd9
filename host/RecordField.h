#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ProfileKeyReader;
struct NetworkRecord;

// One key of a network's record, all there is to know of it: how the file
// holds it, when a save writes it, which control shows it and how zorvexctl
// prints it. host/NetworkRecord.h lists them in the file's order.
struct RecordField
{
    QString key;     // the key in the file, byte for byte
    QString control; // the objectName of the control that shows it (the settings
                     // dialog's, else the main window's); empty: no control of its own
    QString label;   // zorvexctl status prints "<label>: <text>"; empty: no line of its own
    QString json;    // the member of zorvexctl's --json "record"; empty: none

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
};

// An integer that is a whole integer of the file (see host/IntegerText.h),
// always written, shown in a control as a number.
RecordField IntegerField(const QString &key, int NetworkRecord::*member, const QString &control,
                         const QString &label, const QString &json);
// An integer not 0 is on; written as "1" or "0"; a checkable control; "on" or
// "off" in zorvexctl's text.
RecordField BoolField(const QString &key, bool NetworkRecord::*member, const QString &control,
                      const QString &label, const QString &json);
