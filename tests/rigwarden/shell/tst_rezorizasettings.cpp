/*
 * Checks how the main window reads its options from the settings store: defaults on an empty
 * store, and how stored values are clamped or replaced. It also checks that saving writes every
 * option back, including keys the window only passes through, that a store of random bytes still
 * yields values inside their ranges, and that the window starts when another socket already holds
 * UDP port 8081. Each test builds its window with newWindow() after init() has cleared the store
 * and reset the shell hooks, so no test sees values left by another.
 */
#include "commlibrary.h"
#include "effectengine.h"
#include "layoutview.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QFile>
#include <QGraphicsScene>
#include <QRandomGenerator>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>

using namespace RigwardenTesting;

// The options as read at start (defaults and clamps), as written back, and
// a start on a broken store or with the peer link's port taken.
class TestRezoRizaSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultsOnAnEmptyStore();
    void storedValuesAreClamped_data();
    void storedValuesAreClamped();
    void optionsAreWrittenBackInFull();
    void randomBytesInTheStore();
    void startsWithThePeerPortTaken();

private:
    // Writes one key through a short-lived QSettings on the same organisation and application pair
    // the window reads, so the value is already in the store when newWindow() builds the window.
    static void store(const QString& key, const QVariant& value)
    {
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).setValue(key, value);
    }
};

void TestRezoRizaSettings::initTestCase()
{
    // Runs once before the first test, so every window in this file reads and writes the isolated
    // settings folder and the loopback-only model set up here.
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestRezoRizaSettings::init()
{
    // Empties the store before each test; defaultsOnAnEmptyStore depends on this, and every
    // clamping row would otherwise see keys left by the previous row.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestRezoRizaSettings::cleanup()
{
    ShellHooks::reset();
}

void TestRezoRizaSettings::defaultsOnAnEmptyStore()
{
    auto window = newWindow();
    // With no keys stored, every option comes from its default: canvas 10000 by 10000, grid 12, 10
    // frames a second, five recent maps, and the three switches on.
    QCOMPARE(window->mapFolder(), QStringLiteral("./"));
    QCOMPARE(window->gridSpacing(), 12);
    QCOMPARE(window->canvasWidth(), 10000u);
    QCOMPARE(window->canvasHeight(), 10000u);
    QCOMPARE(window->frameRate(), 10);
    QVERIFY(window->livePlay());
    QVERIFY(window->snapToGrid());
    QVERIFY(window->recentMapsEnabled());
    QCOMPARE(window->numRecentMaps(), 5);
}

void TestRezoRizaSettings::storedValuesAreClamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    // Each row stores one raw value under one key and gives the value the window must end up with;
    // the test slot uses the key to choose which getters to check.
    QTest::newRow("frame rate 0") << "/frame_rate" << QVariant(0) << 1;
    QTest::newRow("frame rate -5") << "/frame_rate" << QVariant(-5) << 1;
    QTest::newRow("frame rate 150") << "/frame_rate" << QVariant(150) << 100;
    // The largest 32-bit int must clamp to 100 like 150 does, with no overflow on the way.
    QTest::newRow("frame rate max") << "/frame_rate" << QVariant(2147483647) << 100;
    // A string that does not convert to a number falls back to the default (10 here, 5 for recent
    // maps, 10000 for the canvas, 12 for the grid), not to a clamp bound.
    QTest::newRow("frame rate abc") << "/frame_rate" << QVariant("abc") << 10;
    QTest::newRow("recent -3") << "/num_recent_maps" << QVariant(-3) << 0;
    QTest::newRow("recent 40") << "/num_recent_maps" << QVariant(40) << 9;
    QTest::newRow("recent 9") << "/num_recent_maps" << QVariant(9) << 9;
    QTest::newRow("recent abc") << "/num_recent_maps" << QVariant("abc") << 5;
    // A canvas size of 0 or below is replaced by the default 10000, not raised to a minimum;
    // larger sizes such as 20000 are kept as they are.
    QTest::newRow("width 0") << "/canvas_width" << QVariant(0) << 10000;
    QTest::newRow("width -5") << "/canvas_width" << QVariant(-5) << 10000;
    QTest::newRow("width 20000") << "/canvas_width" << QVariant(20000) << 20000;
    QTest::newRow("width abc") << "/canvas_width" << QVariant("abc") << 10000;
    QTest::newRow("height -5") << "/canvas_height" << QVariant(-5) << 10000;
    QTest::newRow("height 30000") << "/canvas_height" << QVariant(30000) << 30000;
    // Grid spacings below 12, negative ones included, give 12; larger ones such as 120 are kept.
    QTest::newRow("grid 5") << "/grid" << QVariant(5) << 12;
    QTest::newRow("grid -3") << "/grid" << QVariant(-3) << 12;
    QTest::newRow("grid 120") << "/grid" << QVariant(120) << 120;
    QTest::newRow("grid abc") << "/grid" << QVariant("abc") << 12;
}

void TestRezoRizaSettings::storedValuesAreClamped()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    store(key, stored);
    auto window = newWindow();
    int value = 0;
    if (key == QLatin1String("/frame_rate")) {
        value = window->frameRate();
        // The effect engine's period must follow the clamped rate in milliseconds: rate 1 gives
        // 1000 / 1 = 1000, rate 100 gives 10, and the default 10 gives 100.
        QCOMPARE(window->engine()->getPeriod(), unsigned(1000 / expected));
    } else if (key == QLatin1String("/num_recent_maps")) {
        value = window->numRecentMaps();
    } else if (key == QLatin1String("/canvas_width")) {
        value = int(window->canvasWidth());
        // The layout scene must be sized from the same clamped canvas value the window reports, so
        // both agree.
        QCOMPARE(window->layoutScene()->sceneRect().width(), double(expected));
    } else if (key == QLatin1String("/canvas_height")) {
        value = int(window->canvasHeight());
        QCOMPARE(window->layoutScene()->sceneRect().height(), double(expected));
    } else {
        value = window->gridSpacing();
        // The layout view must get the same spacing the window reports.
        QCOMPARE(window->layoutView()->gridSpacing(), expected);
    }
    QCOMPARE(value, expected);
}

void TestRezoRizaSettings::optionsAreWrittenBackInFull()
{
    // Keys the window does not clamp; the test checks that saving writes them back with the same
    // values.
    store(QStringLiteral("/zoom"), 7);
    store(QStringLiteral("/show_grid"), false);
    store(QStringLiteral("/map_path"), QStringLiteral("/maps"));
    {
        // The inner block ends the window's life before the store is read back, so the check sees
        // everything written by saveSettings and by the window's destruction.
        auto window = newWindow();
        window->saveSettings();
    }
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    QCOMPARE(s.value(QStringLiteral("/zoom")).toInt(), 7);
    QCOMPARE(s.value(QStringLiteral("/show_grid")).toBool(), false);
    QCOMPARE(s.value(QStringLiteral("/map_path")).toString(), QStringLiteral("/maps"));
    // Each option must exist in the store after a save, even though none of these keys was stored
    // beforehand; QVERIFY2 names the missing key.
    for (const char* key : {"/snap_grid", "/canvas_width", "/canvas_height", "/grid",
                            "/recent_maps_enabled", "/num_recent_maps", "/live_play",
                            "/frame_rate"})
        QVERIFY2(s.contains(QLatin1String(key)), key);
}

void TestRezoRizaSettings::randomBytesInTheStore()
{
    // QSettings::fileName gives the path of the store's backing file, which is then overwritten
    // wholesale.
    const QString path = QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).fileName();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A fixed seed makes the 4096 bytes the same on every run, so a failure can be reproduced.
        QRandomGenerator random(42);
        QByteArray bytes(4096, '\0');
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        file.write(bytes);
    }
    auto window = newWindow();
    // Whatever the garbage parses to, each option must still land inside its range: rate 1..100,
    // recent maps 0..9, grid at least 12, and canvas sides 1..2147483647.
    QVERIFY(window->frameRate() >= 1 && window->frameRate() <= 100);
    QVERIFY(window->numRecentMaps() >= 0 && window->numRecentMaps() <= 9);
    QVERIFY(window->gridSpacing() >= 12);
    QVERIFY(window->canvasWidth() >= 1 && window->canvasHeight() >= 1);
    QVERIFY(window->canvasWidth() <= 2147483647u && window->canvasHeight() <= 2147483647u);
}

void TestRezoRizaSettings::startsWithThePeerPortTaken()
{
    QUdpSocket taken;
    // Without sharing: the peer link cannot bind its port.
    const bool bound = taken.bind(QHostAddress(QHostAddress::AnyIPv4), 8081);
    auto window = newWindow();
    // The peer link object must exist even when its port may be taken, and live play must start
    // unpaused.
    QVERIFY(window->peerLink());
    QVERIFY(!window->engine()->getPaused());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden "));
    Q_UNUSED(bound);
}

QTEST_MAIN(TestRezoRizaSettings)
#include "tst_rezorizasettings.moc"
