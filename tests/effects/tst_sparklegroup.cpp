/*
 * Drives a sparkle-group effect against a fixture map model built once in initTestCase: a 10-light
 * chasing group, a chase of four 3-light synchronized sets, and an empty set. sparkle() points the
 * effect's clock at m_now and calls init, and frame() moves that clock and then draws, so burst
 * timing and decay follow m_now rather than the frame time passed to drawFrame. The checks cover
 * defaults, colour blending by level, opacity over a red underlay, one level per node,
 * std::rand-driven bursts, clock jumps, XML save and load with out-of-range values, and creation
 * by the factory.
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "sparklegroupeffect.h"

#include <QDomDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace EffectTestMap;

namespace {

// Counts the lit nodes, meaning the entries of levels that are not 0; for example, {0, 1000, 3, 0}
// gives 2.
int litCount(const std::vector<int>& levels)
{
    return int(levels.size() - size_t(std::count(levels.begin(), levels.end(), 0)));
}

} // namespace

// The effect's wall clock is the test's m_now, stepped by hand; the frame
// times handed to it are arbitrary.
class TestSparkleGroup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void levelBlendsTheEightBitColours_data();
    void levelBlendsTheEightBitColours();
    void coloursAreOpaqueWithoutScreenColour();
    void lightsOfANodeShareOneColour();
    void longInactivityClearsTheNewBurstToo_data();
    void longInactivityClearsTheNewBurstToo();
    void frameTimesAreNotUsed();
    void clockSetBackLosesNothing();
    void colourElementsAsHexText();
    void elementsRoundTrip();
    void badInput_data();
    void badInput();
    void emptyOrMissingGroupDrawsNothing();
    void madeByTheFactory();

private:
    // Builds an effect on group gid whose clock reads m_now, and calls init on it after the clock
    // is set.
    std::unique_ptr<SparkleGroupEffect> sparkle(quint64 gid);
    // Advances m_now by stepMs, which may be negative, and then draws with frame time 0.
    void frame(SparkleGroupEffect& e, qint64 stepMs);

    std::unique_ptr<MapModel> m_model;
    // The 10 lights of m_chase, in chase order.
    QList<quint64> m_lights;
    quint64 m_chase = 0;
    // A chasing group whose four nodes are synchronized sets; each set's lights are in
    // m_setLights.
    quint64 m_chaseOfSets = 0;
    QList<QList<quint64>> m_setLights;
    // A synchronized group with no members.
    quint64 m_empty = 0;
    // The shared wall clock; it is never reset between tests, so each test only moves it by
    // relative steps.
    QDateTime m_now = T0;
};

void TestSparkleGroup::initTestCase()
{
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 10);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);
    QList<quint64> sets;
    for (int i = 0; i < 4; ++i) {
        m_setLights << addLights(m_model.get(), 3);
        sets << addGroup(m_model.get(), SynchronizedGroup, m_setLights.last());
    }
    m_chaseOfSets = addGroup(m_model.get(), ChasingGroup, sets);
    m_empty = addGroup(m_model.get(), SynchronizedGroup, {});
}

std::unique_ptr<SparkleGroupEffect> TestSparkleGroup::sparkle(quint64 gid)
{
    auto e = std::make_unique<SparkleGroupEffect>(m_model.get(), gid, nullptr);
    e->setClock([this] { return m_now; });
    e->init();
    return e;
}

void TestSparkleGroup::frame(SparkleGroupEffect& e, qint64 stepMs)
{
    m_now = m_now.addMSecs(stepMs);
    drawFrame(e, 0);
}

void TestSparkleGroup::newEffectHasTheDefaults()
{
    // No element is given, so every value read below is a constructor default; the gid is the
    // largest 32-bit unsigned value.
    SparkleGroupEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.effectType(), SparkleGroupType);
    QCOMPARE(e.getType(), QStringLiteral("Sparkle Group"));
    QCOMPARE(e.getDecayRate(), 10u);
    QCOMPARE(e.getDensity(), 10u);
    QCOMPARE(e.getCycleTime(), 10000u);
    QCOMPARE(e.getSparkleColor(), QColor(Qt::white));
    QCOMPARE(e.getBgColor(), QColor(Qt::black));
    QVERIFY(!e.getSparkleTransparency() && !e.getBgTransparency());
    // The colours and flags must also be Qt properties: the two colours typed as QColor, and the
    // flags and decay rate present by name.
    const QMetaObject* meta = e.metaObject();
    QCOMPARE(QString(meta->property(meta->indexOfProperty("m_sparkleColor")).typeName()), QStringLiteral("QColor"));
    QCOMPARE(QString(meta->property(meta->indexOfProperty("m_bgColor")).typeName()), QStringLiteral("QColor"));
    for (const char* name : {"m_sparkleTransparency", "m_bgTransparency", "m_decayRate"})
        QVERIFY2(meta->indexOfProperty(name) >= 0, name);
}

void TestSparkleGroup::levelBlendsTheEightBitColours_data()
{
    QTest::addColumn<QColor>("sparkleColour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("rgb");
    // Level 1000 gives the sparkle colour unchanged over black.
    QTest::newRow("full level") << QColor(200, 100, 0) << QColor(Qt::black) << 1000
                                << QList<int>{200, 100, 0};
    // Level 500 halves each channel over black: 200 x 0.5 = 100 and 100 x 0.5 = 50.
    QTest::newRow("half level") << QColor(200, 100, 0) << QColor(Qt::black) << 500
                                << QList<int>{100, 50, 0};
    // The whole sum is truncated: 255 - 254.745 gives 0, 110 - 99.9 gives 10.
    QTest::newRow("sparkle below background") << QColor(0, 10, 200) << QColor(255, 110, 200) << 999
                                              << QList<int>{0, 10, 200};
}

void TestSparkleGroup::levelBlendsTheEightBitColours()
{
    QFETCH(QColor, sparkleColour);
    QFETCH(QColor, background);
    QFETCH(int, level);
    QFETCH(QList<int>, rgb);

    auto e = sparkle(m_lights.at(0));
    e->setSparkleColor(sparkleColour);
    e->setBgColor(background);
    e->setDecayRate(0);
    // Decay 0 holds every level once it is lit; up to 100 steps of 200 ms (20 s of clock) wait for
    // a burst to reach light 0.
    for (int i = 0; i < 100 && e->getLevels()[0] == 0; ++i)
        frame(*e, 200);
    QCOMPARE(e->getLevels()[0], 1000);

    // At decay 10 a level step goes in 1 ms (a burst in this frame sets
    // 1000 before the decay, which gives the same).
    if (level < 1000) {
        e->setDecayRate(10);
        // The drop equals the elapsed ms, so for level 500 the frame steps 500 ms, taking 1000
        // down to 500.
        frame(*e, 1000 - level);
    }
    QCOMPARE(e->getLevels()[0], level);
    // The blend lands in the light's VtColor and is compared as 8-bit channels.
    const VtColor mixed = light(m_model.get(), m_lights.at(0))->getVtColor();
    QCOMPARE((QList<int>{mixed.red8(), mixed.green8(), mixed.blue8()}), rgb);
}

void TestSparkleGroup::coloursAreOpaqueWithoutScreenColour()
{
    // Drawn at priority 1 each frame over the red underlay that startFrameOverRed lays down.
    auto e = sparkle(m_chase);
    e->setSparkleColor(QColor(0, 0, 255));
    e->setBgColor(QColor(0, 255, 0));
    // Both transparency flags and a 0.5 transparency are set, yet the checks below find the drawn
    // colour opaque with none of the red below.
    e->setSparkleTransparency(true);
    e->setBgTransparency(true);
    e->setTransparency(0.5);
    e->setPriority(1);
    e->setActive(true);
    for (int i = 0; i < 20; ++i) {
        m_now = m_now.addMSecs(50);
        startFrameOverRed(m_model.get());
        e->updateLights(at(0), 1);
        for (quint64 uid : m_lights) {
            const Light* l = light(m_model.get(), uid);
            const VtColor c = l->getVtColor();
            QCOMPARE(c.alpha, 0xFFFFFFFFu);
            QCOMPARE(c.red8(), 0); // nothing of the red below
            // Green plus blue of at least 254 means every light is a blend between the blue
            // sparkle and the green background.
            QCOMPARE(c.green8() + c.blue8() >= 254, true);
            // The screen colour keeps the underlay's red while the VtColor does not.
            QCOMPARE(l->getScreenColor(), QColor(255, 0, 0));
        }
    }
    // At least one burst must come within the 20 frames of 50 ms.
    QVERIFY(litCount(e->getLevels()) > 0);
}

void TestSparkleGroup::lightsOfANodeShareOneColour()
{
    auto e = sparkle(m_chaseOfSets);
    // One level per node, not one per light.
    QCOMPARE(e->getLevels().size(), size_t(4));
    bool differed = false;
    for (int i = 0; i < 200; ++i) {
        // Steps of 37 ms over 200 frames span 7.4 s of clock.
        frame(*e, 37);
        QList<int> nodeReds;
        for (const QList<quint64>& set : qAsConst(m_setLights)) {
            const int red = light(m_model.get(), set.at(0))->getVtColor().red8();
            for (quint64 uid : set)
                QCOMPARE(light(m_model.get(), uid)->getVtColor().red8(), red);
            nodeReds << red;
        }
        // At least one frame must show two nodes at different reds, so the per-set match is not
        // just all nodes sharing one level.
        differed = differed || QSet<int>(nodeReds.begin(), nodeReds.end()).size() > 1;
    }
    QVERIFY(differed);
}

void TestSparkleGroup::longInactivityClearsTheNewBurstToo_data()
{
    QTest::addColumn<qint64>("inactiveMs");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("1001 ms at decay 10") << qint64(1001) << true;
    QTest::newRow("999 ms at decay 10") << qint64(999) << false;
}

void TestSparkleGroup::longInactivityClearsTheNewBurstToo()
{
    QFETCH(qint64, inactiveMs);
    QFETCH(bool, cleared);
    // The draws below mirror those expected from the effect at its default density of 10: a count
    // from rand() % 11, one draw per lit node, then the next wait from rand() % 100.
    auto e = sparkle(m_chase);
    // A seed whose burst lights at least one node.
    unsigned seed = 1;
    for (;; ++seed) {
        std::srand(seed);
        if (std::rand() % 11 > 0)
            break;
    }
    // Replays the sequence from the same seed to predict the wait that the burst will store.
    std::srand(seed);
    const int count = std::rand() % 11;
    for (int k = 0; k < count; ++k)
        std::rand();
    const int wait = std::rand() % 100;

    // The clock jumps by inactiveMs with no frame in between.
    m_now = m_now.addMSecs(inactiveMs);
    // Reseeding right before the frame makes the effect's draws match the prediction above.
    std::srand(seed);
    drawFrame(*e, 0);
    // The burst came (it drew the next wait) ...
    QCOMPARE(e->getNextWait(), wait);
    // ... and the same frame's decay of 1001 ms cleared it, while 999 ms
    // leaves the fresh sparkles at level 1.
    if (cleared) {
        QCOMPARE(litCount(e->getLevels()), 0);
    } else {
        QVERIFY(litCount(e->getLevels()) > 0);
        // At 999 ms, a level of 1000 falling 1 per ms leaves exactly 1.
        for (int level : e->getLevels())
            QVERIFY(level == 0 || level == 1);
    }
}

void TestSparkleGroup::frameTimesAreNotUsed()
{
    auto e = sparkle(m_chase);
    // Decay is 0 at first so that some node lights and stays lit.
    e->setDecayRate(0);
    for (int i = 0; i < 100 && litCount(e->getLevels()) == 0; ++i)
        frame(*e, 200);
    QVERIFY(litCount(e->getLevels()) > 0);
    // Decay 10 is restored before the frames, so any elapsed time would show as a fall in level.
    e->setDecayRate(10);
    const std::vector<int> before = e->getLevels();
    // Frames handed hours apart while the wall clock stands still.
    for (qint64 ms : {0LL, 3600000LL, 7200000LL}) {
        // ms is only the frame time; m_now does not move.
        drawFrame(*e, ms);
        QCOMPARE(e->getLevels(), before);
    }
}

void TestSparkleGroup::clockSetBackLosesNothing()
{
    auto e = sparkle(m_chase);
    // As in frameTimesAreNotUsed, decay 0 holds until some node is lit.
    e->setDecayRate(0);
    for (int i = 0; i < 100 && litCount(e->getLevels()) == 0; ++i)
        frame(*e, 200);
    e->setDecayRate(10);
    e->setDensity(1);
    // A clock set back an hour: a burst may come, but no level falls.
    const std::vector<int> before = e->getLevels();
    // A step of minus one hour moves m_now backwards through frame().
    frame(*e, -3600000);
    // Levels may rise from a burst but must not drop for the negative elapsed time.
    for (size_t i = 0; i < before.size(); ++i)
        QVERIFY(e->getLevels()[i] >= before[i]);
}

void TestSparkleGroup::colourElementsAsHexText()
{
    // No init and no clock here, because only the saved elements are read.
    SparkleGroupEffect e(m_model.get(), m_chase, nullptr);
    e.setSparkleColor(QColor(200, 100, 0));
    e.setBgColor(QColor(1, 2, 3));
    QDomDocument document;
    const QDomElement element = e.getDomElement(document);
    // Colours are written as #rrggbb, so 200, 100, 0 becomes c8, 64, 00.
    QCOMPARE(element.firstChildElement(QStringLiteral("sparklecolor")).text(), QStringLiteral("#c86400"));
    QCOMPARE(element.firstChildElement(QStringLiteral("bgcolor")).text(), QStringLiteral("#010203"));

    // The load still succeeds with unreadable colours, and each colour falls back to its default
    // (white sparkle, black background) rather than keeping the value set above.
    QVERIFY(ShowElement::load(e, QStringLiteral("<sparklecolor>not a colour</sparklecolor>"
                                                "<bgcolor>#12</bgcolor>")));
    QCOMPARE(e.getSparkleColor(), QColor(Qt::white));
    QCOMPARE(e.getBgColor(), QColor(Qt::black));
}

void TestSparkleGroup::elementsRoundTrip()
{
    SparkleGroupEffect a(m_model.get(), m_chase, nullptr);
    a.setDecayRate(25);
    a.setDensity(3);
    // Cycle time is set in seconds, so 0.5 reads back as 500 ms.
    a.setCycleTime(0.5);
    a.setSparkleColor(QColor(9, 8, 7));
    a.setBgColor(QColor(6, 5, 4));
    a.setSparkleTransparency(true);
    a.setBgTransparency(true);
    QDomDocument document;
    QDomElement element = a.getDomElement(document);
    QStringList names;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    // The effect's own elements follow endcyclecount in this order; the names before it are not
    // checked.
    QCOMPARE(names.mid(names.indexOf(QStringLiteral("endcyclecount")) + 1),
             (QStringList{"decay", "density", "cycletime", "sparklecolor", "bgcolor", "sparkletrans", "bgtrans"}));
    // Given gid 0, the copy still ends with 10 levels, matching m_chase's 10 nodes from the saved
    // element.
    SparkleGroupEffect b(m_model.get(), 0, &element);
    QCOMPARE(b.getDecayRate(), 25u);
    QCOMPARE(b.getDensity(), 3u);
    QCOMPARE(b.getCycleTime(), 500u);
    QCOMPARE(b.getSparkleColor(), QColor(9, 8, 7));
    QCOMPARE(b.getBgColor(), QColor(6, 5, 4));
    QVERIFY(b.getSparkleTransparency() && b.getBgTransparency());
    QCOMPARE(b.getLevels().size(), size_t(10));
}

void TestSparkleGroup::badInput_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<uint>("density");
    QTest::addColumn<uint>("cycleMs");
    QTest::addColumn<uint>("decay");
    QTest::addColumn<bool>("draws");
    // Density is held to 1..1000: 0 and -1 read as 1, and 5000 reads as 1000.
    QTest::newRow("density 0") << "<density>0</density>" << 1u << 10000u << 10u << true;
    QTest::newRow("density 5000") << "<density>5000</density>" << 1000u << 10000u << 10u << true;
    QTest::newRow("density -1") << "<density>-1</density>" << 1u << 10000u << 10u << true;
    // A cycle of 0 or below stores 0 ms and gives no bursts.
    QTest::newRow("cycle 0") << "<cycletime>0</cycletime>" << 10u << 0u << 10u << false;
    QTest::newRow("cycle -5") << "<cycletime>-5</cycletime>" << 10u << 0u << 10u << false;
    // However short, a cycle above 0 gives bursts.
    QTest::newRow("cycle 0.5 ms") << "<cycletime>0.0005</cycletime>" << 10u << 0u << 10u << true;
    // Like 0.0005 s, this stores 0 ms and still draws, so the stored ms alone does not decide
    // whether bursts come.
    QTest::newRow("cycle 1e-300") << "<cycletime>1e-300</cycletime>" << 10u << 0u << 10u << true;
    // 1e12 s is beyond the 32-bit ms range and is held at the largest value.
    QTest::newRow("cycle 1e12") << "<cycletime>1e12</cycletime>" << 10u << 4294967295u << 10u << true;
    // NaN falls back to the default of 10000 ms.
    QTest::newRow("cycle nan") << "<cycletime>nan</cycletime>" << 10u << 10000u << 10u << true;
    // A decay of -1 reads as the largest 32-bit value.
    QTest::newRow("decay -1") << "<decay>-1</decay>" << 10u << 10000u << 4294967295u << true;
}

void TestSparkleGroup::badInput()
{
    QFETCH(QString, elements);
    QFETCH(uint, density);
    QFETCH(uint, cycleMs);
    QFETCH(uint, decay);
    QFETCH(bool, draws);
    SparkleGroupEffect e(m_model.get(), m_chase, nullptr);
    e.setClock([this] { return m_now; });
    // The gid element is loaded with the rest so that the effect draws from m_chase.
    QVERIFY(ShowElement::load(e, QStringLiteral("<gid>%1</gid>").arg(m_chase) + elements));
    QCOMPARE(e.getDensity(), density);
    QCOMPARE(e.getCycleTime(), cycleMs);
    QCOMPARE(e.getDecayRate(), decay);

    e.setPriority(1);
    e.setActive(true);
    // Two frames 150 ms apart, each over a fresh red underlay.
    for (int i = 0; i < 2; ++i) {
        m_now = m_now.addMSecs(150);
        startFrameOverRed(m_model.get());
        e.updateLights(at(0), 1);
    }
    if (!draws) {
        // A cycle of 0 or below has no bursts: nothing is drawn.
        for (quint64 uid : m_lights)
            QCOMPARE(light(m_model.get(), uid)->getVtColor().red8(), 255);
        QCOMPARE(litCount(e.getLevels()), 0);
        return;
    }
    // Every light shows the background or a sparkle (grey) over the red below.
    for (quint64 uid : m_lights) {
        const VtColor drawn = light(m_model.get(), uid)->getVtColor();
        // Green equal to red means an opaque grey blend of white and black, with no extra red
        // leaking from below.
        QCOMPARE(drawn.green8(), drawn.red8());
    }
    // With the longest cycle, the next wait drawn is 0.
    if (cycleMs == 4294967295u)
        QCOMPARE(e.getNextWait(), 0);
    // At the largest decay, any burst is cleared in the same frame.
    if (decay == 4294967295u)
        QCOMPARE(litCount(e.getLevels()), 0);
    // Levels stay within 0..1000 whatever the input.
    for (int level : e.getLevels())
        QVERIFY(level >= 0 && level <= 1000);
}

void TestSparkleGroup::emptyOrMissingGroupDrawsNothing()
{
    // An empty synchronized group, and a gid the test uses as one with no group behind it.
    for (quint64 gid : {m_empty, quint64(999999)}) {
        auto e = sparkle(gid);
        e->setPriority(1);
        e->setActive(true);
        for (int i = 0; i < 10; ++i) {
            m_now = m_now.addMSecs(200);
            startFrameOverRed(m_model.get());
            e->updateLights(at(0), 1);
        }
        // Red stays at 255 on every chase light, so the underlay is left as it was.
        for (quint64 uid : m_lights)
            QCOMPARE(light(m_model.get(), uid)->getVtColor().red8(), 255);
    }
}

void TestSparkleGroup::madeByTheFactory()
{
    // Built from the type name alone, with no element.
    std::unique_ptr<Effect> e(EffectFactory::effectMaker(QStringLiteral("Sparkle Group"), m_model.get(), nullptr));
    QVERIFY(qobject_cast<SparkleGroupEffect*>(e.get()));
    QCOMPARE(EffectFactory::getEffectType(QStringLiteral("Sparkle Group")), SparkleGroupType);
}

QTEST_GUILESS_MAIN(TestSparkleGroup)
#include "tst_sparklegroup.moc"
