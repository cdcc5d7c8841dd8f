/*
 * Tests the vti text helpers: serial numbers written in a display form and a raw form and read
 * back, and the natural order that compareString gives names. Each slot with a _data partner runs
 * once per row added there, and QFETCH reads that row's columns by name. Reading a serial is
 * checked to leave its text unchanged. Every comparison is checked both ways round, so the result
 * must change sign. No QApplication is made (QTEST_APPLESS_MAIN).
 */
#include "vtitext.h"

#include <QtTest>

// Serial numbers as text and back, and the natural order of names.
class TestVtiText : public QObject
{
    Q_OBJECT

private slots:
    void serialToText_data();
    void serialToText();
    void textToSerial_data();
    void textToSerial();
    void naturalOrder_data();
    void naturalOrder();
    void longAndForeignNamesSort();
};

void TestVtiText::serialToText_data()
{
    QTest::addColumn<quint64>("serial");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("raw");
    QTest::newRow("0") << quint64(0) << "00000000" << "00000000";
    QTest::newRow("12AB") << quint64(0x12AB) << "000012AB" << "000012AB";
    // Up to 32 bits both forms are the same eight hex digits.
    QTest::newRow("low max") << quint64(0xFFFFFFFFu) << "FFFFFFFF" << "FFFFFFFF";
    // Above 32 bits the display form puts a colon before the low eight digits and pads the high
    // part to four ("0001"). The raw form joins the two parts, here 12 digits, or 16 for a full
    // 64-bit value.
    QTest::newRow("one above") << quint64(0x100000000ull) << "0001:00000000" << "000100000000";
    QTest::newRow("48 bits") << quint64(0x100ABCDEFull) << "0001:00ABCDEF" << "000100ABCDEF";
    QTest::newRow("64 bits") << quint64(0x123456789ABCDEF0ull) << "12345678:9ABCDEF0"
                             << "123456789ABCDEF0";
}

void TestVtiText::serialToText()
{
    QFETCH(quint64, serial);
    QFETCH(QString, display);
    QFETCH(QString, raw);
    // Every row is checked in both directions: printing the serial, then parsing each printed form
    // back to the same number.
    QCOMPARE(vti::serialNumberToString(serial), display);
    QCOMPARE(vti::serialNumberToRawString(serial), raw);
    // Both forms read back.
    QCOMPARE(vti::serialNumberToInt(display), serial);
    QCOMPARE(vti::serialNumberToInt(raw), serial);
}

void TestVtiText::textToSerial_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("serial");
    QTest::newRow("colon form") << "0001:00ABCDEF" << quint64(0x100ABCDEFull);
    QTest::newRow("raw form") << "000100ABCDEF" << quint64(0x100ABCDEFull);
    QTest::newRow("lower case") << "100abcdef" << quint64(0x100ABCDEFull);
    // Each unreadable text, including one digit more than 64 bits holds, yields 0, the same result
    // as a real serial of 0.
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("not hex") << "XYZ" << quint64(0);
    QTest::newRow("colon only") << ":" << quint64(0);
    QTest::newRow("seventeen digits") << "10000000000000000" << quint64(0);
}

void TestVtiText::textToSerial()
{
    QFETCH(QString, text);
    QFETCH(quint64, serial);
    // A copy taken before the call shows that parsing leaves the caller's string as it was.
    const QString before = text;
    QCOMPARE(vti::serialNumberToInt(text), serial);
    QCOMPARE(text, before);
}

void TestVtiText::naturalOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    // Digit runs compare by value, so 9 comes before 10, even though "1" sorts before "9"
    // character by character.
    QTest::newRow("9 before 10") << "item9" << "item10" << -1;
    QTest::newRow("10 before 10a") << "item10" << "item10a" << -1;
    QTest::newRow("10a before 10b") << "item10a" << "item10b" << -1;
    QTest::newRow("numbers before text") << "10" << "a" << -1;
    QTest::newRow("empty first") << "" << "x" << -1;
    // The empty name sorts before a blank-only one, yet any two blank-only names tie, and blanks
    // between tokens are ignored ("a 2" equals "a2").
    QTest::newRow("empty before blanks") << "" << "  " << -1;
    QTest::newRow("blanks before a token") << "  " << "a" << -1;
    QTest::newRow("prefix first") << "abc" << "abcd" << -1;
    QTest::newRow("shorter token list first") << "abc" << "abc 1" << -1;
    // These runs are too long for a 64-bit integer, yet the 21-digit value must still come second.
    QTest::newRow("long digit runs") << "x99999999999999999999" << "x100000000000000000000" << -1;
    QTest::newRow("umlaut names") << QString::fromUtf8("Gruppe \u00c42")
                                  << QString::fromUtf8("Gruppe \u00c410") << -1;
    QTest::newRow("blank between") << "a 2" << "a2" << 0;
    // Letter case and leading zeros are both ignored: "A2" equals "a02".
    QTest::newRow("case and zeros") << "A2" << "a02" << 0;
    QTest::newRow("both empty") << "" << "" << 0;
    QTest::newRow("blanks only") << "  " << "   " << 0;
    QTest::newRow("case and zeros inside") << "abc12def" << "ABC012def" << 0;
    QTest::newRow("blanks inside") << "abc 12 def" << "abc12def" << 0;
    QTest::newRow("leading zeros") << "x007" << "x7" << 0;
    QTest::newRow("umlaut case") << QString::fromUtf8("\u00e41") << QString::fromUtf8("\u00c41") << 0;
    QTest::newRow("text after number") << "a" << "9" << 1;
    QTest::newRow("b after A1") << "b" << "A1" << 1;
    // 2147483648 is one above the largest 32-bit int, and it must still compare as the larger.
    QTest::newRow("beyond int") << "x2147483648" << "x2147483647" << 1;
}

void TestVtiText::naturalOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(vti::compareString(a, b), result);
    // The swapped call must give the negated result, so a 0 row must also be 0 both ways.
    QCOMPARE(vti::compareString(b, a), -result);
}

void TestVtiText::longAndForeignNamesSort()
{
    QStringList names;
    names << QString(300, QLatin1Char('n')) << QString::fromUtf8("\u0416\u0443\u043a 12")
          << QString(40, QLatin1Char('9')) << QStringLiteral("Bay 3") << QString(40, QLatin1Char('0'))
          << QString::fromUtf8("\u65e5\u672c 2") << QStringLiteral("bay 03");
    // Sorts a mix of very long, Cyrillic, CJK, digit-only and case-varied names with compareString
    // as the less-than test.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return vti::compareString(a, b) < 0; });
    // Only the first two places are checked. Digit-only names come before text, and forty zeros
    // (value 0) come before forty nines.
    QCOMPARE(names.first(), QString(40, QLatin1Char('0')));
    QCOMPARE(names.at(1), QString(40, QLatin1Char('9')));
    // "Bay 3" and "bay 03" tie, so their order after sorting is not checked, only that they
    // compare equal.
    QCOMPARE(vti::compareString(QStringLiteral("Bay 3"), QStringLiteral("bay 03")), 0);
}

QTEST_APPLESS_MAIN(TestVtiText)
#include "tst_vtitext.moc"
