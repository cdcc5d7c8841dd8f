/*
 * Tests ChasingRainbowEffect against a four-light chase group. It covers each node's hue over time
 * and with each reverse flag, repetition after a cycle, alpha scaling by transparency, the end
 * time under the cycles rule, screen colours, zero-length cycles, element order and round trip
 * through EffectFactory, and unreadable or extreme values. Most slots share the model and group
 * built once in initTestCase. Each slot builds its own effect and draws it through drawFrame or
 * huesAt, which reset every light first.
 */
#include "chasingrainboweffect.h"
#include "effectfactory.h"
#include "effecttestmap.h"
#include "fixedcoloreffect.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "vtcolorpickerutils.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace EffectTestMap;

namespace {

// Degrees between two hues the short way round the wheel.
double hueDistance(double a, double b)
{
    // fmod of the absolute gap folds whole turns away, and a gap over 180 is measured the other
    // way round: 350 and 10 give 340, then 360 - 340 = 20.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

} // namespace

class TestChasingRainbow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void hueChasesAlongTheNodes_data();
    void hueChasesAlongTheNodes();
    void coloursRepeatAfterOneCycle();
    void transparencyScalesTheStartAlpha_data();
    void transparencyScalesTheStartAlpha();
    void cyclesEndRuleSetsTheEnd();
    void achromaticStartGivesOneGrey();
    void screenColoursFollowEachNode_data();
    void screenColoursFollowEachNode();
    void shortCyclesDrawNothing_data();
    void shortCyclesDrawNothing();
    void startColourChangeShowsNextFrame();
    void elementsInOrderAndBack();
    void unreadableTextsGiveTheDefaults();
    void hugeValuesFinishInBoundedTime();

private:
    // Hue of each chase light after a frame at ms.
    QList<double> huesAt(ChasingRainbowEffect& e, qint64 ms);

    // One model, its four light uids and the chase group over them, built once in initTestCase and
    // shared by every slot.
    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    quint64 m_chase = 0;
};

void TestChasingRainbow::initTestCase()
{
    MapModelFixture::setUp();
    m_model = MapModelFixture::newModel();
    // The chase group takes these uids, which also name each light's single-light group.
    m_lights = addLights(m_model.get(), 4);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);
}

QList<double> TestChasingRainbow::huesAt(ChasingRainbowEffect& e, qint64 ms)
{
    // drawFrame resets every light, activates the effect and draws one frame, so the hues read
    // below come only from this effect at ms.
    drawFrame(e, ms);
    QList<double> hues;
    for (quint64 uid : m_lights) {
        double h = 0, s = 0, v = 0;
        light(m_model.get(), uid)->getVtColor().getHsvF(&h, &s, &v);
        // A negative hue from getHsvF is kept as -1 instead of being scaled by 360.
        hues << (h < 0 ? -1.0 : h * 360.0);
    }
    return hues;
}

void TestChasingRainbow::newEffectHasTheDefaults()
{
    // Only defaults and the property bridge are read, so no frame is drawn and the gid is never
    // looked up.
    ChasingRainbowEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.getType(), QStringLiteral("Chasing Rainbow"));
    QCOMPARE(int(e.effectType()), 1);
    QCOMPARE(e.getCycleTime(), 5000u);
    QCOMPARE(e.getGroupOffset(), 0.5);
    QCOMPARE(e.getStartColor().green8(), 255);
    QVERIFY(!e.getStartColor().tintlockEnabled);
    QVERIFY(!e.getReverseDir());
    QVERIFY(!e.getReverseColor());
    QCOMPARE(e.property("m_cycletime").toDouble(), 5000.0);
    // Writing the property takes seconds: 2.0 becomes a 2000 ms cycle.
    QVERIFY(e.setProperty("m_cycletime", 2.0));
    QCOMPARE(e.getCycleTime(), 2000u);
    QVERIFY(e.setProperty("m_groupoffset", 12.0));
    QCOMPARE(e.getGroupOffset(), 12.0);
}

void TestChasingRainbow::hueChasesAlongTheNodes_data()
{
    QTest::addColumn<bool>("reverseDir");
    QTest::addColumn<bool>("reverseColor");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QList<double>>("hues");
    // Red start, 10 s cycle, 30 degree offset: each node adds 30 degrees and the whole chase turns
    // 360 degrees per cycle, so at 2500 ms node 0 is at 90 and node 3 is at 90 + 90 = 180.
    QTest::newRow("at the start") << false << false << qint64(0) << QList<double>{0, 30, 60, 90};
    QTest::newRow("2.5 s") << false << false << qint64(2500) << QList<double>{90, 120, 150, 180};
    // Reversed direction subtracts the offset along the nodes (90, 60, 30, 0). Reversed colour
    // turns the wheel backwards, so 2500 ms puts node 0 at 360 - 90 = 270.
    QTest::newRow("reverse direction") << true << false << qint64(2500) << QList<double>{90, 60, 30, 0};
    QTest::newRow("reverse colour") << false << true << qint64(2500) << QList<double>{270, 300, 330, 0};
    QTest::newRow("both reversed") << true << true << qint64(2500) << QList<double>{270, 240, 210, 180};
    QTest::newRow("half a cycle") << false << false << qint64(5000) << QList<double>{180, 210, 240, 270};
    // 2527 ms would be 90.97 degrees. The expected 90 shows the rotation drops to whole degrees,
    // and the 0.5 tolerance tells the two apart.
    QTest::newRow("whole degrees") << false << false << qint64(2527) << QList<double>{90, 120, 150, 180};
    // 9000 ms is 324 degrees, and node 2 at 324 + 60 = 384 wraps to 24.
    QTest::newRow("past 360") << false << false << qint64(9000) << QList<double>{324, 354, 24, 54};
}

void TestChasingRainbow::hueChasesAlongTheNodes()
{
    QFETCH(bool, reverseDir);
    QFETCH(bool, reverseColor);
    QFETCH(qint64, ms);
    QFETCH(QList<double>, hues);
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setStartColor(VtColor::fromRgb8(255, 0, 0));
    // setCycleTime takes seconds: 10.0 gives the 10000 ms cycle the rows assume.
    e.setCycleTime(10.0);
    e.setGroupOffset(30.0);
    e.setReverseDir(reverseDir);
    e.setReverseColor(reverseColor);
    e.setStartDateTime(at(0));
    // hueDistance compares the short way round, so 0 and 359.9 count as equal.
    const QList<double> got = huesAt(e, ms);
    for (int i = 0; i < hues.size(); ++i)
        QVERIFY2(hueDistance(got.at(i), hues.at(i)) < 0.5,
                 qPrintable(QStringLiteral("node %1: %2").arg(i).arg(got.at(i))));
    const VtColor drawn = light(m_model.get(), m_lights.at(0))->getVtColor();
    // The rotation changes only the hue: value and saturation of the red start stay at 255.
    QCOMPARE(drawn.value8(), 255);
    QCOMPARE(drawn.saturation8(), 255);
}

void TestChasingRainbow::coloursRepeatAfterOneCycle()
{
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setStartColor(VtColor::fromRgb8(40, 200, 90));
    e.setCycleTime(3.0);
    e.setGroupOffset(77.0);
    e.setStartDateTime(at(0));
    // 3000 ms is one 3 s cycle and 3,000,000 ms a thousand of them, so each time is compared with
    // one cycle later and with a thousand cycles later.
    for (qint64 ms : {0, 1234, 2999}) {
        const QList<double> first = huesAt(e, ms);
        const QList<double> later = huesAt(e, ms + 3000);
        const QList<double> muchLater = huesAt(e, ms + 3000 * 1000);
        for (int i = 0; i < first.size(); ++i) {
            QVERIFY(hueDistance(first.at(i), later.at(i)) < 0.5);
            QVERIFY(hueDistance(first.at(i), muchLater.at(i)) < 0.5);
        }
    }
}

void TestChasingRainbow::transparencyScalesTheStartAlpha_data()
{
    QTest::addColumn<double>("transparency");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("blue");
    // Red at 16-bit alpha 32768 x (1 - t) over opaque blue.
    QTest::newRow("0: the start alpha") << 0.0 << 128 << 127;
    // t = 0.5 halves 32768 to 16384, about a quarter of 65535: red 255 x 0.25 = 64 and blue 255 x
    // 0.75 = 191.
    QTest::newRow("0.5: alpha 16384") << 0.5 << 64 << 191;
    QTest::newRow("1: nothing") << 1.0 << 0 << 255;
    // A transparency above 1 draws like 1: none of the red reaches the blue.
    QTest::newRow("beyond 1") << 7.0 << 0 << 255;
}

void TestChasingRainbow::transparencyScalesTheStartAlpha()
{
    QFETCH(double, transparency);
    QFETCH(int, red);
    QFETCH(int, blue);
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    // fromRgb16 takes 16-bit channels, and alpha 32768 is about half of 65535, so at transparency
    // 0 red and blue come out near 128 and 127.
    e.setStartColor(VtColor::fromRgb16(65535, 0, 0, 32768));
    e.setCycleTime(10.0);
    // Offset 0 gives every node the start hue, so any one light can be checked.
    e.setGroupOffset(0.0);
    e.setTransparency(transparency);
    // Priority 5 and the order of the two updateLights calls below layer the rainbow over the
    // opaque blue.
    e.setPriority(5);
    e.setStartDateTime(at(0));
    FixedColorEffect under(m_model.get(), m_chase, nullptr);
    under.setColor(VtColor::fromRgb8(0, 0, 255));
    under.init();
    under.setActive(true);
    // One startFrame serves both effects, so the blue survives into the rainbow's frame; drawFrame
    // would wipe it.
    startFrame(m_model.get());
    under.updateLights(at(0), 1);
    e.setActive(true);
    e.updateLights(at(0), 1);
    const VtColor drawn = light(m_model.get(), m_lights.at(2))->getVtColor();
    QVERIFY2(qAbs(drawn.red8() - red) <= 1, qPrintable(QString::number(drawn.red8())));
    QVERIFY2(qAbs(drawn.blue8() - blue) <= 1, qPrintable(QString::number(drawn.blue8())));
}

void TestChasingRainbow::cyclesEndRuleSetsTheEnd()
{
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    // Begin 1000 ms and 3 cycles are set while the end rule is still fixed, so setting the cycle
    // time leaves the hand-set end alone.
    e.setBegin(1000);
    e.setEndCycleCount(3);
    e.setEnd(1234);
    e.setCycleTime(2.5); // end rule fixed: the end stays
    QCOMPARE(e.getEnd(), 1234);
    e.setEndType(Effect::EndCycles);
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    // Under EndCycles the end is begin plus count times cycle: 1000 + 3 x 2500 = 8500.
    e.setCycleTime(2.5);
    QCOMPARE(e.getEnd(), 8500);
    QCOMPARE(spy.count(), 1);
    // The signal carries the cycle in ms, 2500 for 2.5 s.
    QCOMPARE(spy.at(0).at(0).toUInt(), 2500u);
    e.setEnd(0);
    // updateEndTime recomputes the end from the cycles rule and overwrites the hand-set 0.
    e.updateEndTime();
    QCOMPARE(e.getEnd(), 8500);
    // A negative cycle time gives no length, never a negative one.
    e.setCycleTime(-4.0);
    QCOMPARE(e.getEnd(), 1000);
    // No wrap: the end holds at the largest time its field takes.
    e.setCycleTime(1e300);
    QCOMPARE(e.getEnd(), std::numeric_limits<int>::max());
}

void TestChasingRainbow::achromaticStartGivesOneGrey()
{
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    // Equal channels have no hue to rotate, so every node keeps 100, 100, 100 at every time.
    e.setStartColor(VtColor::fromRgb8(100, 100, 100));
    e.setCycleTime(1.0);
    e.setGroupOffset(45.0);
    e.setStartDateTime(at(0));
    for (qint64 ms : {0, 1, 250, 777, 5000}) {
        drawFrame(e, ms);
        for (quint64 uid : m_lights) {
            const VtColor drawn = light(m_model.get(), uid)->getVtColor();
            QCOMPARE(drawn.red8(), 100);
            QCOMPARE(drawn.green8(), 100);
            QCOMPARE(drawn.blue8(), 100);
        }
    }
}

void TestChasingRainbow::screenColoursFollowEachNode_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("reverseColor");
    QTest::addColumn<QColor>("start");
    // Many nodes share a hue, and hues come round again.
    QTest::newRow("one degree apart") << 1.0 << false << QColor(255, 0, 0);
    QTest::newRow("half a degree, reversed") << 0.5 << true << QColor(20, 90, 200);
    QTest::newRow("wide steps") << 137.0 << false << QColor(0, 255, 40);
    QTest::newRow("grey") << 9.0 << false << QColor(70, 70, 70);
}

void TestChasingRainbow::screenColoursFollowEachNode()
{
    QFETCH(double, offset);
    QFETCH(bool, reverseColor);
    QFETCH(QColor, start);
    // The slot uses its own model, so the 800 lights stay out of the shared one. With offset 1
    // they span 800 degrees and wrap more than twice.
    std::unique_ptr<MapModel> model = MapModelFixture::newModel();
    const QList<quint64> lights = addLights(model.get(), 800);
    const quint64 chase = addGroup(model.get(), ChasingGroup, lights);
    ChasingRainbowEffect e(model.get(), chase, nullptr);
    e.setStartColor(VtColor(start));
    e.setCycleTime(2.0);
    e.setGroupOffset(offset);
    e.setReverseColor(reverseColor);
    e.setStartDateTime(at(0));
    for (qint64 ms : {0, 1, 777, 1999, 2500}) {
        drawFrame(e, ms);
        for (quint64 uid : lights) {
            const Light* each = light(model.get(), uid);
            // Each light's screen colour must equal the screen representation of its own frame
            // colour.
            QCOMPARE(each->getScreenColor(),
                     VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(each->getVtColor()));
        }
    }
}

void TestChasingRainbow::shortCyclesDrawNothing_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("0") << 0.0;
    QTest::newRow("1e-9") << 1e-9;
    // 0.0005 s is half a millisecond, which becomes a 0 ms cycle, as 0, 1e-9 and negative times
    // do.
    QTest::newRow("half a ms") << 0.0005;
    QTest::newRow("negative") << -3.0;
}

void TestChasingRainbow::shortCyclesDrawNothing()
{
    QFETCH(double, seconds);
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setCycleTime(seconds);
    QCOMPARE(e.getCycleTime(), 0u);
    e.setStartDateTime(at(0));
    for (qint64 ms : {0, 1, 40, 100000}) {
        drawFrame(e, ms);
        // With a 0 ms cycle every frame leaves the lights black from the reset, even at 100 s.
        for (quint64 uid : m_lights)
            QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());
    }
}

void TestChasingRainbow::startColourChangeShowsNextFrame()
{
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setCycleTime(10.0);
    e.setGroupOffset(0.0);
    e.setStartDateTime(at(0));
    drawFrame(e, 0);
    QVERIFY(light(m_model.get(), m_lights.at(0))->getVtColor().isBlack()); // init has not run
    // init fetches the chase's lights; after it the default green start appears on node 0.
    e.init();
    drawFrame(e, 0);
    QCOMPARE(light(m_model.get(), m_lights.at(0))->getVtColor().green8(), 255);
    // A new start colour shows on the next frame with no second init.
    e.setStartColor(VtColor::fromRgb8(0, 0, 128));
    drawFrame(e, 0);
    const VtColor drawn = light(m_model.get(), m_lights.at(0))->getVtColor();
    QCOMPARE(drawn.blue8(), 128);
    QCOMPARE(drawn.green8(), 0);
}

void TestChasingRainbow::elementsInOrderAndBack()
{
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setStartColor(VtColor::fromRgb8(1, 2, 3));
    e.setReverseColor(true);
    e.setGroupOffset(12.3456789);
    e.setCycleTime(7.25);
    const QString text = ShowElement::text(e);
    // The elements after <endcyclecount> belong to this kind, and the next five lines must be its
    // own fields in this order.
    const int at = text.indexOf("<endcyclecount>");
    QVERIFY(at > 0);
    // The group offset is written to six significant digits (12.3456789 becomes 12.3457) and the
    // cycle in seconds, 7.25.
    QCOMPARE(text.mid(at).section('\n', 1, 5),
             QStringLiteral("<startcolor>%1</startcolor>\n<reversecolor>1</reversecolor>\n"
                            "<reversedir>0</reversedir>\n<groupoffset>12.3457</groupoffset>\n"
                            "<cycletime>7.25</cycletime>")
                 .arg(VtColor::fromRgb8(1, 2, 3).aName()));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QDomElement element = document.documentElement();
    // EffectFactory picks the kind from the text and rebuilds it; back owns the result.
    std::unique_ptr<Effect> back(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* rainbow = qobject_cast<ChasingRainbowEffect*>(back.get());
    QVERIFY(rainbow);
    QCOMPARE(rainbow->getStartColor().blue8(), 3);
    QVERIFY(rainbow->getReverseColor());
    QVERIFY(!rainbow->getReverseDir());
    QCOMPARE(rainbow->getGroupOffset(), 12.3457);
    // 7.25 s reads back as 7250 ms.
    QCOMPARE(rainbow->getCycleTime(), 7250u);

    QSignalSpy spy(rainbow, &Effect::cycleTimeChanged);
    // Loading a single cycletime element announces the new length once: 500 ms for 0.5 s.
    QVERIFY(ShowElement::load(*rainbow, QStringLiteral("<cycletime>0.5</cycletime>")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 500u);
}

void TestChasingRainbow::unreadableTextsGiveTheDefaults()
{
    ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setStartColor(VtColor::fromRgb8(0, 0, 200));
    e.setGroupOffset(90.0);
    e.setReverseDir(true);
    // Every element is unreadable. The colour is kept, while offset, direction and cycle drop to
    // their defaults of 0.5, false and 5000 ms.
    QVERIFY(ShowElement::load(e, QStringLiteral("<startcolor>nope</startcolor><groupoffset>inf</groupoffset>"
                                                "<reversedir>x</reversedir><cycletime>nan</cycletime>")));
    QCOMPARE(e.getStartColor().blue8(), 200);
    QCOMPARE(e.getGroupOffset(), 0.5);
    QVERIFY(!e.getReverseDir());
    QCOMPARE(e.getCycleTime(), 5000u);
    // Non-finite setter arguments leave the offset and cycle at 0.5 and 5000 ms.
    e.setGroupOffset(std::numeric_limits<double>::quiet_NaN());
    e.setCycleTime(-std::numeric_limits<double>::infinity());
    QCOMPARE(e.getGroupOffset(), 0.5);
    QCOMPARE(e.getCycleTime(), 5000u);
}

void TestChasingRainbow::hugeValuesFinishInBoundedTime()
{
    QElapsedTimer timer;
    timer.start();
    // Sixteen offset and cycle pairs, each drawn at four times up to 2^52 ms; the whole sweep must
    // finish within 10 s of wall time.
    for (double offset : {1e12, -1e12, 1e300, -7.5}) {
        for (double cycle : {1e-9, 0.001, 1e300, 3.0}) {
            ChasingRainbowEffect e(m_model.get(), m_chase, nullptr);
            e.setStartColor(VtColor::fromRgb8(255, 128, 0));
            e.setGroupOffset(offset);
            e.setCycleTime(cycle);
            e.setReverseDir(offset < 0);
            e.setReverseColor(cycle > 1.0);
            e.setStartDateTime(at(0));
            for (qint64 ms : {qint64(0), qint64(999), qint64(1) << 40, qint64(1) << 52}) {
                drawFrame(e, ms);
                // A cycle below 1 ms draws nothing, so only effects with a cycle are checked for a
                // valid colour spec.
                if (e.getCycleTime() > 0) {
                    for (quint64 uid : m_lights)
                        QVERIFY(light(m_model.get(), uid)->getVtColor().spec != VtColor::Invalid);
                }
            }
        }
    }
    QVERIFY(timer.elapsed() < 10000);
}

QTEST_GUILESS_MAIN(TestChasingRainbow)
#include "tst_chasingrainbow.moc"
