/*
 * Checks the tint-lock profile table against expected data. For every id from 0 to ProfileLast,
 * the test compares the profile's channel configuration, default onboard curve, IO mode list,
 * default modes and default tint-lock settings. Each profile must also hold the tristimulus table
 * for its own id. initTestCase creates TintlockProfileFactory and checks that profile names match
 * the resource-read tables. Other tests cover the ColorUtils free lookups: id and name lists with
 * or without the single-channel profile, the name map, and unknown ids falling back to profile 0.
 * Profile defaults are also checked against what IOModeFactory allows for each mode.
 */
#include "colorutils.h"
#include "iomodefactory.h"
#include "tintlockprofilefactory.h"
#include "tristimulus.h"

#include <QSet>
#include <QtTest>

using CU = ColorUtils;

namespace {

// Converts an IOModeID list to ints so it can be compared with the QList<int> data columns.
QList<int> ints(const QList<CU::IOModeID>& modes)
{
    QList<int> result;
    for (CU::IOModeID mode : modes)
        result.append(mode);
    return result;
}

} // namespace

// This executable creates the profile table before the tristimulus factory;
// tst_tristimulus does the opposite.
class TestProfiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void matchesProfileTable_data();
    void matchesProfileTable();
    void defaultsAreConsistentWithIOModes();
    void listsProfileIds();
    void namesProfiles();
    void answersUnknownIdsAsProfileZero_data();
    void answersUnknownIdsAsProfileZero();
    void answersProfileLookups();
    void answersDefaultTintLock_data();
    void answersDefaultTintLock();
};

void TestProfiles::initTestCase()
{
    // The first instance() call creates the factory. Each profile must hold a table with its own
    // id and the same channel names as the profile.
    TintlockProfileFactory* factory = TintlockProfileFactory::instance();
    QVERIFY(factory);
    for (int id = 0; id <= CU::ProfileLast; ++id) {
        TintLockProfile* profile = factory->getProfile(CU::TintlockProfileID(id));
        QVERIFY(profile->getTristimulus());
        QCOMPARE(profile->getTristimulus()->profileId(), CU::TintlockProfileID(id));
        QCOMPARE(profile->getChannelNames(), profile->getTristimulus()->getChannelNames());
    }
    // The resource has been read into the tables the profiles hold.
    QCOMPARE(factory->getProfile(CU::TintlockProfileID(33))->getChannelNames().value(2),
             QString("Royal-Blue"));
    QCOMPARE(factory->getProfile(CU::TintlockProfileID(38))->getChannelNames(),
             QStringList({"Red", "Green", "Blue", "Amber"}));
    // A second instance() call must return the same factory.
    QCOMPARE(TintlockProfileFactory::instance(), factory);
}

void TestProfiles::matchesProfileTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("curve");
    QTest::addColumn<QList<int>>("ioModes");
    QTest::addColumn<int>("defaultMode");
    QTest::addColumn<int>("default3toN");
    QTest::addColumn<QList<int>>("tintlockOn");

    // Row fields follow the column order: id, channel configuration, default curve, IO mode list,
    // default mode, default 3-to-N mode, and the modes whose tint lock starts enabled. Many rows
    // share the rgba, rgbw and sp mode lists.
    struct Row { int id, config, curve; QList<int> modes; int def, def3; QList<int> on; };
    const QList<int> rgba {0, 5, 1}, rgbw {0, 6, 2}, sp {0, 10, 11};
    const QList<Row> rows {
        {0, 1, 0, {0}, 0, 0, {}},           {1, 2, 1, {0, 7, 3}, 7, 7, {0, 7}},
        {2, 5, 1, {0, 8, 4}, 8, 8, {0, 8, 4}}, {3, 3, 0, {2}, 2, 0, {}},
        {4, 4, 0, {9}, 9, 9, {}},           {5, 6, 1, rgba, 1, 5, rgba},
        {6, 3, 1, rgbw, 2, 6, rgbw},        {7, 1, 1, {0}, 0, 0, {0}},
        {8, 6, 1, rgba, 1, 5, rgba},        {9, 3, 1, rgbw, 2, 6, rgbw},
        {10, 1, 1, {0}, 0, 0, {0}},         {11, 6, 1, rgba, 1, 5, rgba},
        {12, 3, 1, rgbw, 2, 6, rgbw},       {13, 3, 1, sp, 11, 10, sp},
        {14, 6, 1, rgba, 1, 5, rgba},       {15, 3, 1, rgbw, 2, 6, rgbw},
        {16, 3, 1, sp, 11, 10, sp},         {17, 1, 1, {0}, 0, 0, {0}},
        {18, 6, 1, rgba, 1, 5, rgba},       {19, 3, 1, rgbw, 2, 6, rgbw},
        {20, 3, 1, sp, 10, 10, sp},         {21, 6, 1, {12, 14}, 14, 12, {}},
        {22, 3, 1, {13, 15}, 15, 13, {}},   {23, 6, 0, {1}, 1, 0, {}},
        {24, 2, 0, {3}, 3, 0, {}},          {25, 3, 0, {2}, 2, 0, {}},
        {26, 8, 0, {17, 16}, 17, 17, {}},   {27, 7, 0, {16}, 16, 16, {}},
        {28, 9, 0, {18}, 18, 18, {}},       {29, 7, 0, {20}, 20, 20, {}},
        {30, 10, 0, {19}, 19, 19, {}},      {31, 6, 1, rgba, 1, 5, rgba},
        {32, 3, 1, rgbw, 2, 6, rgbw},       {33, 3, 1, sp, 11, 10, sp},
        {34, 3, 1, sp, 11, 10, sp},         {35, 6, 1, rgba, 1, 5, rgba},
        {36, 3, 1, rgbw, 2, 6, rgbw},       {37, 3, 1, sp, 11, 10, sp},
        {38, 6, 1, {12, 14}, 14, 12, {}},   {39, 3, 1, {13, 15}, 15, 13, {}},
        {40, 11, 0, {22, 23}, 22, 23, {}},  {41, 6, 1, rgba, 1, 5, rgba},
        {42, 3, 1, rgbw, 2, 6, rgbw},       {43, 3, 1, sp, 11, 10, sp},
        {44, 6, 1, rgba, 1, 5, rgba},       {45, 3, 1, sp, 11, 10, sp},
        {46, 3, 1, sp, 11, 10, sp},
    };
    // There must be 47 rows, one for each id from 0 to 46, so a dropped row is caught.
    QCOMPARE(rows.size(), 47);
    for (const Row& r : rows)
        QTest::addRow("profile %d", r.id)
            << r.id << r.config << r.curve << r.modes << r.def << r.def3 << r.on;
}

void TestProfiles::matchesProfileTable()
{
    QFETCH(int, id);
    QFETCH(int, configuration);
    QFETCH(int, curve);
    QFETCH(QList<int>, ioModes);
    QFETCH(int, defaultMode);
    QFETCH(int, default3toN);
    QFETCH(QList<int>, tintlockOn);

    const TintLockProfile* profile =
        TintlockProfileFactory::instance()->getProfile(CU::TintlockProfileID(id));
    QCOMPARE(int(profile->getChannelConfiguration()), configuration);
    QCOMPARE(profile->getDefaultOnboardCurve(), curve);
    // The order of the mode list is compared too; for example, profile 26 lists 17 before 16.
    QCOMPARE(ints(profile->getAvailableIOModeIDs()), ioModes);
    QCOMPARE(int(profile->getDefaultIOModeID()), defaultMode);
    QCOMPARE(int(profile->getDefaultIOModeID3toN()), default3toN);
    // Every mode below IOModeCount is checked, so tint lock must default to on exactly for the
    // modes in the row's last list. For example, profile 1 enables 0 and 7 but not 3.
    for (int mode = 0; mode < CU::IOModeCount; ++mode)
        QCOMPARE(profile->getDefaultIsTintlockEnabled(CU::IOModeID(mode)), tintlockOn.contains(mode));
    // The profile holds its own id's calibrated table.
    QCOMPARE(profile->getTristimulus()->profileId(), CU::TintlockProfileID(id));
}

void TestProfiles::defaultsAreConsistentWithIOModes()
{
    const IOModeFactory* modes = IOModeFactory::instance();
    for (int id = 0; id <= CU::ProfileLast; ++id) {
        const TintLockProfile* profile =
            TintlockProfileFactory::instance()->getProfile(CU::TintlockProfileID(id));
        // The default mode must be one of the profile's own modes. Each mode's default setting
        // must be one that IOModeFactory allows for that mode, and a failure names the profile and
        // mode.
        QVERIFY2(profile->getAvailableIOModeIDs().contains(profile->getDefaultIOModeID()),
                 qPrintable(QString::number(id)));
        for (CU::IOModeID mode : profile->getAvailableIOModeIDs()) {
            const CU::TintLockMode setting = profile->getDefaultIsTintlockEnabled(mode)
                                                 ? CU::TintLockEnabled
                                                 : CU::TintLockDisabled;
            QVERIFY2(modes->availableTintLockEnabled(mode).contains(setting),
                     qPrintable(QString("profile %1 mode %2").arg(id).arg(mode)));
        }
    }
}

void TestProfiles::listsProfileIds()
{
    QList<CU::TintlockProfileID> expected;
    for (int id = 0; id <= 46; ++id)
        expected.append(CU::TintlockProfileID(id));
    // With true the list is 0 to 46. With false, id 4 at position 4 is removed, leaving 46 entries
    // and moving id 5 to position 4, which the name-list check below relies on.
    QCOMPARE(CU::tintlockProfileIDList(true), expected);
    expected.removeAt(4);
    QCOMPARE(CU::tintlockProfileIDList(false), expected);
    QCOMPARE(CU::tintlockProfileIDList(false).size(), 46);

    const QStringList names = CU::tintlockProfileIDNameList(false);
    QCOMPARE(names.size(), 46);
    QCOMPARE(names.at(4), CU::tintlockProfileIDName(CU::TintlockProfileID(5)));
    QVERIFY(!names.contains("Single Channel"));
    QCOMPARE(CU::tintlockProfileIDNameList(true).at(4), QString("Single Channel"));
}

void TestProfiles::namesProfiles()
{
    const QMap<CU::TintlockProfileID, QString> map = CU::tintlockProfileIDNameMap();
    // The map holds 47 names, and two calls give equal maps. Ids 0, 3, 4, 23 and 24 have generic
    // names. The other 42 must be non-empty, must not start with "Generic", and must all differ,
    // since the set has to reach 42.
    QCOMPARE(map.size(), 47);
    QCOMPARE(CU::tintlockProfileIDNameMap(), map);
    QCOMPARE(map.value(CU::TintlockProfileID(0)), QString("Generic RGB"));
    QCOMPARE(map.value(CU::TintlockProfileID(3)), QString("Generic RGBW"));
    QCOMPARE(map.value(CU::TintlockProfileID(4)), QString("Single Channel"));
    QCOMPARE(map.value(CU::TintlockProfileID(23)), QString("Generic RGBA"));
    QCOMPARE(map.value(CU::TintlockProfileID(24)), QString("Generic RGBAW"));

    QSet<QString> modelNames;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QCOMPARE(CU::tintlockProfileIDName(it.key()), it.value());
        if (QList<int>({0, 3, 4, 23, 24}).contains(it.key()))
            continue;
        QVERIFY(!it.value().isEmpty());
        QVERIFY(!it.value().startsWith("Generic"));
        modelNames.insert(it.value());
    }
    QCOMPARE(modelNames.size(), 42);
}

void TestProfiles::answersUnknownIdsAsProfileZero_data()
{
    QTest::addColumn<int>("id");
    // Every id outside 0..46, down to INT_MIN, falls back to profile 0. That means the same
    // profile object, the name Generic RGB, RGB configuration, RGB as both default and only mode,
    // and tint lock off.
    QTest::newRow("-1") << -1;
    QTest::newRow("-5") << -5;
    QTest::newRow("47") << 47;
    QTest::newRow("100") << 100;
    QTest::newRow("1000") << 1000;
    QTest::newRow("INT_MIN") << INT_MIN;
}

void TestProfiles::answersUnknownIdsAsProfileZero()
{
    QFETCH(int, id);
    const auto profile = CU::TintlockProfileID(id);
    TintlockProfileFactory* factory = TintlockProfileFactory::instance();
    QCOMPARE(factory->getProfile(profile), factory->getProfile(CU::TintlockProfileID(0)));
    QCOMPARE(CU::tintlockProfileIDName(profile), QString("Generic RGB"));
    QCOMPARE(CU::nChannelConfigurationForTintlockProfileID(profile), CU::ConfigRGB);
    QCOMPARE(CU::defaultIOModeIDForTintlockProfileID(profile), CU::IOModeRgb);
    QCOMPARE(CU::ioModesForTintlockProfileID(profile), QList<CU::IOModeID>({CU::IOModeRgb}));
    QVERIFY(!CU::defaultTintLockEnabled(profile, 0));
}

void TestProfiles::answersProfileLookups()
{
    // Spot checks of configuration, default mode and mode order for single profiles; for example,
    // 26 lists Tallo3 before Tallo2.
    QCOMPARE(CU::nChannelConfigurationForTintlockProfileID(CU::TintlockProfileID(30)), CU::ConfigBrio2);
    QCOMPARE(CU::nChannelConfigurationForTintlockProfileID(CU::TintlockProfileID(26)), CU::ConfigTallo3);
    QCOMPARE(CU::nChannelConfigurationForTintlockProfileID(CU::TintlockProfileID(40)), CU::ConfigTallo4);
    QCOMPARE(CU::defaultIOModeIDForTintlockProfileID(CU::TintlockProfileID(20)), CU::IOModeRgbToSpectrel4);
    QCOMPARE(CU::defaultIOModeIDForTintlockProfileID(CU::TintlockProfileID(13)), CU::IOModeSpectrel4);
    QCOMPARE(CU::ioModesForTintlockProfileID(CU::TintlockProfileID(26)),
             QList<CU::IOModeID>({CU::IOModeTallo3, CU::IOModeTallo2}));
}

void TestProfiles::answersDefaultTintLock_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("ioMode");
    QTest::addColumn<bool>("enabled");
    // The mode is passed as a plain int. The result is false for a mode the profile does not list
    // (profile 5, mode 2) and for -1 and 99, and true for a listed enabled mode, such as profile 1
    // with mode 7.
    QTest::newRow("1, 7") << 1 << 7 << true;
    QTest::newRow("1, 3") << 1 << 3 << false;
    QTest::newRow("0, 0") << 0 << 0 << false;
    QTest::newRow("5, 2 not in list") << 5 << 2 << false;
    QTest::newRow("2, 4") << 2 << 4 << true;
    QTest::newRow("1, -1") << 1 << -1 << false;
    QTest::newRow("1, 99") << 1 << 99 << false;
}

void TestProfiles::answersDefaultTintLock()
{
    QFETCH(int, id);
    QFETCH(int, ioMode);
    QFETCH(bool, enabled);
    QCOMPARE(CU::defaultTintLockEnabled(CU::TintlockProfileID(id), ioMode), enabled);
}

// QTEST_GUILESS_MAIN provides main() without a GUI application object, and the .moc include
// supplies meta-object code for the class declared in this file.
QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
