/*
 * Tests the static rules of LightPropertyTable as data-driven QtTest slots. find looks a name up
 * for one path (Stored, Discovery or Editor) and gives a row or null; recomputes says whether a
 * name makes a light recompute; names lists each path's names; convert maps a value by a
 * conversion kind. Each _data slot builds rows that the slot of the same name fetches and checks
 * one at a time.
 */
#include "lightpropertytable.h"

#include <QtTest>

// The light property table's own rules: how each way matches a name, which
// names recompute a light, which names each way applies. That every way sets
// the field its row names is walked in the management program's tests, where
// all three ways are at hand.
class TestLightPropertyTable : public QObject
{
    Q_OBJECT

private slots:
    void eachWayMatchesNamesItsOwnWay_data();
    void eachWayMatchesNamesItsOwnWay();
    void outputSettingsRecompute_data();
    void outputSettingsRecompute();
    void eachWayAppliesItsNames();
    void conversions_data();
    void conversions();
};

void TestLightPropertyTable::eachWayMatchesNamesItsOwnWay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("row");  // empty: none

    // Paths go into the column as int and are cast back to Path in the test.
    const int stored = LightPropertyTable::Stored;
    const int discovery = LightPropertyTable::Discovery;
    const int editor = LightPropertyTable::Editor;
    QTest::newRow("stored ignores case") << "RESOLUTION" << stored << "Resolution";
    QTest::newRow("discovery minds case") << "RESOLUTION" << discovery << "";
    QTest::newRow("editor minds case") << "RESOLUTION" << editor << "";
    QTest::newRow("discovery exact") << "Resolution" << discovery << "Resolution";
    // Start-up channels match by prefix: the row's name ends in a space and takes any trailing
    // number, but only on the stored path and only in exact case.
    QTest::newRow("stored start-up channel") << "Startup Channel 3" << stored << "Startup Channel ";
    QTest::newRow("start-up prefix minds case") << "startup channel 3" << stored << "";
    QTest::newRow("start-up channels only stored") << "Startup Channel 3" << discovery << "";
    QTest::newRow("tintlock not stored") << "Tintlock" << stored << "";
    QTest::newRow("tintlock discovered") << "Tintlock" << discovery << "Tintlock";
    QTest::newRow("tallo input not stored") << "Tallo Input Mode" << stored << "";
    QTest::newRow("address not edited") << "DMX Address" << editor << "";
    QTest::newRow("address stored") << "dmx address" << stored << "DMX Address";
    QTest::newRow("model only discovered") << "Device Model Description" << discovery
                                           << "Device Model Description";
    QTest::newRow("personality not stored") << "DMX Personality" << stored << "";
    QTest::newRow("interface setting") << "Maximum Number of Serial Numbers" << discovery << "";
    // Startup Colors finds no stored row, though recomputes still reports it as an output setting.
    QTest::newRow("start-up colours set no field") << "Startup Colors" << stored << "";
}

void TestLightPropertyTable::eachWayMatchesNamesItsOwnWay()
{
    QFETCH(QString, name);
    QFETCH(int, path);
    QFETCH(QString, row);
    // An empty expected row means find must return null.
    const LightPropertyTable::Row* found = LightPropertyTable::find(name, LightPropertyTable::Path(path));
    QCOMPARE(found ? QString(found->name) : QString(), row);
}

void TestLightPropertyTable::outputSettingsRecompute_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("recomputes");
    // A row's name also serves as its data tag.
    for (const char* name : {"Led Chemistry", "Tallo Input Mode", "Tallo/Brio Input Mode", "Color Control Mode",
                             "Resolution", "Tintlock", "Unilock Mode", "Startup Colors"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // recomputes ignores the case of the name.
    QTest::newRow("ignoring case") << "led chemistry" << true;
    // Startup Channel 1 gives false, though the stored path matches it by prefix.
    for (const char* name : {"Dimming Curve", "DMX Address", "Half / Full Mode", "Device Info", "DMX Personality",
                             "Startup Channel 1"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestLightPropertyTable::outputSettingsRecompute()
{
    QFETCH(QString, name);
    QFETCH(bool, recomputes);
    QCOMPARE(LightPropertyTable::recomputes(name), recomputes);
}

void TestLightPropertyTable::eachWayAppliesItsNames()
{
    // Discovery walks its names in this order: static values of one device
    // are applied in it.
    QCOMPARE(LightPropertyTable::names(LightPropertyTable::Discovery),
             QStringList({"Tintlock", "Color Control Mode", "Unilock Mode", "Resolution", "Dimming Curve",
                          "Led Chemistry", "Half / Full Mode", "Tallo Input Mode", "Tallo/Brio Input Mode",
                          "DMX Address", "Device Info", "Device Model Description", "DMX Personality"}));
    // The ten light settings of the editor.
    QStringList editor = LightPropertyTable::names(LightPropertyTable::Editor);
    // Editor order isn't checked, so the list is sorted first; the sort is case-sensitive, which
    // puts DMX Personality before Dimming Curve.
    editor.sort();
    QCOMPARE(editor, QStringList({"Color Control Mode", "DMX Personality", "Dimming Curve", "Half / Full Mode",
                                  "Led Chemistry", "Resolution", "Tallo Input Mode", "Tallo/Brio Input Mode",
                                  "Tintlock", "Unilock Mode"}));
    // Stored order is compared as given and ends with the start-up channel prefix, trailing space
    // included.
    QCOMPARE(LightPropertyTable::names(LightPropertyTable::Stored),
             QStringList({"Color Control Mode", "Unilock Mode", "Resolution", "Dimming Curve", "Led Chemistry",
                          "Half / Full Mode", "Tallo/Brio Input Mode", "DMX Address", "Device Info",
                          "Startup Channel "}));
}

void TestLightPropertyTable::conversions_data()
{
    QTest::addColumn<int>("conversion");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<quint32>("converted");
    // Conversion kinds go into the column as int and are cast back to Conversion in the test.
    const int asIs = int(LightPropertyTable::Conversion::AsIs);
    const int nonZero = int(LightPropertyTable::Conversion::NonZero);
    const int inverted = int(LightPropertyTable::Conversion::Inverted);
    // AsIs keeps the value; NonZero gives 1 for any non-zero value and 0 for 0; Inverted gives 1
    // only for 0, so 7 becomes 0.
    QTest::newRow("as is") << asIs << 253u << 253u;
    QTest::newRow("non-zero of 0") << nonZero << 0u << 0u;
    QTest::newRow("non-zero of 2") << nonZero << 2u << 1u;
    QTest::newRow("inverted 0") << inverted << 0u << 1u;
    QTest::newRow("inverted 1") << inverted << 1u << 0u;
    QTest::newRow("inverted 7") << inverted << 7u << 0u;
}

void TestLightPropertyTable::conversions()
{
    QFETCH(int, conversion);
    QFETCH(quint32, value);
    QFETCH(quint32, converted);
    QCOMPARE(LightPropertyTable::convert(LightPropertyTable::Conversion(conversion), value), converted);
}

// The tests need no GUI, so QTEST_GUILESS_MAIN runs them without a GUI application.
QTEST_GUILESS_MAIN(TestLightPropertyTable)
#include "tst_lightpropertytable.moc"
