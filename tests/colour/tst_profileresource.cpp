/*
 * Tests how fixture-profile XML is read into the process-wide tristimulus tables kept by
 * TristimulusFactory. Each test either writes XML to a temporary file through read() or hands a
 * QBuffer to parseXML. It then inspects the tables for chosen profile ids in gamut 0 and gamut 1.
 * init() snapshots every table for ids -1 to 48 before each test, and cleanup() writes the
 * snapshot back, so overwritten profiles do not leak into later tests. Tables are compared either
 * with that snapshot (TableState) or with the compiled-in BuiltInTristimulus values. Where a test
 * expects a debug message, DebugLines turns on the colour output first.
 */
#include "builtintristimulus.h"
#include "colorutils.h"
#include "debuglines.h"
#include "tristimulus.h"
#include "tristimulusfactory.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using CU = ColorUtils;

namespace {

// TableState holds one table's three tristimulus vectors, channel names and gamut polygon, so two
// whole tables can be compared with ==.
struct TableState
{
    QVector<double> x, y, z;
    QStringList names;
    QPolygonF vertices;

    bool operator==(const TableState& o) const
    {
        // The gamut vertices are compared too, so a restore that left the polygon stale would show
        // up as a difference.
        return x == o.x && y == o.y && z == o.z && names == o.names && vertices == o.vertices;
    }
};

Tristimulus* table(int id, int gamut)
{
    // Looks up the table for a profile id and gamut index and passes the channel configuration
    // that the id maps to. The tests below show that gamut 0 takes X/Y/Z and gamut 1 takes
    // Xn/Yn/Zn.
    return TristimulusFactory::getInstance()->getTristimulus(
        CU::TintlockProfileID(id),
        CU::nChannelConfigurationForTintlockProfileID(CU::TintlockProfileID(id)), gamut);
}

TableState stateOf(int id, int gamut)
{
    Tristimulus* t = table(id, gamut);
    // The dereferenced vectors initialise value members of the returned TableState.
    return {*t->getX(), *t->getY(), *t->getZ(), t->getChannelNames(), t->gamutVertices()};
}

bool isBuiltIn(int id, int gamut)
{
    // Only X, Y and Z are compared with the compiled-in arrays for that profile and gamut; channel
    // names and vertices are not. Each array becomes a vector built from its pointer and count.
    const BuiltInTristimulus& values = BuiltInTristimulus::forProfile(id);
    const BuiltInTristimulus::Values& v = *values.gamut[gamut];
    Tristimulus* t = table(id, gamut);
    return *t->getX() == QVector<double>(v.x, v.x + v.count)
           && *t->getY() == QVector<double>(v.y, v.y + v.count)
           && *t->getZ() == QVector<double>(v.z, v.z + v.count);
}

// Ids -1 through 48 are snapshotted and restored. The tests treat -1 and 47 as the ends of the
// accepted index range and 48 as the first rejected index.
constexpr int firstId = -1;
constexpr int lastId = 48;

} // namespace

// Reads fixture-profile files of its own into the process-wide tables; every
// test restores the tables it found.
class TestProfileResource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stopsAtInvalidProfileIndex_data();
    void stopsAtInvalidProfileIndex();
    void acceptsIndexesMinusOneAndFortySeven();
    void keepsNativeTableWithoutFullTriples_data();
    void keepsNativeTableWithoutFullTriples();
    void keepsBuiltInValuesWithoutResource();
    void reportsMalformedXmlAndKeepsEarlierProfiles_data();
    void reportsMalformedXmlAndKeepsEarlierProfiles();
    void insertsChannelsAtTheirIndex();
    void skipsChannelsOutsideTheLists();
    void readsUnreadableAttributesAsZero();
    void leavesTriangleEmptyForTwoChannels();
    void matchesElementNamesCaseSensitively();
    void parsesFromAnyDevice();

private:
    bool read(const QByteArray& xml);

    // m_dir is where read() writes profiles.xml. m_saved maps each (profile id, gamut) pair to the
    // snapshot init() took.
    QTemporaryDir m_dir;
    QHash<QPair<int, int>, TableState> m_saved;
};

void TestProfileResource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Calling getInstance() here makes sure the factory exists before init() takes its first
    // snapshot.
    TristimulusFactory::getInstance();
}

void TestProfileResource::init()
{
    // The snapshot is rebuilt before every test: 50 ids from -1 to 48 times two gamuts gives 100
    // entries.
    m_saved.clear();
    for (int id = firstId; id <= lastId; ++id)
        for (int gamut : {0, 1})
            m_saved.insert({id, gamut}, stateOf(id, gamut));
}

void TestProfileResource::cleanup()
{
    // Vectors and names are restored for every table first; a second pass then recalculates each
    // polygon, only after all values are back.
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        Tristimulus* t = table(it.key().first, it.key().second);
        t->setX(it.value().x);
        t->setY(it.value().y);
        t->setZ(it.value().z);
        t->setChannelNames(it.value().names);
    }
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
        table(it.key().first, it.key().second)->calculatePolygon();
}

bool TestProfileResource::read(const QByteArray& xml)
{
    // Each call truncates and rewrites profiles.xml, returning false if the file cannot be opened
    // and otherwise the result of readProfileResource. The warnings checked below begin with this
    // file name.
    const QString path = m_dir.filePath("profiles.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(xml);
    file.close();
    return TristimulusFactory::getInstance()->readProfileResource(path);
}

void TestProfileResource::stopsAtInvalidProfileIndex_data()
{
    QTest::addColumn<int>("index");
    // 48 is one past the highest accepted index, -2 is one below the lowest, and 1000 is far
    // outside.
    QTest::newRow("48") << 48;
    QTest::newRow("-2") << -2;
    QTest::newRow("1000") << 1000;
}

void TestProfileResource::stopsAtInvalidProfileIndex()
{
    QFETCH(int, index);
    // Profile 10 comes before the bad index and profile 12 after it. The test can then show that
    // reading stops at the bad profile: 10 is loaded, while 12 keeps its compiled-in values.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Profiles>\n"
        "<Profile index=\"10\" name=\"a\">"
        "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"2\" Z=\"3\" Xn=\"4\" Yn=\"5\" Zn=\"6\"/>"
        "<Channel index=\"1\" name=\"B\" X=\"2\" Y=\"1\" Z=\"3\" Xn=\"4\" Yn=\"5\" Zn=\"6\"/>"
        "<Channel index=\"2\" name=\"C\" X=\"3\" Y=\"2\" Z=\"1\" Xn=\"4\" Yn=\"5\" Zn=\"6\"/>"
        "</Profile>\n"
        "<Profile index=\"" + QByteArray::number(index) + "\">"
        "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\"/></Profile>\n"
        "<Profile index=\"12\"><Channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\"/></Profile>\n"
        "</Profiles>\n";
    // DebugLines enables the colour debug category, so the "invalid profile definition" message is
    // emitted and ignoreMessage consumes it.
    DebugLines on(QStringLiteral("colour"));
    QTest::ignoreMessage(QtDebugMsg, "invalid profile definition");
    QVERIFY(!read(xml));

    for (int gamut : {0, 1}) {
        Tristimulus* first = table(10, gamut);
        QCOMPARE(first->getChannelNames(), QStringList({"A", "B", "C"}));
        QCOMPARE(first->getX()->size(), 3);
        // Gamut 0 takes channel A's X (1) and gamut 1 takes its Xn (4). The expected vertex (1/6,
        // 2/6) is X/(X+Y+Z), Y/(X+Y+Z) with X=1, Y=2, Z=3, and the same point is expected in both
        // gamuts.
        QCOMPARE(first->getX()->at(0), gamut == 0 ? 1.0 : 4.0);
        QCOMPARE(first->gamutVertices().at(0), QPointF(1.0 / 6, 2.0 / 6));
        QVERIFY(isBuiltIn(12, gamut));
        QCOMPARE(stateOf(12, gamut), m_saved.value({12, gamut}));
    }
    // Table 48 must also be unchanged, so an index of 48 writes nowhere.
    QCOMPARE(stateOf(lastId, 0), m_saved.value({lastId, 0}));
}

void TestProfileResource::acceptsIndexesMinusOneAndFortySeven()
{
    // Both ends of the accepted range, -1 and 47, are read successfully.
    const QByteArray xml = "<Profiles>"
        "<Profile index=\"-1\"><Channel index=\"0\" name=\"N\" X=\"1\" Y=\"1\" Z=\"1\"/></Profile>"
        "<Profile index=\"47\"><Channel index=\"0\" name=\"M\" X=\"1\" Y=\"1\" Z=\"1\"/></Profile>"
        "</Profiles>";
    QVERIFY(read(xml));
    QCOMPARE(table(-1, 0)->getChannelNames(), QStringList({"N"}));
    QCOMPARE(table(47, 0)->getChannelNames(), QStringList({"M"}));
    // Profile 47 reports its own id. Its channel has no Xn/Yn/Zn, so gamut 1 keeps Red, Green,
    // Blue.
    QCOMPARE(table(47, 0)->profileId(), CU::TintlockProfileID(47));
    QCOMPARE(table(47, 1)->getChannelNames(), QStringList({"Red", "Green", "Blue"}));
}

void TestProfileResource::keepsNativeTableWithoutFullTriples_data()
{
    // In each row at least one channel lacks a full Xn/Yn/Zn triple. The last row also inserts the
    // native channel at index 0, in front of a plain one.
    QTest::addColumn<QByteArray>("channels");
    QTest::newRow("Xn, Yn without Zn")
        << QByteArray("<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"2\" Z=\"3\" Xn=\"4\" Yn=\"5\"/>"
                      "<Channel index=\"1\" name=\"B\" X=\"2\" Y=\"1\" Z=\"3\"/>"
                      "<Channel index=\"2\" name=\"C\" X=\"3\" Y=\"2\" Z=\"1\"/>");
    QTest::newRow("mixed native and not")
        << QByteArray("<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"2\" Z=\"3\" Xn=\"4\" Yn=\"5\" Zn=\"6\"/>"
                      "<Channel index=\"1\" name=\"B\" X=\"2\" Y=\"1\" Z=\"3\"/>"
                      "<Channel index=\"2\" name=\"C\" X=\"3\" Y=\"2\" Z=\"1\" Xn=\"4\" Yn=\"5\" Zn=\"6\"/>");
    QTest::newRow("native inserted before a plain channel")
        << QByteArray("<Channel index=\"0\" name=\"B\" X=\"2\" Y=\"1\" Z=\"3\"/>"
                      "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"2\" Z=\"3\" Xn=\"4\" Yn=\"5\" Zn=\"6\"/>"
                      "<Channel index=\"2\" name=\"C\" X=\"3\" Y=\"2\" Z=\"1\"/>");
}

void TestProfileResource::keepsNativeTableWithoutFullTriples()
{
    QFETCH(QByteArray, channels);
    QVERIFY(read("<Profiles><Profile index=\"3\">" + channels + "</Profile></Profiles>"));
    // Gamut 0 takes all three channels in index order. Gamut 1 must match its snapshot exactly,
    // including names, values and triangle.
    QCOMPARE(table(3, 0)->getChannelNames(), QStringList({"A", "B", "C"}));
    QCOMPARE(*table(3, 0)->getX(), QVector<double>({1, 2, 3}));
    // Untouched, the native table also keeps the triangle it had.
    QCOMPARE(stateOf(3, 1), m_saved.value({3, 1}));
}

void TestProfileResource::keepsBuiltInValuesWithoutResource()
{
    DebugLines on(QStringLiteral("colour"));
    // A missing file logs "could not open tintlock profile database" and returns false, leaving
    // every snapshotted table unchanged.
    QTest::ignoreMessage(QtDebugMsg, "could not open tintlock profile database");
    QVERIFY(!TristimulusFactory::getInstance()->readProfileResource(m_dir.filePath("absent.xml")));
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
        QVERIFY(stateOf(it.key().first, it.key().second) == it.value());
}

void TestProfileResource::reportsMalformedXmlAndKeepsEarlierProfiles_data()
{
    const QByteArray good = "<Profiles>\n<Profile index=\"7\">"
                            "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\"/></Profile>\n";
    const QByteArray later = "<Profile index=\"9\">"
                             "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\"/>";
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    QTest::newRow("truncated") << QByteArray(good + later) << 3;
    QTest::newRow("mismatched tag") << QByteArray(good + later + "</Profiel>\n</Profiles>") << 3;
    QTest::newRow("bad attribute") << QByteArray(good + "<Profile index=9>\n</Profile></Profiles>") << 3;
    QTest::newRow("not XML") << QByteArray("not xml at all") << 1;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestProfileResource::reportsMalformedXmlAndKeepsEarlierProfiles()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    // The warning must start with the file name, then give the expected line, a column number and
    // a non-empty message.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("^profiles\\.xml: parse error at line %1, "
                                                    "column \\d+: .+")
                                                .arg(line)));
    QVERIFY(!read(xml));
    // Only rows that contain profile 7 check it. Its gamut 0 names survive the later failure, and
    // gamut 1 keeps Red, Green, Blue because its channel has no Xn/Yn/Zn.
    if (xml.contains("index=\"7\"")) {
        QCOMPARE(table(7, 0)->getChannelNames(), QStringList({"A"}));
        QCOMPARE(table(7, 1)->getChannelNames(), QStringList({"Red", "Green", "Blue"}));
    }
    // Profile 9 starts after the last complete profile, so it must still hold its compiled-in
    // values.
    QVERIFY(isBuiltIn(9, 0));
    QCOMPARE(stateOf(9, 0), m_saved.value({9, 0}));
}

void TestProfileResource::insertsChannelsAtTheirIndex()
{
    // Index 0 twice: the second goes in front. A channel without an index
    // counts as index 0.
    QVERIFY(read("<Profiles><Profile index=\"5\">"
                 "<Channel index=\"0\" name=\"C\" X=\"3\" Y=\"3\" Z=\"3\" Xn=\"3\" Yn=\"3\" Zn=\"3\"/>"
                 "<Channel index=\"0\" name=\"B\" X=\"2\" Y=\"2\" Z=\"2\" Xn=\"2\" Yn=\"2\" Zn=\"2\"/>"
                 "<Channel name=\"A\" X=\"1\" Y=\"1\" Z=\"1\" Xn=\"1\" Yn=\"1\" Zn=\"1\"/>"
                 "<Channel index=\"3\" name=\"D\" X=\"4\" Y=\"4\" Z=\"4\" Xn=\"4\" Yn=\"4\" Zn=\"4\"/>"
                 "</Profile></Profiles>"));
    for (int gamut : {0, 1}) {
        // Traced order: C at 0 gives [C]; B at 0 gives [B, C]; A without an index counts as 0 and
        // gives [A, B, C]; D at 3 appends. The result is [A, B, C, D] with Y values 1 to 4.
        QCOMPARE(table(5, gamut)->getChannelNames(), QStringList({"A", "B", "C", "D"}));
        QCOMPARE(*table(5, gamut)->getY(), QVector<double>({1, 2, 3, 4}));
    }
}

void TestProfileResource::skipsChannelsOutsideTheLists()
{
    // An index is used only from 0 up to the current channel count. After A the count is 1, so 9,
    // -1 and 2 are skipped and B at 1 is appended, giving [A, B] with Z [1, 2] in both gamuts.
    QVERIFY(read("<Profiles><Profile index=\"8\">"
                 "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\" Xn=\"1\" Yn=\"1\" Zn=\"1\"/>"
                 "<Channel index=\"9\" name=\"Far\" X=\"9\" Y=\"9\" Z=\"9\" Xn=\"9\" Yn=\"9\" Zn=\"9\"/>"
                 "<Channel index=\"-1\" name=\"Neg\" X=\"9\" Y=\"9\" Z=\"9\" Xn=\"9\" Yn=\"9\" Zn=\"9\"/>"
                 "<Channel index=\"2\" name=\"Gap\" X=\"9\" Y=\"9\" Z=\"9\"/>"
                 "<Channel index=\"1\" name=\"B\" X=\"2\" Y=\"2\" Z=\"2\" Xn=\"2\" Yn=\"2\" Zn=\"2\"/>"
                 "</Profile></Profiles>"));
    for (int gamut : {0, 1}) {
        QCOMPARE(table(8, gamut)->getChannelNames(), QStringList({"A", "B"}));
        QCOMPARE(*table(8, gamut)->getZ(), QVector<double>({1, 2}));
    }
}

void TestProfileResource::readsUnreadableAttributesAsZero()
{
    // No "index" on the profile: it overwrites profile 0.
    QVERIFY(read("<Profiles><Profile name=\"x\">"
                 "<Channel index=\"0\" X=\"abc\" Y=\"\" Z=\"1e\"/>"
                 "<Channel index=\"1\" name=\"G\" X=\".5\" Y=\"0.25\" Z=\"-1\"/>"
                 "<Channel index=\"2\" name=\"B\" X=\"1,5\" Y=\"nan\" Z=\"2\"/>"
                 "</Profile></Profiles>"));
    Tristimulus* t = table(0, 0);
    // Values that do not parse as numbers ("abc", "", "1e", "1,5") become 0, a missing name
    // becomes an empty string, and ".5" reads as 0.5.
    QCOMPARE(t->getChannelNames(), QStringList({"", "G", "B"}));
    QCOMPARE(*t->getX(), QVector<double>({0, 0.5, 0}));
    QCOMPARE(t->getY()->at(1), 0.25);
    QCOMPARE(t->getZ()->at(1), -1.0);
    // A channel without chromaticity leaves no triangle.
    QVERIFY(t->gamutVertices().isEmpty());
    // With no triangle, inside() answers false.
    QVERIFY(!t->inside(0.3, 0.3));
}

void TestProfileResource::leavesTriangleEmptyForTwoChannels()
{
    QVERIFY(read("<Profiles><Profile index=\"11\">"
                 "<Channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\" Xn=\"1\" Yn=\"1\" Zn=\"1\"/>"
                 "<Channel index=\"1\" name=\"B\" X=\"2\" Y=\"2\" Z=\"2\" Xn=\"1\" Yn=\"1\" Zn=\"1\"/>"
                 "</Profile></Profiles>"));
    for (int gamut : {0, 1}) {
        Tristimulus* t = table(11, gamut);
        // Two channels cannot form a triangle, so the vertices stay empty and inside() is false.
        // closestPtOnGamut returns false without touching its output arguments, which the -7 and
        // -8 sentinels show.
        QCOMPARE(t->numChannels(), 2);
        QVERIFY(t->gamutVertices().isEmpty());
        QVERIFY(!t->inside(0.3, 0.3));
        double x = -7;
        double y = -8;
        QVERIFY(!t->closestPtOnGamut(0.3, 0.3, x, y));
        QCOMPARE(x, -7.0);
        QCOMPARE(y, -8.0);
    }
}

void TestProfileResource::matchesElementNamesCaseSensitively()
{
    // Element names are matched case-sensitively, so lowercase profile and channel elements are
    // passed over, as are an unknown element and stray text. The read still succeeds and profile
    // 13 keeps its snapshot.
    QVERIFY(read("<Profiles><profile index=\"13\">"
                 "<channel index=\"0\" name=\"A\" X=\"1\" Y=\"1\" Z=\"1\"/>"
                 "</profile><Other/>text</Profiles>"));
    QCOMPARE(stateOf(13, 0), m_saved.value({13, 0}));
}

void TestProfileResource::parsesFromAnyDevice()
{
    // Attribute order within a channel does not matter.
    QByteArray xml = "<Profiles><Profile index=\"14\">"
                     "<Channel Z=\"3\" Y=\"2\" X=\"1\" name=\"A\" index=\"0\"/>"
                     "</Profile></Profiles>";
    QBuffer buffer(&xml);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // parseXML accepts any open QIODevice. For a buffer, the parse warning names
    // FixtureProfiles.xml.
    QVERIFY(TristimulusFactory::getInstance()->parseXML(&buffer));
    QCOMPARE(*table(14, 0)->getZ(), QVector<double>({3}));

    QByteArray broken = "<Profiles><Profile index=\"14\">";
    QBuffer brokenBuffer(&broken);
    QVERIFY(brokenBuffer.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^FixtureProfiles\\.xml: parse error at line 1, column"));
    QVERIFY(!TristimulusFactory::getInstance()->parseXML(&brokenBuffer));
}

// QTEST_GUILESS_MAIN provides main() without a GUI application object, and the .moc include
// supplies meta-object code for the class declared in this file.
QTEST_GUILESS_MAIN(TestProfileResource)
#include "tst_profileresource.moc"
