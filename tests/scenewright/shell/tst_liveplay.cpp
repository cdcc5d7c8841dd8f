/*
 * Tests live play and the Simulation menu switches of the main window. Most tests build a window
 * from the fixture map and show with its engine paused. They then drive single frames by handing
 * the engine a time measured from the show's start. After that they check either the datagrams a
 * loopback DatagramRecorder captured or the simulation's disc colours, visibility, pause state and
 * parent. Settings are cleared before each test, so a key read back through stored() exists only
 * once the test has called saveSettings(). Shell hooks are reset around every test, and m_boxes is
 * refilled by recordBoxes for each test.
 */
#include "daroraredodu.h"
#include "datagramrecorder.h"
#include "effectengine.h"
#include "framecolours.h"
#include "light.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "simlight.h"
#include "transporttesting.h"
#include "windowtesting.h"

#include <QAction>
#include <QGraphicsEllipseItem>
#include <QSettings>
#include <QtTest>

using namespace WindowTesting;

// Live play sends each frame to the fixture controllers on loopback; the
// Simulation menu's switches show, hide, pause and lift the simulation.
class TestLivePlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void livePlaySendsOnePortOutPerPort();
    void livePlayOffSendsNothingButTheSimulationRecolours();
    void livePlayIsStoredAtTheNextWrite();
    void showSimulationHidesAndPauses();
    void showingUnpausesWhateverPauseSays();
    void closingTheSimulationUnchecksShowSimulation();
    void minimisedSimulationDrawsAgainWhenRestored_data();
    void minimisedSimulationDrawsAgainWhenRestored();
    void simulationDrawingAgainWhilePausedShowsWhereTheShowStands_data();
    void simulationDrawingAgainWhilePausedShowsWhereTheShowStands();
    void alwaysOnTopReparents_data();
    void alwaysOnTopReparents();
    void freeSimulationDoesNotKeepTheProgramRunning();
    void pauseSimulationPausesAndResumes();
    void beforeAnyMapSwitchesOnlyChangeFlags();

private:
    std::unique_ptr<DaroRaredodu> playingWindow();
    // Looks a child QAction up by object name and returns nullptr when none matches. Callers use
    // the result directly, so the names here must equal those the window sets.
    QAction* action(DaroRaredodu& window, const char* name)
    {
        return window.findChild<QAction*>(QLatin1String(name));
    }
    // One frame two seconds into the show, with the clock paused after.
    static void driveFrame(DaroRaredodu& window, int offsetMs = 2000);
    // Reads the same settings store the window writes to. An invalid QVariant means the key was
    // never written, which livePlayIsStoredAtTheNextWrite relies on.
    static QVariant stored(const char* key)
    {
        return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
            .value(QLatin1String(key));
    }

    // Cleared and handed to recordBoxes in init(); livePlaySendsOnePortOutPerPort expects it to
    // stay empty while a playing window is built.
    QList<BoxSeen> m_boxes;
};

namespace {

// Read little-endian at byte offset 6; only datagrams carrying this value count as port-outs, and
// all others the recorder caught are ignored.
constexpr quint16 PortOutType = 0x0108;
// Bytes before the payload; a port-out's total size must be this plus the 16-bit length stored at
// DataLengthAt.
constexpr int PortOutHeader = 24;
constexpr int DataLengthAt = 20;

// Little-endian read: the low byte is at `at` and the high byte at `at + 1`, so bytes 0x08, 0x01
// give 0x0108. Casting each byte to quint8 first keeps a char above 0x7F from sign-extending. The
// caller must ensure `at + 1` is inside the array.
quint16 u16At(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

QVector<DatagramRecorder::Datagram> portOuts(const DatagramRecorder& recorder)
{
    QVector<DatagramRecorder::Datagram> found;
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        // The size check guarantees bytes 6 and 7 exist before the type is read, so short
        // datagrams are skipped rather than read past their end.
        if (d.bytes.size() >= 8 && u16At(d.bytes, 6) == PortOutType)
            found << d;
    }
    return found;
}

} // namespace

// Runs once before all tests; the settings folder, the loopback-only map setup and the registered
// resources are shared by every test in the run.
void TestLivePlay::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestLivePlay::init()
{
    // Starting each test from an empty store makes stored() report only what that test saved.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    // Resetting here and in cleanup() keeps a hook replaced by one test from reaching the next.
    ShellHooks::reset();
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestLivePlay::cleanup()
{
    ShellHooks::reset();
}

std::unique_ptr<DaroRaredodu> TestLivePlay::playingWindow()
{
    // Both files come from the show fixture's data folder, giving the map whose two controllers
    // livePlaySendsOnePortOutPerPort expects.
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")),
                            ShowFixture::dataPath(QStringLiteral("fixture.sho")));
    // Pausing right after construction leaves frame timing to driveFrame, so the tests see only
    // the frames they ask for.
    window->engine()->setPaused(true);
    return window;
}

void TestLivePlay::driveFrame(DaroRaredodu& window, int offsetMs)
{
    // The frame time is the root effect's start plus the offset, so the default 2000 renders the
    // show two seconds in. Calls 25 ms apart, such as 2000 then 2025, give two consecutive frames.
    window.engine()->handleTimer(window.rootEffect()->getStartDateTime().addMSecs(offsetMs));
    // Pausing again after the frame keeps the engine from advancing on its own between driven
    // frames.
    window.engine()->setPaused(true);
}

void TestLivePlay::livePlaySendsOnePortOutPerPort()
{
    auto window = playingWindow();
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(action(*window, "livePlayAction")->isChecked());
    // With live play on, the map model has no simulation attached; turning live play off attaches
    // one, as the next test shows.
    QVERIFY(!window->mapModel()->getSim());

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    // Waiting and then clearing drops anything sent while the window and recorder came up, so only
    // the driven frame's datagrams are counted.
    recorder.settle(50);
    recorder.clear();
    driveFrame(*window);
    QVERIFY(recorder.waitFor(2));
    // Settling after the first two arrive gives any extra datagram time to show up, so the count
    // of exactly two is meaningful.
    recorder.settle(200);

    const auto sent = portOuts(recorder);
    QCOMPARE(sent.size(), 2);
    QStringList destinations;
    const QByteArray head = QByteArray::fromHex("0401DC4A01000801");
    for (const auto& d : sent) {
        destinations << d.destination.toString();
        QVERIFY(d.bytes.startsWith(head));
        QVERIFY(d.bytes.size() > PortOutHeader);
        // The size must match the header plus the declared payload length; for example, a length
        // of 512 gives a 536-byte datagram.
        QCOMPARE(d.bytes.size(), PortOutHeader + u16At(d.bytes, DataLengthAt));
    }
    // Sorting makes the check independent of the order in which the two controllers were sent to.
    destinations.sort();
    QCOMPARE(destinations, (QStringList{"127.0.0.1", "127.0.0.2"}));
}

void TestLivePlay::livePlayOffSendsNothingButTheSimulationRecolours()
{
    auto window = playingWindow();
    action(*window, "livePlayAction")->setChecked(false);
    QVERIFY(window->mapModel()->getSim());
    LightSim* sim = window->lightSim();
    QVERIFY(sim);
    sim->setRefreshCount(1);
    QList<QColor> before;
    for (SimLight* light : sim->lights())
        before << light->shape()->brush().color();
    // What the lights show when the simulation takes a frame (the map
    // resets them right after).
    QList<QList<QColor>> frames;
    // Snapshots the lights' screen colours once per compiled frame, before the map resets them, so
    // each driven frame adds one list.
    connect(window->engine(), &EffectEngine::propertiesCompiled, this, [&] {
        QList<QColor> shown;
        for (SimLight* light : sim->lights())
            shown << light->light()->getScreenColor();
        frames << shown;
    });

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    recorder.settle(50);
    recorder.clear();
    // The simulation draws every second frame here.
    driveFrame(*window, 2000);
    driveFrame(*window, 2025);
    recorder.settle(300);
    // With live play off, no port-out leaves even though two frames were rendered.
    QCOMPARE(portOuts(recorder).size(), 0);

    QCOMPARE(frames.size(), 2);
    QList<QColor> discs;
    int recoloured = 0;
    for (int i = 0; i < sim->lights().size(); ++i) {
        discs << sim->lights().at(i)->shape()->brush().color();
        // Counts discs whose colour changed from the one captured before the frames; at least one
        // must differ, which proves the simulation drew.
        recoloured += discs.last() != before.at(i) ? 1 : 0;
    }
    // The discs show one of the two frames.
    QVERIFY(frames.contains(discs));
    QVERIFY(recoloured > 0);

    // Back on: frames go out again.
    action(*window, "livePlayAction")->setChecked(true);
    // The recorder is not cleared, but it held no port-outs before this frame, so the two waited
    // for here are this frame's.
    driveFrame(*window, 2050);
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(portOuts(recorder).size(), 2);
}

void TestLivePlay::livePlayIsStoredAtTheNextWrite()
{
    // No map is needed, since only the flag and its stored value are checked.
    auto window = newWindow();
    action(*window, "livePlayAction")->setChecked(false);
    QVERIFY(!window->livePlay());
    // Toggling alone writes nothing; the key appears only after saveSettings().
    QVERIFY(!stored("live_play").isValid());
    window->saveSettings();
    QCOMPARE(stored("live_play").toBool(), false);
    action(*window, "livePlayAction")->setChecked(true);
    window->saveSettings();
    QCOMPARE(stored("live_play").toBool(), true);
}

void TestLivePlay::showSimulationHidesAndPauses()
{
    auto window = playingWindow();
    LightSim* sim = window->lightSim();
    QVERIFY(sim->isVisible());
    action(*window, "showSimAction")->setChecked(false);
    QVERIFY(!sim->isVisible());
    // Hiding through Show Simulation also pauses the simulation; showing it again resumes drawing.
    QVERIFY(sim->isPaused());
    action(*window, "showSimAction")->setChecked(true);
    QVERIFY(sim->isVisible());
    QVERIFY(!sim->isPaused());
}

void TestLivePlay::showingUnpausesWhateverPauseSays()
{
    auto window = playingWindow();
    LightSim* sim = window->lightSim();
    action(*window, "pauseSimAction")->setChecked(true);
    QVERIFY(sim->isPaused());
    action(*window, "showSimAction")->setChecked(false);
    action(*window, "showSimAction")->setChecked(true);
    QVERIFY(sim->isVisible());
    QVERIFY(!sim->isPaused());
    // Showing unpauses the simulation while Pause Simulation Update stays checked, so the action's
    // state and the simulation's pause state can differ.
    QVERIFY(action(*window, "pauseSimAction")->isChecked());
}

void TestLivePlay::closingTheSimulationUnchecksShowSimulation()
{
    auto window = playingWindow();
    window->saveSettings();
    QCOMPARE(stored("show_sim").toBool(), true);
    // Closing the simulation window itself, not the action, must uncheck Show Simulation, pause
    // drawing and change the stored flag.
    window->lightSim()->close();
    QVERIFY(!action(*window, "showSimAction")->isChecked());
    QVERIFY(window->lightSim()->isPaused());
    window->saveSettings();
    QCOMPARE(stored("show_sim").toBool(), false);
}

void TestLivePlay::minimisedSimulationDrawsAgainWhenRestored_data()
{
    // Runs the minimise test both as a child of the main window and as a free window.
    QTest::addColumn<bool>("onTop");
    QTest::newRow("on top of the main window") << true;
    QTest::newRow("a window of its own") << false;
}

void TestLivePlay::minimisedSimulationDrawsAgainWhenRestored()
{
    // While the show plays, the simulation window is minimised and
    // restored: Show Simulation stays on, and the window draws the frames
    // that come after.
    QFETCH(bool, onTop);
    auto window = playingWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    action(*window, "simAlwaysOnTopAction")->setChecked(onTop);
    LightSim* sim = window->lightSim();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    const FrameColours frame(*window);
    // Maps each light's uid to its disc colour name, so the comparison does not depend on the
    // order of the lights.
    const auto discs = [sim] {
        QHash<quint64, QString> shown;
        for (SimLight* light : sim->lights())
            shown.insert(light->light()->uid(), light->shape()->brush().color().name());
        return shown;
    };
    // The simulation draws every second frame.
    driveFrame(*window, 2000);
    driveFrame(*window, 2025);
    QCOMPARE(discs(), frame.colours);
    const auto before = discs();

    sim->showMinimized();
    QVERIFY(sim->isMinimized());
    QVERIFY(action(*window, "showSimAction")->isChecked());
    // While the window is minimised, two frames go by without redrawing the discs, although Show
    // Simulation stays checked.
    driveFrame(*window, 5000);
    driveFrame(*window, 5025);
    QCOMPARE(discs(), before);

    sim->showNormal();
    QVERIFY(!sim->isMinimized());
    QVERIFY(sim->isVisible());
    QVERIFY(!sim->isPaused());
    QVERIFY(action(*window, "showSimAction")->isChecked());
    // After restoring, the next pair of frames draws again, so the discs no longer match the
    // snapshot from before minimising.
    driveFrame(*window, 5050);
    driveFrame(*window, 5075);
    QCOMPARE(discs(), frame.colours);
    QVERIFY(discs() != before);
    window->saveSettings();
    QCOMPARE(stored("show_sim").toBool(), true);
}

void TestLivePlay::simulationDrawingAgainWhilePausedShowsWhereTheShowStands_data()
{
    // Each row names a different way to stop and later resume the simulation's drawing.
    QTest::addColumn<QString>("how");
    QTest::newRow("minimised and restored") << "minimised";
    QTest::newRow("Show Simulation off and on") << "Show Simulation";
    QTest::newRow("Pause Simulation Update on and off") << "Pause Simulation Update";
    QTest::newRow("Always On Top off and on, hidden meanwhile") << "Always On Top";
}

void TestLivePlay::simulationDrawingAgainWhilePausedShowsWhereTheShowStands()
{
    // The show paused, the simulation stops drawing, the slider is dragged
    // elsewhere; drawing again, the simulation shows the frame there, as
    // the lights do, not the one from before it stopped.
    QFETCH(QString, how);
    auto window = playingWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    LightSim* sim = window->lightSim();
    QVERIFY(QTest::qWaitForWindowExposed(sim));
    const FrameColours frame(*window);
    const auto discs = [&window] { return TransportTesting::discs(*window); };
    QSlider* slider = TransportTesting::slider(*window);
    // Clicking the transport's pause button pauses playback, so moving the slider seeks without
    // playing.
    QTest::mouseClick(TransportTesting::pauseButton(*window), Qt::LeftButton);
    QVERIFY(window->playbackWidget()->getPaused());
    // Wash on the North lights, then Glow on them all.
    slider->setValue(50);
    QCOMPARE(discs(), frame.colours);
    const auto before = discs();

    QAction* showSim = action(*window, "showSimAction");
    QAction* pauseSim = action(*window, "pauseSimAction");
    QAction* onTop = action(*window, "simAlwaysOnTopAction");
    if (how == QLatin1String("minimised")) {
        sim->showMinimized();
    } else if (how == QLatin1String("Show Simulation")) {
        showSim->setChecked(false);
    } else if (how == QLatin1String("Pause Simulation Update")) {
        pauseSim->setChecked(true);
    } else {
        // The simulation is hidden first, so it changes parent while not visible.
        showSim->setChecked(false);
        onTop->setChecked(false);
    }
    slider->setValue(400);
    // While drawing is stopped, seeking to 400 leaves the discs as they were.
    QCOMPARE(discs(), before);
    if (how == QLatin1String("minimised")) {
        sim->showNormal();
    } else if (how == QLatin1String("Show Simulation")) {
        showSim->setChecked(true);
    } else if (how == QLatin1String("Pause Simulation Update")) {
        pauseSim->setChecked(false);
    } else {
        onTop->setChecked(true);
        showSim->setChecked(true);
    }
    // Lets any queued redraw run before the discs are read.
    QCoreApplication::processEvents();
    // The engine stays paused, so the new colours come from the simulation catching up rather than
    // from playback.
    QVERIFY(window->engine()->getPaused());
    const auto shown = discs();
    QVERIFY(shown != before);
    // What a seek there draws.
    window->stepChanged();
    QCOMPARE(discs(), shown);
    QCOMPARE(slider->value(), 400);
}

void TestLivePlay::alwaysOnTopReparents_data()
{
    QTest::addColumn<bool>("showSim");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void TestLivePlay::alwaysOnTopReparents()
{
    QFETCH(bool, showSim);
    auto window = playingWindow();
    LightSim* sim = window->lightSim();
    // Always On Top starts checked, as checkableActionsStartChecked also requires.
    QVERIFY(action(*window, "simAlwaysOnTopAction")->isChecked());
    action(*window, "showSimAction")->setChecked(showSim);

    action(*window, "simAlwaysOnTopAction")->setChecked(false);
    // Turning it off makes the simulation a parentless top-level window and keeps its visibility
    // and the Show Simulation state.
    QCOMPARE(sim->parentWidget(), nullptr);
    QVERIFY(sim->isWindow());
    QCOMPARE(sim->isVisible(), showSim);
    QCOMPARE(action(*window, "showSimAction")->isChecked(), showSim);

    action(*window, "simAlwaysOnTopAction")->setChecked(true);
    // Turning it on again reparents the simulation to the main window as a titled dialog, still a
    // separate window.
    QCOMPARE(sim->parentWidget(), window.get());
    QVERIFY(sim->windowFlags().testFlag(Qt::Dialog));
    QVERIFY(sim->windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(sim->isWindow());
    QCOMPARE(sim->isVisible(), showSim);
    QCOMPARE(action(*window, "showSimAction")->isChecked(), showSim);

    window->saveSettings();
    QCOMPARE(stored("sim_on_top").toBool(), true);
    QCOMPARE(stored("show_sim").toBool(), showSim);
}

void TestLivePlay::freeSimulationDoesNotKeepTheProgramRunning()
{
    auto window = playingWindow();
    action(*window, "simAlwaysOnTopAction")->setChecked(false);
    window->show();
    QVERIFY(window->lightSim()->isVisible());
    QVERIFY(!window->lightSim()->parentWidget());
    QVERIFY(window->close());
    // Qt ends the event loop when no visible parentless window that quits on
    // close is left.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The simulation is visible and parentless here, so this check passes only if it does not
        // carry Qt::WA_QuitOnClose. The object name in the message identifies any window that
        // breaks the rule.
        QVERIFY2(!(top->isVisible() && !top->parentWidget()
                   && top->testAttribute(Qt::WA_QuitOnClose)),
                 qPrintable(top->objectName()));
    }
    // Closing the main window does not close a free simulation.
    QVERIFY(window->lightSim()->isVisible());
}

void TestLivePlay::pauseSimulationPausesAndResumes()
{
    auto window = playingWindow();
    action(*window, "pauseSimAction")->setChecked(true);
    QVERIFY(window->lightSim()->isPaused());
    action(*window, "pauseSimAction")->setChecked(false);
    QVERIFY(!window->lightSim()->isPaused());
    window->saveSettings();
    // The stored pause flag follows the action's last state.
    QCOMPARE(stored("pause_sim").toBool(), false);
}

void TestLivePlay::beforeAnyMapSwitchesOnlyChangeFlags()
{
    auto window = newWindow();
    // Before any map is loaded, there is no simulation window for the switches to act on.
    QVERIFY(!window->lightSim());
    action(*window, "showSimAction")->setChecked(false);
    action(*window, "pauseSimAction")->setChecked(true);
    action(*window, "simAlwaysOnTopAction")->setChecked(false);
    action(*window, "livePlayAction")->setChecked(false);
    QVERIFY(!window->lightSim());
    window->saveSettings();
    QCOMPARE(stored("show_sim").toBool(), false);
    QCOMPARE(stored("pause_sim").toBool(), true);
    QCOMPARE(stored("sim_on_top").toBool(), false);
    QCOMPARE(stored("live_play").toBool(), false);

    // The next map load builds the window as the flags say.
    window->loadMap(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    QVERIFY(window->lightSim());
    QVERIFY(!window->lightSim()->isVisible());
    QVERIFY(window->lightSim()->isPaused());
    QCOMPARE(window->lightSim()->parentWidget(), nullptr);
    // Live play is off here, so the map model gets a simulation attached, matching
    // livePlayOffSendsNothingButTheSimulationRecolours.
    QVERIFY(window->mapModel()->getSim());
}

QTEST_MAIN(TestLivePlay)
#include "tst_liveplay.moc"
