/*
 * Turns the text given for a record option into the value its control would hold, and words the
 * help and messages about such options. A field's form selects the reader in ReadSetValue(), the
 * placeholder in SetValueName() and the description in SetOptionHelp(). A new form needs a case in
 * all three, or it is treated as a whole number. A reader that refuses its text returns nullopt
 * and leaves the reason in error.
 */
#include "cli/CliSetOptions.h"

#include "cli/CliOptions.h"
#include "host/NetworkRecord.h"

#include <algorithm>

namespace {

// SetOptionHelp() spells this limit out in its text, so the two have to change together.
constexpr int kHighestNetworkPort = 65535;

std::optional<QVariant> ReadSwitch(const RecordField &field, const QString &text, QString &error)
{
    // The comparison is exact: "On" or "1" is refused.
    if (text == QLatin1String("on"))
        return QVariant(true);
    if (text == QLatin1String("off"))
        return QVariant(false);
    error = QStringLiteral("--%1 takes on or off, not \"%2\"").arg(field.option, text);
    return std::nullopt;
}

// The port box's text for the port: "COMn".
std::optional<QVariant> ReadSerialPort(const QString &text, QString &error)
{
    // "5", "com5" and "COM5" all end up as "COM5"; for anything else ReadComInto() has already
    // filled error.
    int number = 0;
    if (!ReadComInto(text, number, error))
        return std::nullopt;
    return QVariant(QStringLiteral("COM") + QString::number(number));
}

// What the Host field can hold: one line of printable text.
std::optional<QVariant> ReadHost(const RecordField &field, const QString &text, QString &error)
{
    // Trimming comes first, so text of spaces alone counts as empty and a trailing newline is
    // dropped, not refused.
    const QString host = text.trimmed();
    if (host.isEmpty()) {
        error = QStringLiteral("--%1 needs an address").arg(field.option);
        return std::nullopt;
    }
    // A tab or line break inside the address is refused here; an ordinary space gets through.
    if (std::any_of(host.cbegin(), host.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; })) {
        error = QStringLiteral("--%1 holds a control character").arg(field.option);
        return std::nullopt;
    }
    return QVariant(host);
}

// The Port field's text for the number.
std::optional<QVariant> ReadNetworkPort(const QString &text, QString &error)
{
    int port = 0;
    // 0 and 65536 are both refused. The accepted number goes back to text because the control
    // holds a string, unlike the int from ReadWholeNumber().
    if (!ReadDecimal(text, 1, kHighestNetworkPort, port)) {
        error =
            QStringLiteral("port \"%1\" out of range: 1 to %2").arg(text).arg(kHighestNetworkPort);
        return std::nullopt;
    }
    return QVariant(QString::number(port));
}

std::optional<QVariant> ReadWholeNumber(const RecordField &field, const QString &text,
                                        QString &error)
{
    int number = 0;
    // The bounds are those of int itself, so 2147483648 is refused with the same message as text
    // that is no number.
    if (!ReadDecimal(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                     number)) {
        error = QStringLiteral("--%1 takes a whole number, not \"%2\"").arg(field.option, text);
        return std::nullopt;
    }
    return QVariant(number);
}

} // namespace

QList<const RecordField *> SetFields()
{
    // The list holds pointers into the table behind RecordFields(), not copies, so it is valid
    // only as long as that table is.
    QList<const RecordField *> fields;
    for (const RecordField &field : RecordFields()) {
        if (!field.option.isEmpty())
            fields << &field;
    }
    return fields;
}

CliTakes OptionBit(const RecordField &field)
{
    // The address fields get their own bit because test-wifi takes them too, as --host and --port.
    const bool address = field.form == SetForm::Host || field.form == SetForm::NetworkPort;
    return address ? TakesHostPort : TakesSetFields;
}

QString SetValueName(const RecordField &field)
{
    switch (field.form) {
    case SetForm::Switch:
        return QStringLiteral("on|off");
    case SetForm::SerialPort:
        return QStringLiteral("COMn");
    case SetForm::Host:
        return QStringLiteral("host");
    case SetForm::NetworkPort:
        return QStringLiteral("port");
    case SetForm::Number:
        break;
    }
    return QStringLiteral("number");
}

QString SetOptionHelp(const RecordField &field)
{
    switch (field.form) {
    case SetForm::Switch:
        return field.label + QStringLiteral(", on or off");
    case SetForm::SerialPort:
        return field.label + QStringLiteral(", COMn or n (1 to 99)");
    case SetForm::Host:
        return field.label + QStringLiteral(", the controller's address");
    case SetForm::NetworkPort:
        return field.label + QStringLiteral(", 1 to 65535");
    case SetForm::Number:
        break;
    }
    return field.label + QStringLiteral(", a whole number");
}

std::optional<QVariant> ReadSetValue(const RecordField &field, const QString &text, QString &error)
{
    switch (field.form) {
    case SetForm::Switch:
        return ReadSwitch(field, text, error);
    case SetForm::SerialPort:
        return ReadSerialPort(text, error);
    case SetForm::Host:
        return ReadHost(field, text, error);
    case SetForm::NetworkPort:
        return ReadNetworkPort(text, error);
    // Number leaves the switch so that the final return also covers a form without a case.
    case SetForm::Number:
        break;
    }
    return ReadWholeNumber(field, text, error);
}

QString OptionNames(const QList<const RecordField *> &fields, const QString &conjunction)
{
    QStringList names;
    for (const RecordField *field : fields)
        names << QStringLiteral("--") + field->option;
    return SentenceList(names, conjunction);
}

QString SentenceList(QStringList words, const QString &conjunction)
{
    // No words give an empty string and a single word comes back alone, without the conjunction.
    if (words.size() < 2)
        return words.join(QString());
    // The list is taken by value, so removing its last word doesn't touch the caller's. With "or",
    // the words a, b, c become "a, b or c".
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QLatin1Char(' ') + conjunction + QLatin1Char(' ') +
           last;
}
