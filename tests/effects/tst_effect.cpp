/*
 * Tests the Effect base class through RecordingEffect, whose fields the tests read back to see
 * each drawn frame's clock, interval, priority, transparency, frame number, and init and draw
 * counts. The frame clock is covered first: defaults, clamping, inactive frames and restarts. The
 * cycle-restart rule is checked against a frame-by-frame simulation at every position. Property
 * writes, field copying and begin/end computation from start and end rules follow. Then come a
 * child's window, fades and priority as a composite plays it, and refetching the light array when
 * the map changes. Times are millisecond offsets from a fixed instant T0, built with at().
 */
#include "effect.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "recordingeffect.h"

#include <QMetaProperty>
#include <QTextStream>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A fixed UTC instant keeps every time in these tests reproducible and free of local time-zone or
// daylight-saving shifts.
const QDateTime T0(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// Turns a millisecond offset into a frame time, so at(1040) is 1040 ms after T0.
QDateTime at(qint64 ms)
{
    return T0.addMSecs(ms);
}

// Plays one child on a parent's timeline the way a composite does: window,
// fades, clock, then the child's frame at the raised priority.
void playChild(RecordingEffect* parent, Effect* child)
{
    // The child's timeline position is the parent's total elapsed time, read before the child
    // runs: a child with begin 2000 sees position 2300 when the parent has run 2300 ms.
    const qint64 t = parent->getTotalElapsedTime();
    child->applyParentFrame(t, parent->getCurrentFrameTime(), parent->getTransparency());
    child->updateLightsAsChild(parent->getCurrentFrameTime(), parent->getFrameNumber(),
                               parent->getPriority());
}

} // namespace

// Qt runs these private slots as test cases in declaration order, with initTestCase first.
class TestEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void newEffectClockReadsZero();
    void frameBeforeStartReadsZero();
    void inactiveEffectOnlyRecordsFrameTimes();
    void restartDuringFrameReadsOneInterval();
    void resetStartDateTimeRestartsAtCurrentFrame();
    void lastCycleRestartIsPlays_data();
    void lastCycleRestartIsPlays();
    void ordersByUnsignedPriority();
    void beginPropertyWriteAnnounces();
    void copiesEveryBaseFieldButTypeAndClock();

    void computesBeginAndEnd_data();
    void computesBeginAndEnd();
    void missingLinksBecomeFixedRules();
    void computedBeginIsAnnounced();

    void fadesFollowTheWindow();
    void fadeOutWinsWhereBothApply();
    void emptyWindowNeverOpens_data();
    void emptyWindowNeverOpens();
    void childClockCountsFromItsBegin();
    void childDrawsAtRaisedPriority();

    void refreshesAfterLightDeleted();
    void refreshesAfterModelSwapped();
    void unchangedMapIsNotFetchedAgain();

private:
    // Created once in initTestCase and shared by tests that leave the map unchanged; tests that
    // delete lights or groups or swap models build a model of their own.
    std::unique_ptr<MapModel> m_model;
};

void TestEffect::initTestCase()
{
    m_model = MapModelFixture::newModel();
}

void TestEffect::newEffectHasTheDefaults()
{
    // The gid 42 is kept as given and, for a new effect, forms the whole group list.
    RecordingEffect e(m_model.get(), 42);
    Effect& base = e;
    QCOMPARE(base.getGid(), quint64(42));
    QCOMPARE(base.getModel(), m_model.get());
    QCOMPARE(base.getName(), QStringLiteral("Unnamed Effect"));
    QCOMPARE(base.getEid(), -1);
    QCOMPARE(base.getStartLinkEid(), -1);
    QCOMPARE(base.getEndLinkEid(), -1);
    QVERIFY(base.getStartLinkStart());
    QVERIFY(base.getEndLinkStart());
    QCOMPARE(base.getEndCycleCount(), 1u);
    QCOMPARE(base.getPriority(), 0u);
    QCOMPARE(base.getTransparency(), 0.0);
    QCOMPARE(base.getBegin(), 0);
    QCOMPARE(base.getEnd(), 0);
    QVERIFY(!base.getInitialised());
    // A new effect already holds a valid start time but has no frame time until a frame is drawn.
    QVERIFY(base.getStartDateTime().isValid());
    QVERIFY(!base.getCurrentFrameTime().isValid());
    QCOMPARE(base.groupList(), QList<quint64>{42});
}

void TestEffect::newEffectClockReadsZero()
{
    RecordingEffect e(m_model.get(), 0);
    // With no frame drawn, every elapsed reading is 0, even against an explicit time 500 ms after
    // T0.
    QCOMPARE(e.getTotalElapsedTime(), qint64(0));
    QCOMPARE(e.getElapsedTime(), qint64(0));
    QCOMPARE(e.getElapsedTime(at(500)), qint64(0));
}

void TestEffect::frameBeforeStartReadsZero()
{
    RecordingEffect e(m_model.get(), 0);
    e.setStartDateTime(at(1000));
    // The start lies 600 ms after this frame, so the drawn clock must read 0 rather than −600.
    e.updateLights(at(400), 0);
    QCOMPARE(e.drawnTotal, qint64(0));
    // Readings clamp at the start: 999 is before it and reads 0, 1250 is 250 past it.
    QCOMPARE(e.getTotalElapsedTime(at(999)), qint64(0));
    QCOMPARE(e.getTotalElapsedTime(at(1250)), qint64(250));
    // msecsTo reads 0 both when the second time is earlier and when it is not set.
    QCOMPARE(e.msecsTo(at(10), at(5)), qint64(0));
    QCOMPARE(e.msecsTo(at(5), QDateTime()), qint64(0));
    // A frame time earlier than the previous one gives no negative interval.
    e.updateLights(at(300), 1);
    QCOMPARE(e.drawnElapsed, qint64(0));
}

void TestEffect::inactiveEffectOnlyRecordsFrameTimes()
{
    RecordingEffect e(m_model.get(), 0);
    e.setActive(false);
    e.updateLights(at(0), 0);
    e.updateLights(at(40), 1);
    QCOMPARE(e.frames, 0);
    // An inactive effect draws nothing, yet its previous frame time and frame number still
    // advance.
    QCOMPARE(e.getPreviousFrameTime(), at(40));
    QCOMPARE(e.getFrameNumber(), 1u);

    e.setActive(true);
    e.updateLights(at(80), 2);
    QCOMPARE(e.frames, 1);
    // The interval counts from the skipped frame at 40, giving 80 − 40 = 40 rather than 80 from
    // the first frame.
    QCOMPARE(e.drawnElapsed, qint64(40));
    QCOMPARE(e.frameNumbers, QList<unsigned int>{2});
}

void TestEffect::restartDuringFrameReadsOneInterval()
{
    RecordingEffect e(m_model.get(), 0);
    e.setStartDateTime(at(0));
    e.updateLights(at(1000), 0);
    QCOMPARE(e.drawnTotal, qint64(1000));
    qint64 afterRestart = -1;
    // Restarting the clock with no argument from inside a frame must read one frame interval, 1040
    // − 1000 = 40, not 0.
    e.onFrame = [&](RecordingEffect* self) {
        self->setStartDateTime();
        afterRestart = self->getTotalElapsedTime();
    };
    e.updateLights(at(1040), 1);
    QCOMPARE(afterRestart, qint64(40));
}

void TestEffect::resetStartDateTimeRestartsAtCurrentFrame()
{
    RecordingEffect e(m_model.get(), 0);
    e.updateLights(at(700), 0);
    // Resetting puts the start at the current frame time, 700, so the clock reads 0 from that
    // frame on.
    e.resetStartDateTime();
    QCOMPARE(e.getStartDateTime(), at(700));
    QCOMPARE(e.getTotalElapsedTime(), qint64(0));
}

void TestEffect::lastCycleRestartIsPlays_data()
{
    // Rows mix lengths that are whole multiples of the interval (1000 by 100, 25 by 25), lengths
    // that are not (640 by 25, 110 by 25, 330 by 40) and one shorter than a single frame (10 by
    // 25).
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("interval");
    QTest::newRow("40 frames at 60 fps, 25 ms frames") << qint64(640) << qint64(25);
    QTest::newRow("1 s, 100 ms frames") << qint64(1000) << qint64(100);
    QTest::newRow("a wait of 109 ms, 25 ms frames") << qint64(110) << qint64(25);
    QTest::newRow("ten frames at 30 fps, 40 ms frames") << qint64(330) << qint64(40);
    QTest::newRow("as long as a frame") << qint64(25) << qint64(25);
    QTest::newRow("shorter than a frame") << qint64(10) << qint64(25);
}

void TestEffect::lastCycleRestartIsPlays()
{
    // Play's clock, frame by frame up to the frame at each reading: it
    // restarts from the frame before at each frame that reads the length
    // or more. The rule tells the last restart before that frame, and
    // whether that frame restarts.
    QFETCH(qint64, length);
    QFETCH(qint64, interval);
    // Twenty lengths plus ten intervals of positions cover many restarts and every phase of the
    // frame grid in each row.
    for (qint64 at = 0; at < 20 * length + 10 * interval; ++at) {
        // Each position gets a fresh simulation, started from a default CycleRestart.
        Effect::CycleRestart play;
        // Readings step by the interval from at % interval, so the last one lands exactly on at;
        // for length 25, interval 25 and at 50 they are 0, 25 and 50.
        for (qint64 reading = at % interval; reading <= at; reading += interval) {
            // Frames still inside the current cycle change nothing.
            if (reading - play.origin < length)
                continue;
            // A reading that reaches the length on the final frame is only marked due; restarts
            // are recorded only for earlier frames.
            if (reading == at) {
                play.due = true;
            } else {
                // previousOrigin stays 0 until a restart has happened. For length 25, interval 25
                // and at 50, reading 25 restarts with previousOrigin 0 and origin 0, then reading
                // 50 reaches 50 − 0 ≥ 25 and is due, so the rule must give restarted, due, origin
                // 0, previousOrigin 0.
                play.previousOrigin = play.restarted ? play.origin : 0;
                // The new cycle counts from the frame before the restarting one.
                play.origin = reading - interval;
                play.restarted = true;
            }
        }
        const Effect::CycleRestart rule = Effect::lastCycleRestart(at, length, interval);
        // The failure message names the position, since one row checks hundreds of positions.
        const QByteArray where = "at " + QByteArray::number(at);
        QVERIFY2(rule.restarted == play.restarted, where.constData());
        QVERIFY2(rule.due == play.due, where.constData());
        QVERIFY2(rule.origin == play.origin, where.constData());
        QVERIFY2(rule.previousOrigin == play.previousOrigin, where.constData());
    }
}

void TestEffect::ordersByUnsignedPriority()
{
    RecordingEffect high(m_model.get(), 0);
    RecordingEffect low(m_model.get(), 0);
    // Compared as signed 32-bit values, 0xFFFFFFFF would read as −1 and sort first; the order must
    // treat it as the largest.
    high.setPriority(0xFFFFFFFFu);
    low.setPriority(1);
    QVERIFY(low < high);
    QVERIFY(!(high < low));
    // An effect is not less than itself, as a strict ordering for sorting needs.
    QVERIFY(!(low < low));
}

void TestEffect::beginPropertyWriteAnnounces()
{
    RecordingEffect e(m_model.get(), 0);
    QSignalSpy spy(&e, &Effect::beginChanged);
    // The plain setter emits no beginChanged; only the write through the Qt property system does.
    e.setBegin(10);
    QCOMPARE(spy.count(), 0);
    QVERIFY(e.setProperty("m_begin", 300));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e.getBegin(), 300);

    // Writes to the other properties leave the beginChanged count at 1, and each value reads back
    // through its getter.
    QVERIFY(e.setProperty("m_end", 900));
    QVERIFY(e.setProperty("m_fadein", 20u));
    QVERIFY(e.setProperty("m_fadeout", 30u));
    QVERIFY(e.setProperty("m_type", QStringLiteral("Sweep")));
    QCOMPARE(e.getEnd(), 900);
    QCOMPARE(e.getFadeIn(), 20u);
    QCOMPARE(e.getFadeOut(), 30u);
    QCOMPARE(e.getType(), QStringLiteral("Sweep"));
    QCOMPARE(e.property("m_begin").toInt(), 300);
    QCOMPARE(spy.count(), 1);
}

void TestEffect::copiesEveryBaseFieldButTypeAndClock()
{
    RecordingEffect from(m_model.get(), 42);
    // Each base field gets a value unlike its default, so a field the copy misses shows up in the
    // serialised text.
    from.setName(QStringLiteral("Kept"));
    from.setTransparency(0.25);
    from.setPriority(7);
    from.setEid(3);
    from.setBegin(1000);
    from.setEnd(9000);
    from.setFadeIn(300);
    from.setFadeOut(400);
    from.setStartType(Effect::StartLinked);
    from.setStartLinkEid(1);
    from.setStartFixedTime(1200);
    from.setStartLinkStart(false);
    from.setStartLinkOffset(-250.5);
    from.setEndType(Effect::EndCycles);
    from.setEndLinkEid(9);
    from.setEndFixedTime(5000);
    from.setEndLinkStart(false);
    from.setEndLinkOffset(12.5);
    from.setEndCycleCount(4);

    // The target differs from the source in model, gid, type, activity and frame time before the
    // copy.
    RecordingEffect to(nullptr, 5);
    to.setType(QStringLiteral("Other"));
    to.setActive(false);
    to.setCurrentFrameTime(at(20));
    const QDateTime start = to.getStartDateTime();
    QSignalSpy begins(&to, &Effect::beginChanged);
    to.copyBaseFields(from);

    // The show file holds every base field: the copy writes what the
    // original writes, apart from the type.
    QDomDocument document;
    QDomElement fromElement = document.createElement(QStringLiteral("effect"));
    QDomElement toElement = document.createElement(QStringLiteral("effect"));
    from.baseClassGetDomElement(fromElement);
    // The type is not copied, so it is matched to the source only while serialising and then
    // restored, which keeps the later type check meaningful.
    to.setType(from.getType());
    to.baseClassGetDomElement(toElement);
    to.setType(QStringLiteral("Other"));
    // Writes an element as XML text through Qt's QTextStream operator for QDomElement, so two
    // elements can be compared as strings.
    auto text = [](const QDomElement& element) {
        QString out;
        QTextStream stream(&out);
        stream << element;
        stream.flush();
        return out;
    };
    QCOMPARE(text(toElement), text(fromElement));

    // Type, model, activity, initialised state, start time and frame time stay as they were, and
    // the copy neither calls init nor emits beginChanged.
    QCOMPARE(to.getType(), QStringLiteral("Other"));
    QCOMPARE(to.getModel(), static_cast<MapModel*>(nullptr));
    QVERIFY(!to.getActive());
    QVERIFY(!to.getInitialised());
    QCOMPARE(to.getStartDateTime(), start);
    QCOMPARE(to.getCurrentFrameTime(), at(20));
    QCOMPARE(to.inits, 0);
    QCOMPARE(begins.count(), 0);
}

void TestEffect::computesBeginAndEnd_data()
{
    // Each row gives a start rule, a fixed time, a link target (true for the other's begin) and an
    // offset, then the same for the end, a cycle count and a cycle length, and finally the
    // expected begin and end.
    QTest::addColumn<int>("startType");
    QTest::addColumn<uint>("startFixed");
    QTest::addColumn<bool>("startToBegin");
    QTest::addColumn<double>("startOffset");
    QTest::addColumn<int>("endType");
    QTest::addColumn<uint>("endFixed");
    QTest::addColumn<bool>("endToBegin");
    QTest::addColumn<double>("endOffset");
    QTest::addColumn<uint>("cycleCount");
    QTest::addColumn<uint>("cycleTime");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");

    // The linked effect has begin 100 and end 300.
    QTest::newRow("fixed start, fixed duration") << 0 << 2000u << true << 0.0 << 0 << 3000u << true << 0.0
                                                 << 1u << 1000u << 2000 << 5000;
    // The cycle rule adds 3 × 1000 to the begin of 2000, giving 5000.
    QTest::newRow("three cycles of 1000") << 0 << 2000u << true << 0.0 << 2 << 0u << true << 0.0 << 3u << 1000u
                                          << 2000 << 5000;
    // 300 − 500 = −200 clamps to a begin of 0; the end then adds its fixed 10.
    QTest::newRow("linked to the other's end, negative sum") << 1 << 0u << false << -500.0 << 0 << 10u << true
                                                             << 0.0 << 1u << 1000u << 0 << 10;
    // 100 + 250.9 truncates to 350, and 300 − 0.5 truncates to 299.
    QTest::newRow("linked to the other's begin, truncated") << 1 << 0u << true << 250.9 << 1 << 0u << false
                                                            << -0.5 << 1u << 1000u << 350 << 299;
    // 100 − 0.5 = 99.5 truncates to 99, not up to 100; adding a fixed 0 keeps the end at 99.
    QTest::newRow("linked offset truncates toward zero") << 1 << 0u << true << -0.5 << 0 << 0u << true << 0.0
                                                         << 1u << 1000u << 99 << 99;
    // Rule numbers the code does not know leave the −5 and −7 that were set before computing.
    QTest::newRow("unknown rules keep the times") << 7 << 2000u << true << 0.0 << 9 << 3000u << true << 0.0 << 1u
                                                  << 1000u << -5 << -7;
    // Outside input: a sum past what the field holds stops at its limit,
    // one that is not a number counts as 0.
    QTest::newRow("linked sum beyond the field") << 1 << 0u << true << 1e12 << 0 << 0u << true << 0.0 << 1u
                                                 << 1000u << std::numeric_limits<int>::max()
                                                 << std::numeric_limits<int>::max();
    QTest::newRow("linked offset not a number") << 1 << 0u << true << std::nan("") << 1 << 0u << true
                                                << std::nan("") << 1u << 1000u << 0 << 0;
    // Begin and end are ints: a time beyond holds at the largest, never
    // wrapping to a negative (or, read unsigned, a small) time.
    const int most = std::numeric_limits<int>::max();
    // 0xFFFFFFFF cycles of 0xFFFFFFFF ms go far beyond 32 bits, and the end holds at the largest
    // int.
    QTest::newRow("cycles beyond 32 bits") << 0 << 0u << true << 0.0 << 2 << 0u << true << 0.0 << 0xFFFFFFFFu
                                           << 0xFFFFFFFFu << 0 << most;
    QTest::newRow("fixed start beyond int") << 0 << 4294967295u << true << 0.0 << 0 << 0u << true << 0.0 << 1u
                                            << 1000u << most << most;
    // 2147483648 is one past the largest int; both the begin and that begin plus 5 hold at the
    // largest int.
    QTest::newRow("fixed start just beyond int") << 0 << 2147483648u << true << 0.0 << 0 << 5u << true << 0.0
                                                 << 1u << 1000u << most << most;
    QTest::newRow("fixed duration beyond int") << 0 << 2000u << true << 0.0 << 0 << 4294967295u << true << 0.0
                                               << 1u << 1000u << 2000 << most;
    // 2000 + 2147481648 = 2147483648, one past the largest int, holds there, while 2000 +
    // 2147481647 in the next row lands exactly on 2147483647; together the two rows pin the
    // boundary.
    QTest::newRow("fixed duration to just beyond int") << 0 << 2000u << true << 0.0 << 0 << 2147481648u << true
                                                       << 0.0 << 1u << 1000u << 2000 << most;
    QTest::newRow("fixed duration to the largest int") << 0 << 2000u << true << 0.0 << 0 << 2147481647u << true
                                                       << 0.0 << 1u << 1000u << 2000 << most;
}

void TestEffect::computesBeginAndEnd()
{
    QFETCH(int, startType);
    QFETCH(uint, startFixed);
    QFETCH(bool, startToBegin);
    QFETCH(double, startOffset);
    QFETCH(int, endType);
    QFETCH(uint, endFixed);
    QFETCH(bool, endToBegin);
    QFETCH(double, endOffset);
    QFETCH(uint, cycleCount);
    QFETCH(uint, cycleTime);

    // The linked effect sits at begin 100 and end 300; e starts at −5 and −7 so that rows whose
    // rules keep the times can show it.
    RecordingEffect other(m_model.get(), 0);
    other.setBegin(100);
    other.setEnd(300);
    RecordingEffect e(m_model.get(), 0);
    e.setBegin(-5);
    e.setEnd(-7);
    e.setStartType(startType);
    e.setStartFixedTime(startFixed);
    e.setStartLinkStart(startToBegin);
    e.setStartLinkOffset(startOffset);
    e.setEndType(endType);
    e.setEndFixedTime(endFixed);
    e.setEndLinkStart(endToBegin);
    e.setEndLinkOffset(endOffset);
    e.setEndCycleCount(cycleCount);
    e.cycleTime = cycleTime;

    // computeBegin runs first because the end builds on the new begin: the first row's end is 2000
    // + 3000, not −5 + 3000.
    e.computeBegin(&other);
    e.computeEnd(&other);
    QTEST(e.getBegin(), "begin");
    QTEST(e.getEnd(), "end");
    // With a linked effect given, the rule types stay as set.
    QCOMPARE(e.getStartType(), startType);
    QCOMPARE(e.getEndType(), endType);
}

void TestEffect::missingLinksBecomeFixedRules()
{
    RecordingEffect e(m_model.get(), 0);
    e.setStartType(Effect::StartLinked);
    e.setStartLinkEid(12);
    e.setStartFixedTime(700);
    e.setBegin(900);
    e.setEndType(Effect::EndLinked);
    e.setEndLinkEid(13);
    e.setEndFixedTime(400);
    // Without a linked effect, both linked rules fall back to fixed rules at 0, dropping the fixed
    // times 700 and 400 and the begin 900.
    e.computeBegin(nullptr);
    e.computeEnd(nullptr);
    QCOMPARE(e.getStartType(), int(Effect::StartFixed));
    QCOMPARE(e.getStartFixedTime(), 0u);
    QCOMPARE(e.getBegin(), 0);
    QCOMPARE(e.getEndType(), int(Effect::EndFixed));
    QCOMPARE(e.getEndFixedTime(), 0u);
    QCOMPARE(e.getEnd(), 0);
}

void TestEffect::computedBeginIsAnnounced()
{
    RecordingEffect e(m_model.get(), 0);
    QSignalSpy spy(&e, &Effect::beginChanged);
    e.setStartFixedTime(2000);
    // Computing the begin from a fixed time of 2000 announces once; computing the end adds no
    // beginChanged.
    e.computeBegin(nullptr);
    QCOMPARE(spy.count(), 1);
    e.computeEnd(nullptr);
    QCOMPARE(spy.count(), 1);
}

void TestEffect::fadesFollowTheWindow()
{
    RecordingEffect parent(m_model.get(), 0);
    RecordingEffect child(m_model.get(), 0);
    // The child starts inactive; the parent's frames switch it on and off as its window opens and
    // closes.
    child.setActive(false);
    child.setBegin(1000);
    child.setEnd(5000);
    // The fade-in runs over 500 ms from 1000 and the fade-out over the last 1000 ms before 5000:
    // at 1250 the transparency is 1 − 250/500 = 0.5, and at 4999 it is 999/1000 = 0.999.
    child.setFadeIn(500);
    child.setFadeOut(1000);
    parent.setStartDateTime(at(0));
    parent.onFrame = [&](RecordingEffect* self) { playChild(self, &child); };

    struct Row {
        qint64 t;
        bool active;
        double transparency;
    };
    // The window holds from 1000 up to but not including 5000; outside it the child is inactive
    // with transparency 0.
    const Row rows[] = {
        {999, false, 0.0}, {1000, true, 1.0}, {1250, true, 0.5},   {1500, true, 0.0},
        {4000, true, 0.0}, {4500, true, 0.5}, {4999, true, 0.999}, {5000, false, 0.0},
    };
    for (const Row& row : rows) {
        const int framesBefore = child.frames;
        parent.updateLights(at(row.t), 0);
        const QByteArray where = QByteArray::number(row.t);
        QVERIFY2(child.getActive() == row.active, where.constData());
        // A frame is drawn only on rows inside the window.
        QVERIFY2(child.frames == framesBefore + (row.active ? 1 : 0), where.constData());
        // Fade values come from division, so they are compared within 1e-12.
        if (row.active)
            QVERIFY2(qAbs(child.drawnTransparency - row.transparency) < 1e-12, where.constData());
        else
            QVERIFY2(child.getTransparency() == row.transparency, where.constData());
        // On its begin, the child's clock reads 0.
        if (row.t == 1000)
            QCOMPARE(child.drawnTotal, qint64(0));
    }
}

void TestEffect::fadeOutWinsWhereBothApply()
{
    RecordingEffect child(m_model.get(), 0);
    child.setActive(false);
    child.setBegin(0);
    child.setEnd(1000);
    // Both fades outlast the 1000 ms window. At 250 the fade-in would give 1 − 250/2000 = 0.875,
    // and the fade-out, 750 ms before the end, gives 1 − 750/2000 = 0.625; the fade-out value is
    // taken, and the parent's 0.3 does not change it.
    child.setFadeIn(2000);
    child.setFadeOut(2000);
    QVERIFY(child.applyParentFrame(250, at(250), 0.3));
    QCOMPARE(child.getTransparency(), 1.0 - 750.0 / 2000.0);
}

void TestEffect::emptyWindowNeverOpens_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::newRow("end at begin") << 1000 << 1000;
    QTest::newRow("end before begin") << 1000 << 400;
    QTest::newRow("both zero") << 0 << 0;
}

void TestEffect::emptyWindowNeverOpens()
{
    QFETCH(int, begin);
    QFETCH(int, end);
    RecordingEffect child(m_model.get(), 0);
    child.setActive(false);
    child.setBegin(begin);
    child.setEnd(end);
    // The times fall on both sides of each edge; an empty window must reject all of them and never
    // switch the child on.
    for (qint64 t : {qint64(0), qint64(399), qint64(400), qint64(999), qint64(1000), qint64(1001)}) {
        QVERIFY(!child.windowHolds(t));
        QVERIFY(!child.applyParentFrame(t, at(t), 0.0));
    }
    QVERIFY(!child.getActive());
}

void TestEffect::childClockCountsFromItsBegin()
{
    RecordingEffect parent(m_model.get(), 0);
    RecordingEffect child(m_model.get(), 0);
    child.setActive(false);
    child.setBegin(2000);
    child.setEnd(9000);
    parent.setStartDateTime(at(0));
    parent.onFrame = [&](RecordingEffect* self) { playChild(self, &child); };
    // A begin of 2000 and a parent time of 2300 give the child a clock of 300.
    parent.updateLights(at(2300), 0);
    QCOMPARE(child.drawnTotal, qint64(300));
    // The next frames count on from there.
    parent.updateLights(at(2340), 1);
    QCOMPARE(child.drawnTotal, qint64(340));
    QCOMPARE(child.drawnElapsed, qint64(40));
}

void TestEffect::childDrawsAtRaisedPriority()
{
    RecordingEffect parent(m_model.get(), 0);
    RecordingEffect child(m_model.get(), 0);
    // The child draws at 10 + 3 = 13 for that frame, while its own priority stays 3.
    parent.setPriority(10);
    child.setPriority(3);
    child.setActive(false);
    // With the default begin the window runs from 0 to 1000, so the frame at 100 lies inside it.
    child.setEnd(1000);
    parent.setStartDateTime(at(0));
    parent.onFrame = [&](RecordingEffect* self) { playChild(self, &child); };
    parent.updateLights(at(100), 0);
    QCOMPARE(child.drawnPriority, 13u);
    QCOMPARE(child.getPriority(), 3u);
}

void TestEffect::refreshesAfterLightDeleted()
{
    // A model of its own, since this test deletes lights and a group.
    auto model = MapModelFixture::newModel();
    QList<quint64> uids;
    for (int i = 0; i < 3; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        model->addLight(light);
        uids << light->uid();
    }
    auto* group = new Group(SynchronizedGroup, model->getUniqueID(), QStringLiteral("All"));
    group->appendChildren(uids);
    model->addGroup(group);

    // The effect's gid is the group's uid, so its frames draw the group's three lights.
    RecordingEffect e(model.get(), group->uid());
    // inits counts every init call, including those a frame makes on its own.
    e.init();
    e.updateLights(at(0), 0);
    QCOMPARE(e.lightsDrawn, 3);
    QCOMPARE(e.inits, 1);

    // The held array still lists the deleted light: the frame must fetch
    // the group's array again before it walks it.
    model->deleteLight(uids.at(1));
    e.updateLights(at(40), 1);
    QCOMPARE(e.inits, 2);
    QCOMPARE(e.lightsDrawn, 2);

    // Deleting the group itself leaves nothing to draw.
    model->deleteGroup(group->uid());
    e.updateLights(at(80), 2);
    QCOMPARE(e.inits, 3);
    QCOMPARE(e.lightsDrawn, 0);

    // An inactive effect is refreshed when it next draws.
    e.setActive(false);
    // Deleting a light while the effect is inactive calls no init, since no frame draws.
    model->deleteLight(uids.at(0));
    e.updateLights(at(120), 3);
    QCOMPARE(e.inits, 3);
}

void TestEffect::refreshesAfterModelSwapped()
{
    auto other = MapModelFixture::newModel();
    RecordingEffect e(m_model.get(), 0);
    e.init();
    e.updateLights(at(0), 0);
    QCOMPARE(e.inits, 1);
    // Another map may stand at the same generation.
    e.setModel(other.get());
    e.updateLights(at(40), 1);
    QCOMPARE(e.inits, 2);
}

void TestEffect::unchangedMapIsNotFetchedAgain()
{
    auto model = MapModelFixture::newModel();
    auto* light = new Light(nullptr);
    light->setUID(model->getUniqueID());
    model->addLight(light);
    // The effect's gid is a single light's uid.
    RecordingEffect e(model.get(), light->uid());
    e.init();
    for (unsigned int i = 0; i < 5; ++i)
        e.updateLights(at(40 * i), i);
    // Five frames over an unchanged map call init no more often than the explicit first call, and
    // each frame draws the one light.
    QCOMPARE(e.inits, 1);
    QCOMPARE(e.lightsDrawn, 1);
}

// Runs the tests under a core application without a GUI; the moc include is needed because this
// QObject test class is declared in the .cpp file.
QTEST_GUILESS_MAIN(TestEffect)
#include "tst_effect.moc"
