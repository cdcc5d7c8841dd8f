/*
 * Tests the random-colour effect against a shared model of three lights, one synchronised group
 * holding the first light and one chasing group holding the other two. Each test builds an effect
 * on one group, sets its timing, cycle count and start colour, draws frames at chosen milliseconds
 * and compares light colours with blends worked out from the effect's own hue table. The helpers
 * rebuild a table entry with the start colour's saturation, value and alpha, so expected colours
 * follow whatever hues were drawn. Further tests cover clamping, parsing, serialisation order,
 * round-trips through the factory and extreme values that must draw without failing.
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "fixedcoloreffect.h"
#include "mapmodelfixture.h"
#include "randomcoloreffect.h"
#include "showelement.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <limits>
#include <memory>

using namespace EffectTestMap;

// Slots run in declaration order on one model built once, so light colours left by one test carry
// into the next; each test draws before it reads a light.
class TestRandomColor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void sequenceStepsThroughTheHues_data();
    void sequenceStepsThroughTheHues();
    void offsetMovesEachNodeAlong();
    void hueTableStartsAtTheStartHueAndStepsFar();
    void cycleLengthAndOneColour();
    void fadeTimes_data();
    void fadeTimes();
    void cycleCountIsHeldToTheFormsRange();
    void shortTimesDrawNothing_data();
    void shortTimesDrawNothing();
    void transparencyFadesBothColours();
    void achromaticStartGivesGreyInEverySlot();
    void elementsInOrderAndBack();
    void mapChangeKeepsTheSequence();
    void hostileValuesNeverFail_data();
    void hostileValuesNeverFail();

private:
    // The sequence's colour for hue h, as the effect builds it.
    static VtColor slot(const RandomColorEffect& e, int hue);
    // The expected frame colour x of the way from hue a to hue b.
    static uint expected(const RandomColorEffect& e, int from, int to, double fraction);
    // Masking with 0xFFFFFF drops the alpha byte, so only red, green and blue are compared.
    uint lightRgb(int index) const;

    // Built once in initTestCase and shared by every test except mapChangeKeepsTheSequence, which
    // deletes a light and so uses its own model.
    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    // Group holding only the first light.
    quint64 m_one = 0;
    // Chasing group holding the second and third lights, used where per-node offsets matter.
    quint64 m_two = 0;
};

void TestRandomColor::initTestCase()
{
    MapModelFixture::setUp();
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 3);
    m_one = addGroup(m_model.get(), SynchronizedGroup, m_lights.mid(0, 1));
    m_two = addGroup(m_model.get(), ChasingGroup, m_lights.mid(1, 2));
}

// Only the hue differs from the start colour; keeping its saturation, value, alpha and tintlock
// profile matches the colours the effect is expected to draw.
VtColor TestRandomColor::slot(const RandomColorEffect& e, int hue)
{
    int h = 0;
    unsigned int s = 0, v = 0, a = 0;
    e.getStartColor().getHsv16(&h, &s, &v, &a);
    VtColor colour;
    colour.setHsv16(hue, s, v, a, e.getStartColor().tintlockProfile);
    return colour;
}

uint TestRandomColor::expected(const RandomColorEffect& e, int from, int to, double fraction)
{
    const QVector<int> hues = e.hueTable();
    // Indices are positions in the hue table, not hues; blending the two slot colours by fraction
    // gives the frame colour mid-fade.
    return VtColor::blend(slot(e, hues.at(from)), slot(e, hues.at(to)), fraction).rgb() & 0xFFFFFFu;
}

uint TestRandomColor::lightRgb(int index) const
{
    return light(m_model.get(), m_lights.at(index))->getVtColor().rgb() & 0xFFFFFFu;
}

void TestRandomColor::newEffectHasTheDefaults()
{
    // The group id here is the largest 32-bit unsigned value, and only defaults are read.
    RandomColorEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.getType(), QStringLiteral("Random Color"));
    QCOMPARE(int(e.effectType()), 8);
    QCOMPARE(e.getTime(), 5.0);
    QCOMPARE(e.getFadeTime(), 0.5);
    QCOMPARE(e.getOffset(), 0.0);
    QCOMPARE(e.getCycleCount(), 10u);
    QCOMPARE(e.getCycleTime(), 50000u);
    QCOMPARE(e.getStartColor().green8(), 255);
    QVERIFY(!e.getStartColor().tintlockEnabled);
    // The table is filled once a cycle count is set, as the later tests show, so a fresh effect
    // has none.
    QVERIFY(e.hueTable().isEmpty()); // init has not run
}

void TestRandomColor::sequenceStepsThroughTheHues_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("fraction");
    // Time 2 s and fade 0.5 s give slots of 2000 ms whose last 500 ms fade to the next hue; 1000
    // ms lies in slot 0 before its fade.
    QTest::newRow("1000: h0") << qint64(1000) << 0 << 1 << 0.0;
    // The fade of slot 0 runs from 1500 to 2000 ms, so 1750 ms is (1750-1500)/500 = 0.5 of the
    // way.
    QTest::newRow("1750: half-way h0 to h1") << qint64(1750) << 0 << 1 << 0.5;
    QTest::newRow("2000: h1") << qint64(2000) << 1 << 2 << 0.0;
    // Slot 2 spans 4000 to 6000 ms and fades from 5500; its next hue wraps round to entry 0.
    QTest::newRow("5750: half-way h2 to h0") << qint64(5750) << 2 << 0 << 0.5;
    // 6000 ms is one full cycle of 3 × 2000 ms, so the sequence starts over.
    QTest::newRow("6000: h0 again") << qint64(6000) << 0 << 1 << 0.0;
}

void TestRandomColor::sequenceStepsThroughTheHues()
{
    QFETCH(qint64, ms);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, fraction);
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setStartColor(VtColor::fromRgb8(255, 64, 0));
    e.setTime(2.0);
    e.setFadeTime(0.5);
    e.setCycleCount(3);
    // The cycle time is time × count in ms: 2.0 s × 3 = 6000.
    QCOMPARE(e.getCycleTime(), 6000u);
    e.setStartDateTime(at(0));
    drawFrame(e, ms);
    QCOMPARE(lightRgb(0), expected(e, from, to, fraction));
}

void TestRandomColor::offsetMovesEachNodeAlong()
{
    RandomColorEffect e(m_model.get(), m_two, nullptr);
    e.setTime(2.0);
    e.setFadeTime(0.5);
    e.setCycleCount(3);
    // With offset 1 s the test expects the first node of the chase to show the sequence at 1000 ms
    // and the second at 2000 ms while the frame is drawn at 0.
    e.setOffset(1.0);
    e.setStartDateTime(at(0));
    drawFrame(e, 0);
    QCOMPARE(lightRgb(1), expected(e, 0, 1, 0.0)); // at 1000 ms of the sequence
    QCOMPARE(lightRgb(2), expected(e, 1, 2, 0.0)); // at 2000 ms
    e.setOffset(0.0);
    drawFrame(e, 1750);
    // With no offset both nodes of the chase sit at the same point of the sequence and must match.
    QCOMPARE(lightRgb(1), lightRgb(2));
}

void TestRandomColor::hueTableStartsAtTheStartHueAndStepsFar()
{
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setStartColor(VtColor::fromHsv8(123, 200, 200));
    // A count of 1000 is the most allowed, giving the widest sample of steps.
    e.setCycleCount(1000);
    const QVector<int> hues = e.hueTable();
    QCOMPARE(hues.size(), 1000);
    QCOMPARE(hues.at(0), 123);
    for (int i = 1; i < hues.size(); ++i) {
        QVERIFY(hues.at(i) >= 0 && hues.at(i) < 360);
        // The step is taken forward round the circle: from 300 to 10 gives (10-300+360)%360 = 70,
        // which must lie in 60..299 so neighbouring hues stay far apart.
        const int step = (hues.at(i) - hues.at(i - 1) + 360) % 360;
        QVERIFY2(step >= 60 && step <= 299, qPrintable(QString::number(step)));
    }
    // A new count draws a new table of that length, again from the start hue.
    e.setCycleCount(5);
    QCOMPARE(e.hueTable().size(), 5);
    QCOMPARE(e.hueTable().at(0), 123);
}

void TestRandomColor::cycleLengthAndOneColour()
{
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setTime(2.5);
    e.setCycleCount(4);
    // 2.5 s × 4 = 10 s, so 10000 ms.
    QCOMPARE(e.getCycleTime(), 10000u);

    e.setStartColor(VtColor::fromRgb8(0, 80, 255));
    e.setCycleCount(1);
    e.setStartDateTime(at(0));
    // With one entry every slot fades back to itself, so times before, inside and after the fade,
    // and past the cycle, must all give the start colour.
    for (qint64 ms : {0, 2000, 2400, 2499, 2500, 7777}) {
        drawFrame(e, ms);
        const VtColor drawn = light(m_model.get(), m_lights.at(0))->getVtColor();
        // Red and green may be off by one after the trip through 16-bit HSV; blue must be exact.
        QVERIFY2(qAbs(drawn.red8() - 0) <= 1 && qAbs(drawn.green8() - 80) <= 1 && drawn.blue8() == 255,
                 qPrintable(drawn.aName()));
    }
}

void TestRandomColor::fadeTimes_data()
{
    QTest::addColumn<double>("fade");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("fraction");
    QTest::newRow("fade 0 switches: just before") << 0.0 << qint64(1999) << 0.0;
    // A fade as long as the time spans the whole slot: 500 of 2000 ms is 0.25.
    QTest::newRow("fade = time: a quarter in") << 2.0 << qint64(500) << 0.25;
    QTest::newRow("fade = time: half-way") << 2.0 << qint64(1000) << 0.5;
    // A fade longer than the time is treated as no fade, so just before the slot ends the colour
    // is still entry 0.
    QTest::newRow("fade > time: no fade") << 3.0 << qint64(1999) << 0.0;
    QTest::newRow("negative fade counts as 0") << -1.0 << qint64(1999) << 0.0;
}

void TestRandomColor::fadeTimes()
{
    QFETCH(double, fade);
    QFETCH(qint64, ms);
    QFETCH(double, fraction);
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setTime(2.0);
    e.setFadeTime(fade);
    e.setCycleCount(3);
    e.setStartDateTime(at(0));
    drawFrame(e, ms);
    QCOMPARE(lightRgb(0), expected(e, 0, 1, fraction));
}

void TestRandomColor::cycleCountIsHeldToTheFormsRange()
{
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    // The spy shows that clamping the count still reports a new cycle time, once and with the
    // value 0.
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    QVERIFY(ShowElement::load(e, QStringLiteral("<cyclecount>-1</cyclecount>")));
    QCOMPARE(e.getCycleCount(), 0u);
    // A count of zero leaves the table empty, and drawing then leaves the light black.
    QVERIFY(e.hueTable().isEmpty());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 0u);
    e.setStartDateTime(at(0));
    drawFrame(e, 1000);
    QVERIFY(light(m_model.get(), m_lights.at(0))->getVtColor().isBlack());

    QVERIFY(ShowElement::load(e, QStringLiteral("<cyclecount>5000</cyclecount>")));
    QCOMPARE(e.getCycleCount(), 1000u);
    QCOMPARE(e.hueTable().size(), 1000);
    QVERIFY(ShowElement::load(e, QStringLiteral("<cyclecount>4294967295</cyclecount>")));
    // A value that fits unsigned 32 bits but not signed 32 bits is rejected like unreadable text,
    // restoring the default 10 rather than clamping to 1000.
    QCOMPARE(e.getCycleCount(), 10u); // not a signed 32-bit number: the default
    QVERIFY(ShowElement::load(e, QStringLiteral("<cyclecount>x</cyclecount>")));
    QCOMPARE(e.getCycleCount(), 10u);

    // unsigned(-1) clamps to 0 just as -1 from the XML does.
    e.setCycleCount(unsigned(-1));
    QCOMPARE(e.getCycleCount(), 0u);
    e.setCycleCount(5000);
    QCOMPARE(e.getCycleCount(), 1000u);
    e.setCycleCount(7);
    QCOMPARE(e.getCycleCount(), 7u);
    QCOMPARE(e.hueTable().size(), 7);
}

void TestRandomColor::shortTimesDrawNothing_data()
{
    QTest::addColumn<double>("time");
    QTest::newRow("half a ms") << 0.0005;
    QTest::newRow("0") << 0.0;
    QTest::newRow("negative") << -2.0;
}

void TestRandomColor::shortTimesDrawNothing()
{
    QFETCH(double, time);
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setTime(time);
    e.setCycleCount(3);
    e.setStartDateTime(at(0));
    // Times below 1 ms, zero or negative leave nothing to draw at any frame, so the light stays
    // black.
    for (qint64 ms : {0, 1, 1000})
        drawFrame(e, ms);
    QVERIFY(light(m_model.get(), m_lights.at(0))->getVtColor().isBlack());
}

void TestRandomColor::transparencyFadesBothColours()
{
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setStartColor(VtColor::fromRgb8(255, 0, 0));
    e.setCycleCount(1);
    // Half transparency over a fixed blue beneath it should give roughly equal red and blue.
    e.setTransparency(0.5);
    e.setPriority(5);
    e.setStartDateTime(at(0));
    FixedColorEffect under(m_model.get(), m_one, nullptr);
    under.setColor(VtColor::fromRgb8(0, 0, 255));
    under.init();
    under.setActive(true);
    // The frame is started once and both effects draw into it, the lower-priority blue first, so
    // the red one blends over it.
    startFrame(m_model.get());
    under.updateLights(at(0), 1);
    e.setActive(true);
    e.updateLights(at(0), 1);
    const Light* l = light(m_model.get(), m_lights.at(0));
    // 255 × 0.5 rounds to 128 for red; blue gets the other half, 127.
    QVERIFY2(qAbs(l->getVtColor().red8() - 128) <= 1, qPrintable(l->getVtColor().aName()));
    QVERIFY2(qAbs(l->getVtColor().blue8() - 127) <= 1, qPrintable(l->getVtColor().aName()));
    QVERIFY2(qAbs(l->getScreenColor().red() - 128) <= 2, qPrintable(l->getScreenColor().name()));
}

void TestRandomColor::achromaticStartGivesGreyInEverySlot()
{
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setStartColor(VtColor::fromRgb8(90, 90, 90));
    // Slots of 100 ms sampled every 37 ms hit slot starts, middles and fades; with no saturation
    // every hue gives the same grey.
    e.setTime(0.1);
    e.setCycleCount(20);
    e.setStartDateTime(at(0));
    for (qint64 ms = 0; ms < 2000; ms += 37) {
        drawFrame(e, ms);
        const VtColor drawn = light(m_model.get(), m_lights.at(0))->getVtColor();
        QCOMPARE(drawn.red8(), 90);
        QCOMPARE(drawn.green8(), 90);
        QCOMPARE(drawn.blue8(), 90);
    }
}

void TestRandomColor::elementsInOrderAndBack()
{
    RandomColorEffect e(m_model.get(), m_one, nullptr);
    e.setStartColor(VtColor::fromRgb8(1, 2, 3));
    e.setTime(2.25);
    e.setFadeTime(0.125);
    e.setCycleCount(42);
    e.setOffset(0.333333333);
    const QString text = ShowElement::text(e);
    const int at = text.indexOf("<endcyclecount>");
    QCOMPARE(text.mid(at).section('\n', 1, 5),
             QStringLiteral("<startcolor>%1</startcolor>\n<time>2.25</time>\n<fadetime>0.125</fadetime>\n"
                            "<cyclecount>42</cyclecount>\n<offset>0.333333</offset>")
                 .arg(VtColor::fromRgb8(1, 2, 3).aName()));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QDomElement element = document.documentElement();
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* back = qobject_cast<RandomColorEffect*>(made.get());
    QVERIFY(back);
    QCOMPARE(back->getStartColor().blue8(), 3);
    QCOMPARE(back->getTime(), 2.25);
    QCOMPARE(back->getFadeTime(), 0.125);
    QCOMPARE(back->getCycleCount(), 42u);
    QCOMPARE(back->getOffset(), 0.333333);
    QCOMPARE(back->hueTable().size(), 42);

    // Each unreadable or non-finite value falls back to its default rather than keeping the value
    // loaded before.
    QVERIFY(ShowElement::load(*back, QStringLiteral("<startcolor>nope</startcolor><time>inf</time>"
                                                    "<fadetime>nan</fadetime><offset>-3</offset>")));
    QCOMPARE(back->getStartColor().green8(), 255); // unreadable: green
    QCOMPARE(back->getStartColor().blue8(), 0);
    QCOMPARE(back->getTime(), 5.0);
    QCOMPARE(back->getFadeTime(), 0.5);
    QCOMPARE(back->getOffset(), 0.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    back->setTime(nan);
    back->setFadeTime(nan);
    // NaN and negative NaN given to the setters leave the defaults in place.
    back->setOffset(-nan);
    QCOMPARE(back->getTime(), 5.0);
    QCOMPARE(back->getFadeTime(), 0.5);
    QCOMPARE(back->getOffset(), 0.0);
}

void TestRandomColor::mapChangeKeepsTheSequence()
{
    std::unique_ptr<MapModel> model = MapModelFixture::newModel();
    const QList<quint64> lights = addLights(model.get(), 3);
    const quint64 chase = addGroup(model.get(), ChasingGroup, lights);
    RandomColorEffect e(model.get(), chase, nullptr);
    e.setCycleCount(50);
    const QVector<int> hues = e.hueTable();
    e.setStartDateTime(at(0));
    drawFrame(e, 0);
    model->deleteLight(lights.at(0));
    // Reseeding the same number before the draw lets the next rand() prove the draw used no random
    // numbers.
    std::srand(99);
    const int next = std::rand();
    std::srand(99);
    drawFrame(e, 40, 2); // re-takes the node array only: neither reseeds nor redraws
    QCOMPARE(std::rand(), next);
    // The table drawn before the light was deleted must be unchanged.
    QCOMPARE(e.hueTable(), hues);
}

void TestRandomColor::hostileValuesNeverFail_data()
{
    QTest::addColumn<QString>("children");
    QTest::newRow("non-finite") << "<time>nan</time><fadetime>inf</fadetime><offset>-inf</offset>";
    QTest::newRow("zero") << "<time>0</time><fadetime>0</fadetime><cyclecount>0</cyclecount><offset>0</offset>";
    QTest::newRow("negative") << "<time>-1</time><fadetime>-1</fadetime><cyclecount>-5</cyclecount><offset>-1</offset>";
    QTest::newRow("huge")
        << "<time>1e300</time><fadetime>1e300</fadetime><cyclecount>1000</cyclecount><offset>1e300</offset>";
    // 4294967 s in ms is close to 2^32, and with offset 3000 s the sequence time goes past 32
    // bits.
    QTest::newRow("sequence beyond 32 bits") << "<time>4294967</time><cyclecount>1000</cyclecount><offset>3000</offset>";
    QTest::newRow("tiny") << "<time>0.0011</time><fadetime>0.0009</fadetime><offset>1e-9</offset>";
    // A fade of 1.5 ms in a 2 ms slot leaves only 0.5 ms before it starts.
    QTest::newRow("fade just under the time") << "<time>0.002</time><fadetime>0.0015</fadetime>";
}

void TestRandomColor::hostileValuesNeverFail()
{
    QFETCH(QString, children);
    RandomColorEffect e(m_model.get(), m_two, nullptr);
    QVERIFY(ShowElement::load(e, children));
    // init runs after loading so the table is rebuilt from the loaded count, which must still
    // match.
    e.init();
    QVERIFY(e.getCycleCount() <= 1000u);
    QCOMPARE(e.hueTable().size(), int(e.getCycleCount()));
    e.setStartDateTime(at(0));
    // Frames at 2^32-1 ms and 2^45 ms test time arithmetic well past 32 bits.
    for (qint64 ms : {qint64(0), qint64(1), qint64(1999), qint64(4294967295LL), qint64(1) << 45})
        drawFrame(e, ms);
    // Writing the element back out must also succeed with every loaded value.
    ShowElement::text(e);
}

QTEST_GUILESS_MAIN(TestRandomColor)
#include "tst_randomcolor.moc"
