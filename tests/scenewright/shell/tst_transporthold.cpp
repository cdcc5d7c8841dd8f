#include "filmshow.h"
#include "flasheffect.h"
#include "framecolours.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "transporttesting.h"
#include "windowtesting.h"

#include <QCheckBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace TransportTesting;
using namespace WindowTesting;
using ShowFixture::examplePath;

// Work the program pauses the show for, as a user starts it through the
// window: an Animation's Preload box clicked, Write DMX, Load Map keeping
// the show, Save As, an Open Show given up. Afterwards the transport is as
// the work found it: a paused show is paused at the same place, its slider
// and time unmoved, no frame run meanwhile, and Play goes on from there; a
// playing show plays on, on the clock it had.
class TestTransportHold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workLeavesTheTransportAsItFoundIt_data();
    void workLeavesTheTransportAsItFoundIt();
    void pausedMapLoadKeepingTheShowDrawsWhereItStands_data();
    void pausedMapLoadKeepingTheShowDrawsWhereItStands();

private:
    QTemporaryDir m_dir;
    QList<BoxSeen> m_boxes;
};

namespace {

// An amber wash on every light of example.map for 12 s and, over it from 0
// to 11 s, an Animation of 7 frames at 7 frames per second. A slider step
// is 24 ms: step 137 is 3.288 s.
constexpr int ShowLength = 12000;
constexpr int PausedStep = 137;
constexpr int PausedAt = 3288;

bool writeFilmShow(const QString& folder, const QString& showFile)
{
    const QString frames = folder + QStringLiteral("/frames");
    if (!FilmShow::writeFrames(frames, {"#ff0000", "#00ff00", "#0000ff", "#ffffff", "#ffff00",
                                        "#00ffff", "#ff00ff"}))
        return false;
    const QByteArray text =
        "<effect><type>Meta Effect</type><name>Film show</name>"
        "<effect><type>Fixed Color</type><name>Amber wash</name><eid>1</eid><gid>513</gid>"
        "<priority>1</priority><begin>0</begin><end>12000</end><endfixedtime>12000</endfixedtime>"
        "<color>aRgb;1;0;#ffffffff96960000</color></effect>"
        "<effect><type>Animation</type><name>Film</name><eid>2</eid><gid>513</gid>"
        "<priority>2</priority><begin>0</begin><end>11000</end><endfixedtime>11000</endfixedtime>"
        "<animationdir>"
        + frames.toUtf8()
        + "</animationdir><preload>0</preload><fps>7</fps><xoffset>0</xoffset><yoffset>0</yoffset>"
          "<scale>1</scale><transenabled>0</transenabled><smooth>0</smooth></effect></effect>";
    QFile file(showFile);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

void TestTransportHold::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestTransportHold::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    // "Clear Effects?" is answered No: the show stays with the new map.
    recordBoxes(m_boxes, [](QMessageBox* box) { return buttonNamed(box, QStringLiteral("No")); });
}

void TestTransportHold::cleanup()
{
    ShellHooks::reset();
}

void TestTransportHold::workLeavesTheTransportAsItFoundIt_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("boxes"); // message boxes the work shows
    // Frames the work draws while paused; -1: it plays the show itself.
    QTest::addColumn<int>("drawn");
    const QStringList works{"Preload clicked twice", "Write DMX", "Load Map keeping the show",
                            "Save As", "Open Show given up"};
    for (const QString& work : works) {
        const bool loadsMap = work.startsWith(QLatin1String("Load Map"));
        const int boxes = loadsMap ? 1 : 0;
        // The new map's lights are given the frame where the show stands.
        const int drawn = work == QLatin1String("Write DMX") ? -1 : loadsMap ? 1 : 0;
        QTest::newRow(qPrintable(work + QStringLiteral(", paused at step 137")))
            << work << true << boxes << drawn;
        QTest::newRow(qPrintable(work + QStringLiteral(", playing"))) << work << false << boxes << drawn;
    }
}

void TestTransportHold::workLeavesTheTransportAsItFoundIt()
{
    QFETCH(QString, work);
    QFETCH(bool, paused);
    QFETCH(int, boxes);
    QFETCH(int, drawn);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("film.sho"));
    QVERIFY(writeFilmShow(folder.path(), show));
    const QString map = examplePath(QStringLiteral("example.map"));
    auto window = shownWindow(map, show);
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), ShowLength);
    EffectEngine* engine = window->engine();

    // Played, then paused and dragged to step 137; or still playing.
    playTo(*window, 5000, 1000);
    if (paused) {
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
        QVERIFY(window->playbackWidget()->getPaused());
        dragHandleTo(slider(*window), PausedStep);
        QCOMPARE(slider(*window)->value(), PausedStep);
    } else {
        engine->setPaused(false);
    }
    MetaEffect* root = window->rootEffect();
    const QDateTime start = root->getStartDateTime();
    const QDateTime previousFrame = root->getPreviousFrameTime();
    const int step = slider(*window)->value();
    const QString time = currentTimeText(*window);
    const quint32 frames = engine->getFrameCount();

    if (work.startsWith(QLatin1String("Preload"))) {
        clickCell(*window, QStringLiteral("Film"), MetaWidget::NameColumn);
        auto* preload = window->metaWidget()->findChild<QCheckBox*>(QStringLiteral("m_preloadCheckBox"));
        QVERIFY(preload);
        auto* film = qobject_cast<FlashEffect*>(effectNamed(*window, QStringLiteral("Film")));
        QVERIFY(film);
        QCOMPARE(film->getFrameCount(), QStringLiteral("7"));
        QTest::mouseClick(preload, Qt::LeftButton);
        QVERIFY(film->getPreload());
        QCOMPARE(engine->getPaused(), paused);
        QTest::mouseClick(preload, Qt::LeftButton);
        QVERIFY(!film->getPreload());
    } else if (work == QLatin1String("Write DMX")) {
        ShellHooks::setSaveFileChooser([&folder](QWidget*, const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("film.dmx"));
        });
        ShellHooks::setIntChooser([](QWidget*, const QString&, const QString&, int value, int, int, int,
                                     bool* ok, Qt::WindowFlags) {
            *ok = true;
            return value;
        });
        runAction(*window, "writeDMXAction");
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("film_Interface A.dmx"))));
    } else if (work.startsWith(QLatin1String("Load Map"))) {
        ShellHooks::setOpenFileChooser(
            [&map](QWidget*, const QString&, const QString&, const QString&) { return map; });
        runAction(*window, "loadMapAction");
        QCOMPARE(window->mapFile(), map);
    } else if (work == QLatin1String("Save As")) {
        ShellHooks::setSaveFileChooser([&folder](QWidget*, const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("saved.sho"));
        });
        runAction(*window, "saveShowAsAction");
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("saved.sho"))));
    } else {
        ShellHooks::setOpenFileChooser(
            [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
        runAction(*window, "openShowAction");
    }
    QCOMPARE(m_boxes.size(), boxes);
    QCOMPARE(window->rootEffect(), root);

    if (!paused) {
        // On the clock it had: the show is where play has it now.
        QVERIFY(!engine->getPaused());
        QCOMPARE(root->getStartDateTime(), start);
        // A loop at the next frame counts from the frame play drew last,
        // not from the last frame a DMX export drew a show's length ahead.
        QCOMPARE(root->getPreviousFrameTime(), previousFrame);
        engine->setPaused(true);
        return;
    }

    QVERIFY(engine->getPaused());
    QVERIFY(!engine->getFrameTimer()->isActive());
    if (drawn >= 0)
        QCOMPARE(engine->getFrameCount(), frames + quint32(drawn));
    // The transport's next updates leave the slider and the time alone.
    updatesLeaveItPaused(*window, step, time);
    if (QTest::currentTestFailed())
        return;

    // Play goes on from 3.288 s.
    playGoesOnFrom(*window, PausedAt);
}

void TestTransportHold::pausedMapLoadKeepingTheShowDrawsWhereItStands_data()
{
    QTest::addColumn<bool>("dragged");
    QTest::newRow("dragged to step 150 while paused") << true;
    QTest::newRow("paused at 5.4 s") << false;
}

void TestTransportHold::pausedMapLoadKeepingTheShowDrawsWhereItStands()
{
    // The example show paused at step 150 (5.4 s: the amber wash), the map
    // loaded again keeping the show: the new map's lights and simulation
    // show the frame the old ones showed, and the show stays paused there.
    QFETCH(bool, dragged);
    const QString map = examplePath(QStringLiteral("example.map"));
    auto window = shownWindow(map, examplePath(QStringLiteral("example.sho")));
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), 18000);
    EffectEngine* engine = window->engine();
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);

    Sent shown;
    if (dragged) {
        playTo(*window, 15000, 1000);
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
        shown = sentBy(recorder, [&] { dragHandleTo(slider(*window), 150); });
    } else {
        shown = sentBy(recorder, [&] { playTo(*window, 5400, 200); });
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
    }
    QVERIFY(window->playbackWidget()->getPaused());
    QVERIFY(engine->getPaused());
    QCOMPARE(slider(*window)->value(), 150);
    QVERIFY(!shown.isEmpty());
    const auto colours = seen.colours;
    const QString amber = QStringLiteral("#ff9600");
    QCOMPARE(colours.value(FirstCorner), amber);
    QCOMPARE(colours.value(ChaseLight), amber);
    const QString time = currentTimeText(*window);

    ShellHooks::setOpenFileChooser([&map](QWidget*, const QString&, const QString&, const QString&) { return map; });
    seen.frames = 0;
    const Sent reloaded = sentBy(recorder, [&] { runAction(*window, "loadMapAction"); });
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(seen.frames, 1);
    QCOMPARE(reloaded, shown);
    QCOMPARE(seen.colours, colours);
    for (quint64 uid : {FirstCorner, ChaseLight, LastCorner})
        QCOMPARE(disc(*window, uid), colours.value(uid));
    QVERIFY(engine->getPaused());
    window->sliderUpdate();
    QCOMPARE(slider(*window)->value(), 150);
    QCOMPARE(currentTimeText(*window), time);

    // Play goes on from there.
    playGoesOnFrom(*window, 5400);
}

QTEST_MAIN(TestTransportHold)
#include "tst_transporthold.moc"
