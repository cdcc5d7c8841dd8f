/*
 * Tests how DaroRaredodu reads and writes its persistent settings: defaults on a first run,
 * clamping of the frame rate, values of the wrong type, a round trip through two windows,
 * restoring and saving geometry, and a settings file of random bytes. Each test starts from a
 * cleared store with reset hooks. store writes keys before a window is built, because the tests
 * expect the constructor to read them. stored reads every key back after close(), which is when
 * the window writes them. Keys are written with a leading slash and read back without one;
 * QSettings treats both as the same key.
 */
#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using Values = QMap<QString, QVariant>;

// The window's settings store: defaults, clamping, round trips, window state
// and settings that do not read.
class TestMainWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRunGivesDefaults();
    void firstCloseWritesEveryKey();
    void framePeriodFollowsFrameRate_data();
    void framePeriodFollowsFrameRate();
    void livePlaySetsSimulationFlag_data();
    void livePlaySetsSimulationFlag();
    void storedChecksReachActions();
    void valuesSurviveRoundTrip();
    void backgroundThatIsNoColourIsInvalid();
    void windowStateIsRestored_data();
    void windowStateIsRestored();
    void maximisedStillTakesPositionAndSize();
    void savingWritesFramePositionAndInsideSize();
    void startupMapIsLoadedOnceWithoutDialog();
    void randomSettingsFileGivesDefaults();

private:
    // Writes all pairs through one QSettings object, whose destructor syncs them before the next
    // window reads the store.
    static void store(const Values& values);
    // Snapshot of every key in the store, used to compare what close() wrote.
    static Values stored();
    static std::unique_ptr<DaroRaredodu> newWindow();
};

void TestMainWindowSettings::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestMainWindowSettings::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
}

void TestMainWindowSettings::cleanup()
{
    ShellHooks::reset();
}

void TestMainWindowSettings::store(const Values& values)
{
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

Values TestMainWindowSettings::stored()
{
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
    Values values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

std::unique_ptr<DaroRaredodu> TestMainWindowSettings::newWindow()
{
    return std::make_unique<DaroRaredodu>(QString(), QString(), false);
}

void TestMainWindowSettings::firstRunGivesDefaults()
{
    auto window = newWindow();
    // The default rate of 40 gives a period of 25, which is 1000 / 40.
    QCOMPARE(window->frameRate(), 40);
    QCOMPARE(window->engine()->getPeriod(), 25u);
    QVERIFY(!window->mapModel()->getSim());
    QCOMPARE(window->simulationBackground(), QColor(Qt::white));
    QCOMPARE(window->size(), QSize(1011, 847));
    // An unset WA_Moved means no stored position was applied to the window.
    QVERIFY(!window->testAttribute(Qt::WA_Moved));
}

void TestMainWindowSettings::firstCloseWritesEveryKey()
{
    auto window = newWindow();
    window->show();
    QVERIFY(window->close());
    const Values values = stored();
    const QStringList keys{"map_path", "map_file_name", "show_path", "dmx_path", "live_play",
                           "frame_rate", "sim_rate", "show_sim", "pause_sim", "sim_on_top",
                           "sim_background", "appmaximized", "appx", "appy", "appwidth",
                           "appheight"};
    for (const QString& key : keys)
        QVERIFY2(values.contains(key), qPrintable(key));
    // Size equality proves no key beyond these sixteen is written.
    QCOMPARE(values.size(), keys.size());
    QCOMPARE(values.value("map_path").toString(), QStringLiteral("./"));
    QCOMPARE(values.value("map_file_name").toString(), QString());
    QCOMPARE(values.value("show_path").toString(), QStringLiteral("./"));
    QCOMPARE(values.value("dmx_path").toString(), QStringLiteral("./"));
    QCOMPARE(values.value("live_play").toBool(), true);
    QCOMPARE(values.value("frame_rate").toInt(), 40);
    QCOMPARE(values.value("sim_rate").toInt(), 1);
    QCOMPARE(values.value("show_sim").toBool(), true);
    QCOMPARE(values.value("pause_sim").toBool(), false);
    QCOMPARE(values.value("sim_on_top").toBool(), true);
    QCOMPARE(values.value("sim_background").toString(), QStringLiteral("#ffffff"));
    QCOMPARE(values.value("appmaximized").toBool(), false);
}

void TestMainWindowSettings::framePeriodFollowsFrameRate_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<unsigned>("period");
    QTest::addColumn<int>("rate");
    QTest::newRow("absent") << QVariant() << 25u << 40;
    QTest::newRow("100") << QVariant(100) << 10u << 100;
    QTest::newRow("1") << QVariant(1) << 1000u << 1;
    QTest::newRow("0 clamped to 1") << QVariant(0) << 1000u << 1;
    QTest::newRow("-5 clamped to 1") << QVariant(-5) << 1000u << 1;
    QTest::newRow("150 clamped to 100") << QVariant(150) << 10u << 100;
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 25u << 40;
    QTest::newRow("30") << QVariant(30) << 33u << 30;
}

void TestMainWindowSettings::framePeriodFollowsFrameRate()
{
    QFETCH(QVariant, stored);
    QFETCH(unsigned, period);
    QFETCH(int, rate);
    // An invalid variant stands for an absent key, so nothing is written for that row.
    if (stored.isValid())
        store({{"/frame_rate", stored}});
    auto window = newWindow();
    QCOMPARE(window->engine()->getPeriod(), period);
    QCOMPARE(window->frameRate(), rate);
    // The engine must not be paused after construction, whatever the rate.
    QVERIFY(!window->engine()->getPaused());
}

void TestMainWindowSettings::livePlaySetsSimulationFlag_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("livePlay");
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("not a bool") << QVariant(QStringLiteral("maybe")) << true;
}

void TestMainWindowSettings::livePlaySetsSimulationFlag()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, livePlay);
    if (stored.isValid())
        store({{"/live_play", stored}});
    auto window = newWindow();
    QCOMPARE(window->mapModel()->getSim(), !livePlay);
    QCOMPARE(window->findChild<QAction*>(QStringLiteral("livePlayAction"))->isChecked(), livePlay);
}

void TestMainWindowSettings::storedChecksReachActions()
{
    // Each value here is the opposite of its default from firstCloseWritesEveryKey, so the action
    // states can only come from reading the store.
    store({{"/show_sim", false}, {"/sim_on_top", false}, {"/pause_sim", true}});
    auto window = newWindow();
    QVERIFY(!window->findChild<QAction*>(QStringLiteral("showSimAction"))->isChecked());
    QVERIFY(!window->findChild<QAction*>(QStringLiteral("simAlwaysOnTopAction"))->isChecked());
    QVERIFY(window->findChild<QAction*>(QStringLiteral("pauseSimAction"))->isChecked());
}

void TestMainWindowSettings::valuesSurviveRoundTrip()
{
    // show_path holds a comma and a space, and it must come back as the same single string.
    const Values written{{"map_path", QStringLiteral("/shows/maps")},
                         {"map_file_name", QString()},
                         {"show_path", QStringLiteral("/shows/a, b")},
                         {"dmx_path", QStringLiteral("/export")},
                         {"live_play", false},
                         {"frame_rate", 25},
                         {"sim_rate", 3},
                         {"show_sim", false},
                         {"pause_sim", true},
                         {"sim_on_top", false},
                         {"sim_background", QStringLiteral("#102030")}};
    store(written);
    {
        auto first = newWindow();
        // The first window is never shown; its close still writes everything it read back to the
        // store.
        QVERIFY(first->close());
    }
    {
        // The second window reads what the first one wrote.
        auto second = newWindow();
        QCOMPARE(second->frameRate(), 25);
        // A rate of 25 gives 1000 / 25 = 40.
        QCOMPARE(second->engine()->getPeriod(), 40u);
        // live_play false turns the simulation flag on.
        QVERIFY(second->mapModel()->getSim());
        QCOMPARE(second->simulationBackground(), QColor(0x10, 0x20, 0x30));
        QVERIFY(second->close());
    }
    const Values read = stored();
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(read.value(it.key()).toString(), it.value().toString());
}

void TestMainWindowSettings::backgroundThatIsNoColourIsInvalid()
{
    // Text that names no colour yields an invalid QColor, and close() must still succeed.
    store({{"/sim_background", QStringLiteral("notacolour")}});
    auto window = newWindow();
    QVERIFY(!window->simulationBackground().isValid());
    QVERIFY(window->close());
}

void TestMainWindowSettings::windowStateIsRestored_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    // A position is applied only when both appx and appy are non-negative; -1 in either leaves
    // WA_Moved unset. A size likewise needs both width and height, so the width-only row keeps the
    // default.
    QTest::newRow("x -1, y 50: not moved")
        << Values{{"/appx", -1}, {"/appy", 50}} << false << QPoint() << QSize(1011, 847);
    QTest::newRow("x 40, y -1: not moved")
        << Values{{"/appx", 40}, {"/appy", -1}} << false << QPoint() << QSize(1011, 847);
    QTest::newRow("moved") << Values{{"/appx", 40}, {"/appy", 50}} << true << QPoint(40, 50)
                           << QSize(1011, 847);
    // Sizes above the show editor's minimum, which the shown window keeps.
    QTest::newRow("resized") << Values{{"/appwidth", 760}, {"/appheight", 560}} << false
                             << QPoint() << QSize(760, 560);
    // A damaged store's size would break the first paint: the screen's room.
    const QSize room = QGuiApplication::primaryScreen()->availableSize();
    QTest::newRow("size beyond the screen")
        << Values{{"/appwidth", 200000}, {"/appheight", 200000}} << false << QPoint() << room;
    QTest::newRow("width beyond the screen")
        << Values{{"/appwidth", 200000}, {"/appheight", 500}} << false << QPoint()
        << QSize(room.width(), 500);
    QTest::newRow("width only: not resized")
        << Values{{"/appwidth", 800}, {"/appheight", -1}} << false << QPoint() << QSize(1011, 847);
    // Values that are not numbers are ignored entirely, giving no move and the default size.
    QTest::newRow("unreadable numbers")
        << Values{{"/appx", "left"}, {"/appy", "top"}, {"/appwidth", "wide"}, {"/appheight", "x"}}
        << false << QPoint() << QSize(1011, 847);
}

void TestMainWindowSettings::windowStateIsRestored()
{
    QFETCH(Values, values);
    QFETCH(bool, moved);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    store(values);
    auto window = newWindow();
    QCOMPARE(window->testAttribute(Qt::WA_Moved), moved);
    if (moved)
        QCOMPARE(window->pos(), position);
    QCOMPARE(window->size(), size);
    // No row stores appmaximized, so the window must never come up maximised.
    QVERIFY(!window->isMaximized());
}

void TestMainWindowSettings::maximisedStillTakesPositionAndSize()
{
    store({{"/appmaximized", true}, {"/appx", 30}, {"/appy", 20}, {"/appwidth", 1100},
           {"/appheight", 840}});
    auto window = newWindow();
    // Shown (maximised) during construction, before anyone calls show().
    QVERIFY(window->isVisible());
    // The stored position and size come after and are applied too; Qt then
    // drops the maximised state, as it does for any explicit geometry.
    QVERIFY(window->testAttribute(Qt::WA_Moved));
    QCOMPARE(window->pos(), QPoint(30, 20));
    // No larger than the screen, and no smaller than the shown window allows.
    const QSize room = QGuiApplication::primaryScreen()->availableSize();
    // The stored 1100x840 is first bounded by the screen's room, then raised to the window's
    // minimum size.
    QCOMPARE(window->size(), QSize(1100, 840).boundedTo(room).expandedTo(window->minimumSize()));
}

void TestMainWindowSettings::savingWritesFramePositionAndInsideSize()
{
    auto window = newWindow();
    window->move(70, 90);
    window->resize(1100, 880);
    window->show();
    // The wait makes the frame geometry, including decoration, known before close() saves it.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->close());
    const Values values = stored();
    // The position is saved from the frame geometry, but the size from the inside area, so the two
    // can differ by the decoration.
    QCOMPARE(values.value("appx").toInt(), window->frameGeometry().x());
    QCOMPARE(values.value("appy").toInt(), window->frameGeometry().y());
    QCOMPARE(values.value("appwidth").toInt(), window->width());
    QCOMPARE(values.value("appheight").toInt(), window->height());
    QCOMPARE(values.value("appwidth").toInt(), 1100);
    QCOMPARE(values.value("appheight").toInt(), 880);
    QCOMPARE(values.value("appmaximized").toBool(), false);
}

void TestMainWindowSettings::startupMapIsLoadedOnceWithoutDialog()
{
    // Counts calls to either file chooser; any call would mean a file dialog was shown.
    int choosers = 0;
    const auto chooser = [&choosers](QWidget*, const QString&, const QString&, const QString&) {
        ++choosers;
        return QString();
    };
    ShellHooks::setOpenFileChooser(chooser);
    ShellHooks::setSaveFileChooser(chooser);
    int boxes = 0;
    // Counts every box and answers none of them.
    ShellHooks::setDialogRunner([&boxes](QMessageBox*) {
        ++boxes;
        return nullptr;
    });
    // The stored map path does not exist, so loading it fails.
    store({{"/map_file_name", QStringLiteral("/maps/stored.map")}});
    {
        auto window = newWindow();
        QVERIFY(window->close());
    }
    QCOMPARE(choosers, 0);
    // The stored map is missing: its load was tried and reported.
    QCOMPARE(boxes, 1);
    // The failed load clears the stored name, so the next start does not try it again.
    QCOMPARE(stored().value("map_file_name").toString(), QString());
}

void TestMainWindowSettings::randomSettingsFileGivesDefaults()
{
    const QString path = QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).fileName();
    // The fixed seed makes the five random files the same on every run.
    QRandomGenerator random(23);
    for (int round = 0; round < 5; ++round) {
        QByteArray bytes(4096, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        // The folder may not exist yet after the store was cleared, so it is created before
        // writing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        auto window = newWindow();
        // Whatever the random bytes parse as, the rate and period stay within the clamped ranges.
        QVERIFY(window->frameRate() >= 1 && window->frameRate() <= 100);
        QVERIFY(window->engine()->getPeriod() >= 10 && window->engine()->getPeriod() <= 1000);
        window->show();
        QVERIFY(window->close());
    }
    // A file that reads as no keys at all gives every default, also over
    // values this process wrote before.
    store({{"/frame_rate", 77}, {"/appwidth", 640}, {"/appheight", 480}});
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    static const char garbage[] = "\x01\x02\xff\xfe garbage without keys \x00\x7f";
    // sizeof minus one leaves out the array's terminating zero.
    file.write(garbage, sizeof garbage - 1);
    file.close();
    auto window = newWindow();
    QCOMPARE(window->frameRate(), 40);
    QVERIFY(!window->mapModel()->getSim());
    QCOMPARE(window->simulationBackground(), QColor(Qt::white));
    // The default size shows that the stored 640x480 no longer applies.
    QCOMPARE(window->size(), QSize(1011, 847));
}

QTEST_MAIN(TestMainWindowSettings)
#include "tst_mainwindowsettings.moc"
