/*
 * Checks the playback bar inside the main window, where it drives the show. Each test makes a new
 * window, plays a show of a given length from the fixed moment t0, and then uses the transport's
 * entry points: the timer update sliderUpdate, seeking by slider value, press and release, the
 * pause button, the editor's pauseEffectEngine signal and stepChanged. The results are read from
 * the engine's pause state and frame count, the root effect's clock and elapsed time, the labels
 * and the message boxes recorded in m_boxes. At a length of 100000 ms each of the slider's 500
 * positions is one 200 ms step, which is where most of the expected times come from.
 */
#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "playbackwidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "windowtesting.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace WindowTesting;

// The transport bar in the main window: the transport update, seeking by
// the slider, press and release, the pause button and the editor's pause.
class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barSitsBelowTheEditor();
    void totalLabelFollowsTheLength_data();
    void totalLabelFollowsTheLength();
    void lengthErrorIsShownOncePerRun();
    void updateMovesTheSliderWithoutSeeking_data();
    void updateMovesTheSliderWithoutSeeking();
    void updateLeavesAPausedOrHeldSlider_data();
    void updateLeavesAPausedOrHeldSlider();
    void seekingDrivesOneFrame_data();
    void seekingDrivesOneFrame();
    void seekingLeavesTheEngineAsItWas_data();
    void seekingLeavesTheEngineAsItWas();
    void heldSliderKeepsTheEnginePaused();
    void releaseResumesFromTheSlider_data();
    void releaseResumesFromTheSlider();
    void releaseWithPauseDownStaysAtTheSeekedFrame();
    void pauseButtonDownPausesAfterUpdateAndSeek();
    void pauseButtonResumesFromTheSlider();
    void editorPausesAndPutsTheTransportBack_data();
    void editorPausesAndPutsTheTransportBack();
    void stepChangedSeeksToTheSlider_data();
    void stepChangedSeeksToTheSlider();
    void emptyShowSurvivesEveryTransportMove();

private:
    // Each helper reaches a child of the window's playback bar by its object name.
    static QSlider* slider(DaroRaredodu& window)
    {
        return window.playbackWidget()->findChild<QSlider*>(QStringLiteral("m_showSlider"));
    }
    static QPushButton* pauseButton(DaroRaredodu& window)
    {
        return window.playbackWidget()->findChild<QPushButton*>(QStringLiteral("m_pauseButton"));
    }
    static QLabel* label(DaroRaredodu& window, const char* name)
    {
        return window.playbackWidget()->findChild<QLabel*>(QLatin1String(name));
    }
    // Reads the current-time label, the one that update and seek both write.
    static QString currentText(DaroRaredodu& window) { return label(window, "m_timeLabel")->text(); }
    // A fixed moment, so elapsed times are exact.
    static QDateTime t0() { return QDateTime(QDate(2024, 5, 1), QTime(20, 0)); }

    // Message boxes shown during the current test, filled by recordBoxes and emptied in init.
    QList<BoxSeen> m_boxes;
};

void TestTransport::initTestCase()
{
    // Run once: settings go to a separate folder, the map model is limited to loopback, and
    // resources are registered.
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestTransport::init()
{
    // Clears the stored settings before each test so that nothing a previous test saved can change
    // the window's behaviour.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    // Shell hooks are reset both before and after each test, so no hook leaks into the next one.
    ShellHooks::reset();
    m_boxes.clear();
    // From here on, every box the window shows is recorded instead of blocking the test.
    recordBoxes(m_boxes);
}

void TestTransport::cleanup()
{
    ShellHooks::reset();
}

void TestTransport::barSitsBelowTheEditor()
{
    auto window = newWindow();
    PlaybackWidget* bar = window->playbackWidget();
    QVERIFY(bar);
    // In the main frame's layout the editor sits at index 0 and the bar right after it at 1.
    QCOMPARE(window->frameLayout()->indexOf(window->metaWidget()), 0);
    QCOMPARE(window->frameLayout()->indexOf(bar), 1);
    QCOMPARE(bar->parentWidget()->objectName(), QStringLiteral("m_mainFrame"));
    QVERIFY(bar->isVisibleTo(window.get()));
}

void TestTransport::totalLabelFollowsTheLength_data()
{
    // Each row gives the show length in ms, the expected total text, the number of error boxes and
    // the label colour.
    QTest::addColumn<quint32>("length");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("100 s") << 100000u << "100.000000" << 0 << QColor(Qt::black);
    // Exactly one day, 86400000 ms, is still allowed; one ms more adds "(Invalid)", turns the
    // label red and shows one box.
    QTest::newRow("one day") << 86400000u << "86400.000000" << 0 << QColor(Qt::black);
    QTest::newRow("one day and 1 ms") << 86400001u << "86400.001000 (Invalid)" << 1
                                      << QColor(Qt::red);
    // 4294967295 is the largest quint32 value, which in seconds is 4294967.295000.
    QTest::newRow("largest end") << 4294967295u << "4294967.295000 (Invalid)" << 1
                                 << QColor(Qt::red);
    QTest::newRow("empty") << 0u << "0.000000" << 0 << QColor(Qt::black);
}

void TestTransport::totalLabelFollowsTheLength()
{
    QFETCH(quint32, length);
    QFETCH(QString, total);
    QFETCH(int, boxes);
    QFETCH(QColor, colour);
    auto window = newWindow();
    playShowOfLength(*window, length, t0());
    QCOMPARE(quint32(window->rootEffect()->getEnd()), length);
    // The clock is set 40 s in and the engine unpaused, so the update runs its playing path; the
    // timer starts at 500 ms to show that the update changes its interval.
    window->rootEffect()->setCurrentFrameTime(t0().addMSecs(40000));
    window->engine()->setPaused(false);
    window->transportTimer()->start(500);

    window->sliderUpdate();
    QLabel* totalLabel = label(*window, "m_totalTimeLabel");
    QCOMPARE(totalLabel->text(), total);
    QCOMPARE(totalLabel->palette().color(QPalette::WindowText), colour);
    QCOMPARE(m_boxes.size(), boxes);
    // The error box must be a critical box titled "Error", parented to the window, with a single
    // OK button.
    if (boxes) {
        QCOMPARE(m_boxes.first().title, QStringLiteral("Error"));
        QCOMPARE(m_boxes.first().text,
                 QStringLiteral("Shows cannot be longer than 1 day (86,400 seconds) in length."));
        QCOMPARE(m_boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(m_boxes.first().parent, window.get());
        QCOMPARE(m_boxes.first().buttons, QStringList{QStringLiteral("OK")});
    }
    if (length == 0) {
        QCOMPARE(slider(*window)->value(), 0);
        // With an empty show the slider stays at 0 and the current label keeps the form's initial
        // text.
        QCOMPARE(currentText(*window), QStringLiteral("0.00 sec."));
    }
    QVERIFY(window->transportTimer()->isActive());
    // After an update the transport timer runs at 100 ms, whatever interval it had before.
    QCOMPARE(window->transportTimer()->interval(), 100);
}

void TestTransport::lengthErrorIsShownOncePerRun()
{
    auto window = newWindow();
    playShowOfLength(*window, 86400001u, t0());
    // Two updates over the limit still produce only one box.
    window->sliderUpdate();
    window->sliderUpdate();
    QCOMPARE(m_boxes.size(), 1);
    // Back within the limit: black and plain; over it again: red, no box.
    window->rootEffect()->setEnd(100000);
    window->sliderUpdate();
    QCOMPARE(label(*window, "m_totalTimeLabel")->text(), QStringLiteral("100.000000"));
    QCOMPARE(label(*window, "m_totalTimeLabel")->palette().color(QPalette::WindowText),
             QColor(Qt::black));
    window->rootEffect()->setEnd(90000000);
    window->sliderUpdate();
    QCOMPARE(label(*window, "m_totalTimeLabel")->text(), QStringLiteral("90000.000000 (Invalid)"));
    QCOMPARE(label(*window, "m_totalTimeLabel")->palette().color(QPalette::WindowText),
             QColor(Qt::red));
    // Going over the limit again turns the label red but shows no second box, so the box appears
    // once per run.
    QCOMPARE(m_boxes.size(), 1);
}

void TestTransport::updateMovesTheSliderWithoutSeeking_data()
{
    // Each row gives the time played since t0 in ms, the slider position the update must give and
    // the current text it must write.
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("current");
    QTest::newRow("start") << qint64(0) << 0 << "0.000000";
    QTest::newRow("half way") << qint64(50000) << 250 << "50.000000";
    // 99999 ms of 100000 falls short of the last position and lands on 499; 150000 ms lies past
    // the end and clamps to 499 while the text still shows the full time.
    QTest::newRow("last step") << qint64(99999) << 499 << "99.999000";
    QTest::newRow("past the end") << qint64(150000) << 499 << "150.000000";
    // 10^10 ms needs the 64-bit column; the slider still clamps to 499.
    QTest::newRow("far past the end") << qint64(100000) * 100000 << 499 << "10000000.000000";
}

void TestTransport::updateMovesTheSliderWithoutSeeking()
{
    QFETCH(qint64, elapsed);
    QFETCH(int, index);
    QFETCH(QString, current);
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    // Put there while paused: a seek, which leaves the show's clock.
    window->engine()->setPaused(true);
    // Starting at 7 makes a move to 0 in the "start" row visible as well.
    slider(*window)->setValue(7);
    window->rootEffect()->setCurrentFrameTime(t0().addMSecs(elapsed));
    window->engine()->setPaused(false);
    // The frame count is taken after the setup, so any frame the update drives would show up.
    const quint32 frames = window->engine()->getFrameCount();

    window->sliderUpdate();
    QCOMPARE(slider(*window)->value(), index);
    QCOMPARE(currentText(*window), current);
    // The transport's own move drives no frame.
    QCOMPARE(window->engine()->getFrameCount(), frames);
    QVERIFY(!window->engine()->getPaused());
}

void TestTransport::updateLeavesAPausedOrHeldSlider_data()
{
    QTest::addColumn<bool>("enginePaused");
    QTest::addColumn<bool>("held");
    QTest::newRow("engine paused") << true << false;
    QTest::newRow("slider held") << false << true;
}

void TestTransport::updateLeavesAPausedOrHeldSlider()
{
    QFETCH(bool, enginePaused);
    QFETCH(bool, held);
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    // Pressing through the window's slot holds the slider as the window sees it, without a mouse.
    if (held)
        window->sliderPressed();
    window->rootEffect()->setCurrentFrameTime(t0().addMSecs(50000));
    window->engine()->setPaused(enginePaused);
    const QString before = currentText(*window);
    window->sliderUpdate();
    // Neither a paused engine nor a held slider lets the update move the slider or rewrite the
    // time.
    QCOMPARE(slider(*window)->value(), 0);
    QCOMPARE(currentText(*window), before);
}

void TestTransport::seekingDrivesOneFrame_data()
{
    // Each row gives the length, the slider position, the expected current text, the expected
    // elapsed time in ms, and whether the engine is playing.
    QTest::addColumn<quint32>("length");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("current");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("playing");
    // Paused, the frame is drawn at its time on the show's clock.
    QTest::newRow("last step") << 100000u << 499 << "100.000000" << qint64(99800) << false;
    // Paused elapsed time is position times length over 500 in whole ms: 250 × 100000 / 500 =
    // 50000, while the text is 250/499 of 100 s, 50.100200.
    QTest::newRow("half way") << 100000u << 250 << "50.100200" << qint64(50000) << false;
    QTest::newRow("first step") << 100000u << 1 << "0.200401" << qint64(200) << false;
    // 250 × 99999 / 500 = 49999.5, kept as 49999 ms; the text is 250/499 of 99.999 s, 50.099699.
    QTest::newRow("uneven length") << 99999u << 250 << "50.099699" << qint64(49999) << false;
    // Playing, the clock reads the place play goes on from now: whole steps
    // of whole milliseconds, as a resume counts them.
    QTest::newRow("last step, playing") << 100000u << 499 << "100.000000" << qint64(99800) << true;
    QTest::newRow("half way, playing") << 100000u << 250 << "50.100200" << qint64(50000) << true;
    // Playing, the step is first cut to whole ms, 99999 / 500 = 199, so 250 × 199 = 49750 ms.
    QTest::newRow("uneven length, playing") << 99999u << 250 << "50.099699" << qint64(49750) << true;
}

void TestTransport::seekingDrivesOneFrame()
{
    QFETCH(quint32, length);
    QFETCH(int, value);
    QFETCH(QString, current);
    QFETCH(qint64, elapsed);
    QFETCH(bool, playing);
    auto window = newWindow();
    playShowOfLength(*window, length, t0());
    window->engine()->setPaused(!playing);
    const quint32 frames = window->engine()->getFrameCount();

    // The current time is read just before and after the seek to bound the frame time of a playing
    // engine.
    const QDateTime before = QDateTime::currentDateTime();
    slider(*window)->setValue(value);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(currentText(*window), current);
    // A seek drives exactly one frame and leaves the engine's pause state as it was.
    QCOMPARE(window->engine()->getFrameCount(), frames + 1);
    QCOMPARE(window->engine()->getPaused(), !playing);
    const QDateTime drawnAt = window->rootEffect()->getCurrentFrameTime();
    if (playing) {
        QVERIFY(drawnAt >= before);
        QVERIFY(drawnAt <= after);
    } else {
        // Paused, the frame is drawn at t0 plus the elapsed time; playing, it is drawn at the time
        // of the seek.
        QCOMPARE(drawnAt, t0().addMSecs(elapsed));
    }
    QCOMPARE(window->rootEffect()->getTotalElapsedTime(), elapsed);
}

void TestTransport::seekingLeavesTheEngineAsItWas_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("paused by the editor") << true;
    QTest::newRow("running") << false;
}

void TestTransport::seekingLeavesTheEngineAsItWas()
{
    QFETCH(bool, paused);
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    window->engine()->setPaused(false);
    if (paused)
        emit window->metaWidget()->pauseEffectEngine(true);
    const quint32 frames = window->engine()->getFrameCount();

    slider(*window)->setValue(150);
    QCOMPARE(window->engine()->getFrameCount(), frames + 1);
    // Position 150 × 200 ms = 30000 ms, reached with one frame whether or not the editor had
    // paused the engine.
    QCOMPARE(window->rootEffect()->getTotalElapsedTime(), qint64(30000));
    QCOMPARE(window->engine()->getPaused(), paused);
}

void TestTransport::heldSliderKeepsTheEnginePaused()
{
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    window->engine()->setPaused(false);
    // Holding the slider down pauses the engine even though it was playing.
    slider(*window)->setSliderDown(true);
    QVERIFY(window->engine()->getPaused());
    for (int value : {100, 300, 250}) {
        slider(*window)->setValue(value);
        // The seek's frame re-armed the clock; the held slider stops it again.
        QVERIFY(window->engine()->getPaused());
        // Each held seek places the show at position × 200 ms, for example 300 → 60000 ms.
        QCOMPARE(window->rootEffect()->getTotalElapsedTime(), qint64(value) * 200);
    }
}

void TestTransport::releaseResumesFromTheSlider_data()
{
    QTest::addColumn<quint32>("length");
    // The step is whole ms: 100000 / 500 = 200 and 99999 / 500 = 199.
    QTest::addColumn<qint64>("step");
    QTest::newRow("100000 ms") << 100000u << qint64(200);
    QTest::newRow("99999 ms: whole-ms steps") << 99999u << qint64(199);
}

void TestTransport::releaseResumesFromTheSlider()
{
    QFETCH(quint32, length);
    QFETCH(qint64, step);
    auto window = newWindow();
    playShowOfLength(*window, length, t0());
    slider(*window)->setSliderDown(true);
    slider(*window)->setValue(250);
    const QDateTime before = QDateTime::currentDateTime();
    slider(*window)->setSliderDown(false);
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(!window->engine()->getPaused());
    const QDateTime start = window->rootEffect()->getStartDateTime();
    // Release restarts play so that the show's start lies 250 steps before now, between before and
    // after shifted back by 250 × step.
    QVERIFY(start >= before.addMSecs(-250 * step));
    QVERIFY(start <= after.addMSecs(-250 * step));
    // The children were stopped; the next frame starts them where they belong.
    for (Effect* child : window->rootEffect()->getEffects())
        QVERIFY(!child->getActive());
}

void TestTransport::releaseWithPauseDownStaysAtTheSeekedFrame()
{
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    // A click checks the pause button, which pauses the engine.
    pauseButton(*window)->click();
    QVERIFY(window->engine()->getPaused());
    slider(*window)->setSliderDown(true);
    slider(*window)->setValue(300);
    slider(*window)->setSliderDown(false);
    QVERIFY(window->engine()->getPaused());
    // With the button down, release neither resumes nor moves the start; the seek leaves the show
    // at 300 × 200 = 60000 ms.
    QCOMPARE(window->rootEffect()->getStartDateTime(), t0());
    QCOMPARE(window->rootEffect()->getTotalElapsedTime(), qint64(60000));
}

void TestTransport::pauseButtonDownPausesAfterUpdateAndSeek()
{
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    pauseButton(*window)->click();
    QVERIFY(window->engine()->getPaused());

    // The engine is unpaused behind the button's back; the next update pauses it again because the
    // button is still down.
    window->engine()->setPaused(false);
    window->sliderUpdate();
    QVERIFY(window->engine()->getPaused());

    slider(*window)->setValue(100);
    QVERIFY(window->engine()->getPaused());
    // A seek with the button down stays paused at 100 × 200 = 20000 ms.
    QCOMPARE(window->rootEffect()->getTotalElapsedTime(), qint64(20000));
}

void TestTransport::pauseButtonResumesFromTheSlider()
{
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    pauseButton(*window)->click();
    slider(*window)->setValue(400);
    const QDateTime before = QDateTime::currentDateTime();
    pauseButton(*window)->click();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(!window->engine()->getPaused());
    const QDateTime start = window->rootEffect()->getStartDateTime();
    // Releasing the button resumes play from position 400, so the start lies 400 × 200 = 80000 ms
    // before now.
    QVERIFY(start >= before.addMSecs(-80000));
    QVERIFY(start <= after.addMSecs(-80000));
}

void TestTransport::editorPausesAndPutsTheTransportBack_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused by the button") << true;
}

void TestTransport::editorPausesAndPutsTheTransportBack()
{
    // The editor pauses for work of its own, possibly a pause inside a
    // pause, and lets go: the show is as it was found, its clock untouched,
    // no frame run, the slider and the time where they were.
    QFETCH(bool, paused);
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    window->rootEffect()->setCurrentFrameTime(t0().addMSecs(30000));
    window->engine()->setPaused(false);
    window->sliderUpdate();
    // 30000 ms of a 100000 ms show puts the slider at 150.
    QCOMPARE(slider(*window)->value(), 150);
    if (paused)
        pauseButton(*window)->click();
    const quint32 frames = window->engine()->getFrameCount();

    // The pauses nest: two pause requests need two resumes before the engine returns to its
    // earlier state.
    emit window->metaWidget()->pauseEffectEngine(true);
    QVERIFY(window->engine()->getPaused());
    emit window->metaWidget()->pauseEffectEngine(true);
    emit window->metaWidget()->pauseEffectEngine(false);
    QVERIFY(window->engine()->getPaused());
    emit window->metaWidget()->pauseEffectEngine(false);
    QCOMPARE(window->engine()->getPaused(), paused);
    // A resume with no pause open changes nothing.
    emit window->metaWidget()->pauseEffectEngine(false);
    QCOMPARE(window->engine()->getPaused(), paused);

    // The editor's pause and resume leave the show's start at t0 and drive no frame.
    QCOMPARE(window->rootEffect()->getStartDateTime(), t0());
    QCOMPARE(window->engine()->getFrameCount(), frames);
    // Playing, the test moves the clock on to 40 s, which the update shows as position 200;
    // paused, the update must leave the slider at 150 and the text at 30 s.
    window->rootEffect()->setCurrentFrameTime(t0().addMSecs(paused ? 30000 : 40000));
    window->sliderUpdate();
    QCOMPARE(slider(*window)->value(), paused ? 150 : 200);
    QCOMPARE(currentText(*window), paused ? QStringLiteral("30.000000") : QStringLiteral("40.000000"));
    QCOMPARE(window->engine()->getPaused(), paused);
}

void TestTransport::stepChangedSeeksToTheSlider_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("paused") << false;
    QTest::newRow("playing") << true;
}

void TestTransport::stepChangedSeeksToTheSlider()
{
    QFETCH(bool, playing);
    auto window = newWindow();
    playShowOfLength(*window, 100000, t0());
    window->engine()->setPaused(true);
    // Seeking to 250 while paused; the start is then moved back one second and the label cleared,
    // so that only stepChanged can restore them.
    slider(*window)->setValue(250);
    window->rootEffect()->setStartDateTime(t0().addMSecs(-1000));
    label(*window, "m_timeLabel")->clear();
    window->engine()->setPaused(!playing);
    const quint32 frames = window->engine()->getFrameCount();
    const QDateTime before = QDateTime::currentDateTime();
    window->stepChanged();
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(window->engine()->getFrameCount(), frames + 1);
    // stepChanged drives one frame at the slider's place and rewrites the text to 250/499 of 100
    // s.
    QCOMPARE(currentText(*window), QStringLiteral("50.100200"));
    if (playing) {
        // Play goes on from the slider's place, counted from now.
        QVERIFY(window->rootEffect()->getStartDateTime() >= before.addMSecs(-50000));
        QVERIFY(window->rootEffect()->getStartDateTime() <= after.addMSecs(-50000));
        QCOMPARE(window->rootEffect()->getTotalElapsedTime(), qint64(50000));
    } else {
        // Paused, the frame is drawn at the moved start plus 50000 ms: t0 - 1000 + 50000 = t0 +
        // 49000.
        QCOMPARE(window->rootEffect()->getCurrentFrameTime(), t0().addMSecs(49000));
    }
}

void TestTransport::emptyShowSurvivesEveryTransportMove()
{
    // The root as constructed: no effects, never played, length 0.
    auto window = newWindow();
    window->sliderUpdate();
    slider(*window)->setSliderDown(true);
    slider(*window)->setValue(499);
    // With length 0, any position reads as 0 s.
    QCOMPARE(currentText(*window), QStringLiteral("0.000000"));
    slider(*window)->setSliderDown(false);
    pauseButton(*window)->click();
    pauseButton(*window)->click();
    window->stepChanged();
    window->sliderUpdate();

    // Played once, still empty.
    playShowOfLength(*window, 0, t0());
    slider(*window)->setValue(10);
    // Played once with length 0, a seek to 10 gives 10 × 0 / 500 = 0 ms.
    QCOMPARE(window->rootEffect()->getTotalElapsedTime(), qint64(0));
    pauseButton(*window)->click();
    pauseButton(*window)->click();
    QVERIFY(!window->engine()->getPaused());
    QCOMPARE(label(*window, "m_totalTimeLabel")->text(), QStringLiteral("0.000000"));
    // No length error box appears, since 0 is within the limit.
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
