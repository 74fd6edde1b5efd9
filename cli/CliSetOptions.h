#pragma once

#include "cli/CliCommands.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct RecordField;

// zorvexctl set's options, one for each row of the record's table that names
// one (host/NetworkRecord.h, setBy): --<option> <value>, read in the row's form
// and handed to the record as the row's control would hold it. test-wifi
// takes the address among them (Host and Port).

// The rows set takes, in the table's order.
QList<const RecordField *> SetFields();
// The CliTakes bit of the row's option: TakesHostPort for the controller's
// network address (test-wifi takes it too), TakesSetFields for the others.
CliTakes OptionBit(const RecordField &field);
// The option's value as --help names it, and what --help says of it.
QString SetValueName(const RecordField &field);
QString SetOptionHelp(const RecordField &field);
// The option's text read in the row's form: the value its control would hold,
// or nothing, and error says why.
std::optional<QVariant> ReadSetValue(const RecordField &field, const QString &text, QString &error);
// The rows' options as a sentence names them: "--a, --b and --c" (or "or").
QString OptionNames(const QList<const RecordField *> &fields,
                    const QString &conjunction = QStringLiteral("and"));
// Words as a sentence lists them: "a, b and c" (or "or").
QString SentenceList(QStringList words, const QString &conjunction = QStringLiteral("and"));
