/*
 * Tests the two fixed-colour effects, FixedColorEffect and FixedWhiteEffect. They cover defaults,
 * how transparency scales alpha, which lights of a chasing or synchronized group receive the
 * colour, and running with no group or no map. They also cover priority between two effects on one
 * light, the white effect's level arithmetic, and show text written and read back through
 * ShowElement and EffectFactory. initTestCase builds one shared map of six lights with three
 * groups. Each test calls init() on its effect and then draws with the EffectTestMap helpers.
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "fixedcoloreffect.h"
#include "fixedwhiteeffect.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "vtcolorpickerutils.h"

#include <QDomDocument>
#include <QMetaProperty>
#include <QTextStream>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;

namespace {

// Opens the leaf kinds' transparency step to the test.
class TransparencyProbe : public FixedColorEffect
{
public:
    // Built with no map, group 0 and no element. That is enough for the transparency step, which
    // the tests call directly.
    TransparencyProbe()
        : FixedColorEffect(nullptr, 0, nullptr)
    {
    }
    using FixedColorEffect::applyTransparency;
};

} // namespace

class TestFixedColor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectsHaveTheDefaults();
    void transparencyScalesBothAlphas_data();
    void transparencyScalesBothAlphas();
    void transparencyReachesTheLights();
    void everyLightOfChaseAndSetGetsTheColour_data();
    void everyLightOfChaseAndSetGetsTheColour();
    void noGroupDrawsNothing();
    void colourChangeShowsNextFrame();
    void invalidColourWritesEmptyAndReadsGreen();
    void unreadableColourKeepsThePrevious();
    void drawsAtItsPriority();

    void whiteLevels_data();
    void whiteLevels();
    void whiteElementsInOrderWithFallbacks();
    void whiteRoundTrip();

private:
    std::unique_ptr<MapModel> m_model;
    // Light ids in creation order; the tests pick members by index, so the chase holds 0 to 3, the
    // set holds 2 to 5, and lights 2 and 3 are in both.
    QList<quint64> m_lights;
    quint64 m_chase = 0;
    quint64 m_set = 0;
    quint64 m_empty = 0;
};

void TestFixedColor::initTestCase()
{
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 6);
    // A chase of one node per light, a set of all lights as one node.
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights.mid(0, 4));
    m_set = addGroup(m_model.get(), SynchronizedGroup, m_lights.mid(2, 4));
    // The group exists but has no lights, so drawing it must leave every light black.
    m_empty = addGroup(m_model.get(), SynchronizedGroup, {});
}

void TestFixedColor::newEffectsHaveTheDefaults()
{
    // Group id 4294967295 shows that the defaults do not depend on a real group.
    FixedColorEffect fixed(m_model.get(), 4294967295u, nullptr);
    const VtColor colour = fixed.getColor();
    QCOMPARE(colour.spec, VtColor::Rgb);
    QCOMPARE(colour.red8(), 0);
    QCOMPARE(colour.green8(), 255);
    QCOMPARE(colour.blue8(), 0);
    QCOMPARE(colour.alpha, 0xFFFFFFFFu);
    QCOMPARE(int(colour.channelConfiguration), 1);
    QCOMPARE(int(colour.tintlockProfile), 0);
    QVERIFY(!colour.tintlockEnabled);
    QCOMPARE(fixed.getCycleTime(), 1000u);
    QCOMPARE(fixed.getName(), QStringLiteral("Unnamed Effect"));

    // m_color must be registered in the meta-object as a property of type VtColor.
    const int index = fixed.metaObject()->indexOfProperty("m_color");
    QVERIFY(index >= 0);
    QCOMPARE(QString(fixed.metaObject()->property(index).typeName()), QStringLiteral("VtColor"));

    // These white defaults are also the values that unreadable elements fall back to in
    // whiteElementsInOrderWithFallbacks.
    FixedWhiteEffect white(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(white.getTemperature(), 255u);
    QCOMPARE(white.getIntensity(), 50u);
    QCOMPARE(white.getWarm(), 127u);
    QCOMPARE(white.getCool(), 127u);
    QCOMPARE(white.getInputType(), 0u);
    QCOMPARE(white.getCycleTime(), 1000u);
}

void TestFixedColor::transparencyScalesBothAlphas_data()
{
    QTest::addColumn<double>("transparency");
    QTest::addColumn<double>("alpha");
    // The expected alpha is the input alpha times (1 - transparency), with transparency held to
    // [0, 1]. So 0.25 on a half-alpha colour gives 0.5 × 0.75 = 0.375, and 3.0 acts as 1.
    QTest::newRow("0") << 0.0 << 1.0;
    QTest::newRow("0.5") << 0.5 << 0.5;
    QTest::newRow("1") << 1.0 << 0.0;
    QTest::newRow("0.25 of half alpha") << 0.25 << 0.375;
    // Outside input (a show file) is held to a usable alpha.
    QTest::newRow("beyond 1") << 3.0 << 0.0;
    QTest::newRow("below 0") << -1.0 << 1.0;
}

void TestFixedColor::transparencyScalesBothAlphas()
{
    QFETCH(double, transparency);
    QFETCH(double, alpha);
    TransparencyProbe probe;
    probe.setTransparency(transparency);
    // Only the row tagged 0.25 starts from half alpha; every other row starts opaque.
    const bool half = QByteArray(QTest::currentDataTag()).startsWith("0.25");
    VtColor colour = VtColor::fromRgbF(1.0, 0.5, 0.0, half ? 0.5 : 1.0);
    // The screen colour is made before the call so the test can check that applyTransparency
    // updates both representations.
    QColor screen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour);
    probe.applyTransparency(colour, screen);
    QCOMPARE(colour.spec, VtColor::Rgb);
    // alpha is a 32-bit value, so dividing it by 4294967295 gives the fraction that the row
    // expects.
    QVERIFY2(qAbs(colour.alpha / 4294967295.0 - alpha) < 1e-6, qPrintable(QString::number(colour.alpha)));
    QVERIFY(screen.isValid());
    QVERIFY2(qAbs(screen.alphaF() - alpha) < 1e-4, qPrintable(QString::number(screen.alphaF())));
}

void TestFixedColor::transparencyReachesTheLights()
{
    FixedColorEffect e(m_model.get(), m_set, nullptr);
    e.setColor(VtColor::fromRgb8(255, 0, 0));
    e.setTransparency(0.5);
    e.init();
    drawFrame(e);
    // Light 2 belongs to the set group.
    const VtColor drawn = light(m_model.get(), m_lights.at(2))->getVtColor();
    // Half of red over the frame's opaque black.
    QVERIFY2(qAbs(drawn.red8() - 128) <= 1, qPrintable(QString::number(drawn.red8())));
    QCOMPARE(drawn.green8(), 0);

    e.setTransparency(1.0);
    drawFrame(e);
    QVERIFY(light(m_model.get(), m_lights.at(2))->getVtColor().isBlack());
}

void TestFixedColor::everyLightOfChaseAndSetGetsTheColour_data()
{
    QTest::addColumn<bool>("chase");
    QTest::addColumn<bool>("white");
    QTest::newRow("chase, colour") << true << false;
    QTest::newRow("set, colour") << false << false;
    QTest::newRow("chase, white") << true << true;
    QTest::newRow("set, white") << false << true;
}

void TestFixedColor::everyLightOfChaseAndSetGetsTheColour()
{
    QFETCH(bool, chase);
    QFETCH(bool, white);
    const quint64 gid = chase ? m_chase : m_set;
    std::unique_ptr<Effect> e;
    // Input type 1 uses warm for red and blue and cool for green, as in the levels row of
    // whiteLevels. So warm 10 and cool 20 give the same 10, 20, 10 as the colour branch.
    if (white) {
        auto* w = new FixedWhiteEffect(m_model.get(), gid, nullptr);
        w->setInputType(1);
        w->setWarm(10);
        w->setCool(20);
        e.reset(w);
    } else {
        auto* f = new FixedColorEffect(m_model.get(), gid, nullptr);
        f->setColor(VtColor::fromRgb8(10, 20, 10));
        e.reset(f);
    }
    e->init();
    drawFrame(*e);
    const QList<quint64> members = chase ? m_lights.mid(0, 4) : m_lights.mid(2, 4);
    // Every light is checked: members must carry the colour and a screen colour, and any other
    // light must stay black.
    for (quint64 uid : m_lights) {
        const Light* l = light(m_model.get(), uid);
        if (members.contains(uid)) {
            QCOMPARE(l->getVtColor().red8(), 10);
            QCOMPARE(l->getVtColor().green8(), 20);
            QCOMPARE(l->getVtColor().blue8(), 10);
            QVERIFY(l->hasScreenColor());
            QCOMPARE(l->getScreenColor().green(), 20);
        } else {
            QVERIFY(l->getVtColor().isBlack());
        }
    }
}

void TestFixedColor::noGroupDrawsNothing()
{
    // These are the empty set and two ids that initTestCase never created, and none of them may
    // light anything.
    for (quint64 gid : {m_empty, quint64(4294967295u), quint64(0x7777777777ULL)}) {
        FixedColorEffect fixed(m_model.get(), gid, nullptr);
        FixedWhiteEffect white(m_model.get(), gid, nullptr);
        fixed.init();
        white.init();
        drawFrame(fixed);
        white.setActive(true);
        white.updateLights(at(0), 1);
        for (quint64 uid : m_lights)
            QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());
    }
    // Never initialised, and no map at all.
    FixedColorEffect orphan(nullptr, m_set, nullptr);
    // Drawing before init and with a null map must complete; nothing else is checked.
    orphan.setActive(true);
    orphan.updateLights(at(0), 1);
    orphan.init();
    orphan.updateLights(at(40), 2);
}

void TestFixedColor::colourChangeShowsNextFrame()
{
    FixedColorEffect e(m_model.get(), m_set, nullptr);
    e.init();
    // Frames at 0 and 40 ms: a setColor between them takes effect on the next draw without a
    // second init.
    drawFrame(e, 0);
    QCOMPARE(light(m_model.get(), m_lights.at(3))->getVtColor().green8(), 255);
    e.setColor(VtColor::fromRgb8(0, 0, 200));
    drawFrame(e, 40);
    QCOMPARE(light(m_model.get(), m_lights.at(3))->getVtColor().blue8(), 200);
    QCOMPARE(light(m_model.get(), m_lights.at(3))->getVtColor().green8(), 0);
}

void TestFixedColor::invalidColourWritesEmptyAndReadsGreen()
{
    FixedColorEffect e(m_model.get(), 1, nullptr);
    VtColor invalid;
    invalid.setNamedColor(QStringLiteral("not a colour"));
    QCOMPARE(invalid.spec, VtColor::Invalid);
    e.setColor(invalid);
    // An invalid colour is written as an empty color element. Reading that element back gives the
    // default opaque green, not an invalid colour.
    const QString text = ShowElement::text(e);
    QVERIFY2(text.contains("<color></color>") || text.contains("<color/>"), qPrintable(text));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QDomElement element = document.documentElement();
    // The factory builds the effect from the type name and the serialized element.
    std::unique_ptr<Effect> back(EffectFactory::effectMaker("Fixed Color", m_model.get(), &element));
    auto* fixed = qobject_cast<FixedColorEffect*>(back.get());
    QVERIFY(fixed);
    QCOMPARE(fixed->getColor().spec, VtColor::Rgb);
    QCOMPARE(fixed->getColor().green8(), 255);
    QCOMPARE(fixed->getColor().red8(), 0);
}

void TestFixedColor::unreadableColourKeepsThePrevious()
{
    FixedColorEffect e(m_model.get(), 1, nullptr);
    const QString blue = VtColor::fromRgb8(0, 0, 255).aName();
    // The three color elements are a valid blue, unreadable text and an empty element. The
    // expected blue shows that later elements that fail to parse keep the previous value.
    QVERIFY(ShowElement::load(e, QStringLiteral("<color>%1</color><color>zzz</color><color/>").arg(blue)));
    QCOMPARE(e.getColor().blue8(), 255);
    QCOMPARE(e.getColor().green8(), 0);
    // A #rrggbb name is also read and replaces the colour.
    QVERIFY(ShowElement::load(e, QStringLiteral("<color>#ff0000</color>")));
    QCOMPARE(e.getColor().red8(), 255);
}

void TestFixedColor::drawsAtItsPriority()
{
    // A lower priority drawn after a higher one is ignored by the light.
    FixedColorEffect high(m_model.get(), m_set, nullptr);
    FixedColorEffect low(m_model.get(), m_set, nullptr);
    high.setPriority(6);
    high.setColor(VtColor::fromRgb8(0, 0, 255));
    low.setPriority(2);
    low.setColor(VtColor::fromRgb8(255, 0, 0));
    high.init();
    low.init();
    // Both effects draw into one frame. The higher one is updated first, so the light must refuse
    // the later red.
    startFrame(m_model.get());
    high.setActive(true);
    low.setActive(true);
    high.updateLights(at(0), 1);
    low.updateLights(at(0), 1);
    QCOMPARE(light(m_model.get(), m_lights.at(2))->getVtColor().blue8(), 255);
    QCOMPARE(light(m_model.get(), m_lights.at(2))->getVtColor().red8(), 0);
}

void TestFixedColor::whiteLevels_data()
{
    QTest::addColumn<uint>("temperature");
    QTest::addColumn<uint>("intensity");
    QTest::addColumn<uint>("inputType");
    QTest::addColumn<uint>("warm");
    QTest::addColumn<uint>("cool");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    // With input type 0, the rows fit red and blue = min(t, 255) and green = min(510 - t, 255) for
    // t up to 510, each scaled by intensity/100 and truncated. For example, 400 at 80 gives 255 ×
    // 0.8 = 204 and 110 × 0.8 = 88, and 300 at 29 gives 73 and 60. Temperature 600 expects full
    // white.
    QTest::newRow("0, 100") << 0u << 100u << 0u << 127u << 127u << 0 << 255 << 0;
    QTest::newRow("255, 50 (defaults)") << 255u << 50u << 0u << 127u << 127u << 127 << 127 << 127;
    QTest::newRow("510, 100") << 510u << 100u << 0u << 127u << 127u << 255 << 0 << 255;
    QTest::newRow("400, 80") << 400u << 80u << 0u << 127u << 127u << 204 << 88 << 204;
    QTest::newRow("300, 29") << 300u << 29u << 0u << 127u << 127u << 73 << 60 << 73;
    QTest::newRow("600, 100") << 600u << 100u << 0u << 127u << 127u << 255 << 255 << 255;
    QTest::newRow("intensity 0") << 255u << 0u << 0u << 127u << 127u << 0 << 0 << 0;
    // With any other input type (1 or 7 here), warm goes to red and blue and cool to green,
    // whatever the temperature and intensity.
    QTest::newRow("levels") << 17u << 3u << 1u << 200u << 50u << 200 << 50 << 200;
    QTest::newRow("levels, other input type") << 510u << 100u << 7u << 200u << 50u << 200 << 50 << 200;
    // Levels above 255 keep only their low 8 bits here: warm 256 gives 0, and 255 at intensity 200
    // is 510, giving 254.
    QTest::newRow("warm 256") << 255u << 50u << 1u << 256u << 50u << 0 << 50 << 0;
    QTest::newRow("intensity 200 wraps") << 255u << 200u << 0u << 0u << 0u << 254 << 254 << 254;
    // -1 in the colour columns marks a row where only the full alpha is checked.
    QTest::newRow("huge intensity") << 255u << 4294967295u << 0u << 0u << 0u << -1 << -1 << -1;
}

void TestFixedColor::whiteLevels()
{
    QFETCH(uint, temperature);
    QFETCH(uint, intensity);
    QFETCH(uint, inputType);
    QFETCH(uint, warm);
    QFETCH(uint, cool);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    FixedWhiteEffect e(m_model.get(), m_set, nullptr);
    e.setTemperature(temperature);
    e.setIntensity(intensity);
    e.setInputType(inputType);
    e.setWarm(warm);
    e.setCool(cool);
    e.init();
    drawFrame(e);
    const VtColor drawn = light(m_model.get(), m_lights.at(4))->getVtColor();
    // Every white draw is fully opaque, whatever the levels.
    QCOMPARE(drawn.alpha, 0xFFFFFFFFu);
    if (red < 0)
        return; // only: a level far beyond the range gives some colour, no fault
    QCOMPARE(drawn.red8(), red);
    QCOMPARE(drawn.green8(), green);
    QCOMPARE(drawn.blue8(), blue);
}

void TestFixedColor::whiteElementsInOrderWithFallbacks()
{
    FixedWhiteEffect e(m_model.get(), 1, nullptr);
    e.setTemperature(1);
    e.setIntensity(2);
    e.setInputType(3);
    e.setWarm(4);
    e.setCool(5);
    const QString text = ShowElement::text(e);
    // The five white elements must follow the endcyclecount line directly, one per line and in
    // this order.
    const int at = text.indexOf("<endcyclecount>");
    QVERIFY(at > 0);
    QCOMPARE(text.mid(at).section('\n', 1, 5),
             QStringLiteral("<temperature>1</temperature>\n<intensity>2</intensity>\n"
                            "<inputType>3</inputType>\n<warm>4</warm>\n<cool>5</cool>"));

    // Each unreadable value falls back to its constructor default: non-numbers, empty text, a
    // fraction, and -1 for intensity.
    QVERIFY(ShowElement::load(e, QStringLiteral("<temperature>x</temperature><intensity>-1</intensity>"
                                                "<inputType>?</inputType><warm></warm><cool>1.5</cool>")));
    QCOMPARE(e.getTemperature(), 255u);
    QCOMPARE(e.getIntensity(), 50u);
    QCOMPARE(e.getInputType(), 0u);
    QCOMPARE(e.getWarm(), 127u);
    QCOMPARE(e.getCool(), 127u);

    // Temperature and cool read as signed numbers.
    QVERIFY(ShowElement::load(e, QStringLiteral("<temperature>-1</temperature><cool>-2</cool><Cool>9</Cool>")));
    // -1 and -2 are stored as their unsigned 32-bit wrap. The capitalised Cool element is not
    // read, so cool keeps the value from -2.
    QCOMPARE(e.getTemperature(), 4294967295u);
    QCOMPARE(e.getCool(), 4294967294u);
}

void TestFixedColor::whiteRoundTrip()
{
    FixedWhiteEffect e(m_model.get(), 1, nullptr);
    e.setTemperature(444);
    e.setIntensity(66);
    e.setInputType(1);
    e.setWarm(33);
    e.setCool(22);
    QDomDocument document;
    QVERIFY(document.setContent(ShowElement::text(e)));
    QDomElement element = document.documentElement();
    // getEffectFromDom is given no type name, so it works out the white kind from the element
    // itself; the group id round-trips as well.
    std::unique_ptr<Effect> back(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* white = qobject_cast<FixedWhiteEffect*>(back.get());
    QVERIFY(white);
    QCOMPARE(white->getTemperature(), 444u);
    QCOMPARE(white->getIntensity(), 66u);
    QCOMPARE(white->getInputType(), 1u);
    QCOMPARE(white->getWarm(), 33u);
    QCOMPARE(white->getCool(), 22u);
    QCOMPARE(white->getGid(), quint64(1));
}

QTEST_GUILESS_MAIN(TestFixedColor)
#include "tst_fixedcolor.moc"
