/*
 * Tests VtColor, a colour stored as one of several specs (Invalid, Rgb, Hsv, NChannel and an xyY
 * form) in 32-bit words, alongside alpha, channel configuration, tintlock profile and tintlock
 * flag. Colours are built through constructors, whole and single-component setters and static
 * makers. The tests check the widened words, conversions between forms, hue rounding, equality and
 * hashing. MessageLog captures warnings and debug lines for the duration of its scope.
 * expectInvalidState describes the reset state that rejected input must leave.
 */
#include "debuglines.h"
#include "messagelog.h"
#include "vtcolor.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using CU = ColorUtils;
// Lets VtColor serve as a QTest data column in testsBlack_data.
Q_DECLARE_METATYPE(VtColor)

namespace {

// NaN arguments check how non-finite input is treated by each entry point.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A Qt::GlobalColor holding any int, as a corrupt stored value would. -1 is
// outside the enumeration's range, so the load here is exempt from the check.
__attribute__((no_sanitize("enum"))) Qt::GlobalColor rawGlobalColor(int value)
{
    // memcpy puts the int's bytes into the enum without a conversion.
    Qt::GlobalColor color;
    std::memcpy(&color, &value, sizeof color);
    return color;
}

// Builds the colour through setYxy16, then sets the tintlock flag and alpha directly so tests can
// see them carried through a conversion.
VtColor yxyColour(ColorUtils::TintlockProfileID profile, bool tintlock, quint32 alpha)
{
    VtColor c;
    c.setYxy16(0.5, 0.3127, 0.329, 65535, profile);
    c.tintlockEnabled = tintlock;
    c.alpha = alpha;
    return c;
}

// The state of a default colour and of any rejected input: Invalid spec, RGB configuration,
// generic RGB profile, tintlock on and alpha all ones.
void expectInvalidState(const VtColor& c)
{
    QCOMPARE(c.spec, VtColor::Invalid);
    QCOMPARE(c.channelConfiguration, CU::ConfigRGB);
    QCOMPARE(c.tintlockProfile, CU::ProfileGenericRgb);
    QCOMPARE(c.tintlockEnabled, true);
    QCOMPARE(c.alpha, 0xFFFFFFFFu);
}

} // namespace

class TestVtColor : public QObject
{
    Q_OBJECT

private slots:
    void defaultColourIsInvalidAndEqualsNothing();
    void rgb16ConstructorChecksRange();
    void scalesEightBitSixteenBitAndFractionWords();
    void globalColoursMatchToolkit();
    void invalidQColorGivesOpaqueBlack();
    void rejectsUnknownGlobalColours();
    void storesHsvHue_data();
    void storesHsvHue();
    void convertsRgbToHsv();
    void roundsAndTruncatesHueDegrees_data();
    void roundsAndTruncatesHueDegrees();
    void convertsHsvToRgbBySextant_data();
    void convertsHsvToRgbBySextant();
    void hueMatchesToolkitForEightBitColours();
    void singleRgbSetterConvertsOtherForms();
    void singleRgbSetterOnInvalidGivesOpaqueRgb();
    void singleComponentSettersInvalidateSilently();
    void setsNChannel16AndKeepsDisplay();
    void nChannelAlphaOutOfRangeKeepsData();
    void nChannelMakerStartsDisplayAtZero();
    void clampsFractionalNChannelValues();
    void rejectsBadNChannelVectors();
    void getNChannelOnOtherFormsClearsVector();
    void testsBlack_data();
    void testsBlack();
    void comparesWithoutConverting();
    void equalNChannelColoursIgnoreWordsBeyondCount();
    void warnsExactlyOnceOnRejectedArguments();
};

void TestVtColor::defaultColourIsInvalidAndEqualsNothing()
{
    // The default colour reads as zero red and as opaque black through rgb(). It compares unequal
    // even to itself.
    const VtColor c;
    expectInvalidState(c);
    QCOMPARE(c.red8(), 0);
    QCOMPARE(c.rgb(), 0xFF000000u);
    QVERIFY(!(c == VtColor()));
    QVERIFY(!(c == c));

    {
        // qHash of an Invalid colour is 0. It emits a debug line only after DebugLines switches
        // the "colour" category on.
        MessageLog quiet;
        QCOMPARE(qHash(c), 0u);
        QCOMPARE(quiet.messages, QStringList());  // a debug line: off unless switched on
    }
    DebugLines on(QStringLiteral("colour"));
    MessageLog log;
    QCOMPARE(qHash(c), 0u);
    QCOMPARE(log.debugs, QStringList {"Hit Invalid case in VtColor:qHash"});
    QCOMPARE(log.debugCategories, QStringList {"colour"});
}

void TestVtColor::rgb16ConstructorChecksRange()
{
    MessageLog log;
    // 16-bit components widen by repetition: 65535 becomes 0xFFFFFFFF. This constructor leaves
    // tintlock off.
    const VtColor red(65535, 0, 0, 65535);
    QCOMPARE(red.spec, VtColor::Rgb);
    QCOMPARE(red.ct.rgb.red, 0xFFFFFFFFu);
    QCOMPARE(red.ct.rgb.green, 0u);
    QCOMPARE(red.alpha, 0xFFFFFFFFu);
    QCOMPARE(red.tintlockEnabled, false);
    QVERIFY(log.warnings.isEmpty());

    // 65536 is one past the 16-bit range: the colour resets and exactly one warning is logged.
    const VtColor bad(65536, 0, 0, 0);
    expectInvalidState(bad);
    QCOMPARE(log.warnings, QStringList {"VtColor::setRgb16: RGB parameters out of range"});
}

void TestVtColor::scalesEightBitSixteenBitAndFractionWords()
{
    VtColor c;
    // 8-bit values repeat into all four bytes: 128 (0x80) becomes 0x80808080. Reading 16 bits
    // takes the top half, 0x8080 = 32896.
    c.setRgb8(255, 128, 0, 255, CU::TintlockProfileID(9));
    QCOMPARE(c.ct.rgb.red, 0xFFFFFFFFu);
    QCOMPARE(c.ct.rgb.green, 0x80808080u);
    QCOMPARE(c.red16(), 65535u);
    QCOMPARE(c.green16(), 32896u);
    QCOMPARE(c.tintlockProfile, CU::TintlockProfileID(9));

    // 0.5 becomes 0x80000000 = 2147483648, whose top byte 0x80 gives red8 = 128.
    c.setRgbF(0.5, 0.0, 1.0, 1.0, CU::ProfileGenericRgb);
    QCOMPARE(c.ct.rgb.red, 2147483648u);
    QCOMPARE(c.red8(), 128);
    QCOMPARE(c.blueF(), 1.0);

    // 0x1234 becomes 0x12341234; red8 takes the top byte, 0x12.
    c.setRgb16(0x1234, 0, 0, 65535, CU::ProfileGenericRgb);
    QCOMPARE(c.ct.rgb.red, 0x12341234u);
    QCOMPARE(c.red8(), 0x12);
}

void TestVtColor::globalColoursMatchToolkit()
{
    // Enumerator values 0 to 19 must give Rgb colours with tintlock off that match QColor's rgba.
    for (int i = 0; i < 20; ++i) {
        const auto global = Qt::GlobalColor(i);
        const VtColor c(global);
        QCOMPARE(c.spec, VtColor::Rgb);
        QCOMPARE(c.rgba(), QColor(global).rgba());
        QCOMPARE(c.tintlockEnabled, false);
    }
}

void TestVtColor::invalidQColorGivesOpaqueBlack()
{
    // An invalid QColor gives opaque black Rgb, not an Invalid colour.
    const VtColor c {QColor()};
    QCOMPARE(c.spec, VtColor::Rgb);
    QCOMPARE(c.rgba(), 0xFF000000u);
    QCOMPARE(c.tintlockEnabled, false);
}

void TestVtColor::rejectsUnknownGlobalColours()
{
    // 20 is just past the values used above; -1 and 1000 lie further out. Each gives the reset
    // state.
    for (int value : {20, -1, 1000}) {
        const VtColor c(rawGlobalColor(value));
        expectInvalidState(c);
    }
}

// Selects which hue entry point a storesHsvHue row drives.
enum HsvOperation { SetHsv8, SetHsv16, SetHsvF, FromHsv8, FromHsv16, FromHsvF };

void TestVtColor::storesHsvHue_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<double>("hue");
    QTest::addColumn<int>("storedHue");
    QTest::addColumn<QString>("warning");

    const QString none;
    // Hue is stored in hundredths of a degree, and setHsv16 wraps: 725 gives 5 degrees, stored as
    // 500, and 360 gives 0. -1 is kept as -1 and -2 is refused.
    QTest::newRow("setHsv16 360") << int(SetHsv16) << 360.0 << 0 << none;
    QTest::newRow("setHsv16 725") << int(SetHsv16) << 725.0 << 500 << none;
    QTest::newRow("setHsv16 -1") << int(SetHsv16) << -1.0 << -1 << none;
    QTest::newRow("setHsv16 -2") << int(SetHsv16) << -2.0 << 0 << "VtColor::setHsv16: HSV parameters out of range";
    // The entry points differ: setHsv8 refuses -1 while fromHsv8 keeps it, and fromHsv8 refuses
    // 360 while setHsv8 stores 0.
    QTest::newRow("setHsv8 -1") << int(SetHsv8) << -1.0 << 0 << "VtColor::setHsv8: HSV parameters out of range";
    QTest::newRow("setHsv8 360") << int(SetHsv8) << 360.0 << 0 << none;
    QTest::newRow("setHsv8 359") << int(SetHsv8) << 359.0 << 35900 << none;
    QTest::newRow("fromHsv8 -1") << int(FromHsv8) << -1.0 << -1 << none;
    QTest::newRow("fromHsv8 360") << int(FromHsv8) << 360.0 << 0 << "VtColor::fromHsv: HSV parameters out of range";
    QTest::newRow("fromHsv16 359") << int(FromHsv16) << 359.0 << 35900 << none;
    QTest::newRow("setHsvF -1") << int(SetHsvF) << -1.0 << -1 << none;
    // Fractional hue is a turn: 0.5 gives 18000, and 1 gives 36000 without wrapping. -1 is kept
    // and -0.5 is refused.
    QTest::newRow("setHsvF 0.5") << int(SetHsvF) << 0.5 << 18000 << none;
    QTest::newRow("fromHsvF 1") << int(FromHsvF) << 1.0 << 36000 << none;
    QTest::newRow("fromHsvF -0.5") << int(FromHsvF) << -0.5 << 0 << "VtColor::fromHsvF: HSV parameters out of range";
}

void TestVtColor::storesHsvHue()
{
    QFETCH(int, operation);
    QFETCH(double, hue);
    QFETCH(int, storedHue);
    QFETCH(QString, warning);

    MessageLog log;
    // Starting from a valid Rgb colour makes a rejection show up as a full reset.
    VtColor c = VtColor::fromRgb8(1, 2, 3, 255, CU::ProfileGenericRgb);
    // The integer entry points get the row's hue truncated to an int.
    const int h = int(hue);
    switch (operation) {
    case SetHsv8: c.setHsv8(h, 255, 255, 255, CU::ProfileGenericRgb); break;
    case SetHsv16: c.setHsv16(h, 65535, 65535, 65535, CU::ProfileGenericRgb); break;
    case SetHsvF: c.setHsvF(hue, 0.0, 0.5, 0.5, CU::ProfileGenericRgb); break;
    case FromHsv8: c = VtColor::fromHsv8(h, 0, 255, 255, CU::ProfileGenericRgb); break;
    case FromHsv16: c = VtColor::fromHsv16(h, 0, 65535, 65535, CU::ProfileGenericRgb); break;
    case FromHsvF: c = VtColor::fromHsvF(hue, 0.0, 1.0, 1.0, CU::ProfileGenericRgb); break;
    }
    if (warning.isEmpty()) {
        QVERIFY(log.warnings.isEmpty());
        QCOMPARE(c.spec, VtColor::Hsv);
        QCOMPARE(c.ct.hsv.hue, storedHue);
    } else {
        QCOMPARE(log.warnings, QStringList {warning});
        expectInvalidState(c);
    }
}

void TestVtColor::convertsRgbToHsv()
{
    // Pure red gives hue 0 with full saturation and value words and keeps its profile.
    const VtColor red = VtColor::fromRgb8(255, 0, 0, 255, CU::TintlockProfileID(4)).toHsv16();
    QCOMPARE(red.spec, VtColor::Hsv);
    QCOMPARE(red.ct.hsv.hue, 0);
    QCOMPARE(red.ct.hsv.saturation, 0xFFFFFFFFu);
    QCOMPARE(red.ct.hsv.value, 0xFFFFFFFFu);
    QCOMPARE(red.tintlockProfile, CU::TintlockProfileID(4));

    // A grey has no hue: it stores -1 with saturation 0, and value 90 repeated into four bytes.
    const VtColor grey = VtColor::fromRgb8(90, 90, 90, 255, CU::ProfileGenericRgb).toHsv16();
    QCOMPARE(grey.ct.hsv.hue, -1);
    QCOMPARE(grey.ct.hsv.saturation, 0u);
    QCOMPARE(grey.ct.hsv.value, 90u * 0x01010101u);
}

void TestVtColor::roundsAndTruncatesHueDegrees_data()
{
    QTest::addColumn<int>("storedHue");
    QTest::addColumn<int>("hue8");
    QTest::addColumn<int>("truncated");
    // hue8 and hue16 round hundredths to whole degrees and cap at 359: 12350 gives 124 and 36000
    // gives 359. getHsv16 truncates without a cap: 12350 gives 123 and 36000 gives 360. -1 passes
    // through all three.
    QTest::newRow("35999") << 35999 << 359 << 359;
    QTest::newRow("36000") << 36000 << 359 << 360;
    QTest::newRow("12350") << 12350 << 124 << 123;
    QTest::newRow("12349") << 12349 << 123 << 123;
    QTest::newRow("achromatic") << -1 << -1 << -1;
}

void TestVtColor::roundsAndTruncatesHueDegrees()
{
    QFETCH(int, storedHue);
    QFETCH(int, hue8);
    QFETCH(int, truncated);
    VtColor c = VtColor::fromHsv16(0, 65535, 65535, 65535, CU::ProfileGenericRgb);
    // Writing the word directly reaches values, such as 36000, that the setters may never store.
    c.ct.hsv.hue = storedHue;
    QCOMPARE(c.hue8(), hue8);
    QCOMPARE(c.hue16(), hue8);
    int h = 0;
    unsigned s = 0, v = 0;
    c.getHsv16(&h, &s, &v);
    QCOMPARE(h, truncated);
}

void TestVtColor::convertsHsvToRgbBySextant_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<uint>("rgb");
    // Hues in hundredths at each sextant start. 36000 wraps to red, and saturation 0 gives white
    // whatever the hue.
    QTest::newRow("0 red") << 0 << 1.0 << 0xFF0000u;
    QTest::newRow("60 yellow") << 6000 << 1.0 << 0xFFFF00u;
    QTest::newRow("120 green") << 12000 << 1.0 << 0x00FF00u;
    QTest::newRow("180 cyan") << 18000 << 1.0 << 0x00FFFFu;
    QTest::newRow("240 blue") << 24000 << 1.0 << 0x0000FFu;
    QTest::newRow("300 magenta") << 30000 << 1.0 << 0xFF00FFu;
    QTest::newRow("36000 as 0") << 36000 << 1.0 << 0xFF0000u;
    QTest::newRow("grey") << 12000 << 0.0 << 0xFFFFFFu;
    // Hue -1 with a saturation is drawn as sextant 0: (v, p, p); a stored
    // saturation of 0x80000000 is a hair above one half.
    QTest::newRow("achromatic hue, saturated") << -1 << 0.5 << 0xFF7F7Fu;
}

void TestVtColor::convertsHsvToRgbBySextant()
{
    QFETCH(int, hue);
    QFETCH(double, saturation);
    QFETCH(uint, rgb);
    // Alpha 0.5 shows that alpha is copied. Tintlock is cleared so that the converted colour's
    // flag must come from toRgb16's argument.
    VtColor c = VtColor::fromHsvF(0.0, saturation, 1.0, 0.5, CU::TintlockProfileID(3));
    c.ct.hsv.hue = hue;
    c.tintlockEnabled = false;
    const VtColor converted = c.toRgb16(true);
    QCOMPARE(converted.spec, VtColor::Rgb);
    QCOMPARE(converted.rgb() & 0xFFFFFFu, rgb);
    QCOMPARE(converted.alpha, c.alpha);
    QCOMPARE(converted.tintlockProfile, CU::TintlockProfileID(3));
    QCOMPARE(converted.tintlockEnabled, true);
    // rgb() on the Hsv colour gives the same colour without an explicit conversion.
    QCOMPARE(c.rgb() & 0xFFFFFFu, rgb);
}

void TestVtColor::hueMatchesToolkitForEightBitColours()
{
    // Eleven levels, including both ends and the 127 to 129 boundary, give 1331 colours. Each
    // one's hueF must equal QColor's exactly, not merely approximately.
    const QList<int> levels {0, 1, 17, 64, 100, 127, 128, 129, 200, 254, 255};
    for (int r : levels) {
        for (int g : levels) {
            for (int b : levels) {
                const double ours = VtColor::fromRgb8(r, g, b, 255, CU::ProfileGenericRgb).hueF();
                const double theirs = QColor::fromRgb(r, g, b).hsvHueF();
                if (ours != theirs)
                    QFAIL(qPrintable(QStringLiteral("rgb %1 %2 %3: %4 vs %5").arg(r).arg(g).arg(b).arg(ours).arg(theirs)));
            }
        }
    }
}

void TestVtColor::singleRgbSetterConvertsOtherForms()
{
    // setRed8 turns an xyY colour into Rgb and resets the configuration to RGB, keeping the
    // profile and tintlock flag. Alpha 0x12345678 keeps only its top byte: 0x12121212.
    VtColor c = yxyColour(CU::TintlockProfileID(7), false, 0x12345678u);
    c.channelConfiguration = CU::ConfigRGBW;
    c.setRed8(10);
    QCOMPARE(c.spec, VtColor::Rgb);
    QCOMPARE(c.channelConfiguration, CU::ConfigRGB);
    QCOMPARE(c.tintlockProfile, CU::TintlockProfileID(7));
    QCOMPARE(c.tintlockEnabled, false);
    QCOMPARE(c.alpha, 0x12121212u);
    QCOMPARE(c.ct.rgb.red, 10u * 0x01010101u);

    // setBlue16 on an Hsv green converts it to Rgb. Alpha keeps its top 16 bits repeated:
    // 0x12341234.
    VtColor hsv = VtColor::fromHsv8(120, 255, 255, 255, CU::ProfileGenericRgb);
    hsv.alpha = 0x12345678u;
    hsv.setBlue16(0x4000);
    QCOMPARE(hsv.spec, VtColor::Rgb);
    QCOMPARE(hsv.ct.rgb.green, 0xFFFFFFFFu);
    QCOMPARE(hsv.ct.rgb.blue, 0x40004000u);
    QCOMPARE(hsv.alpha, 0x12341234u);
}

void TestVtColor::singleRgbSetterOnInvalidGivesOpaqueRgb()
{
    // A single setter on an Invalid colour starts from opaque black: green 200 is 0xC8.
    VtColor c;
    c.setGreen8(200);
    QCOMPARE(c.spec, VtColor::Rgb);
    QCOMPARE(c.rgba(), 0xFF00C800u);
}

void TestVtColor::singleComponentSettersInvalidateSilently()
{
    // Each call passes one out-of-range or NaN argument to a component setter or to setYxyF or
    // setYxy8.
    const QList<std::function<void(VtColor&)>> setters {
        [](VtColor& c) { c.setY(1.5); },
        [](VtColor& c) { c.setx(-0.1); },
        [](VtColor& c) { c.sety(NaN); },
        [](VtColor& c) { c.setRed8(256); },
        [](VtColor& c) { c.setGreen8(-1); },
        [](VtColor& c) { c.setBlue16(65536); },
        [](VtColor& c) { c.setRedF(NaN); },
        [](VtColor& c) { c.setGreenF(1.01); },
        [](VtColor& c) { c.setAlpha16(70000); },
        [](VtColor& c) { c.setAlphaF(NaN); },
        [](VtColor& c) { c.setYxyF(0.5, 0.3, 0.3, NaN, CU::ProfileGenericRgb); },
        [](VtColor& c) { c.setYxy8(0.5, 0.3, 0.3, 256, CU::ProfileGenericRgb); },
    };
    MessageLog log;
    for (int i = 0; i < setters.size(); ++i) {
        // A fresh colour with a non-default profile and tintlock off lets expectInvalidState prove
        // the reset is full.
        VtColor c = VtColor::fromRgb8(10, 20, 30, 255, CU::TintlockProfileID(2));
        c.tintlockEnabled = false;
        setters[i](c);
        QVERIFY2(c.spec == VtColor::Invalid, qPrintable(QString::number(i)));
        expectInvalidState(c);
    }
    // Unlike the whole-colour setters in warnsExactlyOnceOnRejectedArguments, these reject without
    // a warning.
    QVERIFY(log.warnings.isEmpty());
}

void TestVtColor::setsNChannel16AndKeepsDisplay()
{
    // The first value is alpha and the rest are channels: {65535, 100, 200} gives two channels.
    // 100 widens to 100 × 65537 = 0x00640064.
    VtColor c = VtColor::fromNChannel16({65535, 1, 2, 3, 4, 5}, CU::ConfigRGBAW, CU::ProfileGenericRgb, true);
    // Setting the display slot directly shows that setNChannel16 on an NChannel colour keeps it.
    c.ct.nch.nChannelDisplay = 1;
    c.setNChannel16({65535, 100, 200}, CU::ConfigTallo2, CU::TintlockProfileID(12), false);
    QCOMPARE(c.spec, VtColor::NChannel);
    QCOMPARE(c.ct.nch.count, 2u);
    QCOMPARE(c.ct.nch.channels[0], 100u * 65537u);
    QCOMPARE(c.ct.nch.channels[1], 200u * 65537u);
    // Slots past the new count are cleared.
    for (int i = 2; i < VtColor::MaxChannels; ++i)
        QCOMPARE(c.ct.nch.channels[i], 0u);
    QCOMPARE(c.ct.nch.nChannelDisplay, 1u);
    QCOMPARE(c.channelConfiguration, CU::ConfigTallo2);
    QCOMPARE(c.tintlockProfile, CU::TintlockProfileID(12));
    QCOMPARE(c.tintlockEnabled, false);

    QVector<unsigned> values;
    CU::ChannelConfiguration configuration = CU::ConfigRGB;
    // The read-back vector starts with alpha, in 16 bits, and the configuration comes back through
    // the second pointer.
    c.getNChannel16(&values, &configuration);
    QCOMPARE(values, (QVector<unsigned> {65535, 100, 200}));
    QCOMPARE(configuration, CU::ConfigTallo2);
}

void TestVtColor::nChannelAlphaOutOfRangeKeepsData()
{
    MessageLog log;
    VtColor c;
    // An alpha of 70000 marks the colour Invalid but still stores the channels, configuration,
    // profile and flag, with no warning: this is not the full reset.
    c.setNChannel16({70000, 100, 200, 300}, CU::ConfigTallo3, CU::TintlockProfileID(20), false);
    QCOMPARE(c.spec, VtColor::Invalid);
    QCOMPARE(c.ct.nch.count, 3u);
    QCOMPARE(c.ct.nch.channels[2], 300u * 65537u);
    QCOMPARE(c.channelConfiguration, CU::ConfigTallo3);
    QCOMPARE(c.tintlockProfile, CU::TintlockProfileID(20));
    QCOMPARE(c.tintlockEnabled, false);

    VtColor f;
    // A NaN alpha does the same in the fractional form, and 0.5 still stores 0x80000000.
    f.setNChannelF({NaN, 0.5}, CU::ConfigSingleChannel, CU::TintlockProfileID(1), false);
    QCOMPARE(f.spec, VtColor::Invalid);
    QCOMPARE(f.ct.nch.count, 1u);
    QCOMPARE(f.ct.nch.channels[0], 0x80000000u);
    QVERIFY(log.warnings.isEmpty());
}

void TestVtColor::nChannelMakerStartsDisplayAtZero()
{
    // The first 255 is alpha, so channels[1] holds 128, widened to 0x80808080.
    const VtColor c = VtColor::fromNChannel8({255, 255, 128, 0}, CU::ConfigRGB, CU::TintlockProfileID(6), false);
    QCOMPARE(c.spec, VtColor::NChannel);
    QCOMPARE(c.ct.nch.nChannelDisplay, 0u);
    QCOMPARE(c.tintlockEnabled, false);
    QCOMPARE(c.ct.nch.channels[1], 0x80808080u);

    // The display slot of a previous Rgb colour is not a display value.
    VtColor fromRgb = VtColor::fromRgb8(1, 2, 3, 255, CU::ProfileGenericRgb);
    fromRgb.setNChannel8({255, 1}, CU::ConfigSingleChannel, CU::ProfileGenericRgb, true);
    QCOMPARE(fromRgb.ct.nch.nChannelDisplay, 0u);
}

void TestVtColor::clampsFractionalNChannelValues()
{
    // Alpha is 1.0. The channels clamp: -0.5 gives 0, 1.5 gives 0xFFFFFFFF, NaN gives 0 and 0.5
    // gives 0x80000000. A NaN here does not invalidate the colour as a NaN alpha does.
    const VtColor c = VtColor::fromNChannelF({1.0, -0.5, 1.5, NaN, 0.5}, CU::ConfigRGBW, CU::ProfileGenericRgb, true);
    QCOMPARE(c.spec, VtColor::NChannel);
    QCOMPARE(c.ct.nch.channels[0], 0u);
    QCOMPARE(c.ct.nch.channels[1], 0xFFFFFFFFu);
    QCOMPARE(c.ct.nch.channels[2], 0u);
    QCOMPARE(c.ct.nch.channels[3], 0x80000000u);
}

void TestVtColor::rejectsBadNChannelVectors()
{
    // An empty vector has no alpha and is refused. Ten values are refused and leave count 0, while
    // nine (alpha plus eight channels) are accepted.
    const VtColor empty8 = VtColor::fromNChannel8({}, CU::ConfigRGB, CU::TintlockProfileID(3), false);
    expectInvalidState(empty8);
    const VtColor long16 = VtColor::fromNChannel16(QVector<unsigned>(10, 1000u), CU::ConfigRGB,
                                                   CU::TintlockProfileID(3), false);
    expectInvalidState(long16);
    QCOMPARE(long16.ct.nch.count, 0u);
    const VtColor emptyF = VtColor::fromNChannelF({}, CU::ConfigRGB, CU::TintlockProfileID(3), false);
    expectInvalidState(emptyF);

    const VtColor nine = VtColor::fromNChannel16(QVector<unsigned>(9, 1000u), CU::ConfigRGB,
                                                 CU::ProfileGenericRgb, true);
    QCOMPARE(nine.spec, VtColor::NChannel);
    QCOMPARE(nine.ct.nch.count, 8u);
}

void TestVtColor::getNChannelOnOtherFormsClearsVector()
{
    const VtColor rgb = VtColor::fromRgb8(1, 2, 3, 255, CU::ProfileGenericRgb);
    // On a non-NChannel colour the vector is emptied and the configuration is left as it was.
    QVector<int> values8 {1, 2, 3};
    CU::ChannelConfiguration configuration = CU::ConfigTallo4;
    rgb.getNChannel8(&values8, &configuration);
    QVERIFY(values8.isEmpty());
    QCOMPARE(configuration, CU::ConfigTallo4);
    QVector<unsigned> values16 {1};
    rgb.getNChannel16(&values16);
    QVERIFY(values16.isEmpty());
    // Null output pointers are passed too, and the calls must return normally.
    rgb.getNChannel8(nullptr);
    rgb.getNChannel16(nullptr, &configuration);
}

void TestVtColor::testsBlack_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<bool>("black");
    // isBlack ignores alpha.
    QTest::newRow("opaque rgb black") << VtColor::fromRgb8(0, 0, 0, 255, CU::ProfileGenericRgb) << true;
    QTest::newRow("transparent rgb black") << VtColor::fromRgb8(0, 0, 0, 0, CU::ProfileGenericRgb) << true;
    QTest::newRow("rgb blue") << VtColor::fromRgb8(0, 0, 1, 255, CU::ProfileGenericRgb) << false;
    QTest::newRow("hsv value 0") << VtColor::fromHsv8(120, 255, 0, 255, CU::ProfileGenericRgb) << true;
    QTest::newRow("yxy Y 0") << VtColor::fromxyY(0.3, 0.3, 0.0, CU::ProfileGenericRgb) << true;
    QTest::newRow("yxy Y 0.1") << VtColor::fromxyY(0.3, 0.3, 0.1, CU::ProfileGenericRgb) << false;
    // Only alpha is given, so there are zero channels, which count as black.
    QTest::newRow("nchannel count 0") << VtColor::fromNChannel16({65535}, CU::ConfigRGB, CU::ProfileGenericRgb, true) << true;
    QTest::newRow("nchannel lit") << VtColor::fromNChannel16({65535, 0, 1}, CU::ConfigTallo2, CU::ProfileGenericRgb, true) << false;
    // Invalid is never black. allNChannelsBlack agrees with isBlack only for NChannel colours.
    QTest::newRow("invalid") << VtColor() << false;
}

void TestVtColor::testsBlack()
{
    QFETCH(VtColor, colour);
    QFETCH(bool, black);
    QCOMPARE(colour.isBlack(), black);
    QCOMPARE(colour.allNChannelsBlack(), black && colour.spec == VtColor::NChannel);
}

void TestVtColor::comparesWithoutConverting()
{
    // Equality compares the stored form and the tintlock flag without converting.
    const VtColor a = VtColor::fromRgb8(10, 20, 30, 255, CU::ProfileGenericRgb);
    VtColor b = a;
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    b.tintlockEnabled = false;
    QVERIFY(a != b);

    const VtColor red = VtColor::fromRgb8(255, 0, 0, 255, CU::ProfileGenericRgb);
    const VtColor hsvRed = VtColor::fromHsv8(0, 255, 255, 255, CU::ProfileGenericRgb);
    QCOMPARE(hsvRed.rgba(), red.rgba());
    // Hsv red has Rgb red's rgba yet compares unequal, while toHsv16 on an Hsv colour gives an
    // equal one.
    QVERIFY(red != hsvRed);
    QVERIFY(hsvRed == hsvRed.toHsv16());

    const VtColor yxy = VtColor::fromxyY(0.3, 0.4, 0.5, CU::ProfileGenericRgb);
    QVERIFY(yxy == VtColor::fromxyY(0.3, 0.4, 0.5, CU::ProfileGenericRgb));
    QVERIFY(yxy != VtColor::fromxyY(0.3, 0.4, 0.25, CU::ProfileGenericRgb));
}

void TestVtColor::equalNChannelColoursIgnoreWordsBeyondCount()
{
    // count + 1 values give alpha 300 and count channels; count 0 leaves only alpha.
    for (int count : {0, 2, 7}) {
        QVector<unsigned> values(count + 1, 300u);
        VtColor a = VtColor::fromNChannel16(values, CU::ConfigRGB, CU::ProfileGenericRgb, true);
        VtColor b = a;
        // Filling the unused slots with junk must change neither == nor qHash.
        for (int i = count; i < VtColor::MaxChannels; ++i)
            b.ct.nch.channels[i] = 0xABCDEF01u + i;
        QVERIFY2(a == b, qPrintable(QString::number(count)));
        QCOMPARE(qHash(a), qHash(b));
        if (count > 0) {
            // Changing the last counted channel does break equality.
            b.ct.nch.channels[count - 1] += 1;
            QVERIFY(a != b);
        }
    }
}

void TestVtColor::warnsExactlyOnceOnRejectedArguments()
{
    // A const local of enum type can be named in the capture-less lambdas below, since reading it
    // needs no capture.
    const auto ProfileGenericRgb = CU::ProfileGenericRgb;
    struct Row
    {
        QString warning;
        std::function<VtColor()> make;
    };
    // Wraps a mutation in a maker that starts from a valid Rgb colour with a non-default profile.
    const auto set = [](std::function<void(VtColor&)> f) {
        return [f] {
            VtColor c = VtColor::fromRgb8(1, 2, 3, 4, CU::TintlockProfileID(5));
            f(c);
            return c;
        };
    };
    // Each rejected call logs one warning carrying its function name. Some makers report a shared
    // name: fromRgb8 logs "fromRgb", and fromHsv8 and fromHsv16 both log "fromHsv".
    const QList<Row> rows {
        {"VtColor::setRgb8: RGB parameters out of range", set([](VtColor& c) { c.setRgb8(0, 256, 0, 255, ProfileGenericRgb); })},
        {"VtColor::setRgb16: RGB parameters out of range", set([](VtColor& c) { c.setRgb16(0, 0, 0, 65536, ProfileGenericRgb); })},
        {"VtColor::setRgb16: RGB parameters out of range", set([](VtColor& c) { const unsigned rgb[] {0, 70000, 0}; c.setRgb16(rgb, ProfileGenericRgb); })},
        {"VtColor::setRgbF: RGB parameters out of range", set([](VtColor& c) { c.setRgbF(NaN, 0, 0, 1, ProfileGenericRgb); })},
        {"VtColor::setHsv8: HSV parameters out of range", set([](VtColor& c) { c.setHsv8(0, 0, 0, 256, ProfileGenericRgb); })},
        {"VtColor::setHsv16: HSV parameters out of range", set([](VtColor& c) { c.setHsv16(65536, 0, 0, 0, ProfileGenericRgb); })},
        {"VtColor::setHsvF: HSV parameters out of range", set([](VtColor& c) { c.setHsvF(0.5, NaN, 0, 1, ProfileGenericRgb); })},
        {"VtColor::setAlpha8: alpha parameter out of range", set([](VtColor& c) { c.setAlpha8(256); })},
        {"VtColor::fromRgb: RGB parameters out of range", [] { return VtColor::fromRgb8(-1, 0, 0, 255, ProfileGenericRgb); }},
        {"VtColor::fromRgb16: RGB parameters out of range", [] { return VtColor::fromRgb16(0, 0, 65536, 0, ProfileGenericRgb); }},
        {"VtColor::fromRgbF: RGB parameters out of range", [] { return VtColor::fromRgbF(0, 0, 0, 1.5, ProfileGenericRgb); }},
        {"VtColor::fromHsv: HSV parameters out of range", [] { return VtColor::fromHsv8(10, 300, 0, 0, ProfileGenericRgb); }},
        {"VtColor::fromHsv: HSV parameters out of range", [] { return VtColor::fromHsv16(400, 0, 0, 0, ProfileGenericRgb); }},
        {"VtColor::fromHsvF: HSV parameters out of range", [] { return VtColor::fromHsvF(NaN, 0, 0, 1, ProfileGenericRgb); }},
        {"VtColor::fromxyY: xyY parameters out of range", [] { return VtColor::fromxyY(0.3, NaN, 1, ProfileGenericRgb); }},
        {"VtColor::fromxyY: xyY parameters out of range", [] { return VtColor::fromxyY(0.3, 0.3, 1.5, ProfileGenericRgb); }},
    };
    for (const Row& row : rows) {
        // A new log for each row keeps the count to that row's call.
        MessageLog log;
        const VtColor c = row.make();
        QCOMPARE(log.warnings, QStringList {row.warning});
        expectInvalidState(c);
    }
}

QTEST_GUILESS_MAIN(TestVtColor)
#include "tst_vtcolor.moc"
