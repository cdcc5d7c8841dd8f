/*
 * Tests the XY burst and spiral effects, plus one text effect case, on small sets whose lights sit
 * at chosen coordinates in one shared model. Tests draw frames and read each light's hue, either
 * in whole degrees through hueOf or in hundredths from the raw Hsv colour. They call hueOffset to
 * check spiral entries directly. Settings are round-tripped through XML with roundTrip, and
 * ShowElement::load checks the defaults given for bad values. The coordinates keep the arithmetic
 * simple: 12 units per cell, and a 90-unit radius for the box set.
 */
#include "effectfactory.h"
#include "layouttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "xybursteffect.h"
#include "xyspiraleffect.h"
#include "xytexteffect.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTextStream>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;
using namespace LayoutTestMap;

namespace {

template <class Kind>
std::unique_ptr<Kind> roundTrip(Kind& effect, MapModel* model)
{
    QDomDocument back;
    // Serialises the effect to text, parses it back and rebuilds it through the factory. Returns
    // null if the text does not parse or the rebuilt effect is not a Kind.
    if (!back.setContent(ShowElement::text(effect)))
        return nullptr;
    QDomElement element = back.documentElement();
    return std::unique_ptr<Kind>(qobject_cast<Kind*>(EffectFactory::getEffectFromDom(&element, model)));
}

// A light no effect gave a colour in this frame.
bool untouched(const Light* light)
{
    // Drawn burst and spiral colours are Hsv, as the burst tests check, so testing the spec as
    // well as black keeps a drawn dark colour from counting as untouched.
    return light->getVtColor().spec == VtColor::Rgb && light->getVtColor().isBlack();
}

} // namespace

class TestXYEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void factoryMakesBothKinds();
    void burstHuesAtTimes_data();
    void burstHuesAtTimes();
    void burstHuesStayInRangeAfterManyCycles_data();
    void burstHuesStayInRangeAfterManyCycles();
    void burstOfLightsAtOnePointShowsTheBaseHue();
    void burstWidthZeroActsAsOneAndIsSavedAsZero();
    void burstRoundTrip();

    void spiralEntries_data();
    void spiralEntries();
    void spiralTurnsWithTheCycle();
    void spiralTwistRoundTripKeepsTheValue_data();
    void spiralTwistRoundTripKeepsTheValue();
    void spiralHugeValuesStayBounded();

    void outputSizeText();
    void shortCycleDrawsNothing_data();
    void shortCycleDrawsNothing();
    void cycleTimeElementAnnounces();
    void missingGroupDrawsNothing();
    void textWithoutGuiApplicationShowsBackground();

private:
    std::unique_ptr<MapModel> m_model;
    // Bounds 0..144 x 0..108: centre cells (6, 4.5) are (72, 54) and the
    // radius is 90.
    QList<quint64> m_box;
    quint64 m_boxSet = 0;
    quint64 m_spiralSet = 0;
    QList<quint64> m_spiralLights;
    // Two lights at the same point, giving a zero radius.
    quint64 m_pointSet = 0;
    QList<quint64> m_pointLights;
    // Set whose three lights span 100 by 40 units. Their ids are not kept, because only the output
    // size is checked.
    quint64 m_wideSet = 0;
};

void TestXYEffects::initTestCase()
{
    m_model = MapModelFixture::newModel();
    // centre, corner, half the radius right of the centre, opposite corner
    m_box = addLightsAt(m_model.get(), {{72, 54}, {0, 0}, {117, 54}, {144, 108}});
    m_boxSet = addSet(m_model.get(), m_box);
    // min corner at (0, 0); (12, 12) at 45 degrees; (120, 0) on the x axis
    m_spiralLights = addLightsAt(m_model.get(), {{0, 0}, {12, 12}, {120, 0}, {0, 24}});
    m_spiralSet = addSet(m_model.get(), m_spiralLights);
    m_pointLights = addLightsAt(m_model.get(), {{5, 5}, {5, 5}});
    m_pointSet = addSet(m_model.get(), m_pointLights);
    m_wideSet = addSet(m_model.get(), addLightsAt(m_model.get(), {{10, 20}, {110, 60}, {50, 30}}));
}

void TestXYEffects::factoryMakesBothKinds()
{
    std::unique_ptr<Effect> burst(EffectFactory::effectMaker("XYBurst", m_model.get(), nullptr));
    std::unique_ptr<Effect> spiral(EffectFactory::effectMaker("XYSpiral", m_model.get(), nullptr));
    QVERIFY(qobject_cast<XYBurstEffect*>(burst.get()));
    QVERIFY(qobject_cast<XYSpiralEffect*>(spiral.get()));
    QCOMPARE(int(burst->effectType()), 14);
    QCOMPARE(int(spiral->effectType()), 15);
    QCOMPARE(burst->getType(), QStringLiteral("XYBurst"));
    QCOMPARE(spiral->getType(), QStringLiteral("XYSpiral"));
    QCOMPARE(burst->getCycleTime(), 10000u);
    QCOMPARE(spiral->getCycleTime(), 10000u);
    auto* s = qobject_cast<XYSpiralEffect*>(spiral.get());
    QCOMPARE(s->getTwist(), 10.0);
    QCOMPARE(s->getNumber(), 2u);
    QVERIFY(s->getClockwise());
    auto* b = qobject_cast<XYBurstEffect*>(burst.get());
    QCOMPARE(b->getWidth(), 100u);
    QVERIFY(!b->getCycleDir());
    QVERIFY(!b->getRainbowDir());
}

void TestXYEffects::burstHuesAtTimes_data()
{
    QTest::addColumn<bool>("cycleDir");
    QTest::addColumn<bool>("rainbowDir");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("centre");
    QTest::addColumn<int>("corner");
    QTest::addColumn<int>("half");
    // Defaults: base 360 - a, hue base - distance x 360.
    QTest::newRow("defaults, 0 ms") << false << false << 0 << 0 << 0 << 180;
    // The base hue is 360 minus a, where a = 360 x t / cycle. At 2.5 s, a = 90 and the base is
    // 270. The corners are a full radius away, a whole turn, so they match the centre, and the
    // half-radius light is 180 degrees off.
    QTest::newRow("defaults, 2.5 s") << false << false << 2500 << 270 << 270 << 90;
    // In these rows each direction flag alone gives 360 minus the default hues, and both flags
    // together give the defaults again.
    QTest::newRow("cycle dir, 2.5 s") << true << false << 2500 << 90 << 90 << 270;
    QTest::newRow("rainbow dir, 2.5 s") << false << true << 2500 << 90 << 90 << 270;
    QTest::newRow("both, 2.5 s") << true << true << 2500 << 270 << 270 << 90;
    // t = 1 thousandth of a cycle: a = 0.36, truncated only at the hue.
    QTest::newRow("cycle dir, 10 ms") << true << false << 10 << 0 << 0 << 180;
    // By default, the base 359.64 truncates to 359 and the half light's 179.64 to 179. With cycle
    // dir, the half light is 0.36 - 180, wrapped to 180.36 and shown as 180.
    QTest::newRow("defaults, 10 ms") << false << false << 10 << 359 << 359 << 179;
}

void TestXYEffects::burstHuesAtTimes()
{
    QFETCH(bool, cycleDir);
    QFETCH(bool, rainbowDir);
    QFETCH(int, ms);
    QFETCH(int, centre);
    QFETCH(int, corner);
    QFETCH(int, half);
    XYBurstEffect e(m_model.get(), m_boxSet, nullptr);
    // The centre is given in cells: (6, 4.5) is (72, 54) in units.
    e.setCenterX(6);
    e.setCenterY(4.5);
    e.setCycleDir(cycleDir);
    e.setRainbowDir(rainbowDir);
    e.setStartDateTime(at(0));
    drawFrame(e, ms);
    QCOMPARE(hueOf(light(m_model.get(), m_box.at(0))), centre);
    QCOMPARE(hueOf(light(m_model.get(), m_box.at(1))), corner);
    QCOMPARE(hueOf(light(m_model.get(), m_box.at(2))), half);
    // The opposite corner is also a full radius away, so it shares the corner hue.
    QCOMPARE(hueOf(light(m_model.get(), m_box.at(3))), corner);
    const Light* l = light(m_model.get(), m_box.at(0));
    QCOMPARE(l->getVtColor().spec, VtColor::Hsv);
    // Alpha is the full 32-bit value, fully opaque.
    QCOMPARE(l->getVtColor().alpha, 0xFFFFFFFFu);
    // The screen colour is the hue's screen form.
    if (centre != 0)
        QVERIFY2(qAbs(l->getScreenColor().hue() - centre) <= 2, qPrintable(QString::number(l->getScreenColor().hue())));
}

void TestXYEffects::burstHuesStayInRangeAfterManyCycles_data()
{
    QTest::addColumn<double>("cycle");
    QTest::addColumn<uint>("width");
    QTest::addColumn<qint64>("ms");
    // Long runs, a 1 ms cycle over a day, width 1, the largest width, and times past 2^31 ms,
    // where a 32-bit signed millisecond count would overflow.
    QTest::newRow("1000 cycles") << 10.0 << 100u << qint64(10000000) + 1234;
    QTest::newRow("1 ms cycle, a day") << 0.001 << 1u << qint64(86400000) + 7;
    QTest::newRow("width 1, 3 cycles") << 10.0 << 1u << qint64(30000) + 3;
    QTest::newRow("huge width") << 2.0 << 4294967295u << qint64(123456);
    QTest::newRow("past 2^31 ms") << 10.0 << 100u << qint64(2147483648LL) + 5000;
}

void TestXYEffects::burstHuesStayInRangeAfterManyCycles()
{
    QFETCH(double, cycle);
    QFETCH(uint, width);
    QFETCH(qint64, ms);
    // Bit 0 of dirs sets cycle dir and bit 1 sets rainbow dir, covering all four combinations.
    for (int dirs = 0; dirs < 4; ++dirs) {
        XYBurstEffect e(m_model.get(), m_boxSet, nullptr);
        e.setCycleTime(cycle);
        e.setWidth(width);
        e.setCycleDir(dirs & 1);
        e.setRainbowDir(dirs & 2);
        // An off-centre point makes the four distances uneven.
        e.setCenterX(1.5);
        e.init();
        e.setStartDateTime(at(0));
        drawFrame(e, ms);
        for (quint64 uid : m_box) {
            const VtColor c = light(m_model.get(), uid)->getVtColor();
            QCOMPARE(c.spec, VtColor::Hsv);
            // The raw hue is in hundredths of a degree, so 0 to 35999 is one turn.
            QVERIFY2(c.ct.hsv.hue >= 0 && c.ct.hsv.hue < 36000, qPrintable(QString::number(c.ct.hsv.hue)));
        }
    }
}

void TestXYEffects::burstOfLightsAtOnePointShowsTheBaseHue()
{
    // Radius 0: every light has distance 0 and shows the base hue.
    XYBurstEffect e(m_model.get(), m_pointSet, nullptr);
    e.setCenterX(3);
    e.setStartDateTime(at(0));
    drawFrame(e, 2500);
    for (quint64 uid : m_pointLights)
        QCOMPARE(hueOf(light(m_model.get(), uid)), 270);
    // A zero extent still reports one cell each way.
    QCOMPARE(e.getOutputSize(), QStringLiteral("1 x 1"));
}

void TestXYEffects::burstWidthZeroActsAsOneAndIsSavedAsZero()
{
    XYBurstEffect e(m_model.get(), m_boxSet, nullptr);
    e.setCenterX(6);
    e.setCenterY(4.5);
    e.setWidth(0);
    e.setStartDateTime(at(0));
    drawFrame(e, 0);
    // Half the radius at width 1: offset 18000, whole turns.
    QCOMPARE(hueOf(light(m_model.get(), m_box.at(2))), 0);
    QCOMPARE(hueOf(light(m_model.get(), m_box.at(0))), 0);
    std::unique_ptr<XYBurstEffect> back = roundTrip(e, m_model.get());
    QVERIFY(back);
    // The stored zero is saved, not the 1 it draws as.
    QCOMPARE(back->getWidth(), 0u);
}

void TestXYEffects::burstRoundTrip()
{
    XYBurstEffect e(m_model.get(), m_boxSet, nullptr);
    e.setCycleTime(2.5);
    e.setWidth(250);
    e.setCenterX(1.25);
    e.setCenterY(-3);
    e.setCycleDir(true);
    e.setRainbowDir(true);
    std::unique_ptr<XYBurstEffect> back = roundTrip(e, m_model.get());
    QVERIFY(back);
    QCOMPARE(back->getCycleTime(), 2500u);
    QCOMPARE(back->getWidth(), 250u);
    QCOMPARE(back->getCenterX(), 1.25);
    QCOMPARE(back->getCenterY(), -3.0);
    QVERIFY(back->getCycleDir());
    QVERIFY(back->getRainbowDir());

    // Each unreadable or out-of-range value resets to its default: 10 s cycle, width 100, centre 0
    // and both flags off. "y" is not read as true.
    QVERIFY(ShowElement::load(*back, QStringLiteral("<cycletime>x</cycletime><width>-1</width>"
                                                    "<centerx>nan</centerx><centery>inf</centery>"
                                                    "<cycledir>y</cycledir><rainbowdir>0</rainbowdir>")));
    QCOMPARE(back->getCycleTime(), 10000u);
    QCOMPARE(back->getWidth(), 100u);
    QCOMPARE(back->getCenterX(), 0.0);
    QCOMPARE(back->getCenterY(), 0.0);
    QVERIFY(!back->getCycleDir());
    QVERIFY(!back->getRainbowDir());
}

void TestXYEffects::spiralEntries_data()
{
    QTest::addColumn<double>("twist");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<uint>("number");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("entry");
    // An entry is the light's angle times the arm count, mirrored when clockwise, plus distance /
    // twist x 40. (12, 12) is at 45 degrees, so 2 arms give 90, or 360 - 90 = 270 clockwise. (120,
    // 0) at twist 10 adds 120 / 10 x 40 = 480.
    QTest::newRow("45 degrees, 2 arms") << 0.0 << false << 2u << 1 << 90;
    QTest::newRow("45 degrees, clockwise") << 0.0 << true << 2u << 1 << 270;
    QTest::newRow("x axis, twist 10") << 10.0 << false << 2u << 2 << 480;
    QTest::newRow("x axis, twist 10, clockwise") << 10.0 << true << 2u << 2 << 480;
    // Twist is truncated toward zero, so 0.5 and -0.9 add no radial part and 10.9 acts as 10.
    QTest::newRow("twist 0.5 is none") << 0.5 << false << 2u << 2 << 0;
    QTest::newRow("twist -0.9 is none") << -0.9 << false << 2u << 2 << 0;
    QTest::newRow("twist 10.9 is 10") << 10.9 << false << 2u << 2 << 480;
    // 90 degrees x 3 arms, plus 24 / -5 x 40 = -192: 78
    QTest::newRow("y axis, twist -5, 3 arms") << -5.0 << false << 3u << 3 << 78;
    // The light at the minimum corner has angle and distance 0.
    QTest::newRow("centre light") << 10.0 << true << 2u << 0 << 0;
}

void TestXYEffects::spiralEntries()
{
    QFETCH(double, twist);
    QFETCH(bool, clockwise);
    QFETCH(uint, number);
    QFETCH(int, index);
    QFETCH(int, entry);
    XYSpiralEffect e(m_model.get(), m_spiralSet, nullptr);
    e.setTwist(twist);
    e.setClockwise(clockwise);
    e.setNumber(number);
    QCOMPARE(int(e.hueOffset(index)), entry);
    // Shown at rotation 0 as the entry in whole turns.
    e.setStartDateTime(at(0));
    drawFrame(e, 0);
    // At rotation 0 the drawn hue is the entry reduced to one turn, so 480 shows as 120.
    QCOMPARE(hueOf(light(m_model.get(), m_spiralLights.at(index))), entry % 360);
}

void TestXYEffects::spiralTurnsWithTheCycle()
{
    XYSpiralEffect e(m_model.get(), m_spiralSet, nullptr);
    e.setClockwise(false);
    e.setStartDateTime(at(0));
    QList<int> start;
    drawFrame(e, 0);
    for (quint64 uid : m_spiralLights)
        start << hueOf(light(m_model.get(), uid));
    // 2 arms, 10 s: 0.072 degrees per ms; 2.5 s turns 180.
    drawFrame(e, 2500);
    for (int i = 0; i < m_spiralLights.size(); ++i)
        QCOMPARE(hueOf(light(m_model.get(), m_spiralLights.at(i))), (start.at(i) + 180) % 360);
    // A whole cycle: rotation 720, every light as at 0 ms.
    drawFrame(e, 10000);
    for (int i = 0; i < m_spiralLights.size(); ++i)
        QCOMPARE(hueOf(light(m_model.get(), m_spiralLights.at(i))), start.at(i));
}

void TestXYEffects::spiralTwistRoundTripKeepsTheValue_data()
{
    QTest::addColumn<double>("twist");
    QTest::newRow("-5") << -5.0;
    QTest::newRow("2.5") << 2.5;
    QTest::newRow("0") << 0.0;
    QTest::newRow("10") << 10.0;
}

void TestXYEffects::spiralTwistRoundTripKeepsTheValue()
{
    QFETCH(double, twist);
    XYSpiralEffect e(m_model.get(), m_spiralSet, nullptr);
    e.setTwist(twist);
    e.setNumber(5);
    e.setClockwise(false);
    e.setCycleTime(3.5);
    e.setCenterX(2);
    e.setCenterY(0.5);
    std::unique_ptr<XYSpiralEffect> back = roundTrip(e, m_model.get());
    QVERIFY(back);
    // The twist is stored and saved exactly, fractional or negative, even though drawing truncates
    // it.
    QCOMPARE(back->getTwist(), twist);
    QCOMPARE(back->getNumber(), 5u);
    QVERIFY(!back->getClockwise());
    QCOMPARE(back->getCycleTime(), 3500u);
    QCOMPARE(back->getCenterX(), 2.0);
    QCOMPARE(back->getCenterY(), 0.5);

    QVERIFY(ShowElement::load(*back, QStringLiteral("<twist>abc</twist><number>x</number>"
                                                    "<clockwise>?</clockwise>")));
    // A bad twist, number and clockwise reset to 10, 2 and true.
    QCOMPARE(back->getTwist(), 10.0);
    QCOMPARE(back->getNumber(), 2u);
    QVERIFY(back->getClockwise());
    QVERIFY(ShowElement::load(*back, QStringLiteral("<twist>inf</twist><clockwise>0</clockwise>")));
    // An infinite twist is refused too, while "0" reads as false.
    QCOMPARE(back->getTwist(), 10.0);
    QVERIFY(!back->getClockwise());
}

void TestXYEffects::spiralHugeValuesStayBounded()
{
    // Arms, twist and centre far beyond the form's ranges: entries stay in
    // the table's range and congruent to the hue, without undefined casts.
    XYSpiralEffect e(m_model.get(), m_spiralSet, nullptr);
    e.setNumber(4294967295u);
    e.setTwist(1e300);
    e.setCenterX(1e200);
    e.setCenterY(-1e200);
    e.setStartDateTime(at(0));
    // This frame only has to finish. The hue range is checked after the second frame, which uses
    // moderate values.
    drawFrame(e, 123456);
    e.setTwist(1);
    e.setNumber(100000);
    e.setCenterX(0);
    e.setCenterY(0);
    drawFrame(e, 999999);
    for (quint64 uid : m_spiralLights) {
        const VtColor c = light(m_model.get(), uid)->getVtColor();
        QCOMPARE(c.spec, VtColor::Hsv);
        QVERIFY(c.ct.hsv.hue >= 0 && c.ct.hsv.hue < 36000);
    }
    // 120 units at twist 1: r = 4800, within 16 bits, stored as it is.
    QCOMPARE(int(e.hueOffset(2)), 4800);
}

void TestXYEffects::outputSizeText()
{
    XYBurstEffect burst(m_model.get(), m_wideSet, nullptr);
    XYSpiralEffect spiral(m_model.get(), m_wideSet, nullptr);
    // Before init, neither effect has measured its group.
    QCOMPARE(burst.getOutputSize(), QStringLiteral("0 x 0"));
    QCOMPARE(spiral.getOutputSize(), QStringLiteral("0 x 0"));
    QSignalSpy burstSpy(&burst, &XYBurstEffect::updateOutputSizeLabel);
    QSignalSpy spiralSpy(&spiral, &XYSpiralEffect::updateOutputSizeLabel);
    burst.init();
    spiral.init();
    // 100 by 40 units
    QCOMPARE(burst.getOutputSize(), QStringLiteral("9 x 4"));
    QCOMPARE(spiral.getOutputSize(), QStringLiteral("9 x 4"));
    // init emits the label signal once, carrying the new text.
    QCOMPARE(burstSpy.count(), 1);
    QCOMPARE(burstSpy.at(0).at(0).toString(), QStringLiteral("9 x 4"));
    QCOMPARE(spiralSpy.count(), 1);

    // A group the map lacks keeps the last text.
    burst.setGid(0x7777777777ULL);
    spiral.setGid(0x7777777777ULL);
    burst.init();
    spiral.init();
    QCOMPARE(burst.getOutputSize(), QStringLiteral("9 x 4"));
    QCOMPARE(spiral.getOutputSize(), QStringLiteral("9 x 4"));
}

void TestXYEffects::shortCycleDrawsNothing_data()
{
    QTest::addColumn<QString>("cycle");
    QTest::newRow("0") << "0";
    QTest::newRow("0.0005") << "0.0005";
    QTest::newRow("-1") << "-1";
    QTest::newRow("-0") << "-0";
}

void TestXYEffects::shortCycleDrawsNothing()
{
    QFETCH(QString, cycle);
    // Each cycle text is parsed from an element, and all four are stored as 0 ms.
    const QString xml = QStringLiteral("<effect><gid>%1</gid><cycletime>%2</cycletime></effect>")
                            .arg(m_boxSet)
                            .arg(cycle);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    QDomElement element = document.documentElement();
    XYBurstEffect burst(m_model.get(), 0, &element);
    XYSpiralEffect spiral(m_model.get(), 0, &element);
    QCOMPARE(burst.getCycleTime(), 0u);
    burst.setStartDateTime(at(0));
    spiral.setStartDateTime(at(0));
    for (qint64 ms : {0, 1, 2500}) {
        drawFrame(burst, ms);
        // The spiral is drawn by calling updateLights directly after the burst's frame. Neither
        // effect may write any box light.
        spiral.setActive(true);
        spiral.updateLights(at(ms), 1);
        for (quint64 uid : m_box)
            QVERIFY(untouched(light(m_model.get(), uid)));
    }
    // The setters' non-finite values are ignored.
    burst.setCycleTime(qInf());
    spiral.setCycleTime(qQNaN());
    QCOMPARE(burst.getCycleTime(), 0u);
    QCOMPARE(spiral.getCycleTime(), 0u);
}

void TestXYEffects::cycleTimeElementAnnounces()
{
    XYSpiralEffect spiral(m_model.get(), m_spiralSet, nullptr);
    QSignalSpy spy(&spiral, &Effect::cycleTimeChanged);
    QVERIFY(ShowElement::load(spiral, QStringLiteral("<cycletime>2.5</cycletime>")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 2500u);
    XYBurstEffect burst(m_model.get(), m_boxSet, nullptr);
    QSignalSpy burstSpy(&burst, &Effect::cycleTimeChanged);
    // 1e12 s is clamped to the 32-bit maximum and is still announced once.
    burst.setCycleTime(1e12);
    QCOMPARE(burstSpy.count(), 1);
    QCOMPARE(burst.getCycleTime(), 4294967295u);
}

void TestXYEffects::missingGroupDrawsNothing()
{
    XYBurstEffect burst(m_model.get(), 0x7777777777ULL, nullptr);
    XYSpiralEffect spiral(m_model.get(), 0x7777777777ULL, nullptr);
    burst.init();
    spiral.init();
    drawFrame(burst, 100);
    spiral.setActive(true);
    spiral.updateLights(at(100), 1);
    for (quint64 uid : m_box)
        QVERIFY(untouched(light(m_model.get(), uid)));
    // Never initialised, no map.
    XYSpiralEffect orphan(nullptr, m_spiralSet, nullptr);
    orphan.setActive(true);
    // The test passes if updateLights returns with a null model and no init.
    orphan.updateLights(at(0), 1);
}

void TestXYEffects::textWithoutGuiApplicationShowsBackground()
{
    // No QGuiApplication here: nothing can be rendered, nothing crashes.
    std::unique_ptr<Effect> made(EffectFactory::effectMaker("Text", m_model.get(), nullptr));
    auto* text = qobject_cast<XYTextEffect*>(made.get());
    QVERIFY(text);
    text->setGid(m_boxSet);
    text->setBgColor(QColor(Qt::green));
    // Without a GUI application no text image is made.
    QVERIFY(text->getTextImage().isNull());
    text->setStartDateTime(at(0));
    drawFrame(*text, 2500);
    for (quint64 uid : m_box)
        QCOMPARE(light(m_model.get(), uid)->getVtColor().green8(), 255);
}

QTEST_GUILESS_MAIN(TestXYEffects)
#include "tst_xyeffects.moc"
