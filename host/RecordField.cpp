/*
 * Builds the rows for integer and on/off keys of a network's record. Each row is a set of small
 * functions around one pointer to member, so reading, writing, showing and printing all reach the
 * same field of whichever record is passed in. The functions hold copies of the key and the
 * pointer, so a row can be copied and can outlive the call that made it.
 */
#include "host/RecordField.h"

#include "host/IntegerText.h"
#include "host/NetworkRecord.h"
#include "host/ProfileStore.h"

namespace {

std::optional<int> ReadWholeInteger(ProfileKeyReader &store, const QString &section,
                                    const QString &key)
{
    // A missing key reads as empty text, which is no whole integer, so the caller gets no value
    // and leaves the record alone.
    return WholeInteger(store.readString(section, key, QString()));
}

} // namespace

RecordField IntegerField(const QString &key, int NetworkRecord::*member, const QString &control,
                         const QString &label, const QString &json)
{
    RecordField field{key, control, label, json};
    field.read = [key, member](NetworkRecord &record, ProfileKeyReader &store,
                               const QString &section) {
        if (const auto value = ReadWholeInteger(store, section, key))
            record.*member = *value;
    };
    field.write = [member](const NetworkRecord &record) {
        return std::optional<QString>(QString::number(record.*member));
    };
    field.shown = [member](const NetworkRecord &record) { return QVariant(record.*member); };
    field.take = [member](NetworkRecord &record, const QVariant &shown) {
        // toInt gives 0 for a value that does not convert, and that 0 would replace the field.
        record.*member = shown.toInt();
    };
    field.text = [member](const NetworkRecord &record) { return QString::number(record.*member); };
    field.value = [member](const NetworkRecord &record) { return QJsonValue(record.*member); };
    return field;
}

RecordField BoolField(const QString &key, bool NetworkRecord::*member, const QString &control,
                      const QString &label, const QString &json)
{
    RecordField field{key, control, label, json};
    field.form = SetForm::Switch;
    field.read = [key, member](NetworkRecord &record, ProfileKeyReader &store,
                               const QString &section) {
        // A 2 in the file reads as on, and the next save writes it back as "1".
        if (const auto value = ReadWholeInteger(store, section, key))
            record.*member = *value != 0;
    };
    field.write = [member](const NetworkRecord &record) {
        return std::optional<QString>(record.*member ? QStringLiteral("1") : QStringLiteral("0"));
    };
    field.shown = [member](const NetworkRecord &record) { return QVariant(record.*member); };
    field.take = [member](NetworkRecord &record, const QVariant &shown) {
        record.*member = shown.toBool();
    };
    field.text = [member](const NetworkRecord &record) {
        return record.*member ? QStringLiteral("on") : QStringLiteral("off");
    };
    field.value = [member](const NetworkRecord &record) { return QJsonValue(record.*member); };
    return field;
}
