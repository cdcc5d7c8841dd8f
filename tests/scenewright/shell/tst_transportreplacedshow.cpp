#include "filmshow.h"
#include "framecolours.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "transporttesting.h"
#include "windowtesting.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace TransportTesting;
using namespace WindowTesting;
using ShowFixture::examplePath;

// A show that replaces the current one, as a user replaces it through the
// window (Open Show, New Show, Load Map answered Yes to clearing the show),
// starts at its beginning, wherever the old one stood: the slider and the
// time at 0, its first frame on the lights and in the simulation. A paused
// show stays paused there and Play starts the new one from 0; a playing one
// plays the new show from 0.
class TestTransportReplacedShow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replacedShowStartsAtItsBeginning_data();
    void replacedShowStartsAtItsBeginning();

private:
    QList<BoxSeen> m_boxes;
};

void TestTransportReplacedShow::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestTransportReplacedShow::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    // "Clear Effects?" is answered Yes.
    recordBoxes(m_boxes, [](QMessageBox* box) { return buttonNamed(box, QStringLiteral("Yes")); });
}

void TestTransportReplacedShow::cleanup()
{
    ShellHooks::reset();
}

void TestTransportReplacedShow::replacedShowStartsAtItsBeginning_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("playing");
    const QStringList commands{"Open Show", "New Show", "New Show, paste", "Load Map clearing the show",
                               "Load Map clearing the show, paste"};
    for (const QString& command : commands) {
        QTest::newRow(qPrintable(command + QStringLiteral(", paused at step 300"))) << command << false;
        QTest::newRow(qPrintable(command + QStringLiteral(", playing"))) << command << true;
    }
}

void TestTransportReplacedShow::replacedShowStartsAtItsBeginning()
{
    QFETCH(QString, command);
    QFETCH(bool, playing);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString filmShow = folder.filePath(QStringLiteral("film.sho"));
    QVERIFY(FilmShow::write(folder.path(), filmShow));
    const QString map = examplePath(QStringLiteral("example.map"));
    const QString exampleShow = examplePath(QStringLiteral("example.sho"));
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString& caption, const QString&, const QString&) {
        return caption.contains(QLatin1String("Map")) ? map : exampleShow;
    });
    const bool opensShow = command == QLatin1String("Open Show");
    const bool pastes = command.endsWith(QLatin1String("paste"));

    // The 30 s film show, its amber wash copied, played to 20 s; paused
    // there and dragged to step 300 (18.036 s), or left playing.
    auto window = shownWindow(map, filmShow);
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), 30000);
    EffectEngine* engine = window->engine();
    clickCell(*window, QStringLiteral("Amber wash"), MetaWidget::NameColumn);
    runAction(*window, "copyEffectAction");
    playTo(*window, 20000, 1000);
    if (!playing) {
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
        dragHandleTo(slider(*window), 300);
        QCOMPARE(slider(*window)->value(), 300);
        QCOMPARE(currentTimeText(*window), QStringLiteral("18.036072"));
    }
    QVERIFY(slider(*window)->value() > 0);

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);
    const QDateTime before = QDateTime::currentDateTime();
    const Sent sent = sentBy(recorder, [&] {
        // Playing, the clock runs until the command is done.
        engine->setPaused(!playing);
        runAction(*window, opensShow ? "openShowAction"
                           : command.startsWith(QLatin1String("New Show")) ? "newShowAction"
                                                                          : "loadMapAction");
        QCOMPARE(engine->getPaused(), !playing);
        // The clock is driven by hand from here.
        engine->setPaused(true);
    });
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(m_boxes.size(), command.startsWith(QLatin1String("Load Map")) ? 1 : 0);
    QCOMPARE(window->rootEffect()->getEffects().size(), opensShow ? 3 : 0);
    QCOMPARE(window->playbackWidget()->getPaused(), !playing);

    // It starts now, at its beginning, and its first frame is drawn.
    QVERIFY(window->rootEffect()->getStartDateTime() >= before);
    QVERIFY(window->rootEffect()->getStartDateTime() <= after);
    QCOMPARE(slider(*window)->value(), 0);
    QCOMPARE(currentTimeText(*window), QStringLiteral("0.000000"));
    QCOMPARE(seen.frames, 1);
    QVERIFY(!sent.isEmpty());
    const auto first = seen.colours;
    for (quint64 uid : {FirstCorner, ChaseLight, LastCorner}) {
        QCOMPARE(disc(*window, uid), first.value(uid));
        // An empty show gives the lights nothing.
        if (!opensShow)
            QCOMPARE(first.value(uid), QStringLiteral("#000000"));
    }

    if (pastes) {
        engine->setPaused(!playing);
        runAction(*window, "pasteEffectAction");
        QCOMPARE(engine->getPaused(), !playing);
        engine->setPaused(true);
        QCOMPARE(window->rootEffect()->getEffects().size(), 1);
        QCOMPARE(window->rootEffect()->getEnd(), 30000);
        QCOMPARE(slider(*window)->value(), 0);
        QCOMPARE(currentTimeText(*window), QStringLiteral("0.000000"));
    }

    if (playing) {
        // The clock's frame one second on: the transport follows the new
        // show from its beginning (a show of no length leaves it at 0).
        frameAt(*window, 1000);
        engine->setPaused(false);
        window->sliderUpdate();
        engine->setPaused(true);
        const bool empty = window->rootEffect()->getEnd() == 0;
        const int length = window->rootEffect()->getEnd();
        QCOMPARE(slider(*window)->value(), empty ? 0 : 1000 * 500 / length);
        QCOMPARE(currentTimeText(*window), empty ? QStringLiteral("0.000000") : QStringLiteral("1.000000"));
    } else {
        // The transport's updates leave it there; Play starts it from 0.
        updatesLeaveItPaused(*window, 0, QStringLiteral("0.000000"));
        if (QTest::currentTestFailed())
            return;
        playGoesOnFrom(*window, 0);
        if (QTest::currentTestFailed())
            return;
    }

    // The opened show's first frame is the one its play from the start
    // draws.
    if (opensShow) {
        window->loadShow(exampleShow);
        frameAt(*window, 0);
        QCOMPARE(seen.colours, first);
    }
}

QTEST_MAIN(TestTransportReplacedShow)
#include "tst_transportreplacedshow.moc"
