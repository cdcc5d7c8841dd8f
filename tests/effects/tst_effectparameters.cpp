/*
 * Tests the EffectParameters helpers that turn show-file text and raw doubles into bounded values.
 * They cover text parsing with fallbacks, stores that take only finite values, saturating
 * conversions to 32-bit integers and millisecond periods, divisors of at least one, and hue
 * wrapping in both directions. Each data-driven test has a _data slot whose rows reach the test
 * slot through QFETCH. The last test builds a FixedColorEffect from an XML element and checks that
 * it applies the same rules to the common elements.
 */
#include "effectparameters.h"
#include "fixedcoloreffect.h"

#include <QDomDocument>

#include <QtTest>

#include <cmath>
#include <limits>

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestEffectParameters : public QObject
{
    Q_OBJECT

private slots:
    void nonFiniteTextReadsAsTheFallback_data();
    void nonFiniteTextReadsAsTheFallback();
    void clampedIntegerText_data();
    void clampedIntegerText();
    void settersIgnoreNonFiniteValues();
    void negativeCountsAsZero();
    void periodsBelowOneMillisecondAreZero_data();
    void periodsBelowOneMillisecondAreZero();
    void conversionsClampToTheType_data();
    void conversionsClampToTheType();
    void divisorsAreAtLeastOne();
    void forwardHueWrapEndsAboveZeroUpTo360_data();
    void forwardHueWrapEndsAboveZeroUpTo360();
    void backwardHueWrapEndsFromZeroBelow360_data();
    void backwardHueWrapEndsFromZeroBelow360();
    void commonElementsFollowTheRule();
};

void TestEffectParameters::nonFiniteTextReadsAsTheFallback_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number") << "2.5" << 2.5;
    QTest::newRow("negative") << "-1e3" << -1000.0;
    // Every text that does not give a finite number in C-locale form yields the fallback 7.0:
    // infinities, NaN, an overflowing exponent, empty text and a decimal comma.
    QTest::newRow("inf") << "inf" << 7.0;
    QTest::newRow("-inf") << "-inf" << 7.0;
    QTest::newRow("nan") << "nan" << 7.0;
    QTest::newRow("overflow") << "1e999" << 7.0;
    QTest::newRow("empty") << "" << 7.0;
    QTest::newRow("comma") << "2,5" << 7.0;
}

void TestEffectParameters::nonFiniteTextReadsAsTheFallback()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(EffectParameters::readDouble(text, 7.0), value);
}

void TestEffectParameters::clampedIntegerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("inside") << "3" << 3;
    // Parsed values outside [0, 1000] clamp to the nearest bound, but text that is not a 32-bit
    // integer gives the fallback 10 instead. So 5000 gives 1000, while 4294967295, a fraction or
    // "x" give 10.
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("above") << "5000" << 1000;
    QTest::newRow("int max") << "2147483647" << 1000;
    QTest::newRow("int min") << "-2147483648" << 0;
    QTest::newRow("beyond 32 bits") << "4294967295" << 10;
    QTest::newRow("not a number") << "x" << 10;
    QTest::newRow("fraction") << "1.5" << 10;
}

void TestEffectParameters::clampedIntegerText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(EffectParameters::readClampedInt(text, 10, 0, 1000), value);
}

void TestEffectParameters::settersIgnoreNonFiniteValues()
{
    double field = 1.5;
    // Each non-finite value returns false and leaves the field at 1.5. A finite value, even a
    // negative one, is written and returns true.
    QVERIFY(!EffectParameters::storeFinite(field, NaN));
    QVERIFY(!EffectParameters::storeFinite(field, Inf));
    QVERIFY(!EffectParameters::storeFinite(field, -Inf));
    QCOMPARE(field, 1.5);
    QVERIFY(EffectParameters::storeFinite(field, -3.0));
    QCOMPARE(field, -3.0);
}

void TestEffectParameters::negativeCountsAsZero()
{
    QCOMPARE(EffectParameters::nonNegative(-0.5), 0.0);
    QCOMPARE(EffectParameters::nonNegative(0.5), 0.5);
}

void TestEffectParameters::periodsBelowOneMillisecondAreZero_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<uint>("ms");
    QTest::newRow("2.5 s") << 2.5 << 2500u;
    QTest::newRow("1 ms") << 0.001 << 1u;
    // Seconds become milliseconds and are truncated, so 0.0019 s gives 1 and 0.0005 s gives 0.
    // Zero, negatives, NaN and -inf give 0, while +inf and anything past the uint range saturate
    // at 4294967295.
    QTest::newRow("truncated") << 0.0019 << 1u;
    QTest::newRow("half a ms") << 0.0005 << 0u;
    QTest::newRow("0") << 0.0 << 0u;
    QTest::newRow("negative") << -1.0 << 0u;
    QTest::newRow("nan") << NaN << 0u;
    QTest::newRow("-inf") << -Inf << 0u;
    QTest::newRow("inf") << Inf << 4294967295u;
    QTest::newRow("huge") << 1e12 << 4294967295u;
}

void TestEffectParameters::periodsBelowOneMillisecondAreZero()
{
    QFETCH(double, seconds);
    QFETCH(uint, ms);
    QCOMPARE(EffectParameters::periodMs(seconds), ms);
}

void TestEffectParameters::conversionsClampToTheType_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<uint>("asUnsigned");
    QTest::addColumn<int>("asSigned");
    QTest::newRow("fraction") << 7.9 << 7u << 7;
    // Both conversions truncate toward zero and saturate at their type's limits. For example, -7.9
    // gives -7 as int but 0 as uint, 1e10 gives each type's maximum, and NaN gives 0 for both.
    QTest::newRow("negative fraction") << -7.9 << 0u << -7;
    QTest::newRow("nan") << NaN << 0u << 0;
    QTest::newRow("beyond 32 bits") << 1e10 << 4294967295u << 2147483647;
    QTest::newRow("below") << -1e10 << 0u << int(-2147483647 - 1);
    QTest::newRow("inf") << Inf << 4294967295u << 2147483647;
    QTest::newRow("int max") << 2147483647.0 << 2147483647u << 2147483647;
}

void TestEffectParameters::conversionsClampToTheType()
{
    QFETCH(double, value);
    QFETCH(uint, asUnsigned);
    QFETCH(int, asSigned);
    QCOMPARE(EffectParameters::toUInt32(value), asUnsigned);
    QCOMPARE(EffectParameters::toInt32(value), asSigned);
}

void TestEffectParameters::divisorsAreAtLeastOne()
{
    // Both the double and the unsigned overloads return at least 1, so zero, fractions below one,
    // negatives and NaN all become 1.
    QCOMPARE(EffectParameters::divisor(0.0), 1.0);
    QCOMPARE(EffectParameters::divisor(0.25), 1.0);
    QCOMPARE(EffectParameters::divisor(-5.0), 1.0);
    QCOMPARE(EffectParameters::divisor(NaN), 1.0);
    QCOMPARE(EffectParameters::divisor(2500.0), 2500.0);
    QCOMPARE(EffectParameters::divisor(0u), 1u);
    QCOMPARE(EffectParameters::divisor(9u), 9u);
}

void TestEffectParameters::forwardHueWrapEndsAboveZeroUpTo360_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("wrapped");
    // Forward wrapping lands in (0, 360], so 0 and 720 become 360 and -30 becomes 330. NaN also
    // gives 360. The huge row expects fmod directly, here 10, since 1e12 leaves 280.
    QTest::newRow("inside") << 90.0 << 90.0;
    QTest::newRow("360 stays") << 360.0 << 360.0;
    QTest::newRow("0 is 360") << 0.0 << 360.0;
    QTest::newRow("above") << 450.0 << 90.0;
    QTest::newRow("720") << 720.0 << 360.0;
    QTest::newRow("negative") << -30.0 << 330.0;
    QTest::newRow("huge") << 1e12 + 90.0 << std::fmod(1e12 + 90.0, 360.0);
    QTest::newRow("nan") << NaN << 360.0;
}

void TestEffectParameters::forwardHueWrapEndsAboveZeroUpTo360()
{
    QFETCH(double, hue);
    QFETCH(double, wrapped);
    const double got = EffectParameters::wrapHueForward(hue);
    QCOMPARE(got, wrapped);
    QVERIFY(got > 0.0 && got <= 360.0);
}

void TestEffectParameters::backwardHueWrapEndsFromZeroBelow360_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("wrapped");
    // Backward wrapping lands in [0, 360). For -1e-15 the result must be 0, because adding 360 to
    // it would round to exactly 360. For -1e12 it is 360 - 280 = 80.
    QTest::newRow("inside") << 90.0 << 90.0;
    QTest::newRow("0 stays") << 0.0 << 0.0;
    QTest::newRow("360 is 0") << 360.0 << 0.0;
    QTest::newRow("negative") << -90.0 << 270.0;
    QTest::newRow("-360") << -360.0 << 0.0;
    QTest::newRow("tiny negative") << -1e-15 << 0.0;
    QTest::newRow("huge negative") << -1e12 << 360.0 - std::fmod(1e12, 360.0);
    QTest::newRow("inf") << Inf << 0.0;
}

void TestEffectParameters::backwardHueWrapEndsFromZeroBelow360()
{
    QFETCH(double, hue);
    QFETCH(double, wrapped);
    const double got = EffectParameters::wrapHueBackward(hue);
    QCOMPARE(got, wrapped);
    QVERIFY(got >= 0.0 && got < 360.0);
}

void TestEffectParameters::commonElementsFollowTheRule()
{
    QDomDocument document;
    // Two transparency elements are present, and the expected 0 is not the first one's 0.25, so
    // the later nan element decides the value and reads as 0. The inf and -inf link offsets also
    // read as 0.
    QVERIFY(document.setContent(QStringLiteral(
        "<effect><transparency>0.25</transparency><transparency>nan</transparency>"
        "<startlinkoffset>inf</startlinkoffset><endlinkoffset>-inf</endlinkoffset></effect>")));
    QDomElement element = document.documentElement();
    // No map, group 0, and the values are checked straight after construction, so the constructor
    // itself reads the element.
    FixedColorEffect effect(nullptr, 0, &element);
    QCOMPARE(effect.getTransparency(), 0.0);
    QCOMPARE(effect.getStartLinkOffset(), 0.0);
    QCOMPARE(effect.getEndLinkOffset(), 0.0);
}

QTEST_GUILESS_MAIN(TestEffectParameters)
#include "tst_effectparameters.moc"
