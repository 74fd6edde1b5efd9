/*
 * Runs a table of texts through LeadingInteger and WholeInteger and checks both answers for every
 * row. Qt Test calls read_data() first to build the table, then read() once per row, so the names
 * given to QFETCH must match the column names. The rows pin down where the two readers differ:
 * text after the number still leaves a leading value but rules out a whole one.
 */
#include "host/IntegerText.h"

#include <QTest>
#include <QVariant>

// The one integer reader behind the Port field, the settings file's integers and
// the port numbers: what a text begins with, and whether the whole text is one.
class TestIntegerText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
};

void TestIntegerText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leading");    // LeadingInteger
    QTest::addColumn<QVariant>("whole"); // WholeInteger; invalid: no value

    // A default-constructed QVariant is invalid. read() compares isValid() with has_value(), so
    // this marks rows where WholeInteger must return an empty optional.
    const QVariant none;
    QTest::newRow("plain") << "54372" << 54372 << QVariant(54372);
    QTest::newRow("trailing blank") << "54372 " << 54372 << none;
    QTest::newRow("leading blanks") << "  80" << 80 << QVariant(80);
    QTest::newRow("leading tab") << "\t80" << 80 << QVariant(80);
    QTest::newRow("trailing junk") << "80abc" << 80 << none;
    QTest::newRow("dollar hex") << "$1F" << 31 << QVariant(31);
    QTest::newRow("dollar hex, lower case") << "$a" << 10 << QVariant(10);
    QTest::newRow("0x hex") << "0x10" << 16 << QVariant(16);
    QTest::newRow("0X hex") << "0X1f90" << 8080 << QVariant(8080);
    // Without $ or 0x the digits are decimal, so reading stops at F: the leading value is 1, not
    // 31.
    QTest::newRow("hex digit without a hex mark") << "1F" << 1 << none;
    QTest::newRow("negative") << "-1" << -1 << QVariant(-1);
    QTest::newRow("plus sign") << "+1" << 1 << QVariant(1);
    QTest::newRow("negative hex") << "-$10" << -16 << QVariant(-16);
    QTest::newRow("blank after the sign") << "- 1" << 0 << none;
    QTest::newRow("empty") << "" << 0 << none;
    QTest::newRow("blanks only") << "   " << 0 << none;
    QTest::newRow("letters") << "abc" << 0 << none;
    QTest::newRow("sign only") << "-" << 0 << none;
    QTest::newRow("dollar only") << "$" << 0 << none;
    QTest::newRow("0x only") << "0x" << 0 << none;
    QTest::newRow("largest int") << "2147483647" << 2147483647 << QVariant(2147483647);
    // The LL suffix makes the literal a long long before the minus is applied, since 2147483648
    // itself does not fit in a 32-bit int.
    QTest::newRow("smallest int") << "-2147483648" << int(-2147483648LL)
                                  << QVariant(int(-2147483648LL));
    // Out of range yields 0, neither a clamped value nor the digits that would have fitted.
    QTest::newRow("one past the largest") << "2147483648" << 0 << none;
    QTest::newRow("overflow") << "99999999999" << 0 << none;
    QTest::newRow("overflow, then text") << "99999999999 x" << 0 << none;
    // U+0663 counts as a digit in Unicode, so a reader built on QChar::isDigit() would let it
    // through; this row expects ASCII digits only.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << 0 << none;
}

void TestIntegerText::read()
{
    QFETCH(QString, text);
    QFETCH(int, leading);
    QFETCH(QVariant, whole);
    QCOMPARE(LeadingInteger(text), leading);
    const std::optional<int> value = WholeInteger(text);
    QCOMPARE(value.has_value(), whole.isValid());
    if (value)
        QCOMPARE(*value, whole.toInt());
}

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
