/*
 * Tests EffectEngine, which on each frame runs its effects in ascending priority and re-arms a
 * single-shot precise timer with an interval corrected for drift. FrameDriver calls handleTimer
 * with explicit times, each a set step after the last, so the lag and the armed interval can be
 * checked without waiting on the real timer. The tests cover construction and its derived bounds,
 * frame signals and numbering, and list handling: sorting, duplicates, null and unknown effects,
 * model changes and removal during a frame. They also cover drift correction and its cap, long
 * pauses, period changes, pause and resume, and extreme or unset frame times.
 */
#include "effectengine.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "recordingeffect.h"

#include <QSignalSpy>
#include <QtTest>

#include <new>

namespace {

// A fixed UTC instant keeps frame times reproducible and free of local time-zone shifts.
const QDateTime T0(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// Runs hand frames one after the other, each the given number of ms after
// the previous one.
class FrameDriver
{
public:
    explicit FrameDriver(EffectEngine& engine)
        : m_engine(engine)
    {
    }

    // Brings the clock to a known state whatever the time since the engine
    // was built: one frame at T0, then one late enough to reset the lag.
    void prime()
    {
        m_time = T0;
        m_engine.handleTimer(m_time);
        // At period 25 this is 2 × 2500 + 25 + 1 = 5026 ms; a gap this long sets the lag back to
        // 0, which the check below confirms.
        step(2 * qint64(m_engine.getLagCap()) + m_engine.getPeriod() + 1);
        QCOMPARE(m_engine.getLag(), 0);
    }

    void step(qint64 ms)
    {
        m_time = m_time.addMSecs(ms);
        m_engine.handleTimer(m_time);
    }

    // The interval that the last frame armed on the engine's timer.
    int interval() const { return m_engine.getFrameTimer()->interval(); }

private:
    EffectEngine& m_engine;
    // Time of the last hand frame; each step adds to it, so a negative step goes back in time.
    QDateTime m_time;
};

} // namespace

class TestEffectEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void refusesNullModel();
    void armsOnePeriodAfterConstruction();
    void emptyFrameCompilesOutputsAndTicks();
    void framesCarryCountedNumbers();
    void timerSlotRunsAFrame();

    void runsInAscendingPriority_data();
    void runsInAscendingPriority();
    void sortsTheGivenList();
    void effectAddedTwiceRunsTwice();
    void ignoresNullAndUnknownEffects();
    void newModelEmptiesTheList();
    void selfRemovalFinishesTheFrame();
    void inactiveEffectOnlyRecordsFrameTimes();

    void correctsDrift_data();
    void correctsDrift();
    void playsMissedTimeBackAfterPause();
    void settlesAfterLongPause();
    void periodZeroArmsZero();
    void newPeriodAppliesFromNextRearm();
    void pauseStopsAndResumeKeepsInterval();
    void handFrameWhilePausedRestartsTimer();
    void farFrameTimesStayInBounds_data();
    void farFrameTimesStayInBounds();

private:
    // Created once in initTestCase and shared by tests that leave the map unchanged.
    std::unique_ptr<MapModel> m_model;
};

void TestEffectEngine::initTestCase()
{
    m_model = MapModelFixture::newModel();
}

void TestEffectEngine::refusesNullModel()
{
    // A null model throws std::bad_alloc from both the constructor and setModel, and a failed
    // setModel keeps the old model.
    QVERIFY_EXCEPTION_THROWN(EffectEngine(nullptr, nullptr, 25), std::bad_alloc);
    EffectEngine engine(m_model.get(), nullptr, 25);
    QVERIFY_EXCEPTION_THROWN(engine.setModel(nullptr), std::bad_alloc);
    QCOMPARE(engine.getModel(), m_model.get());
}

void TestEffectEngine::armsOnePeriodAfterConstruction()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    const QTimer* timer = engine.getFrameTimer();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(timer->interval(), 25);
    QVERIFY(!engine.getPaused());
    QCOMPARE(engine.getPeriod(), 25u);
    // The bounds derive from the period of 25: the shortest interval is 25 / 4 = 6, the longest 2
    // × 25 = 50, and the lag cap 100 × 25 = 2500.
    QCOMPARE(engine.getShortestInterval(), 6);
    QCOMPARE(engine.getLongestInterval(), 50);
    QCOMPARE(engine.getLagCap(), 2500);
    QCOMPARE(engine.getLag(), 0);
    QCOMPARE(engine.getFrameCount(), 0u);
}

void TestEffectEngine::emptyFrameCompilesOutputsAndTicks()
{
    // In simulation the model's output resets every light's frame state,
    // which shows whether it has run.
    auto model = MapModelFixture::newModel();
    model->setSim(true);
    auto* light = new Light(nullptr);
    light->setUID(model->getUniqueID());
    model->addLight(light);
    light->setPriority(7);

    EffectEngine engine(model.get(), nullptr, 25);
    QStringList events;
    connect(&engine, &EffectEngine::propertiesCompiled, this, [&] {
        // The compiled signal sees count 0 and priority 7, and the tick sees count 1 and priority
        // 0. So the outputs run between the two signals, the count rises before the tick, and the
        // tick carries the frame time, 40 ms after T0.
        events << QStringLiteral("compiled count %1 light %2").arg(engine.getFrameCount()).arg(light->getPriority());
    });
    connect(&engine, &EffectEngine::EngineTick, this, [&](const QDateTime& t) {
        events << QStringLiteral("tick count %1 light %2 at %3")
                      .arg(engine.getFrameCount())
                      .arg(light->getPriority())
                      .arg(T0.msecsTo(t));
    });
    engine.handleTimer(T0.addMSecs(40));
    QCOMPARE(events, QStringList({QStringLiteral("compiled count 0 light 7"),
                                  QStringLiteral("tick count 1 light 0 at 40")}));
}

void TestEffectEngine::framesCarryCountedNumbers()
{
    RecordingEffect e(m_model.get(), 0);
    QList<Effect*> list{&e};
    EffectEngine engine(m_model.get(), &list, 25);
    FrameDriver frames(engine);
    // Priming runs frames 0 and 1 and the step runs frame 2; the numbers come from the engine's
    // count, not from the times.
    frames.prime();
    frames.step(25);
    QCOMPARE(e.frameNumbers, QList<unsigned int>({0, 1, 2}));
    QCOMPARE(engine.getFrameCount(), 3u);
}

void TestEffectEngine::timerSlotRunsAFrame()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    QSignalSpy ticks(&engine, &EffectEngine::EngineTick);
    // Called by name with no arguments over a direct connection, the slot runs one full frame and
    // re-arms the timer.
    QVERIFY(QMetaObject::invokeMethod(&engine, "handleTimer", Qt::DirectConnection));
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(engine.getFrameCount(), 1u);
    QVERIFY(engine.getFrameTimer()->isActive());
}

void TestEffectEngine::runsInAscendingPriority_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("5 then 2") << 5u << 2u << QStringList({"b", "a"});
    QTest::newRow("2 then 5") << 2u << 5u << QStringList({"a", "b"});
    // 0xFFFFFFFF must run after 1; compareItems agrees with an unsigned less-than.
    QTest::newRow("unsigned") << 0xFFFFFFFFu << 1u << QStringList({"b", "a"});
}

void TestEffectEngine::runsInAscendingPriority()
{
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QStringList log;
    RecordingEffect a(m_model.get(), 0, &log, QStringLiteral("a"));
    RecordingEffect b(m_model.get(), 0, &log, QStringLiteral("b"));
    a.setPriority(first);
    b.setPriority(second);
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.addEffect(&a);
    engine.addEffect(&b);
    engine.handleTimer(T0);
    QTEST(log, "order");
    QCOMPARE(EffectEngine::compareItems(&a, &b), first < second);
}

void TestEffectEngine::sortsTheGivenList()
{
    QStringList log;
    RecordingEffect a(m_model.get(), 0, &log, QStringLiteral("a"));
    RecordingEffect b(m_model.get(), 0, &log, QStringLiteral("b"));
    RecordingEffect c(m_model.get(), 0, &log, QStringLiteral("c"));
    a.setPriority(9);
    b.setPriority(0);
    c.setPriority(4);
    QList<Effect*> list{&a, &b, &c};
    // The list given to the constructor runs sorted by priority: 0, 4, 9.
    EffectEngine engine(m_model.get(), &list, 25);
    engine.handleTimer(T0);
    QCOMPARE(log, QStringList({"b", "c", "a"}));
    // The caller's list is copied, not kept.
    list.clear();
    engine.handleTimer(T0);
    // The second frame logs three more entries, so the engine works from its own copy of the list.
    QCOMPARE(log.size(), 6);
}

void TestEffectEngine::effectAddedTwiceRunsTwice()
{
    QStringList log;
    RecordingEffect a(m_model.get(), 0, &log, QStringLiteral("a"));
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.addEffect(&a);
    // Each add inserts an entry and each remove takes out one, so the second frame runs a once and
    // the third not at all.
    engine.addEffect(&a);
    engine.handleTimer(T0);
    QCOMPARE(log, QStringList({"a", "a"}));
    engine.removeEffect(&a);
    engine.handleTimer(T0);
    QCOMPARE(log, QStringList({"a", "a", "a"}));
    engine.removeEffect(&a);
    engine.handleTimer(T0);
    QCOMPARE(log.size(), 3);
}

void TestEffectEngine::ignoresNullAndUnknownEffects()
{
    QStringList log;
    RecordingEffect a(m_model.get(), 0, &log, QStringLiteral("a"));
    RecordingEffect stranger(m_model.get(), 0, &log, QStringLiteral("s"));
    EffectEngine engine(m_model.get(), nullptr, 25);
    // Null effects are not added, and removing null or an effect that was never added changes
    // nothing.
    engine.addEffect(nullptr);
    engine.addEffect(&a);
    engine.addEffect(nullptr);
    engine.removeEffect(nullptr);
    engine.removeEffect(&stranger);
    engine.handleTimer(T0);
    QCOMPARE(log, QStringList({"a"}));
}

void TestEffectEngine::newModelEmptiesTheList()
{
    auto other = MapModelFixture::newModel();
    QStringList log;
    RecordingEffect a(m_model.get(), 0, &log, QStringLiteral("a"));
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.addEffect(&a);
    // Changing the model empties the effect list.
    engine.setModel(other.get());
    QCOMPARE(engine.getModel(), other.get());
    engine.handleTimer(T0);
    QVERIFY(log.isEmpty());
}

void TestEffectEngine::selfRemovalFinishesTheFrame()
{
    QStringList log;
    RecordingEffect a(m_model.get(), 0, &log, QStringLiteral("a"));
    RecordingEffect b(m_model.get(), 0, &log, QStringLiteral("b"));
    RecordingEffect late(m_model.get(), 0, &log, QStringLiteral("late"));
    a.setPriority(1);
    b.setPriority(2);
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.addEffect(&a);
    engine.addEffect(&b);
    // During its frame, a removes itself and b and adds late; b still runs in that frame, and only
    // late runs in the next one.
    a.onFrame = [&](RecordingEffect* self) {
        engine.removeEffect(self);
        engine.removeEffect(&b);
        engine.addEffect(&late);
    };
    engine.handleTimer(T0);
    QCOMPARE(log, QStringList({"a", "b"}));
    engine.handleTimer(T0.addMSecs(25));
    QCOMPARE(log, QStringList({"a", "b", "late"}));
}

void TestEffectEngine::inactiveEffectOnlyRecordsFrameTimes()
{
    RecordingEffect a(m_model.get(), 0);
    a.setActive(false);
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.addEffect(&a);
    engine.handleTimer(T0);
    engine.handleTimer(T0.addMSecs(25));
    QCOMPARE(a.frames, 0);
    // An inactive effect draws nothing but still receives the frame time and the frame number.
    QCOMPARE(a.getPreviousFrameTime(), T0.addMSecs(25));
    QCOMPARE(a.getFrameNumber(), 1u);
}

void TestEffectEngine::correctsDrift_data()
{
    // Frames after the clock is primed (lag 0), each the given ms after the
    // one before; then the lag and the interval armed by the last frame.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("lag");
    QTest::addColumn<int>("interval");

    // The rows agree with interval = 25 − lag / 5 − d / 5, where d is the step minus 25, held
    // between 6 and 50. For a 30 ms step, d = 5 and the lag becomes 5, so the interval is 25 − 1 −
    // 1 = 23; the next 20 ms step brings the lag back to 0 and arms 25 + 1 = 26.
    QTest::newRow("30 ms, lag 0") << QList<int>{30} << 5 << 23;
    QTest::newRow("20 ms, lag 5") << QList<int>{30, 20} << 0 << 26;
    // After 3000 ms the lag of 2975 holds at the cap of 2500, and the interval falls to the
    // shortest, 6.
    QTest::newRow("3000 ms pause") << QList<int>{3000} << 2500 << 6;
    // A 5100 ms gap sets the lag back to 0 whatever it was before, yet that frame still arms the
    // shortest interval.
    QTest::newRow("5100 ms pause, lag 0") << QList<int>{5100} << 0 << 6;
    QTest::newRow("5100 ms pause, lag 2500") << QList<int>{3000, 5100} << 0 << 6;
    QTest::newRow("5100 ms pause, lag 900") << QList<int>{925, 5100} << 0 << 6;
    QTest::newRow("one period, lag 50") << QList<int>{75, 25} << 50 << 15;
    QTest::newRow("one period, lag 5") << QList<int>{30, 25} << 5 << 24;
    QTest::newRow("one period, lag 0") << QList<int>{25} << 0 << 25;
    // A step of −100 gives d = −125 and arms the longest interval, 50; a step of 0 gives 25 + 5 =
    // 30. The lag stays at 0 in both.
    QTest::newRow("older time") << QList<int>{-100} << 0 << 50;
    QTest::newRow("same time") << QList<int>{0} << 0 << 30;
    // Truncation toward zero: d = -7 gives d / 5 = -1.
    QTest::newRow("18 ms, lag 0") << QList<int>{18} << 0 << 26;
}

void TestEffectEngine::correctsDrift()
{
    QFETCH(QList<int>, steps);
    EffectEngine engine(m_model.get(), nullptr, 25);
    FrameDriver frames(engine);
    frames.prime();
    for (int ms : steps)
        frames.step(ms);
    QTEST(engine.getLag(), "lag");
    QTEST(frames.interval(), "interval");
    QVERIFY(engine.getFrameTimer()->isActive());
}

void TestEffectEngine::playsMissedTimeBackAfterPause()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    FrameDriver frames(engine);
    frames.prime();
    frames.step(3000);
    QCOMPARE(frames.interval(), 6);

    // The timer keeps time: each frame comes when it was armed for.
    int shortFrames = 1;
    qint32 lag = engine.getLag();
    // Each 6 ms frame is 19 ms early and lowers the lag by 19: starting from 2500, it takes 126
    // such frames before the lag drops below 110 and the interval rises above 6.
    while (frames.interval() == 6) {
        frames.step(6);
        QCOMPARE(engine.getLag(), lag - 19);
        lag = engine.getLag();
        if (frames.interval() == 6)
            ++shortFrames;
        // Stops the loop should the interval stay at 6.
        QVERIFY(shortFrames < 1000);
    }
    QCOMPARE(shortFrames, 126);
    QVERIFY(engine.getLag() < 110);

    // A lag below 5 no longer shortens the interval.
    for (int i = 0; i < 100; ++i)
        frames.step(frames.interval());
    QVERIFY(engine.getLag() < 5);
    QCOMPARE(frames.interval(), 25);
}

void TestEffectEngine::settlesAfterLongPause()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    FrameDriver frames(engine);
    frames.prime();
    // 5100 ms resets the lag. The frame 6 ms later is 19 early and arms 25 + 3 = 28. One 28 ms
    // frame, 3 late with 3 / 5 = 0, arms 25 again.
    frames.step(5100);
    QCOMPARE(engine.getLag(), 0);
    QCOMPARE(frames.interval(), 6);
    frames.step(6);
    QCOMPARE(frames.interval(), 28);
    frames.step(28);
    QCOMPARE(frames.interval(), 25);
    frames.step(25);
    QCOMPARE(frames.interval(), 25);
}

void TestEffectEngine::periodZeroArmsZero()
{
    // With period 0 every bound is 0, so any step, earlier or later, arms 0.
    EffectEngine engine(m_model.get(), nullptr, 0);
    QCOMPARE(engine.getShortestInterval(), 0);
    QCOMPARE(engine.getLongestInterval(), 0);
    QCOMPARE(engine.getFrameTimer()->interval(), 0);
    FrameDriver frames(engine);
    frames.prime();
    for (int ms : {0, 7, -3, 40, 5000}) {
        frames.step(ms);
        QCOMPARE(frames.interval(), 0);
    }
}

void TestEffectEngine::newPeriodAppliesFromNextRearm()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    FrameDriver frames(engine);
    frames.prime();
    frames.step(30);
    QCOMPARE(frames.interval(), 23);
    QCOMPARE(engine.getLag(), 5);

    // setPeriod keeps the armed interval of 23 and the timer running, but resets the lag and
    // rescales the bounds: 40 / 4 = 10, 2 × 40 = 80 and 100 × 40 = 4000.
    engine.setPeriod(40);
    QCOMPARE(frames.interval(), 23);
    QVERIFY(engine.getFrameTimer()->isActive());
    QCOMPARE(engine.getPeriod(), 40u);
    QCOMPARE(engine.getLag(), 0);
    QCOMPARE(engine.getShortestInterval(), 10);
    QCOMPARE(engine.getLongestInterval(), 80);
    QCOMPARE(engine.getLagCap(), 4000);

    // A 40 ms step is exactly one new period and arms 40.
    frames.step(40);
    QCOMPARE(frames.interval(), 40);
    // A step back of 200 ms reaches the new longest interval, 80; a 4000 ms step reaches the new
    // shortest, 10.
    frames.step(-200);
    QCOMPARE(frames.interval(), 80);
    frames.step(4000);
    QCOMPARE(frames.interval(), 10);
}

void TestEffectEngine::pauseStopsAndResumeKeepsInterval()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    FrameDriver frames(engine);
    frames.prime();
    frames.step(30);
    QCOMPARE(engine.getLag(), 5);

    // Pausing stops the timer; resuming restarts it with the interval armed before, 23, and a lag
    // of 0.
    engine.setPaused(true);
    QVERIFY(engine.getPaused());
    QVERIFY(!engine.getFrameTimer()->isActive());

    engine.setPaused(false);
    QVERIFY(!engine.getPaused());
    QVERIFY(engine.getFrameTimer()->isActive());
    QCOMPARE(engine.getLag(), 0);
    QCOMPARE(frames.interval(), 23);
}

void TestEffectEngine::handFrameWhilePausedRestartsTimer()
{
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.setPaused(true);
    // A hand frame while paused clears the pause and re-arms the timer, and pausing afterwards
    // still works.
    engine.handleTimer(T0);
    QVERIFY(!engine.getPaused());
    QVERIFY(engine.getFrameTimer()->isActive());
    engine.setPaused(true);
    QVERIFY(engine.getPaused());
}

void TestEffectEngine::farFrameTimesStayInBounds_data()
{
    QTest::addColumn<QDateTime>("frameTime");
    // Frame times far from T0, around 32-bit millisecond offsets from it, at the ends of the date
    // range, and one not set.
    QTest::newRow("epoch") << QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QTest::newRow("year 1") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59), Qt::UTC);
    QTest::newRow("T0 + 2^31 ms") << T0.addMSecs(qint64(1) << 31);
    QTest::newRow("T0 - 2^31 ms") << T0.addMSecs(-(qint64(1) << 31));
    QTest::newRow("T0 + 2^32 - 25 ms") << T0.addMSecs((qint64(1) << 32) - 25);
    QTest::newRow("not set") << QDateTime();
}

void TestEffectEngine::farFrameTimesStayInBounds()
{
    QFETCH(QDateTime, frameTime);
    RecordingEffect e(m_model.get(), 0);
    EffectEngine engine(m_model.get(), nullptr, 25);
    engine.addEffect(&e);
    FrameDriver frames(engine);
    // Each far time is tried with a lag of 0 and with the lag at the cap of 2500, then followed by
    // a jump back to T0. The interval must stay between 6 and 50, the lag between 0 and 2500, and
    // the effect's clock must not go negative.
    for (int lagSteps : {0, 1}) {
        frames.prime();
        if (lagSteps)
            frames.step(3000);
        engine.handleTimer(frameTime);
        QVERIFY(frames.interval() >= 6 && frames.interval() <= 50);
        QVERIFY(engine.getLag() >= 0 && engine.getLag() <= 2500);
        engine.handleTimer(T0);
        QVERIFY(frames.interval() >= 6 && frames.interval() <= 50);
        QVERIFY(engine.getLag() >= 0 && engine.getLag() <= 2500);
        QVERIFY(e.drawnTotal >= 0 && e.drawnElapsed >= 0);
    }
}

// Runs the tests under a core application without a GUI; the moc include is needed because this
// QObject test class is declared in the .cpp file.
QTEST_GUILESS_MAIN(TestEffectEngine)
#include "tst_effectengine.moc"
