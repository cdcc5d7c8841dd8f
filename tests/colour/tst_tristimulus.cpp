/*
 * Tests the tristimulus factory, which hands out cached Tristimulus tables keyed by profile id,
 * channel configuration and gamut. The tables start from built-in values and are then overridden
 * by a shipped XML resource. The helpers fetch tables through the singleton. Tests compare
 * pointers to show that the cache served the same object, and compare vectors or strings to check
 * values. initTestCase runs before the other slots and makes the factory before the profile
 * factory. It then pins down the table pointers that later lookups must keep returning. Some tests
 * read the resource directly with QXmlStreamReader, apart from the factory's own parser.
 */
#include "builtintristimulus.h"
#include "colorutils.h"
#include "tintlockprofilefactory.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

using CU = ColorUtils;

namespace {

// Casts raw ints to the ColorUtils enums and asks the singleton for a table. Two calls that return
// the same pointer mean the factory served one cached object.
Tristimulus* table(int id, int configuration, int gamut)
{
    return TristimulusFactory::getInstance()->getTristimulus(
        CU::TintlockProfileID(id), CU::ChannelConfiguration(configuration), gamut);
}

// Uses the configuration that ColorUtils pairs with the id, so callers need not know each
// profile's configuration.
Tristimulus* ownTable(int id, int gamut)
{
    return table(id, CU::nChannelConfigurationForTintlockProfileID(CU::TintlockProfileID(id)), gamut);
}

// Copies count doubles from a built-in array into a QVector, so they can be compared with the
// factory's vectors by ==.
QVector<double> builtIn(const double* values, int count)
{
    return QVector<double>(values, values + count);
}

// Six decimals let computed coordinates be compared as strings, for example 0.6400191 becomes
// "0.640019".
QString round6(const QPointF& p)
{
    return QString::asprintf("(%.6f, %.6f)", p.x(), p.y());
}

} // namespace

// This executable creates the tristimulus factory before the profile table;
// tst_profiles does the opposite.
class TestTristimulus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void mapsProfileZeroByConfiguration();
    void ignoresConfigurationForOtherIds();
    void cachesUnknownIdsUnderTheirOwnValue_data();
    void cachesUnknownIdsUnderTheirOwnValue();
    void servesOtherGamutsAsGamutZero_data();
    void servesOtherGamutsAsGamutZero();
    void countsNamesNotValues();
    void holdsGivenValues();
    void sharesValuesWithinGroups_data();
    void sharesValuesWithinGroups();
    void appliesShippedResource();
    void resourceRepeatsBuiltInValues();
    void resourceHasDocumentedStructure();
    void sharesTriangleBetweenGamuts();
    void computesGenericTriangles();
    void findsClosestPointOnGamut_data();
    void findsClosestPointOnGamut();
    void parsesShippedResourceAndRefusesNullDevice();
};

void TestTristimulus::initTestCase()
{
    // Getting the factory before TintlockProfileFactory::instance gives this executable its
    // creation order.
    TristimulusFactory* factory = TristimulusFactory::getInstance();
    QVERIFY(factory);
    QHash<int, Tristimulus*> first;
    // Each profile's table must exist and be the very object the factory returns for gamut 0 with
    // that profile's own configuration. The pointers are kept so the last loop can prove the cache
    // still holds them.
    for (int id = 0; id <= CU::ProfileLast; ++id) {
        TintLockProfile* profile =
            TintlockProfileFactory::instance()->getProfile(CU::TintlockProfileID(id));
        QVERIFY(profile->getTristimulus());
        QCOMPARE(profile->getTristimulus(), ownTable(id, 0));
        first.insert(id, profile->getTristimulus());
    }
    // Spot checks: the resource renames profile 33's third channel, and profile 38 has four
    // channels.
    QCOMPARE(ownTable(33, 0)->getChannelNames().value(2), QString("Royal-Blue"));
    QCOMPARE(ownTable(38, 0)->numChannels(), 4);
    QCOMPARE(TristimulusFactory::getInstance(), factory);
    for (int id = 0; id <= CU::ProfileLast; ++id)
        QCOMPARE(ownTable(id, 0), first.value(id));
}

void TestTristimulus::mapsProfileZeroByConfiguration()
{
    // For id 0 the configuration picks the table: RGBAW gives profile 1's table, RGBWW gives 2's
    // and RGBW gives 3's. Single channel and RGBA fall back to profile 0's own RGB table.
    QCOMPARE(table(0, CU::ConfigRGBAW, 0), table(1, CU::ConfigRGB, 0));
    QCOMPARE(table(0, CU::ConfigRGBAW, 0)->getChannelNames(),
             QStringList({"Red", "Green", "Blue", "Amber", "White"}));
    QCOMPARE(table(0, CU::ConfigRGBWW, 1), table(2, CU::ConfigRGB, 1));
    QCOMPARE(table(0, CU::ConfigRGBW, 0), table(3, CU::ConfigRGB, 0));
    QCOMPARE(table(0, CU::ConfigSingleChannel, 0), table(0, CU::ConfigRGB, 0));
    QCOMPARE(table(0, CU::ConfigRGBA, 0), table(0, CU::ConfigRGB, 0));
    QCOMPARE(table(0, CU::ConfigRGB, 0)->profileId(), CU::TintlockProfileID(0));
}

void TestTristimulus::ignoresConfigurationForOtherIds()
{
    // For ids other than 0 the configuration plays no part, in either gamut.
    QCOMPARE(table(5, CU::ConfigRGB, 0), table(5, CU::ConfigRGBA, 0));
    QCOMPARE(table(5, CU::ConfigRGBW, 1), table(5, CU::ConfigRGBA, 1));
}

void TestTristimulus::cachesUnknownIdsUnderTheirOwnValue_data()
{
    // Ids outside the known range, negative ones included.
    QTest::addColumn<int>("id");
    QTest::newRow("100") << 100;
    QTest::newRow("-5") << -5;
    QTest::newRow("1000") << 1000;
}

void TestTristimulus::cachesUnknownIdsUnderTheirOwnValue()
{
    QFETCH(int, id);
    // An unknown id gets generic RGB names and values, but in its own object stamped with the
    // requested id and distinct from profile 0's. A second lookup under another configuration hits
    // the same entry.
    for (int gamut : {0, 1}) {
        Tristimulus* t = table(id, CU::ConfigRGB, gamut);
        QCOMPARE(t->profileId(), CU::TintlockProfileID(id));
        QCOMPARE(t->getChannelNames(), QStringList({"Red", "Green", "Blue"}));
        QCOMPARE(*t->getX(), QVector<double>({0.4123152, 0.35765, 0.18025}));
        QCOMPARE(table(id, CU::ConfigRGBW, gamut), t);
        QVERIFY(t != table(0, CU::ConfigRGB, gamut));
    }
}

void TestTristimulus::servesOtherGamutsAsGamutZero_data()
{
    // Gamuts other than 0 and 1, including negatives and INT_MAX.
    QTest::addColumn<int>("gamut");
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestTristimulus::servesOtherGamutsAsGamutZero()
{
    QFETCH(int, gamut);
    // Both a known id and an unknown id are served gamut 0's table.
    QCOMPARE(table(12, CU::ConfigRGBW, gamut), table(12, CU::ConfigRGBW, 0));
    QCOMPARE(table(-5, CU::ConfigRGB, gamut), table(-5, CU::ConfigRGB, 0));
}

void TestTristimulus::countsNamesNotValues()
{
    // numChannels follows the names list: profile 27 has two names but three values on each axis.
    Tristimulus* t = table(27, CU::ConfigTallo2, 0);
    QCOMPARE(t->getChannelNames(), QStringList({"Warm", "Cool"}));
    QCOMPARE(t->numChannels(), 2);
    QCOMPARE(t->getX()->size(), 3);
    QCOMPARE(t->getY()->size(), 3);
    QCOMPARE(t->getZ()->size(), 3);
    QCOMPARE(table(29, CU::ConfigTallo2, 0)->getChannelNames(), QStringList({"Cool", "Warm"}));
    QCOMPARE(table(4, CU::ConfigSingleChannel, 0)->numChannels(), 1);
    QCOMPARE(table(26, CU::ConfigTallo3, 0)->getChannelNames(),
             QStringList({"Warm", "Neutral", "Cool"}));
}

void TestTristimulus::holdsGivenValues()
{
    // Gamut 1 of profile 0 keeps the built-in generic values, while gamut 0 takes the resource's
    // values.
    Tristimulus* generic = table(0, CU::ConfigRGB, 1);
    QCOMPARE(*generic->getX(), QVector<double>({0.4123152, 0.35765, 0.18025}));
    QCOMPARE(*generic->getY(), QVector<double>({0.2126, 0.7153, 0.0721}));
    QCOMPARE(*generic->getZ(), QVector<double>({0.0193273, 0.1192167, 0.9493167}));

    // The white group holds the same values in both gamuts.
    for (int id : {4, 26, 27, 28, 29, 30}) {
        for (int gamut : {0, 1}) {
            Tristimulus* white = ownTable(id, gamut);
            QCOMPARE(*white->getX(), QVector<double>({3582, 3743, 4277}));
            QCOMPARE(*white->getY(), QVector<double>({3209, 3722, 4496}));
            QCOMPARE(*white->getZ(), QVector<double>({1034, 2338, 4922}));
        }
    }

    // Profile 12 has different calibrated and native tables.
    Tristimulus* calibrated = ownTable(12, 0);
    QCOMPARE(*calibrated->getX(), QVector<double>({4706, 2359, 1493, 3979}));
    QCOMPARE(*calibrated->getY(), QVector<double>({2155, 5847, 1000, 4000}));
    QCOMPARE(*calibrated->getZ(), QVector<double>({289, 1602, 7910, 2164}));
    Tristimulus* native = ownTable(12, 1);
    QCOMPARE(*native->getX(), QVector<double>({1824, 364, 1007, 1486}));
    QCOMPARE(*native->getY(), QVector<double>({808, 1214, 365, 1478}));
    QCOMPARE(*native->getZ(), QVector<double>({0, 108, 5928, 797}));

    // value(3, -1) would return -1 for a vector shorter than four, so this also proves that the
    // fourth entry exists and is zero.
    Tristimulus* native15 = ownTable(15, 1);
    QCOMPARE(native15->getX()->value(3, -1), 0.0);
    QCOMPARE(native15->getY()->value(3, -1), 0.0);
    QCOMPARE(native15->getZ()->value(3, -1), 0.0);
}

void TestTristimulus::sharesValuesWithinGroups_data()
{
    // Each row lists profiles whose vectors must match those of the row's first id.
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("1, 24") << QList<int>({1, 24});
    QTest::newRow("3, 6, 25") << QList<int>({3, 6, 25});
    QTest::newRow("5, 23") << QList<int>({5, 23});
    QTest::newRow("41, 44") << QList<int>({41, 44});
    QTest::newRow("43, 45, 46") << QList<int>({43, 45, 46});
    QTest::newRow("white") << QList<int>({4, 26, 27, 28, 29, 30});
}

void TestTristimulus::sharesValuesWithinGroups()
{
    QFETCH(QList<int>, ids);
    for (int gamut : {0, 1}) {
        Tristimulus* first = ownTable(ids.first(), gamut);
        for (int id : ids) {
            Tristimulus* t = ownTable(id, gamut);
            QCOMPARE(*t->getX(), *first->getX());
            QCOMPARE(*t->getY(), *first->getY());
            QCOMPARE(*t->getZ(), *first->getZ());
        }
    }
    // The generic RGB group as built in: 0, 38, 39 and ids outside 1..46.
    for (int id : {0, 38, 39, -1, 47, 100}) {
        // These compare pointers: every listed id, in both gamuts, must point at profile 0's gamut
        // 0 array.
        const BuiltInTristimulus& values = BuiltInTristimulus::forProfile(id);
        QCOMPARE(values.gamut[0], BuiltInTristimulus::forProfile(0).gamut[0]);
        QCOMPARE(values.gamut[1], BuiltInTristimulus::forProfile(0).gamut[0]);
    }
}

void TestTristimulus::appliesShippedResource()
{
    // The names for 38 and 39 come from the resource.
    QCOMPARE(table(38, CU::ConfigRGBA, 0)->getChannelNames(),
             QStringList({"Red", "Green", "Blue", "Amber"}));
    QCOMPARE(table(39, CU::ConfigRGBW, 1)->getChannelNames(),
             QStringList({"Red", "Green", "Blue", "White"}));
    // The resource gives profile 0 gamut 0 four decimals (0.4123), while gamut 1 keeps the
    // built-in 0.4123152.
    QCOMPARE(table(0, CU::ConfigRGB, 0)->getX()->at(0), 0.4123);
    QCOMPARE(table(0, CU::ConfigRGB, 1)->getX()->at(0), 0.4123152);
    QCOMPARE(table(33, CU::ConfigRGBW, 0)->getChannelNames().at(2), QString("Royal-Blue"));
    // The built-in record still says "Deep-Blue"; only the served table carries the resource's
    // name.
    QCOMPARE(QString(BuiltInTristimulus::forProfile(33).names->names[2]), QString("Deep-Blue"));
}

void TestTristimulus::resourceRepeatsBuiltInValues()
{
    // Apart from profile 0's four decimals, 33's third name and the tables of
    // 38 and 39, the shipped file restates the built-in values exactly.
    for (int id = 1; id <= CU::ProfileLast; ++id) {
        // The tables of 38 and 39 come from the resource, so they are not compared with the
        // built-in ones.
        if (id == 38 || id == 39)
            continue;
        const BuiltInTristimulus& values = BuiltInTristimulus::forProfile(id);
        for (int gamut : {0, 1}) {
            const BuiltInTristimulus::Values& v = *values.gamut[gamut];
            Tristimulus* t = ownTable(id, gamut);
            // Labels a failure with its profile and gamut.
            const QByteArray where = QByteArray("profile ") + QByteArray::number(id)
                                     + " gamut " + QByteArray::number(gamut);
            QVERIFY2(*t->getX() == builtIn(v.x, v.count), where.constData());
            QVERIFY2(*t->getY() == builtIn(v.y, v.count), where.constData());
            QVERIFY2(*t->getZ() == builtIn(v.z, v.count), where.constData());
            QStringList names;
            for (int i = 0; i < values.names->count; ++i)
                names.append(values.names->names[i]);
            // Mirrors the resource's rename of channel 2.
            if (id == 33)
                names[2] = "Royal-Blue";
            QVERIFY2(t->getChannelNames() == names, where.constData());
        }
    }
}

void TestTristimulus::resourceHasDocumentedStructure()
{
    // Reads the file directly, so the checks do not depend on the factory's parser.
    QFile file(TristimulusFactory::resourcePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QList<int> profiles;
    QHash<int, int> channels;
    QSet<int> withNative;
    QSet<int> withoutNative;
    QSet<int> attributesFirst;
    // -100 is not among the expected profile indices.
    int current = -100;
    QString encoding;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument)
            encoding = reader.documentEncoding().toString();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes atts = reader.attributes();
        if (reader.name() == QLatin1String("Profile")) {
            current = atts.value("index").toInt();
            profiles.append(current);
        } else if (reader.name() == QLatin1String("Channel")) {
            // Channel indices must run 0, 1, 2 in order within each profile: each must equal the
            // count seen so far.
            QCOMPARE(atts.value("index").toInt(), channels.value(current));
            channels[current]++;
            (atts.hasAttribute("Xn") ? withNative : withoutNative).insert(current);
            // Counts profiles in which some channel lists X as its first attribute.
            if (atts.first().qualifiedName() == QLatin1String("X"))
                attributesFirst.insert(current);
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(encoding, QString("utf-8"));

    // Expected order: 0 to 3, 5 to 22, 25, 26 and 31 to 46. Ids 4, 23, 24 and 27 to 30 are absent.
    QList<int> expected {0, 1, 2, 3};
    for (int id = 5; id <= 22; ++id)
        expected.append(id);
    expected << 25 << 26;
    for (int id = 31; id <= 46; ++id)
        expected.append(id);
    QCOMPARE(profiles, expected);

    for (int id : profiles) {
        // There are five channels for 1 and 2, three for 0, 7, 10, 17 and 26, and four for every
        // other profile.
        const int count = QList<int>({1, 2}).contains(id)                 ? 5
                          : QList<int>({0, 7, 10, 17, 26}).contains(id) ? 3
                                                                         : 4;
        QCOMPARE(channels.value(id), count);
        // Native values (Xn) are expected for 1 and 2, 5 to 22, 31 to 33 and 35 to 39, and for no
        // other profile.
        const bool native = (id >= 1 && id <= 2) || (id >= 5 && id <= 22)
                            || (id >= 31 && id <= 33) || (id >= 35 && id <= 39);
        QCOMPARE(withNative.contains(id), native);
        QCOMPARE(withoutNative.contains(id), !native);
    }
    QCOMPARE(attributesFirst.size(), 2);
}

void TestTristimulus::sharesTriangleBetweenGamuts()
{
    // Every listed profile's gamut is a triangle, and both gamuts give the same one.
    for (int id = 1; id <= CU::ProfileLast; ++id) {
        const QPolygonF calibrated = ownTable(id, 0)->gamutVertices();
        QCOMPARE(calibrated.size(), 3);
        QCOMPARE(ownTable(id, 1)->gamutVertices(), calibrated);
    }
}

void TestTristimulus::computesGenericTriangles()
{
    // Profile 0's gamuts hold different values (0.4123 against 0.4123152 for the first X). Gamut
    // 0's vertices sit just off the round coordinates that gamut 1 gives.
    const QPolygonF calibrated = table(0, CU::ConfigRGB, 0)->gamutVertices();
    const QPolygonF native = table(0, CU::ConfigRGB, 1)->gamutVertices();
    QCOMPARE(calibrated.size(), 3);
    QCOMPARE(native.size(), 3);
    QCOMPARE(round6(calibrated.at(0)), QString("(0.640019, 0.330022)"));
    QCOMPARE(round6(calibrated.at(1)), QString("(0.300034, 0.599983)"));
    QCOMPARE(round6(calibrated.at(2)), QString("(0.150037, 0.059998)"));
    QCOMPARE(round6(native.at(0)), QString("(0.640000, 0.330000)"));
    QCOMPARE(round6(native.at(1)), QString("(0.300000, 0.600000)"));
    QCOMPARE(round6(native.at(2)), QString("(0.150000, 0.060000)"));
}

void TestTristimulus::findsClosestPointOnGamut_data()
{
    // Each row holds a point in xy, whether it lies inside the triangle and the expected closest
    // point.
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("closest");
    // Outside points map onto the triangle: beyond green snaps to the green vertex and beyond red
    // to the red vertex. An inside point is returned unchanged.
    QTest::newRow("beside red-green edge") << 0.5 << 0.5 << false << "(0.471366, 0.463939)";
    QTest::newRow("beyond green") << 0.25 << 0.8 << false << "(0.300034, 0.599983)";
    QTest::newRow("inside") << 0.3 << 0.3 << true << "(0.300000, 0.300000)";
    QTest::newRow("beyond red") << 0.9 << 0.3 << false << "(0.640019, 0.330022)";
    // This row has no expected string; it is checked geometrically below.
    QTest::newRow("below blue-red edge") << 0.4 << 0.1 << false;
}

void TestTristimulus::findsClosestPointOnGamut()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);
    Tristimulus* t = table(0, CU::ConfigRGB, 0);
    double outX = -1;
    double outY = -1;
    // The return value must match inside(). outX and outY start at -1 to show they get written.
    QCOMPARE(t->closestPtOnGamut(x, y, outX, outY), inside);
    QCOMPARE(t->inside(x, y), inside);
    // The offset from the foot to the point must be perpendicular to the blue-to-red edge within
    // 1e-12. The foot's x must lie strictly between the vertices, so the foot is inside the edge
    // and not at an end.
    if (QTest::currentDataTag() == QLatin1String("below blue-red edge")) {
        // The foot of the perpendicular on the blue-to-red edge.
        const QPointF b = t->gamutVertices().at(2);
        const QPointF r = t->gamutVertices().at(0);
        const QPointF foot(outX, outY);
        QVERIFY(qAbs(QPointF::dotProduct(r - b, QPointF(x, y) - foot)) < 1e-12);
        QVERIFY(foot.x() > b.x() && foot.x() < r.x());
        return;
    }
    QFETCH(QString, closest);
    QCOMPARE(round6(QPointF(outX, outY)), closest);
}

void TestTristimulus::parsesShippedResourceAndRefusesNullDevice()
{
    TristimulusFactory* factory = TristimulusFactory::getInstance();
    // A null device must be refused. The shipped file is then parsed again, both through a device
    // and by path.
    QVERIFY(!factory->parseXML(nullptr));
    QFile file(TristimulusFactory::resourcePath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(factory->parseXML(&file));
    QVERIFY(factory->readProfileResource(TristimulusFactory::resourcePath()));
    // Reading it again changes nothing.
    QCOMPARE(table(0, CU::ConfigRGB, 0)->getX()->at(0), 0.4123);
    QCOMPARE(table(0, CU::ConfigRGB, 1)->getX()->at(0), 0.4123152);
}

QTEST_GUILESS_MAIN(TestTristimulus)
#include "tst_tristimulus.moc"
