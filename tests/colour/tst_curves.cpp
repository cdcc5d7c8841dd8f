/*
 * Exercises the response curves that turn channel levels into output values. It covers the inverse
 * solvers that map a 16-bit level back to an 8-bit or 16-bit index, the square-law and tungsten
 * dim ratios, and the per-curve lookup tables reached through the CurveFactory singleton. It also
 * checks the ColorUtils::applyCurve and applyCurve16 writers that put fractions of 0..1 into byte
 * or word buffers. The helpers in the anonymous namespace wrap factory lookups and pre-fill every
 * output with a sentinel, so a check can tell a written value from an untouched one. Data-driven
 * slots pair an X_data method that adds rows with an X body that fetches and compares them, while
 * the other slots sweep whole input ranges.
 */
#include "colorutils.h"
#include "curve.h"
#include "curvefactory.h"

#include <QSet>
#include <QtTest>

#include <cmath>
#include <limits>

using CU = ColorUtils;

namespace {

// Asks the singleton on each call; namesCurveTypes shows that types outside 0..2, such as 7 and
// -1, return the same object as type 0.
Curve* curve(int type)
{
    return CurveFactory::Instance()->getCurve(type);
}

// Reads the curve's 16-bit table at one level. The output starts as a sentinel, so a lookup that
// leaves it unwritten shows up as a wrong value rather than as a plausible zero.
unsigned short lookup16(int type, int level)
{
    unsigned short value = 0xdead;
    curve(type)->applyCurve(level, &value);
    return value;
}

// Reads the 8-bit table. With forward set, a level maps to an output byte; with forward false, the
// reverse table maps an output byte back to a level. The sentinel start works as in lookup16.
int lookup8(int type, int level, bool forward)
{
    unsigned char value = 0xaa;
    curve(type)->applyCurve(level, &value, forward);
    return value;
}

// The point table: entry i * 256 of the 16-bit table is point i.
unsigned short point(int type, int i)
{
    // With i in 0..255 this reads levels 0, 256, ... 65280, so the last point is taken at 65280,
    // not at 65535.
    return lookup16(type, i * 256);
}

// Runs ColorUtils::applyCurve into a buffer of two bytes per fraction plus four spare bytes, all
// pre-set to 0x5a. For 3 fractions that is 10 bytes, so both writes past the channels and skipped
// writes can be seen in a whole-buffer compare.
QByteArray bytes(const QVector<double>& fractions, int bytesPerChannel, int curveType, int mode,
                 bool forward = true)
{
    QByteArray out(fractions.size() * 2 + 4, char(0x5a));
    CU::applyCurve(fractions.size(), bytesPerChannel, fractions.constData(),
                   reinterpret_cast<unsigned char*>(out.data()), curveType, mode, forward);
    return out;
}

// Six decimals lets dim ratios be compared as text, such as 0.266498, instead of by exact
// floating-point equality.
QString six(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

// Each private slot is one Qt Test case; a slot named X_data supplies the rows that X is run once
// for.
class TestCurves : public QObject
{
    Q_OBJECT

private slots:
    void invertsNormalCurve_data();
    void invertsNormalCurve();
    void invertsTungstenCurve_data();
    void invertsTungstenCurve();
    void computesDimRatios_data();
    void computesDimRatios();
    void tungstenDimRatioIsZeroBelowThreshold();
    void inverseFunctionsMapEveryPointToItsIndex();
    void buildsNormalTables();
    void buildsTungstenTables();
    void reverseLookupIsAlwaysDefined_data();
    void reverseLookupIsAlwaysDefined();
    void linearCurvePassesLevelsThrough();
    void inverseModeLinearOneByte();
    void writesMostSignificantByteFirst_data();
    void writesMostSignificantByteFirst();
    void namesCurveTypes();
    void defaultCurveOfProfiles_data();
    void defaultCurveOfProfiles();
    void unknownCurveTypesActLinear_data();
    void unknownCurveTypesActLinear();
    void clampsFractions_data();
    void clampsFractions();
    void bytesPerChannelOutsideOneAndTwo_data();
    void bytesPerChannelOutsideOneAndTwo();
    void appliesCurve16();
    void familyMembers();
};

// A res16 of -1 marks rows where only the 8-bit solver is pinned and the 16-bit result is left
// unchecked.
void TestCurves::invertsNormalCurve_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("res8");
    QTest::addColumn<int>("res16");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("1") << 1 << 0 << 16;
    QTest::newRow("100") << 100 << 5 << -1;
    QTest::newRow("32768") << 32768 << 178 << 45697;
    QTest::newRow("65520") << 65520 << 255 << -1;
    QTest::newRow("65535") << 65535 << 255 << 65535;
}

void TestCurves::invertsNormalCurve()
{
    QFETCH(int, v);
    QFETCH(int, res8);
    QFETCH(int, res16);
    QCOMPARE(int(CU::pwm16ToMNormDNormRes8(v)), res8);
    if (res16 >= 0)
        QCOMPARE(int(CU::pwm16ToMNormDNormRes16(v)), res16);
}

// Levels 0 and 4 map to themselves in both widths, but 5 jumps to 1311 in 16 bits. Levels 321 and
// 322 pin 16-bit results of 10307 then 10251, while the 8-bit result stays 40 for both.
void TestCurves::invertsTungstenCurve_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("res8");
    QTest::addColumn<int>("res16");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("4") << 4 << 4 << 4;
    QTest::newRow("5") << 5 << 5 << 1311;
    QTest::newRow("321") << 321 << 40 << 10307;
    QTest::newRow("322") << 322 << 40 << 10251;
    QTest::newRow("32768") << 32768 << 189 << 48706;
    QTest::newRow("65535") << 65535 << 255 << 65535;
}

void TestCurves::invertsTungstenCurve()
{
    QFETCH(int, v);
    QFETCH(int, res8);
    QFETCH(int, res16);
    QCOMPARE(int(CU::pwm16ToMNormDTungstenRes8(v)), res8);
    QCOMPARE(int(CU::pwm16ToMNormDTungstenRes16(v)), res16);
}

// An empty squareLaw string skips the square-law check for that row, so at level 10000 only the
// tungsten ratio is pinned, and it is still zero.
void TestCurves::computesDimRatios_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("squareLaw");
    QTest::addColumn<QString>("tungsten");
    QTest::newRow("0") << 0 << "0.000000" << "0.000000";
    QTest::newRow("10000") << 10000 << QString() << "0.000000";
    QTest::newRow("32768") << 32768 << "0.266498" << "0.184682";
    QTest::newRow("65535") << 65535 << "1.000000" << "1.000000";
}

void TestCurves::computesDimRatios()
{
    QFETCH(int, level);
    QFETCH(QString, squareLaw);
    QFETCH(QString, tungsten);
    if (!squareLaw.isEmpty())
        QCOMPARE(six(CU::dmx16ToSquareLawDimRatio(level)), squareLaw);
    QCOMPARE(six(CU::dmx16ToTungstenDimRatio(level)), tungsten);
}

void TestCurves::tungstenDimRatioIsZeroBelowThreshold()
{
    // Level 11084 is the first at which the tungsten ratio leaves zero; every level below it is
    // checked exactly.
    for (int level = 0; level < 11084; ++level)
        QCOMPARE(CU::dmx16ToTungstenDimRatio(level), 0.0);
    QVERIFY(CU::dmx16ToTungstenDimRatio(11084) > 0.0);
    // Both ratios stay within 0..1 and never fall as the level rises.
    double lastSquare = 0;
    double lastTungsten = 0;
    // Sweeps all 65536 levels, so one falling step or one value above 1 anywhere in either ratio
    // fails.
    for (int level = 0; level <= 65535; ++level) {
        const double square = CU::dmx16ToSquareLawDimRatio(level);
        const double tungsten = CU::dmx16ToTungstenDimRatio(level);
        QVERIFY(square >= lastSquare && square <= 1.0);
        QVERIFY(tungsten >= lastTungsten && tungsten <= 1.0);
        lastSquare = square;
        lastTungsten = tungsten;
    }
}

void TestCurves::inverseFunctionsMapEveryPointToItsIndex()
{
    // Guards the typed-in point tables against typos.
    for (int i = 0; i < 256; ++i) {
        // Reading table point i through each curve's 8-bit inverse must give back i, for all 256
        // points of both curves.
        QCOMPARE(int(CU::pwm16ToMNormDNormRes8(point(CU::CurveNormal, i))), i);
        QCOMPARE(int(CU::pwm16ToMNormDTungstenRes8(point(CU::CurveTungsten, i))), i);
    }
}

void TestCurves::buildsNormalTables()
{
    // Forward Normal table: levels 0 to 5 all give 0, and 6 is the first to give 1.
    for (int i = 0; i <= 5; ++i)
        QCOMPARE(lookup8(CU::CurveNormal, i, true), 0);
    QCOMPARE(lookup8(CU::CurveNormal, 6, true), 1);
    QCOMPARE(lookup8(CU::CurveNormal, 128, true), 69);
    QCOMPARE(lookup8(CU::CurveNormal, 255, true), 255);
    // Level 128*256+128 = 32896 is not a multiple of 256, so this pins a 16-bit value between
    // table points.
    QCOMPARE(int(lookup16(CU::CurveNormal, 128 * 256 + 128)), 17718);
    // Every level from 65280 up reads 65520, so the Normal 16-bit table tops out below 65535. Its
    // 8-bit forward entry for 255 still reaches 255.
    for (int level = 255 * 256; level <= 65535; ++level)
        QCOMPARE(int(lookup16(CU::CurveNormal, level)), 65520);
    // Reverse table: byte 0 answers 5, the largest forward input that produced 0 (see the forward
    // checks above). Byte 128 answers 178, the same value the 8-bit inverse gives for level 32768.
    QCOMPARE(lookup8(CU::CurveNormal, 0, false), 5);
    QCOMPARE(lookup8(CU::CurveNormal, 255, false), 255);
    QCOMPARE(lookup8(CU::CurveNormal, 128, false), 178);

    // The 256 forward inputs give only 197 distinct bytes, so 59 output bytes are never produced
    // and must be filled by the reverse table's fallback.
    QSet<int> produced;
    for (int i = 0; i < 256; ++i)
        produced.insert(lookup8(CU::CurveNormal, i, true));
    QCOMPARE(256 - produced.size(), 59);
}

void TestCurves::buildsTungstenTables()
{
    // Forward Tungsten table: 128 gives 48 and 254 gives 253, so the curve stays low through mid
    // levels and climbs near the top.
    QCOMPARE(lookup8(CU::CurveTungsten, 128, true), 48);
    QCOMPARE(lookup8(CU::CurveTungsten, 254, true), 253);
    QCOMPARE(lookup8(CU::CurveTungsten, 255, true), 255);
    QCOMPARE(int(lookup16(CU::CurveTungsten, 128 * 256 + 128)), 12457);
    QCOMPARE(int(lookup16(CU::CurveTungsten, 65535)), 65535);
    QCOMPARE(lookup8(CU::CurveTungsten, 0, false), 25);

    QSet<int> produced;
    for (int i = 0; i < 256; ++i)
        produced.insert(lookup8(CU::CurveTungsten, i, true));
    // The Tungsten forward table leaves 80 bytes unproduced, more gaps than Normal's 59.
    QCOMPARE(256 - produced.size(), 80);
}

void TestCurves::reverseLookupIsAlwaysDefined_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("normal") << CU::CurveNormal;
    QTest::newRow("tungsten") << CU::CurveTungsten;
}

// Builds the expected reverse table from the forward one. Later inputs overwrite earlier ones, so
// each produced byte keeps its largest input, as in Normal byte 0 answering 5. Because expected
// starts at 0, gaps below the first produced byte answer 0.
void TestCurves::reverseLookupIsAlwaysDefined()
{
    QFETCH(int, type);
    QHash<int, int> largestInput;
    for (int i = 0; i < 256; ++i)
        largestInput[lookup8(type, i, true)] = i;
    int expected = 0;
    for (int b = 0; b < 256; ++b) {
        // An unproduced byte answers as the nearest lower produced one.
        expected = largestInput.value(b, expected);
        QCOMPARE(lookup8(type, b, false), expected);
    }
}

void TestCurves::linearCurvePassesLevelsThrough()
{
    // Linear is the identity both ways in 8 bits and forward in 16 bits.
    for (int level = 0; level < 256; ++level) {
        QCOMPARE(lookup8(CU::CurveLinear, level, true), level);
        QCOMPARE(lookup8(CU::CurveLinear, level, false), level);
    }
    // The stride of 7 ends at 65534, so 65535 is checked on its own below.
    for (int level = 0; level <= 65535; level += 7)
        QCOMPARE(int(lookup16(CU::CurveLinear, level)), level);
    QCOMPARE(int(lookup16(CU::CurveLinear, 65535)), 65535);
}

void TestCurves::inverseModeLinearOneByte()
{
    // In inverse mode with one byte, 0.5 becomes 0x80 and the ends map to 0x00 and 0xff.
    QCOMPARE(bytes({0, 0.5, 1}, 1, CU::CurveLinear, CU::CurveModeInverse).left(3),
             QByteArray("\x00\x80\xff", 3));
    // The linear 8-bit inverse turns level 128 into 0 and 129 into 1. The next check feeds those
    // same levels as fractions of 65535 and expects the inverse mode to split at the same place.
    QCOMPARE(int(CU::pwm16ToMNormDLinearRes8(128)), 0);
    QCOMPARE(int(CU::pwm16ToMNormDLinearRes8(129)), 1);
    QCOMPARE(bytes({128 / 65535.0, 129 / 65535.0}, 1, CU::CurveLinear, CU::CurveModeInverse).left(2),
             QByteArray("\x00\x01", 2));
}

void TestCurves::writesMostSignificantByteFirst_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("mode");
    // Adds one row for each mode and channel count of 1 to 3, six rows in all, labelled by mode
    // and count.
    for (int mode : {CU::CurveModeTable, CU::CurveModeInverse}) {
        for (int channels : {1, 2, 3})
            QTest::addRow("mode %d, %d channels", mode, channels) << channels << mode;
    }
}

void TestCurves::writesMostSignificantByteFirst()
{
    QFETCH(int, channels);
    QFETCH(int, mode);
    // 0x1234 / 65535, nudged so that the table mode's truncation lands on it.
    const QVector<double> fractions(channels, (0x1234 + 0.25) / 65535.0);
    // Two bytes per channel through the linear curve, so each channel should hold 0x12 then 0x34,
    // high byte first, in either mode.
    const QByteArray out = bytes(fractions, 2, CU::CurveLinear, mode);
    for (int i = 0; i < channels; ++i)
        QCOMPARE(out.mid(2 * i, 2), QByteArray("\x12\x34", 2));
    // The byte right after the last channel must keep the 0x5a fill, so nothing is written past
    // count channels.
    QCOMPARE(out.at(2 * channels), char(0x5a));
}

void TestCurves::namesCurveTypes()
{
    CurveFactory* factory = CurveFactory::Instance();
    // Instance returns the same object on every call.
    QCOMPARE(CurveFactory::Instance(), factory);
    QCOMPARE(factory->getCurve(7), factory->getCurve(0));
    QCOMPARE(factory->getCurve(-1), factory->getCurve(0));
    QVERIFY(factory->getCurve(1) != factory->getCurve(0));
    // Names exist only for types 0 to 2; 3 and -1 give an empty string.
    QCOMPARE(factory->nameForCurveType(0), QString("Linear (Default)"));
    QCOMPARE(factory->nameForCurveType(1), QString("Normal (Vt Gamma)"));
    QCOMPARE(factory->nameForCurveType(2), QString("Tungsten/Incandescent"));
    QCOMPARE(factory->nameForCurveType(3), QString());
    QCOMPARE(factory->nameForCurveType(-1), QString());
    QCOMPARE(factory->curveTypeFromName("Normal (Vt Gamma)"), 1);
    QCOMPARE(factory->curveTypeFromName("Tungsten/Incandescent"), 2);
    // Name lookup is exact and case-sensitive; a miss or an empty name returns -1.
    QCOMPARE(factory->curveTypeFromName("normal (vt gamma)"), -1);
    QCOMPARE(factory->curveTypeFromName(QString()), -1);
}

void TestCurves::defaultCurveOfProfiles_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("curve");
    // Only profile 1 maps to curve 1. Every other profile tried, including 40 and the out-of-range
    // 100 and -5, maps to curve 0.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("40") << 40 << 0;
    QTest::newRow("100") << 100 << 0;
    QTest::newRow("-5") << -5 << 0;
}

void TestCurves::defaultCurveOfProfiles()
{
    QFETCH(int, profile);
    QFETCH(int, curve);
    QCOMPARE(CU::defaultCurveTypeForTintlockProfileID(CU::TintlockProfileID(profile)), curve);
}

void TestCurves::unknownCurveTypesActLinear_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

// Types 3 and -1 must match CurveLinear byte for byte in both modes, both widths and both
// directions, including the fill bytes. The same holds through applyCurve16.
void TestCurves::unknownCurveTypesActLinear()
{
    QFETCH(int, type);
    const QVector<double> fractions {0, 0.1, 0.33, 0.5, 0.77, 1};
    for (int mode : {CU::CurveModeTable, CU::CurveModeInverse}) {
        for (int bytesPerChannel : {1, 2}) {
            for (bool forward : {true, false}) {
                QCOMPARE(bytes(fractions, bytesPerChannel, type, mode, forward),
                         bytes(fractions, bytesPerChannel, CU::CurveLinear, mode, forward));
            }
        }
        unsigned short out[6] = {};
        unsigned short linear[6] = {};
        CU::applyCurve16(6, fractions.constData(), out, type, mode);
        CU::applyCurve16(6, fractions.constData(), linear, CU::CurveLinear, mode);
        QCOMPARE(QVector<unsigned short>(out, out + 6), QVector<unsigned short>(linear, linear + 6));
    }
}

void TestCurves::clampsFractions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bytesPerChannel");
    // Twelve rows: curves 0 to 2, each in table and inverse mode, at one and two bytes.
    for (int type : {0, 1, 2}) {
        for (int mode : {CU::CurveModeTable, CU::CurveModeInverse}) {
            for (int bytesPerChannel : {1, 2})
                QTest::addRow("curve %d mode %d, %d bytes", type, mode, bytesPerChannel)
                    << type << mode << bytesPerChannel;
        }
    }
}

void TestCurves::clampsFractions()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, bytesPerChannel);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Negative values, NaN and -inf clamp to 0, while values above 1 and +inf clamp to 1. The
    // whole buffer is compared, fill included, for every curve, mode and width.
    QCOMPARE(bytes({-0.5, 1.5, nan, -inf, inf}, bytesPerChannel, type, mode),
             bytes({0, 1, 0, 0, 1}, bytesPerChannel, type, mode));

    unsigned short out[3] = {};
    unsigned short expected[3] = {};
    // applyCurve16 clamps the same way: -0.5 to 0, 1.5 to 1 and NaN to 0.
    const double bad[3] = {-0.5, 1.5, nan};
    const double good[3] = {0, 1, 0};
    CU::applyCurve16(3, bad, out, type, mode);
    CU::applyCurve16(3, good, expected, type, mode);
    QCOMPARE(QVector<unsigned short>(out, out + 3), QVector<unsigned short>(expected, expected + 3));
}

void TestCurves::bytesPerChannelOutsideOneAndTwo_data()
{
    QTest::addColumn<int>("bytesPerChannel");
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

void TestCurves::bytesPerChannelOutsideOneAndTwo()
{
    QFETCH(int, bytesPerChannel);
    const QVector<double> fractions {0.5, 1.0};
    const QByteArray untouched(fractions.size() * 2 + 4, char(0x5a));
    // For widths other than 1 and 2, table mode writes nothing and leaves the whole fill intact,
    // while inverse mode writes exactly as if one byte per channel had been asked for.
    QCOMPARE(bytes(fractions, bytesPerChannel, CU::CurveNormal, CU::CurveModeTable), untouched);
    QCOMPARE(bytes(fractions, bytesPerChannel, CU::CurveNormal, CU::CurveModeInverse),
             bytes(fractions, 1, CU::CurveNormal, CU::CurveModeInverse));
    // No count, no output.
    QByteArray out(4, char(0x5a));
    CU::applyCurve(0, 1, fractions.constData(), reinterpret_cast<unsigned char*>(out.data()),
                   CU::CurveNormal, CU::CurveModeInverse, true);
    // A negative count writes nothing, like a count of zero.
    CU::applyCurve(-3, 2, fractions.constData(), reinterpret_cast<unsigned char*>(out.data()),
                   CU::CurveNormal, CU::CurveModeTable, true);
    QCOMPARE(out, QByteArray(4, char(0x5a)));
}

void TestCurves::appliesCurve16()
{
    const double fractions[3] = {0.0, 0.5, 1.0};
    unsigned short out[3] = {};
    // In inverse mode, 0.5 is handed to the Normal 16-bit solver as level 32768, and 0 and 1 give
    // 0 and 65535.
    CU::applyCurve16(3, fractions, out, CU::CurveNormal, CU::CurveModeInverse);
    QCOMPARE(int(out[0]), 0);
    QCOMPARE(int(out[1]), int(CU::pwm16ToMNormDNormRes16(32768)));
    QCOMPARE(int(out[2]), 65535);
    // In table mode, 0.5 reads the 16-bit table at 32767 instead, so the two modes turn fractions
    // into levels differently.
    CU::applyCurve16(3, fractions, out, CU::CurveTungsten, CU::CurveModeTable);
    QCOMPARE(int(out[1]), int(lookup16(CU::CurveTungsten, 32767)));
    QCOMPARE(int(out[2]), 65535);

    // Table mode, one byte: the forward table, or its reverse.
    QCOMPARE(bytes({128 / 255.0}, 1, CU::CurveNormal, CU::CurveModeTable, true).left(1),
             QByteArray(1, char(69)));
    // Fraction 128/255 reads 8-bit index 128. Forward gives 69, as in buildsNormalTables, and
    // reverse gives 178.
    QCOMPARE(bytes({128 / 255.0}, 1, CU::CurveNormal, CU::CurveModeTable, false).left(1),
             QByteArray(1, char(178)));
}

void TestCurves::familyMembers()
{
    // Array forms of the per-value functions, fed levels 0, 100, 32768 and 65535.
    const unsigned short in[4] = {0, 100, 32768, 65535};
    unsigned char out8[4] = {};
    unsigned short out16[4] = {};
    CU::pwmToMNormDNormRes8(in, out8, 4);
    // These are the 8-bit Normal results 0, 5, 178 and 255 pinned in invertsNormalCurve.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out8), 4), QByteArray("\x00\x05\xb2\xff", 4));
    CU::pwmToMNormDLinearRes8(in, out8, 4);
    QCOMPARE(int(out8[2]), int(CU::pwm16ToMNormDLinearRes8(32768)));
    CU::pwmToMNormDTungstenRes8(in, out8, 4);
    QCOMPARE(int(out8[2]), 189);
    CU::pwmToMNormDLinearRes16(in, out16, 4);
    // The linear 16-bit form returns its input unchanged.
    QCOMPARE(QVector<unsigned short>(out16, out16 + 4), QVector<unsigned short>(in, in + 4));
    CU::pwmToMNormDNormRes16(in, out16, 4);
    QCOMPARE(int(out16[2]), 45697);
    CU::pwmToMNormDTungstenRes16(in, out16, 4);
    QCOMPARE(int(out16[2]), 48706);

    const double fractions[4] = {0.0, 0.5, 1.0, -1.0};
    // nChannelFToPWM turns 0.5 into 32768 and clamps -1.0 to 0.
    CU::nChannelFToPWM(fractions, out16, 4);
    QCOMPARE(QVector<unsigned short>(out16, out16 + 4),
             QVector<unsigned short>({0, 32768, 65535, 0}));

    QCOMPARE(int(CU::lut16BitToBit(0)), 0);
    QCOMPARE(int(CU::lut16BitToBit(65535)), 255);
    // At 32768 the result may be one step either side of 178.
    QVERIFY(qAbs(int(CU::lut16BitToBit(32768)) - 178) <= 1);

    // 0.941203 x^2 + 16.936 x - 0.065865 = 32768 at about x = 178.
    QCOMPARE(CU::quadraticSolver(0.941203f, 16.936f, -0.065865f, 32768.0f, 255.0f), 178.0f);
    // A target above the curve's reach is clamped to the 255 ceiling.
    QCOMPARE(CU::quadraticSolver(0.941203f, 16.936f, -0.065865f, 1e9f, 255.0f), 255.0f);
    // With no real root (x squared = -1), the solver returns 0.
    QCOMPARE(CU::quadraticSolver(1.0f, 0.0f, 0.0f, -1.0f, 255.0f), 0.0f);
}

QTEST_GUILESS_MAIN(TestCurves)
#include "tst_curves.moc"
