/*
 * Checks the colour-utility lookups for channel configurations and the process-wide IO-mode table.
 * Each data-driven slot has a matching *_data function whose columns the test fetches by name.
 * Plain ints are cast to the enum ids, so out-of-range and negative values reach the lookups
 * unchanged. The IO-mode tests all go through IOModeFactory::instance(), which must return the
 * same object each time. That object must hold 24 modes whose ids match their position, and must
 * answer unknown ids with null, empty or false without growing.
 */
#include "colorutils.h"
#include "iomodefactory.h"

#include <QtTest>

using CU = ColorUtils;
// Registering TintLockMode as a metatype lets QList<CU::TintLockMode> serve as a QTest data column
// and be compared with QCOMPARE.
Q_DECLARE_METATYPE(CU::TintLockMode)

class TestIOModes : public QObject
{
    Q_OBJECT

private slots:
    void countsChannelsOfConfiguration_data();
    void countsChannelsOfConfiguration();
    void namesConfiguration_data();
    void namesConfiguration();

    void listsAllowedTintLockSettings_data();
    void listsAllowedTintLockSettings();
    void namesIOModes_data();
    void namesIOModes();
    void setsFlagsIndependently_data();
    void setsFlagsIndependently();
    void feeds3toNModesWithRgb();
    void readsInputConfigurationThroughTable();
    void sharesOneTableOf24Modes();
    void answersUnknownIdsWithoutInserting_data();
    void answersUnknownIdsWithoutInserting();
};

void TestIOModes::countsChannelsOfConfiguration_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<int>("channels");
    // Each pair is a configuration id and its expected channel count. Ids 0, 12, -1, 1000 and
    // INT_MIN all expect 0, so any id outside 1..11 must give zero channels.
    const QList<QPair<int, int>> rows {
        {0, 0}, {12, 0}, {-1, 0}, {1000, 0}, {INT_MIN, 0},
        {4, 1}, {7, 2}, {10, 2}, {1, 3}, {8, 3}, {9, 3},
        {3, 4}, {6, 4}, {11, 4}, {2, 5}, {5, 5},
    };
    // The row name is built from the id, for example "config 7" for the row that expects 2
    // channels.
    for (const auto& row : rows)
        QTest::addRow("config %d", row.first) << row.first << row.second;
}

void TestIOModes::countsChannelsOfConfiguration()
{
    QFETCH(int, configuration);
    QFETCH(int, channels);
    QCOMPARE(CU::configChannelCount(CU::ChannelConfiguration(configuration)), channels);
}

void TestIOModes::namesConfiguration_data()
{
    QTest::addColumn<int>("configuration");
    QTest::addColumn<QString>("name");
    QTest::newRow("RGB") << 1 << "RGB";
    QTest::newRow("Single Channel") << 4 << "Single Channel";
    QTest::newRow("Brio3") << 9 << "Brio3";
    QTest::newRow("Tallo4") << 11 << "Tallo4";
    // "Unknown" is expected for 0, 12 and -1, the same out-of-range edges the channel-count rows
    // use.
    QTest::newRow("0") << 0 << "Unknown";
    QTest::newRow("12") << 12 << "Unknown";
    QTest::newRow("-1") << -1 << "Unknown";
}

void TestIOModes::namesConfiguration()
{
    QFETCH(int, configuration);
    QFETCH(QString, name);
    QCOMPARE(CU::nameForChannelConfiguration(CU::ChannelConfiguration(configuration)), name);
}

void TestIOModes::listsAllowedTintLockSettings_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<CU::TintLockMode>>("settings");
    // Mode 0 allows both settings, while modes 3, 5 and 12 allow one each. The order in the list
    // matters because QCOMPARE compares QLists element by element.
    QTest::newRow("0") << 0 << QList<CU::TintLockMode> {CU::TintLockEnabled, CU::TintLockDisabled};
    QTest::newRow("3") << 3 << QList<CU::TintLockMode> {CU::TintLockDisabled};
    QTest::newRow("5") << 5 << QList<CU::TintLockMode> {CU::TintLockEnabled};
    QTest::newRow("12") << 12 << QList<CU::TintLockMode> {CU::TintLockDisabled};
}

void TestIOModes::listsAllowedTintLockSettings()
{
    QFETCH(int, mode);
    QFETCH(QList<CU::TintLockMode>, settings);
    QCOMPARE(IOModeFactory::instance()->availableTintLockEnabled(CU::IOModeID(mode)), settings);
}

void TestIOModes::namesIOModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    // Several ids share a name (16 and 20, 5 and 12, 6 and 13), so a name cannot be mapped back to
    // a single id.
    QTest::newRow("0") << 0 << "RGB In/Out";
    QTest::newRow("16") << 16 << "Tallo2 In/Out";
    QTest::newRow("20") << 20 << "Tallo2 In/Out";
    QTest::newRow("5") << 5 << "RGB In / RGBA Out";
    QTest::newRow("12") << 12 << "RGB In / RGBA Out";
    QTest::newRow("6") << 6 << "RGB In / RGBW Out";
    QTest::newRow("13") << 13 << "RGB In / RGBW Out";
    QTest::newRow("14") << 14 << "RGBA In / Out";
    QTest::newRow("15") << 15 << "RGBW In / Out";
    QTest::newRow("11") << 11 << "4-ch Spectrel In/Out";
    QTest::newRow("23") << 23 << "RGB In / Tallo4 Out";
}

void TestIOModes::namesIOModes()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QCOMPARE(IOModeFactory::instance()->nameForIOModeID(CU::IOModeID(mode)), name);
}

void TestIOModes::setsFlagsIndependently_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("is3toN");
    QTest::addColumn<bool>("isNtoN");
    // The two flags are set independently: 5 is 3-to-N only, 1 is N-to-N only, and the loops add
    // modes with both flags or neither. Neither flag can therefore be derived from the other.
    for (int id : {0, 12, 13, 21, 23})
        QTest::addRow("both %d", id) << id << true << true;
    for (int id : {17, 18})
        QTest::addRow("neither %d", id) << id << false << false;
    QTest::newRow("3toN only 5") << 5 << true << false;
    QTest::newRow("NtoN only 1") << 1 << false << true;
}

void TestIOModes::setsFlagsIndependently()
{
    QFETCH(int, mode);
    QFETCH(bool, is3toN);
    QFETCH(bool, isNtoN);
    const IOModeFactory* factory = IOModeFactory::instance();
    QCOMPARE(factory->ioModeIs3toN(CU::IOModeID(mode)), is3toN);
    QCOMPARE(factory->ioModeIsNtoN(CU::IOModeID(mode)), isNtoN);
}

void TestIOModes::feeds3toNModesWithRgb()
{
    const IOModeFactory* factory = IOModeFactory::instance();
    // Every id below IOModeCount must exist and report its own id, so the table has no gaps. Every
    // 3-to-N mode must also take RGB input.
    for (int id = 0; id < CU::IOModeCount; ++id) {
        const IOMode* mode = factory->getIOMode(CU::IOModeID(id));
        QVERIFY(mode);
        QCOMPARE(int(mode->id()), id);
        if (mode->is3toN())
            QCOMPARE(mode->inputConfiguration(), CU::ConfigRGB);
    }
}

void TestIOModes::readsInputConfigurationThroughTable()
{
    const IOModeFactory* factory = IOModeFactory::instance();
    // These modes are not checked as 3-to-N, so their input configuration comes from each mode's
    // own entry; for example, the four-channel Spectrel mode reads RGBW.
    QCOMPARE(factory->getIOMode(CU::IOModeSpectrel4)->inputConfiguration(), CU::ConfigRGBW);
    QCOMPARE(factory->getIOMode(CU::IOModeSingleChannel)->inputConfiguration(), CU::ConfigSingleChannel);
    QCOMPARE(factory->getIOMode(CU::IOModeTallo2Alt)->inputConfiguration(), CU::ConfigTallo2);
    QCOMPARE(factory->getIOMode(CU::IOModeRgbaNative)->inputConfiguration(), CU::ConfigRGBA);
}

void TestIOModes::sharesOneTableOf24Modes()
{
    IOModeFactory* first = IOModeFactory::instance();
    // Two instance() calls must give the same pointer, and that table must hold exactly 24 modes.
    QCOMPARE(IOModeFactory::instance(), first);
    QCOMPARE(first->count(), 24);
}

void TestIOModes::answersUnknownIdsWithoutInserting_data()
{
    QTest::addColumn<int>("mode");
    // 24 is one past the last valid id, while -1 and 1000 lie outside on either side.
    QTest::newRow("24") << 24;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void TestIOModes::answersUnknownIdsWithoutInserting()
{
    QFETCH(int, mode);
    const IOModeFactory* factory = IOModeFactory::instance();
    const auto id = CU::IOModeID(mode);
    // Each lookup on an unknown id answers with null, an empty name, false or an empty list.
    // count() staying at 24 shows that none of these lookups adds an entry.
    QCOMPARE(factory->getIOMode(id), nullptr);
    QVERIFY(factory->nameForIOModeID(id).isEmpty());
    QVERIFY(!factory->ioModeIs3toN(id));
    QVERIFY(!factory->ioModeIsNtoN(id));
    QVERIFY(factory->availableTintLockEnabled(id).isEmpty());
    QCOMPARE(factory->count(), 24);
}

// QTEST_GUILESS_MAIN provides a main() without a GUI application object. The .moc include supplies
// meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestIOModes)
#include "tst_iomodes.moc"
