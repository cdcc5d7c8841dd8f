/*
 * Checks the sweep effect's drawing, saving, loading and setters against a fixture map of ten
 * lights ordered by a chasing group. Most tests build a fresh effect through sweep(), draw one
 * frame at a given offset from T0, and read back each light's 8-bit channels through the
 * EffectTestMap helpers. The map is built once in initTestCase and shared by every test. drawOver
 * puts an opaque red underlay beneath the effect, so the transparency tests can see what shows
 * through.
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "sweepeffect.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;

// White over black on ten one-light nodes with a cycle of 11 s (one position
// per second): a light's red level is 255 x (1 - w) at the edge.
class TestSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void nodesAlongTheSweep_data();
    void nodesAlongTheSweep();
    void singleNodeFadesInThenHolds_data();
    void singleNodeFadesInThenHolds();
    void foregroundAlphaOnlyEntersTheEdge();
    void backgroundTransparencyShowsWhatLiesBelow();
    void transparencyHalvesEveryAlpha();
    void shortCycleHoldsPositionZero_data();
    void shortCycleHoldsPositionZero();
    void wrapElementIsIgnored();
    void elementsRoundTrip();
    void unreadableElementsGiveDefaults();
    void cycleTimeAnnouncedAndUnusableRefused();
    void noGroupDrawsNothing();
    void madeByTheFactory();

private:
    // Makes an effect on the given group or light with white foreground, black background, an 11 s
    // cycle and start T0, so every frame time below is an offset from T0.
    std::unique_ptr<SweepEffect> sweep(quint64 gid);
    // Draws one frame ms after T0 and returns the red level of each of the ten lights, in group
    // order.
    QList<int> levels(qint64 ms, SweepEffect& e);
    QList<int> rgb(int i) const;
    // One frame over an opaque red underlay drawn at priority 0.
    void drawOver(SweepEffect& e, qint64 ms);

    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    // Chasing group over all ten lights in creation order, so node i of the sweep is m_lights[i].
    quint64 m_chase = 0;
};

void TestSweep::initTestCase()
{
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 10);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);
}

std::unique_ptr<SweepEffect> TestSweep::sweep(quint64 gid)
{
    auto e = std::make_unique<SweepEffect>(m_model.get(), gid, nullptr);
    e->setFgColor(VtColor::fromRgb8(255, 255, 255));
    e->setBgColor(VtColor::fromRgb8(0, 0, 0));
    e->setCycleTime(11.0);
    e->setStartDateTime(T0);
    return e;
}

QList<int> TestSweep::levels(qint64 ms, SweepEffect& e)
{
    drawFrame(e, ms);
    return reds(m_model.get(), m_lights);
}

QList<int> TestSweep::rgb(int i) const
{
    const VtColor c = light(m_model.get(), m_lights.at(i))->getVtColor();
    return {c.red8(), c.green8(), c.blue8()};
}

void TestSweep::drawOver(SweepEffect& e, qint64 ms)
{
    startFrameOverRed(m_model.get());
    // Priority 1 puts the sweep above the red underlay, which startFrameOverRed draws at priority
    // 0.
    e.setPriority(1);
    e.setActive(true);
    e.updateLights(at(ms), 1);
}

void TestSweep::newEffectHasTheDefaults()
{
    SweepEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.effectType(), SweepType);
    QCOMPARE(e.getType(), QStringLiteral("Sweep"));
    // Cycle times are read back in milliseconds, while setCycleTime takes seconds, as 1.5 becoming
    // 1500 shows below.
    QCOMPARE(e.getCycleTime(), 10000u);
    QVERIFY(!e.getReverse() && !e.getFgTransparency() && !e.getBgTransparency());
    QCOMPARE(e.getFgColor().aName(), VtColor(Qt::green).aName());
    QVERIFY(!e.getFgColor().tintlockEnabled);
    QCOMPARE(e.getBgColor().aName(), VtColor(Qt::black).aName());
    // Both colours must be registered as meta-object properties under these exact names.
    QVERIFY(e.metaObject()->indexOfProperty("m_fgColor") >= 0);
    QVERIFY(e.metaObject()->indexOfProperty("m_bgColor") >= 0);
}

void TestSweep::nodesAlongTheSweep_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QList<int>>("expected");
    const int f = 255;
    QTest::newRow("start: all background") << false << qint64(0) << repeated(10, 0);
    // At 3500 ms the position is 3.5. Nodes 0 to 2 are fully swept, node 3 is half way (255 x 0.5
    // rounds to 128) and the rest still show the background.
    QTest::newRow("3500 ms") << false << qint64(3500) << QList<int>{f, f, f, 128, 0, 0, 0, 0, 0, 0};
    QTest::newRow("10000 ms: all swept") << false << qint64(10000) << repeated(10, f);
    // Ten nodes but eleven positions per cycle: from 10 s until the wrap at 11 s, every node holds
    // the foreground.
    QTest::newRow("10999 ms: all swept") << false << qint64(10999) << repeated(10, f);
    QTest::newRow("11000 ms: starts again") << false << qint64(11000) << repeated(10, 0);
    // Reverse starts from node 9. At position 1.5, node 9 is full and node 8 is half.
    QTest::newRow("reverse, 1500 ms") << true << qint64(1500) << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 128, f};
    QTest::newRow("reverse, 9500 ms") << true << qint64(9500) << QList<int>{128, f, f, f, f, f, f, f, f, f};
}

void TestSweep::nodesAlongTheSweep()
{
    QFETCH(bool, reverse);
    QFETCH(qint64, ms);
    QFETCH(QList<int>, expected);
    auto e = sweep(m_chase);
    e->setReverse(reverse);
    const QList<int> got = levels(ms, *e);
    // A difference of one level is allowed for rounding at the edge.
    for (int i = 0; i < 10; ++i)
        QVERIFY2(qAbs(got.at(i) - expected.at(i)) <= 1,
                 qPrintable(QStringLiteral("node %1: %2, expected %3").arg(i).arg(got.at(i)).arg(expected.at(i))));
}

void TestSweep::singleNodeFadesInThenHolds_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("level");
    // p runs from 0 to 2 over 11 s.
    QTest::newRow("0 ms") << qint64(0) << 0;
    // 2750 ms is p = 0.5, half way into the only node. From p = 1 onward the node holds full white
    // until the cycle ends.
    QTest::newRow("a quarter") << qint64(2750) << 128;
    QTest::newRow("half") << qint64(5500) << 255;
    QTest::newRow("three quarters") << qint64(8250) << 255;
}

void TestSweep::singleNodeFadesInThenHolds()
{
    QFETCH(qint64, ms);
    QFETCH(int, level);
    auto e = sweep(m_lights.at(0));
    const QList<int> got = levels(ms, *e);
    QVERIFY2(qAbs(got.at(0) - level) <= 1, qPrintable(QString::number(got.at(0))));
    // Only light 0 is the effect's target, so the other nine must stay dark.
    QCOMPARE(got.mid(1), repeated(9, 0));
}

void TestSweep::foregroundAlphaOnlyEntersTheEdge()
{
    auto e = sweep(m_chase);
    const VtColor halfWhite = VtColor::fromRgbF(1.0, 1.0, 1.0, 0.5);
    e->setFgColor(halfWhite);
    levels(3500, *e);
    // Swept nodes at full alpha.
    QCOMPARE(rgb(0), (QList<int>{255, 255, 255}));
    // The edge is the blend of the half-transparent white, as blending gives it.
    const VtColor edge = VtColor::mix(VtColor::blend(halfWhite, VtColor::fromRgb8(0, 0, 0), 0.5),
                                      VtColor::fromRgb8(0, 0, 0));
    // The edge must equal the library's blend of the half-alpha white at fraction 0.5, mixed onto
    // black. It must also come out below the 128 that opaque white gives, which shows the alpha
    // reduced it.
    QCOMPARE(rgb(3).at(0), edge.red8());
    QVERIFY(edge.red8() < 120);
}

void TestSweep::backgroundTransparencyShowsWhatLiesBelow()
{
    auto e = sweep(m_chase);
    e->setBgTransparency(true);
    drawOver(*e, 3500);
    // Fully swept node 2 stays opaque white even with a transparent background.
    QCOMPARE(rgb(2), (QList<int>{255, 255, 255}));
    // Unswept nodes show the red underlay unchanged, because the black background is fully
    // transparent.
    for (int i = 4; i < 10; ++i)
        QCOMPARE(rgb(i), (QList<int>{255, 0, 0}));
    // Edge: grey 1/2 at alpha frac 1/2 over red.
    QList<int> edge = rgb(3);
    // Half grey 127.5 at alpha 0.5 over red gives red 0.5 x 127.5 + 0.5 x 255 = 191 and green 0.5
    // x 127.5 = 64.
    QVERIFY2(qAbs(edge.at(0) - 191) <= 1 && qAbs(edge.at(1) - 64) <= 1, qPrintable(QString::number(edge.at(1))));
    // Later in the sweep the edge's alpha is higher: grey 1/4 at alpha 3/4.
    drawOver(*e, 3750);
    edge = rgb(3);
    // At 3750 ms the fraction is 0.75. The expected green is 255 x 0.75 x 0.75 = 143.4, which
    // rounds to 143.
    QVERIFY2(qAbs(edge.at(1) - qRound(255 * 0.75 * 0.75)) <= 1, qPrintable(QString::number(edge.at(1))));

    // Foreground transparency instead: swept nodes show the red.
    e->setBgTransparency(false);
    e->setFgTransparency(true);
    drawOver(*e, 3500);
    QCOMPARE(rgb(0), (QList<int>{255, 0, 0}));
    // Unswept node 5 keeps the opaque black background, which hides the red.
    QCOMPARE(rgb(5), (QList<int>{0, 0, 0}));
}

void TestSweep::transparencyHalvesEveryAlpha()
{
    auto e = sweep(m_chase);
    e->setTransparency(0.5);
    drawOver(*e, 3500);
    // Swept white, the half-way edge and black background, each at half alpha over red: white
    // gives 255 and 128, the edge 191 and 64, and black 128 and 0.
    const QList<QList<int>> expected{{255, 128, 128}, {191, 64, 64}, {128, 0, 0}};
    const int nodes[] = {0, 3, 6};
    for (int k = 0; k < 3; ++k) {
        const Light* l = light(m_model.get(), m_lights.at(nodes[k]));
        const VtColor c = l->getVtColor();
        QVERIFY2(qAbs(c.red8() - expected.at(k).at(0)) <= 1 && qAbs(c.green8() - expected.at(k).at(1)) <= 1,
                 qPrintable(QStringLiteral("node %1: %2 %3").arg(nodes[k]).arg(c.red8()).arg(c.green8())));
        // The screen colour must agree too, with a wider tolerance of two.
        const QColor s = l->getScreenColor();
        QVERIFY2(qAbs(s.red() - expected.at(k).at(0)) <= 2 && qAbs(s.green() - expected.at(k).at(1)) <= 2,
                 qPrintable(QStringLiteral("screen %1: %2 %3").arg(nodes[k]).arg(s.red()).arg(s.green())));
    }
}

void TestSweep::shortCycleHoldsPositionZero_data()
{
    QTest::addColumn<double>("seconds");
    // Each value is zero, under one millisecond or negative. At every time tried, all nodes stay
    // at the background, as at position 0.
    QTest::newRow("0") << 0.0;
    QTest::newRow("0.0009") << 0.0009;
    QTest::newRow("-5") << -5.0;
}

void TestSweep::shortCycleHoldsPositionZero()
{
    QFETCH(double, seconds);
    auto e = sweep(m_chase);
    e->setCycleTime(seconds);
    for (qint64 ms : {0, 1, 3500, 99999})
        QCOMPARE(levels(ms, *e), repeated(10, 0));
    e->setReverse(true);
    QCOMPARE(levels(3500, *e), repeated(10, 0));
    // A huge cycle is held to the 32-bit range and sweeps slowly.
    e->setCycleTime(1e12);
    // 1e12 s is far past the largest 32-bit millisecond count, so the cycle is clamped to
    // 4294967295 ms.
    QCOMPARE(e->getCycleTime(), 4294967295u);
    // 4e9 ms is about 0.93 of that cycle, or position 10.2, so node 0 is fully swept.
    QCOMPARE(levels(4000000000LL, *e).at(0), 255);
}

void TestSweep::wrapElementIsIgnored()
{
    SweepEffect e(m_model.get(), m_chase, nullptr);
    // The loader accepts a wrap element without failing.
    QVERIFY(ShowElement::load(e, QStringLiteral("<fgcolor>%1</fgcolor><wrap>1</wrap><cycletime>11</cycletime>")
                                     .arg(VtColor::fromRgb8(255, 255, 255).aName())));
    QDomDocument document;
    // The wrap element is not written back out.
    QVERIFY(e.getDomElement(document).firstChildElement(QStringLiteral("wrap")).isNull());
    e.setStartDateTime(T0);
    // 10500 ms falls in the hold between positions 10 and 11, so every node is full white whatever
    // the wrap said.
    QCOMPARE(levels(10500, e), repeated(10, 255));
}

void TestSweep::elementsRoundTrip()
{
    SweepEffect a(m_model.get(), m_chase, nullptr);
    a.setFgColor(VtColor::fromRgb8(10, 20, 30, 128));
    a.setBgColor(VtColor::fromRgb8(1, 2, 3));
    a.setCycleTime(0.25);
    a.setReverse(true);
    a.setFgTransparency(true);
    a.setBgTransparency(true);
    QDomDocument document;
    QDomElement element = a.getDomElement(document);
    QStringList names;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    // The sweep's own elements must follow the base effect's endcyclecount in this exact order.
    // Names before it are not checked.
    QCOMPARE(names.mid(names.indexOf(QStringLiteral("endcyclecount")) + 1),
             (QStringList{"fgcolor", "bgcolor", "cycletime", "reverse", "fgtrans", "bgtrans"}));
    // b is built from the element alone, with no setters called.
    SweepEffect b(m_model.get(), 0, &element);
    QCOMPARE(b.getFgColor().aName(), a.getFgColor().aName());
    QCOMPARE(b.getBgColor().aName(), a.getBgColor().aName());
    // 0.25 s is stored as 250 ms.
    QCOMPARE(b.getCycleTime(), 250u);
    QVERIFY(b.getReverse() && b.getFgTransparency() && b.getBgTransparency());
}

void TestSweep::unreadableElementsGiveDefaults()
{
    SweepEffect e(m_model.get(), m_chase, nullptr);
    e.setFgColor(VtColor::fromRgb8(1, 2, 3));
    e.setBgColor(VtColor::fromRgb8(1, 2, 3));
    e.setReverse(true);
    QVERIFY(ShowElement::load(e, QStringLiteral("<fgcolor>#zz</fgcolor><bgcolor>x</bgcolor><reverse>on</reverse>"
                                                "<cycletime>inf</cycletime>")));
    // Each unreadable value falls back to its default, not to the value set before loading: fg
    // green, bg black, reverse off ("on" is not accepted), and an infinite cycle gives 10000 ms.
    QCOMPARE(e.getFgColor().aName(), VtColor(Qt::green).aName());
    QCOMPARE(e.getBgColor().aName(), VtColor(Qt::black).aName());
    QVERIFY(!e.getReverse());
    QCOMPARE(e.getCycleTime(), 10000u);
}

void TestSweep::cycleTimeAnnouncedAndUnusableRefused()
{
    SweepEffect e(m_model.get(), m_chase, nullptr);
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    e.setCycleTime(1.5);
    e.setCycleTime(qQNaN());
    // The NaN call neither emits nor changes the stored 1500 ms, so only the first call is
    // announced.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 1500u);
    QCOMPARE(e.getCycleTime(), 1500u);
}

void TestSweep::noGroupDrawsNothing()
{
    // 999999 names no group or light in the fixture map.
    SweepEffect e(m_model.get(), 999999, nullptr);
    e.init();
    drawFrame(e, 3500);
    for (quint64 uid : m_lights)
        QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());
}

void TestSweep::madeByTheFactory()
{
    std::unique_ptr<Effect> e(EffectFactory::effectMaker(QStringLiteral("Sweep"), m_model.get(), nullptr));
    QVERIFY(qobject_cast<SweepEffect*>(e.get()));
    QCOMPARE(EffectFactory::getEffectType(QStringLiteral("Sweep")), SweepType);
}

QTEST_GUILESS_MAIN(TestSweep)
#include "tst_sweep.moc"
