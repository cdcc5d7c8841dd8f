/*
 * Unit tests for SparkleEffect, run against one model built in initTestCase with 40 lights in a
 * chasing group and a second group with no lights. Each test makes a fresh effect through
 * sparkle(), which calls init(), and then drives frames at computed times. holdFrame sets the
 * start time to the frame's own time, so no burst comes, while burstFrame sets it a million ms
 * back, so a burst always comes; burstUntilLit repeats bursts until some level is above zero. The
 * tests read per-light levels through getLevels(), where index i matches m_lights[i] and values
 * run from 0 to 1000. Colours over the red laid by startFrameOverRed are read through rgb() and
 * getScreenColor().
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "sparkleeffect.h"

#include <QDomDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace EffectTestMap;

namespace {

// Counts the entries equal to level. The tests use it to find fresh sparkles, such as those at
// 990, or unlit lights at 0.
int countOf(const std::vector<int>& levels, int level)
{
    return int(std::count(levels.begin(), levels.end(), level));
}

// The lights with a nonzero level are the size less the zeros: 40 levels with 37 at zero gives 3.
int litCount(const std::vector<int>& levels)
{
    return int(levels.size()) - countOf(levels, 0);
}

} // namespace

// Frames are driven with computed times. A burst comes when the wait is
// shorter than the time since the start time, so a test forces one by
// moving the start time far back, and holds bursts off by moving it to the
// frame's own time.
class TestSparkle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void waitsAndBurstsStayInBounds();
    void levelsDecayWithElapsedTime_data();
    void levelsDecayWithElapsedTime();
    void unlitLightsShowTheBackground_data();
    void unlitLightsShowTheBackground();
    void bothFlagsMakeSparklesTransparent();
    void sparkleFlagOpensAHoleThatCloses();
    void backgroundFlagShowsWhatLiesBelow();
    void colourChangeRestarts();
    void emptyOrMissingGroupDrawsNothing();
    void firstFrameBurstKeepsTheClockRunning();
    void mapChangeKeepsTheLevels();
    void elementsRoundTrip();
    void badInput_data();
    void badInput();
    void settersHoldTheRule();
    void madeByTheFactory();

private:
    // Calls init() before returning, since the tests read the wait and the 40 levels right after
    // this, before any frame.
    std::unique_ptr<SparkleEffect> sparkle(quint64 gid);
    void holdFrame(SparkleEffect& e, qint64 ms);
    void burstFrame(SparkleEffect& e, qint64 ms);
    // Bursts every 25 ms until a light is lit; returns the frame time.
    qint64 burstUntilLit(SparkleEffect& e, qint64 ms);
    // The light's VtColor as 8-bit red, green and blue, so it can be compared with a QList
    // literal.
    QList<int> rgb(quint64 uid) const;

    std::unique_ptr<MapModel> m_model;
    // The 40 light ids in creation order. Index i here is the light whose level is getLevels()[i].
    QList<quint64> m_lights;
    // Group holding all 40 lights, used by most tests.
    quint64 m_chase = 0;
    // Group with no lights, used to check that drawing it changes nothing.
    quint64 m_empty = 0;
};

// The model is shared by every test. mapChangeKeepsTheLevels adds a light and deletes it again, so
// later tests still see 40 lights.
void TestSparkle::initTestCase()
{
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 40);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);
    m_empty = addGroup(m_model.get(), SynchronizedGroup, {});
}

std::unique_ptr<SparkleEffect> TestSparkle::sparkle(quint64 gid)
{
    auto e = std::make_unique<SparkleEffect>(m_model.get(), gid, nullptr);
    e->init();
    return e;
}

// With the start time equal to the frame time, no time has passed since the start, so there is no
// burst. Existing levels still decay.
void TestSparkle::holdFrame(SparkleEffect& e, qint64 ms)
{
    e.setStartDateTime(at(ms));
    drawFrame(e, ms);
}

// A start a million ms back is longer than any wait, and waits stay at 99 ms or less, so this
// frame always bursts.
void TestSparkle::burstFrame(SparkleEffect& e, qint64 ms)
{
    e.setStartDateTime(at(ms - 1000000));
    drawFrame(e, ms);
}

// A burst can leave every level at zero, so this retries up to 100 times. Callers treat -1 as
// failure through their burstAt > 0 checks.
qint64 TestSparkle::burstUntilLit(SparkleEffect& e, qint64 ms)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        ms += 25;
        burstFrame(e, ms);
        if (litCount(e.getLevels()) > 0)
            return ms;
    }
    return -1;
}

QList<int> TestSparkle::rgb(quint64 uid) const
{
    const VtColor c = light(m_model.get(), uid)->getVtColor();
    return {c.red8(), c.green8(), c.blue8()};
}

void TestSparkle::newEffectHasTheDefaults()
{
    SparkleEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.effectType(), SparkleType);
    QCOMPARE(e.getType(), QStringLiteral("Sparkle"));
    QCOMPARE(e.getDecayRate(), 10u);
    QCOMPARE(e.getDensity(), 10u);
    QCOMPARE(e.getCycleTime(), 10000u);
    QVERIFY(!e.getSparkleTransparency() && !e.getBgTransparency());
    QCOMPARE(e.getSparkleColor().aName(), VtColor(Qt::white).aName());
    QVERIFY(!e.getSparkleColor().tintlockEnabled);
    QCOMPARE(e.getBgColor().aName(), VtColor(Qt::black).aName());
    // Reads the type names through the meta-object, so both colours must be VtColor properties.
    // The loop then checks that the flags and the decay rate exist as properties.
    const QMetaObject* meta = e.metaObject();
    QCOMPARE(QString(meta->property(meta->indexOfProperty("m_sparkleColor")).typeName()), QStringLiteral("VtColor"));
    QCOMPARE(QString(meta->property(meta->indexOfProperty("m_bgColor")).typeName()), QStringLiteral("VtColor"));
    for (const char* name : {"m_sparkleTransparency", "m_bgTransparency", "m_decayRate"})
        QVERIFY2(meta->indexOfProperty(name) >= 0, name);
}

void TestSparkle::waitsAndBurstsStayInBounds()
{
    auto e = sparkle(m_chase);
    QVERIFY(e->getNextWait() >= 0 && e->getNextWait() <= 99);
    QCOMPARE(e->getLevels().size(), size_t(40));
    e->setStartDateTime(at(0));
    holdFrame(*e, 0);
    int bursts = 0;
    // These are 500 frames of 10 ms. A burst shows up as a change of start time, read before and
    // after each frame.
    for (qint64 ms = 10; ms <= 5000; ms += 10) {
        const QDateTime startBefore = e->getStartDateTime();
        drawFrame(*e, ms);
        QVERIFY2(e->getNextWait() >= 0 && e->getNextWait() <= 99, qPrintable(QString::number(e->getNextWait())));
        // This frame's sparkles show 1000 less one 10 ms frame's decay.
        QVERIFY(countOf(e->getLevels(), 990) <= 10);
        if (e->getStartDateTime() != startBefore) {
            ++bursts;
            // The clock restarts at the previous frame.
            QCOMPARE(e->getStartDateTime(), at(ms - 10));
        }
    }
    // Waits below 100 ms: a burst at least every 11 frames.
    QVERIFY2(bursts >= 45, qPrintable(QString::number(bursts)));

    // A density of 1000 makes init() choose a wait of 0.
    e->setDensity(1000);
    e->init();
    QCOMPARE(e->getNextWait(), 0);
}

void TestSparkle::levelsDecayWithElapsedTime_data()
{
    QTest::addColumn<uint>("decay");
    QTest::addColumn<int>("life"); // ms from the frame before the burst
    // With decay 10 a full level of 1000 fades in 1000 ms, and with decay 20 it fades in 500 ms.
    // Decay 0 never fades, which the row marks with a life of -1.
    QTest::newRow("decay 10") << 10u << 1000;
    QTest::newRow("decay 20") << 20u << 500;
    QTest::newRow("decay 0") << 0u << -1;
}

void TestSparkle::levelsDecayWithElapsedTime()
{
    QFETCH(uint, decay);
    QFETCH(int, life);
    auto e = sparkle(m_chase);
    e->setDecayRate(decay);
    e->setSparkleColor(VtColor::fromRgb8(255, 255, 255));
    holdFrame(*e, 0);
    const qint64 burstAt = burstUntilLit(*e, 0);
    QVERIFY(burstAt > 0);
    // One 25 ms frame costs 25 * decay / 10 levels: decay 10 gives 975, decay 20 gives 950 and
    // decay 0 gives 1000.
    const int fresh = 1000 - int(25 * decay / 10);
    // Picks the last lit light. Any lit light would do, since all of them burst in the same frame.
    int lit = -1;
    for (int i = 0; i < 40; ++i) {
        if (e->getLevels()[size_t(i)] > 0)
            lit = i;
    }
    // A light sparkled in a 25 ms frame has already lost that frame's decay.
    QCOMPARE(e->getLevels()[size_t(lit)], fresh);
    // The red channel follows the level: 975 gives 255 * 0.975 = 248.6, which rounds to 249,
    // within 1.
    QVERIFY(qAbs(rgb(m_lights.at(lit)).at(0) - qRound(255.0 * fresh / 1000)) <= 1);

    // Decay is counted from the frame before the burst, because a light lit in a frame has already
    // lost that frame's decay.
    const qint64 from = burstAt - 25;
    for (qint64 ms = burstAt + 25; ms <= burstAt + 1200; ms += 25) {
        holdFrame(*e, ms);
        const int level = e->getLevels()[size_t(lit)];
        if (life < 0) {
            QCOMPARE(level, 1000);
        } else {
            // For example, at decay 10 and 500 ms after that frame, the level is 1000 - 500 * 1000
            // / 1000 = 500. It is held at 0 after that.
            QCOMPARE(level, qMax(0, 1000 - int((ms - from) * 1000 / life)));
            QCOMPARE(level == 0, ms - from >= life);
        }
    }
}

void TestSparkle::unlitLightsShowTheBackground_data()
{
    QTest::addColumn<double>("transparency");
    QTest::newRow("transparency 0") << 0.0;
    QTest::newRow("transparency 0.5") << 0.5;
}

void TestSparkle::unlitLightsShowTheBackground()
{
    QFETCH(double, transparency);
    auto e = sparkle(m_chase);
    const VtColor bg = VtColor::fromRgb8(10, 20, 30);
    e->setBgColor(bg);
    e->setTransparency(transparency);
    // At transparency 0 each light takes the background exactly, compared field by field rather
    // than by 8-bit value.
    if (transparency == 0.0) {
        holdFrame(*e, 0);
        for (quint64 uid : m_lights) {
            const VtColor c = light(m_model.get(), uid)->getVtColor();
            QCOMPARE(c.spec, bg.spec);
            QCOMPARE(c.alpha, bg.alpha);
            QCOMPARE(c.ct.rgb.red, bg.ct.rgb.red);
            QCOMPARE(c.ct.rgb.green, bg.ct.rgb.green);
            QCOMPARE(c.ct.rgb.blue, bg.ct.rgb.blue);
        }
        return;
    }
    // A white background at alpha 0.5 over red, on every light.
    e->setBgColor(VtColor::fromRgb8(255, 255, 255));
    e->setPriority(1);
    startFrameOverRed(m_model.get());
    e->setStartDateTime(at(0));
    e->setActive(true);
    // White at alpha 0.5 over red (255, 0, 0) gives 255, 128, 128. The screen colour is checked as
    // well, within 2.
    e->updateLights(at(0), 1);
    for (quint64 uid : m_lights) {
        const QList<int> c = rgb(uid);
        QVERIFY2(c.at(0) == 255 && qAbs(c.at(1) - 128) <= 1 && qAbs(c.at(2) - 128) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(c.at(1)).arg(c.at(2))));
        const QColor s = light(m_model.get(), uid)->getScreenColor();
        QVERIFY2(qAbs(s.green() - 128) <= 2, qPrintable(QString::number(s.green())));
    }
}

void TestSparkle::bothFlagsMakeSparklesTransparent()
{
    auto e = sparkle(m_chase);
    e->setSparkleTransparency(true);
    e->setBgTransparency(true);
    e->setPriority(1);
    holdFrame(*e, 0);
    const qint64 burstAt = burstUntilLit(*e, 0);
    QVERIFY(burstAt > 0);
    startFrameOverRed(m_model.get());
    // Holding the start at burstAt + 100 stops a new burst while earlier sparkles are still lit.
    // With both flags set, neither the sparkles nor the background cover the red.
    e->setStartDateTime(at(burstAt + 100));
    e->updateLights(at(burstAt + 100), 1);
    QVERIFY(litCount(e->getLevels()) > 0);
    for (quint64 uid : m_lights) {
        QCOMPARE(rgb(uid), (QList<int>{255, 0, 0}));
        QCOMPARE(light(m_model.get(), uid)->getScreenColor(), QColor(255, 0, 0));
    }
}

void TestSparkle::sparkleFlagOpensAHoleThatCloses()
{
    auto e = sparkle(m_chase);
    e->setBgColor(VtColor::fromRgb8(255, 255, 255));
    e->setSparkleTransparency(true);
    e->setPriority(1);
    holdFrame(*e, 0);
    const qint64 burstAt = burstUntilLit(*e, 0);
    QVERIFY(burstAt > 0);
    int lit = -1;
    for (int i = 0; i < 40; ++i) {
        if (e->getLevels()[size_t(i)] > 0)
            lit = i;
    }
    // Level 975 (f 0.975): the red below shows through nearly whole; then
    // hold to level 500: half way back to the white background.
    for (qint64 ms : {burstAt + 0, burstAt + 475}) {
        // At burstAt + 475 the light is 500 ms past the frame before its burst. At the default
        // decay of 10 its level is 1000 - 500 = 500.
        startFrameOverRed(m_model.get());
        e->setStartDateTime(at(ms));
        e->updateLights(at(ms), 1);
        // The level as a fraction: 975 gives 0.975 and 500 gives 0.5.
        const double f = e->getLevels()[size_t(lit)] / 1000.0;
        QVERIFY(f > 0.0);
        // The blend of a clear sparkle colour and the background, laid over
        // the red as blending and mixing give it.
        VtColor clear = VtColor::fromRgb8(255, 255, 255);
        clear.setAlphaF(0.0);
        // Blends a fully clear white sparkle with the opaque white background by 1 - f, then mixes
        // the result over red. At f = 0.5 green comes to 64.
        const VtColor expected = VtColor::mix(VtColor::blend(clear, VtColor::fromRgb8(255, 255, 255), 1.0 - f),
                                              VtColor::fromRgb8(255, 0, 0));
        const QList<int> c = rgb(m_lights.at(lit));
        QCOMPARE(c, (QList<int>{expected.red8(), expected.green8(), expected.blue8()}));
        // Mostly red while fresh, half way back to white at level 500.
        QVERIFY(f > 0.9 ? c.at(1) < 10 : qAbs(c.at(1) - 64) <= 1);
        const QColor s = light(m_model.get(), m_lights.at(lit))->getScreenColor();
        QVERIFY2(qAbs(s.green() - c.at(1)) <= 2 && qAbs(s.red() - c.at(0)) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(s.red()).arg(s.green())));
    }
    // Unlit lights show the opaque background.
    for (int i = 0; i < 40; ++i) {
        // Unlit lights are covered by the opaque white background, since only the sparkle flag is
        // set.
        if (e->getLevels()[size_t(i)] == 0)
            QCOMPARE(rgb(m_lights.at(i)), (QList<int>{255, 255, 255}));
    }
}

void TestSparkle::backgroundFlagShowsWhatLiesBelow()
{
    auto e = sparkle(m_chase);
    e->setSparkleColor(VtColor::fromRgb8(0, 0, 255));
    e->setBgTransparency(true);
    e->setPriority(1);
    holdFrame(*e, 0);
    const qint64 burstAt = burstUntilLit(*e, 0);
    QVERIFY(burstAt > 0);
    startFrameOverRed(m_model.get());
    e->setStartDateTime(at(burstAt));
    e->updateLights(at(burstAt), 1);
    for (int i = 0; i < 40; ++i) {
        const int level = e->getLevels()[size_t(i)];
        const QList<int> c = rgb(m_lights.at(i));
        // Only the background is transparent, so an unlit light shows the red below.
        if (level == 0)
            QCOMPARE(c, (QList<int>{255, 0, 0}));
        else // level 975: nearly the sparkle colour
            QVERIFY2(c.at(2) > 240 && c.at(0) < 15, qPrintable(QStringLiteral("%1 %2").arg(c.at(0)).arg(c.at(2))));
    }
}

void TestSparkle::colourChangeRestarts()
{
    auto e = sparkle(m_chase);
    holdFrame(*e, 0);
    QVERIFY(burstUntilLit(*e, 0) > 0);
    // Changing either colour clears every level. Changing the sparkle colour also picks a new wait
    // within 0 to 99 ms.
    e->setSparkleColor(VtColor::fromRgb8(1, 2, 3));
    QCOMPARE(litCount(e->getLevels()), 0);
    QVERIFY(e->getNextWait() >= 0 && e->getNextWait() <= 99);
    QVERIFY(burstUntilLit(*e, 5000) > 0);
    e->setBgColor(VtColor::fromRgb8(1, 2, 3));
    QCOMPARE(litCount(e->getLevels()), 0);
}

void TestSparkle::emptyOrMissingGroupDrawsNothing()
{
    // Each group is driven with a forced burst in every 25 ms frame, and every light must still
    // show the red below.
    for (quint64 gid : {m_empty, quint64(999999)}) {
        auto e = sparkle(gid);
        e->setPriority(1);
        for (qint64 ms = 0; ms < 500; ms += 25) {
            startFrameOverRed(m_model.get());
            e->setStartDateTime(at(ms - 1000000));
            e->setActive(true);
            e->updateLights(at(ms), 1);
        }
        for (quint64 uid : m_lights)
            QCOMPARE(rgb(uid), (QList<int>{255, 0, 0}));
    }
}

void TestSparkle::firstFrameBurstKeepsTheClockRunning()
{
    auto e = sparkle(m_chase);
    // No frame before this one: the burst restarts the clock at this frame.
    e->setStartDateTime(at(-1000));
    drawFrame(*e, 0);
    QCOMPARE(e->getStartDateTime(), at(0));
    int bursts = 0;
    for (qint64 ms = 10; ms <= 2000; ms += 10) {
        const QDateTime before = e->getStartDateTime();
        drawFrame(*e, ms);
        bursts += e->getStartDateTime() != before ? 1 : 0;
    }
    // These are 200 frames of 10 ms over 2 s, so at least 18 bursts are expected.
    QVERIFY(bursts >= 18);
}

void TestSparkle::mapChangeKeepsTheLevels()
{
    auto e = sparkle(m_chase);
    // With decay 0 the levels do not fade between frames, so any change after the map changes
    // would show up in the comparison.
    e->setDecayRate(0);
    holdFrame(*e, 0);
    QVERIFY(burstUntilLit(*e, 0) > 0);
    const std::vector<int> before = e->getLevels();
    // An unrelated light changes the map's structure.
    const QList<quint64> extra = addLights(m_model.get(), 1);
    holdFrame(*e, 5000);
    QCOMPARE(e->getLevels(), before);
    m_model->deleteLight(extra.first());
    holdFrame(*e, 5025);
    QCOMPARE(e->getLevels(), before);
}

void TestSparkle::elementsRoundTrip()
{
    SparkleEffect a(m_model.get(), m_chase, nullptr);
    a.setDecayRate(4294967295u);
    a.setDensity(7);
    // The cycle time is set in seconds and read in ms: 2.5 gives 2500.
    a.setCycleTime(2.5);
    a.setSparkleColor(VtColor::fromRgb8(200, 100, 0, 128));
    a.setBgColor(VtColor::fromRgb8(1, 2, 3));
    a.setSparkleTransparency(true);
    a.setBgTransparency(true);
    QDomDocument document;
    QDomElement element = a.getDomElement(document);
    QStringList names;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    // The effect's own elements must follow endcyclecount in exactly this order.
    QCOMPARE(names.mid(names.indexOf(QStringLiteral("endcyclecount")) + 1),
             (QStringList{"decay", "density", "cycletime", "sparklecolor", "bgcolor", "sparkletrans", "bgtrans"}));
    // b is built from the element. Its 40 levels show that it took its group from the saved gid,
    // not from the 0 passed here.
    SparkleEffect b(m_model.get(), 0, &element);
    QCOMPARE(b.getDecayRate(), 4294967295u);
    QCOMPARE(b.getDensity(), 7u);
    QCOMPARE(b.getCycleTime(), 2500u);
    QCOMPARE(b.getSparkleColor().aName(), a.getSparkleColor().aName());
    QCOMPARE(b.getBgColor().aName(), a.getBgColor().aName());
    QVERIFY(b.getSparkleTransparency() && b.getBgTransparency());
    QCOMPARE(b.getLevels().size(), size_t(40));
}

void TestSparkle::badInput_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<uint>("density");
    QTest::addColumn<uint>("cycleMs");
    QTest::addColumn<uint>("decay");
    QTest::addColumn<bool>("draws");
    // Density is held to 1 through 1000, and text keeps the default of 10. A cycle of 0 or below
    // gives 0 ms and no drawing. A tiny cycle above 0 reads as 0 ms yet still draws. 1e12 s is
    // held to the largest uint, and nan keeps the default. A decay of -1 reads as the largest
    // uint, and text keeps the default.
    QTest::newRow("density 0") << "<density>0</density>" << 1u << 10000u << 10u << true;
    QTest::newRow("density 5000") << "<density>5000</density>" << 1000u << 10000u << 10u << true;
    QTest::newRow("density -1") << "<density>-1</density>" << 1u << 10000u << 10u << true;
    QTest::newRow("density text") << "<density>many</density>" << 10u << 10000u << 10u << true;
    QTest::newRow("cycle 0") << "<cycletime>0</cycletime>" << 10u << 0u << 10u << false;
    QTest::newRow("cycle -5") << "<cycletime>-5</cycletime>" << 10u << 0u << 10u << false;
    // However short, a cycle above 0 gives bursts.
    QTest::newRow("cycle 0.5 ms") << "<cycletime>0.0005</cycletime>" << 10u << 0u << 10u << true;
    QTest::newRow("cycle 1e-300") << "<cycletime>1e-300</cycletime>" << 10u << 0u << 10u << true;
    QTest::newRow("cycle 1e12") << "<cycletime>1e12</cycletime>" << 10u << 4294967295u << 10u << true;
    QTest::newRow("cycle nan") << "<cycletime>nan</cycletime>" << 10u << 10000u << 10u << true;
    QTest::newRow("decay -1") << "<decay>-1</decay>" << 10u << 10000u << 4294967295u << true;
    QTest::newRow("decay text") << "<decay>fast</decay>" << 10u << 10000u << 10u << true;
}

void TestSparkle::badInput()
{
    QFETCH(QString, elements);
    QFETCH(uint, density);
    QFETCH(uint, cycleMs);
    QFETCH(uint, decay);
    QFETCH(bool, draws);
    SparkleEffect e(m_model.get(), m_chase, nullptr);
    // The elements are loaded with the chasing group's gid added, so the effect draws the 40
    // lights.
    QVERIFY(ShowElement::load(e, elements + QStringLiteral("<gid>%1</gid>").arg(m_chase)));
    QCOMPARE(e.getDensity(), density);
    QCOMPARE(e.getCycleTime(), cycleMs);
    QCOMPARE(e.getDecayRate(), decay);

    e.setPriority(1);
    e.setActive(true);
    startFrameOverRed(m_model.get());
    // Two forced bursts, 25 ms apart, each over a fresh red frame.
    e.setStartDateTime(at(-1000000));
    e.updateLights(at(0), 1);
    startFrameOverRed(m_model.get());
    e.setStartDateTime(at(-1000000));
    e.updateLights(at(25), 2);
    if (!draws) {
        // A cycle of 0 or below has no bursts: nothing is drawn.
        for (quint64 uid : m_lights)
            QCOMPARE(rgb(uid), (QList<int>{255, 0, 0}));
        QCOMPARE(litCount(e.getLevels()), 0);
        return;
    }
    // Every light shows the background or a sparkle over the red below.
    for (quint64 uid : m_lights)
        QVERIFY(rgb(uid) != (QList<int>{255, 0, 0}));
    if (cycleMs == 4294967295u)
        QCOMPARE(e.getNextWait(), 0); // the wait divisor is held to 1
    if (decay == 4294967295u)
        QCOMPARE(litCount(e.getLevels()), 0); // one frame clears every level
    // Whatever was loaded, every level stays within 0 to 1000.
    for (int level : e.getLevels())
        QVERIFY(level >= 0 && level <= 1000);
}

void TestSparkle::settersHoldTheRule()
{
    SparkleEffect e(m_model.get(), m_chase, nullptr);
    // setDensity holds the value to 1 through 1000: 0 becomes 1 and 5000 becomes 1000.
    e.setDensity(0);
    QCOMPARE(e.getDensity(), 1u);
    e.setDensity(5000);
    QCOMPARE(e.getDensity(), 1000u);
    // Only setCycleTime(4.0) emits cycleTimeChanged. NaN and minus infinity are ignored, so the
    // time stays at 4000 ms.
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    e.setCycleTime(4.0);
    e.setCycleTime(qQNaN());
    e.setCycleTime(-qInf());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e.getCycleTime(), 4000u);
}

void TestSparkle::madeByTheFactory()
{
    // The factory must make a SparkleEffect from the name "Sparkle" and map that name to
    // SparkleType.
    std::unique_ptr<Effect> e(EffectFactory::effectMaker(QStringLiteral("Sparkle"), m_model.get(), nullptr));
    QVERIFY(qobject_cast<SparkleEffect*>(e.get()));
    QCOMPARE(EffectFactory::getEffectType(QStringLiteral("Sparkle")), SparkleType);
}

QTEST_GUILESS_MAIN(TestSparkle)
#include "tst_sparkle.moc"
