/*
 * Tests the colour and white cross-fade effects against a three-light synchronized group and an
 * empty group. It covers defaults and named properties, the blend fraction over each cycle and its
 * jump back, transparent ends over a blue underlay, how each kind makes its screen colour,
 * cycle-length announcements, sub-millisecond periods, missing groups or model, element order and
 * round trip, and unreadable or extreme texts. Most slots share the model from initTestCase and
 * draw through frame(), which resets every light, can lay opaque blue beneath and draws the effect
 * at priority 5. Effects are init()ed first so they hold the group's lights.
 */
#include "crossfadeeffect.h"
#include "effectfactory.h"
#include "effecttestmap.h"
#include "fixedcoloreffect.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "vtcolorpickerutils.h"
#include "whitecrossfadeeffect.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

using namespace EffectTestMap;

class TestCrossFade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectsHaveTheDefaults();
    void fadeRunsOverTheCycleAndJumpsBack_data();
    void fadeRunsOverTheCycleAndJumpsBack();
    void transparentEndsFadeOverLowerPriorities_data();
    void transparentEndsFadeOverLowerPriorities();
    void eachKindMakesItsScreenColourItsOwnWay();
    void timeAnnouncesTheCycleLength();
    void whiteFadeBetweenTwoWhites_data();
    void whiteFadeBetweenTwoWhites();
    void whiteDefaultsShowGreyThroughout();
    void periodsBelowOneMillisecondDrawNothing_data();
    void periodsBelowOneMillisecondDrawNothing();
    void noGroupDrawsNothing();
    void elementsRoundTripInOrder();
    void unreadableTextsGiveTheDefaults();
    void hostileValuesNeverFail_data();
    void hostileValuesNeverFail();

private:
    VtColor lightColour(int index = 0) const;
    // A frame at ms: optionally opaque blue underneath at priority 0, the
    // effect at priority 5.
    void frame(Effect& effect, qint64 ms, bool blueUnderneath = false);

    // Shared by every slot: three lights, a synchronized group over them and a group with no
    // children.
    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    quint64 m_set = 0;
    quint64 m_empty = 0;
};

void TestCrossFade::initTestCase()
{
    MapModelFixture::setUp();
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 3);
    m_set = addGroup(m_model.get(), SynchronizedGroup, m_lights);
    // An empty child list gives a group whose effects have no lights to draw.
    m_empty = addGroup(m_model.get(), SynchronizedGroup, {});
}

VtColor TestCrossFade::lightColour(int index) const
{
    return light(m_model.get(), m_lights.at(index))->getVtColor();
}

void TestCrossFade::frame(Effect& effect, qint64 ms, bool blueUnderneath)
{
    // The reset clears whatever the previous slot drew, since the model is shared.
    startFrame(m_model.get());
    if (blueUnderneath) {
        // The blue effect lives only for this frame and draws once, before the effect under test.
        FixedColorEffect blue(m_model.get(), m_set, nullptr);
        blue.setColor(VtColor::fromRgb8(0, 0, 255));
        blue.init();
        blue.setActive(true);
        blue.updateLights(at(ms), 1);
    }
    // Priority 5 on every call keeps the effect over the blue; the activation mirrors drawFrame's.
    effect.setPriority(5);
    effect.setActive(true);
    effect.updateLights(at(ms), 1);
}

void TestCrossFade::newEffectsHaveTheDefaults()
{
    // Only defaults are read, so the gid is never looked up.
    CrossFadeEffect fade(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(fade.getType(), QStringLiteral("Cross Fade"));
    QCOMPARE(int(fade.effectType()), 2);
    QCOMPARE(fade.getStartColor().green8(), 255);
    QCOMPARE(fade.getStartColor().red8(), 0);
    QCOMPARE(fade.getEndColor().red8(), 255);
    QCOMPARE(fade.getEndColor().alpha, 0xFFFFFFFFu);
    QVERIFY(!fade.getStartColor().tintlockEnabled);
    QVERIFY(!fade.getStartTrans());
    QVERIFY(!fade.getEndTrans());
    QCOMPARE(fade.getTime(), 5.0);
    QCOMPARE(fade.getCycleTime(), 5000u);
    // Each name must resolve in the meta object; a negative index fails with the name as the
    // message.
    for (const char* name : {"m_startcolor", "m_endcolor", "m_starttrans", "m_endtrans", "m_time"})
        QVERIFY2(fade.metaObject()->indexOfProperty(name) >= 0, name);

    WhiteCrossFadeEffect white(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(white.getType(), QStringLiteral("White Cross Fade"));
    QCOMPARE(int(white.effectType()), 13);
    QCOMPARE(white.getTemperatureStart(), 255u);
    QCOMPARE(white.getIntensityEnd(), 50u);
    QCOMPARE(white.getWarmStart(), 127u);
    QCOMPARE(white.getCoolEnd(), 127u);
    QCOMPARE(white.getInputTypeStart(), 0u);
    QCOMPARE(white.getTime(), 5.0);
    QVERIFY(white.metaObject()->indexOfProperty("m_coolEnd") >= 0);
    QVERIFY(white.metaObject()->indexOfProperty("m_starttrans") >= 0);
}

void TestCrossFade::fadeRunsOverTheCycleAndJumpsBack_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("fraction");
    // With a 2.5 s cycle the fraction is elapsed time modulo 2500 over 2500: 625 gives 0.25, 2500
    // wraps to 0, and 3750 gives 1250 / 2500 = 0.5.
    QTest::newRow("start") << qint64(0) << 0.0;
    QTest::newRow("quarter") << qint64(625) << 0.25;
    QTest::newRow("half") << qint64(1250) << 0.5;
    QTest::newRow("just before the end") << qint64(2499) << 2499.0 / 2500.0;
    QTest::newRow("cycle length: start again") << qint64(2500) << 0.0;
    QTest::newRow("second cycle, half") << qint64(3750) << 0.5;
}

void TestCrossFade::fadeRunsOverTheCycleAndJumpsBack()
{
    QFETCH(qint64, ms);
    QFETCH(double, fraction);
    CrossFadeEffect e(m_model.get(), m_set, nullptr);
    // 2.5 s becomes 2500 ms, checked before any drawing.
    e.setTime(2.5);
    QCOMPARE(e.getCycleTime(), 2500u);
    e.init();
    e.setStartDateTime(at(0));
    frame(e, ms);
    // The expected colour blends the default green start with the red end, so blue stays 0
    // throughout.
    const VtColor expected = VtColor::blend(e.getStartColor(), e.getEndColor(), fraction);
    for (int i = 0; i < m_lights.size(); ++i) {
        QCOMPARE(lightColour(i).red8(), expected.red8());
        QCOMPARE(lightColour(i).green8(), expected.green8());
        QCOMPARE(lightColour(i).blue8(), 0);
    }
}

void TestCrossFade::transparentEndsFadeOverLowerPriorities_data()
{
    QTest::addColumn<bool>("startTrans");
    QTest::addColumn<bool>("endTrans");
    QTest::addColumn<double>("transparency");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("blue");
    QTest::newRow("transparent start, at 0") << true << false << 0.0 << qint64(0) << 0 << 255;
    // The blend weighs each colour by its alpha: half-way the alpha is 0.5
    // and the red component half of it; the blue beneath shows through by
    // 1 - alpha.
    QTest::newRow("transparent start, half") << true << false << 0.0 << qint64(2000) << 64 << 127;
    // At three quarters the alpha is 0.75 and red is 0.75 x 0.75 x 255 = 143, while the blue shows
    // through by 0.25, giving 64.
    QTest::newRow("transparent start, three quarters") << true << false << 0.0 << qint64(3000) << 143 << 64;
    // 3996 of 4000 ms is almost fully opaque, and 4000 wraps back to the transparent start.
    QTest::newRow("transparent start, near the end") << true << false << 0.0 << qint64(3996) << 255 << 0;
    QTest::newRow("transparent start, next cycle") << true << false << 0.0 << qint64(4000) << 0 << 255;
    QTest::newRow("both transparent") << true << true << 0.0 << qint64(2000) << 0 << 255;
    // Effect transparency 1 hides the fade entirely, while 0.5 draws the opaque red at half
    // strength: 128 over 127.
    QTest::newRow("effect transparency 1") << false << false << 1.0 << qint64(3000) << 0 << 255;
    QTest::newRow("effect transparency 0.5") << false << false << 0.5 << qint64(0) << 128 << 127;
}

void TestCrossFade::transparentEndsFadeOverLowerPriorities()
{
    QFETCH(bool, startTrans);
    QFETCH(bool, endTrans);
    QFETCH(double, transparency);
    QFETCH(qint64, ms);
    QFETCH(int, red);
    QFETCH(int, blue);
    CrossFadeEffect e(m_model.get(), m_set, nullptr);
    // Both ends are red, so only the alpha changes across the fade.
    e.setStartColor(VtColor::fromRgb8(255, 0, 0));
    e.setEndColor(VtColor::fromRgb8(255, 0, 0));
    e.setStartTrans(startTrans);
    e.setEndTrans(endTrans);
    e.setTime(4.0);
    e.init();
    e.setStartDateTime(at(0));
    e.setTransparency(transparency);
    frame(e, ms, true);
    // Red at the effect's alpha over the opaque blue beneath.
    const VtColor drawn = lightColour(1);
    QVERIFY2(qAbs(drawn.red8() - red) <= 1, qPrintable(QString::number(drawn.red8())));
    QVERIFY2(qAbs(drawn.blue8() - blue) <= 1, qPrintable(QString::number(drawn.blue8())));
    // The screen colour follows the same composite, within 2 per channel.
    const QColor screen = light(m_model.get(), m_lights.at(1))->getScreenColor();
    QVERIFY2(qAbs(screen.red() - red) <= 2, qPrintable(QString::number(screen.red())));
    QVERIFY2(qAbs(screen.blue() - blue) <= 2, qPrintable(QString::number(screen.blue())));
}

// The two kinds share one frame; only the screen colour is made two ways:
// the colour cross fade blends its ends' screen colours, the white one takes
// the screen colour of the blend.
void TestCrossFade::eachKindMakesItsScreenColourItsOwnWay()
{
    using VtColorPickerLib::VtColorPickerUtils;
    // A chromaticity colour is shown through its xy position, not its RGB.
    const VtColor start = VtColor::fromxyY(0.2, 0.6, 0.8);
    const VtColor end = VtColor::fromRgb8(0, 255, 0);
    // Expected: blend the two ends' screen colours half way, then take the screen colour of that
    // blend.
    const QColor ofEnds = VtColorPickerUtils::getScreenRepresentationColor(
        VtColor::blend(VtColor(VtColorPickerUtils::getScreenRepresentationColor(start)),
                       VtColor(VtColorPickerUtils::getScreenRepresentationColor(end)), 0.5));
    // The other way, the screen colour of the half-way VtColor blend, must differ, or the check
    // below could not tell the two ways apart.
    const QColor ofBlend = VtColorPickerUtils::getScreenRepresentationColor(VtColor::blend(start, end, 0.5));
    QVERIFY2(ofEnds != ofBlend, "the colours must tell the two ways apart");

    CrossFadeEffect e(m_model.get(), m_set, nullptr);
    e.setStartColor(start);
    e.setEndColor(end);
    e.setTime(4.0);
    e.init();
    e.setStartDateTime(at(0));
    // 2000 ms of a 4 s fade is fraction 0.5, the same fraction used for both expected colours.
    frame(e, 2000);
    QCOMPARE(light(m_model.get(), m_lights.at(0))->getScreenColor(), ofEnds);
}

void TestCrossFade::timeAnnouncesTheCycleLength()
{
    CrossFadeEffect fade(m_model.get(), m_set, nullptr);
    WhiteCrossFadeEffect white(m_model.get(), m_set, nullptr);
    for (Effect* e : {static_cast<Effect*>(&fade), static_cast<Effect*>(&white)}) {
        QSignalSpy spy(e, &Effect::cycleTimeChanged);
        // Loading a time of 2.25 emits cycleTimeChanged once, with 2250 ms; the starttrans element
        // adds no further emission.
        QVERIFY(ShowElement::load(*e, QStringLiteral("<time>2.25</time><starttrans>1</starttrans>")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), 2250u);
        // A non-finite time in loaded text restores the 5 s default and announces 5000, whereas
        // setTime below ignores such values and stays silent.
        QVERIFY(ShowElement::load(*e, QStringLiteral("<time>inf</time>")));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toUInt(), 5000u);
        QCOMPARE(e->getCycleTime(), 5000u);
    }
    QSignalSpy spy(&fade, &Effect::cycleTimeChanged);
    // 0.75 s is announced as 750 ms.
    fade.setTime(0.75);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 750u);
    // Not a usable number: ignored, nothing announced.
    fade.setTime(std::numeric_limits<double>::quiet_NaN());
    fade.setTime(std::numeric_limits<double>::infinity());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(fade.getTime(), 0.75);

    // The composite hears a child's new length (its connection is made after
    // the child was built, so the constructor's announcement reaches no one).
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<effect><type>Cross Fade</type><time>1.5</time></effect>")));
    QDomElement element = document.documentElement();
    // Built from text, the factory's effect carries the loaded 1500 ms cycle.
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    QVERIFY(qobject_cast<CrossFadeEffect*>(made.get()));
    QCOMPARE(made->getCycleTime(), 1500u);
}

void TestCrossFade::whiteFadeBetweenTwoWhites_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("fraction");
    QTest::newRow("start") << qint64(0) << 0.0;
    QTest::newRow("1000 ms") << qint64(1000) << 0.25;
    QTest::newRow("3000 ms") << qint64(3000) << 0.75;
    QTest::newRow("4000 ms: the start again") << qint64(4000) << 0.0;
}

void TestCrossFade::whiteFadeBetweenTwoWhites()
{
    QFETCH(qint64, ms);
    QFETCH(double, fraction);
    WhiteCrossFadeEffect e(m_model.get(), m_set, nullptr);
    // The start is given as input type 0 with temperature 0 and intensity 100, the end as type 1
    // with warm 255 and cool 0. The test expects them to draw green and magenta, blended by
    // elapsed time over the 4000 ms cycle: 1000 ms gives 0.25.
    e.setInputTypeStart(0);
    e.setTemperatureStart(0);
    e.setIntensityStart(100);
    e.setInputTypeEnd(1);
    e.setWarmEnd(255);
    e.setCoolEnd(0);
    e.setTime(4.0);
    e.init();
    e.setStartDateTime(at(0));
    frame(e, ms);
    const VtColor expected =
        VtColor::blend(VtColor::fromRgb8(0, 255, 0), VtColor::fromRgb8(255, 0, 255), fraction);
    const VtColor drawn = lightColour(2);
    QCOMPARE(drawn.red8(), expected.red8());
    QCOMPARE(drawn.green8(), expected.green8());
    QCOMPARE(drawn.blue8(), expected.blue8());
    QCOMPARE(light(m_model.get(), m_lights.at(2))->getScreenColor().isValid(), true);
}

void TestCrossFade::whiteDefaultsShowGreyThroughout()
{
    WhiteCrossFadeEffect e(m_model.get(), m_set, nullptr);
    e.init();
    e.setStartDateTime(at(0));
    // The default ends draw 127 grey at every time, across and past the 5 s cycle.
    for (qint64 ms : {0, 1234, 2500, 4999, 5000, 12345}) {
        frame(e, ms);
        QCOMPARE(lightColour(0).red8(), 127);
        QCOMPARE(lightColour(0).green8(), 127);
        QCOMPARE(lightColour(0).blue8(), 127);
    }
}

void TestCrossFade::periodsBelowOneMillisecondDrawNothing_data()
{
    QTest::addColumn<bool>("white");
    QTest::addColumn<double>("time");
    QTest::newRow("colour, 0.0005") << false << 0.0005;
    QTest::newRow("colour, 0") << false << 0.0;
    QTest::newRow("colour, -1") << false << -1.0;
    // Both kinds turn sub-millisecond and negative periods into a 0 ms cycle.
    QTest::newRow("white, 0.0005") << true << 0.0005;
    QTest::newRow("white, -1") << true << -1.0;
}

void TestCrossFade::periodsBelowOneMillisecondDrawNothing()
{
    QFETCH(bool, white);
    QFETCH(double, time);
    std::unique_ptr<Effect> e;
    if (white) {
        auto* w = new WhiteCrossFadeEffect(m_model.get(), m_set, nullptr);
        w->setTime(time);
        e.reset(w);
    } else {
        auto* c = new CrossFadeEffect(m_model.get(), m_set, nullptr);
        c->setTime(time);
        e.reset(c);
    }
    QCOMPARE(e->getCycleTime(), 0u);
    e->init();
    e->setStartDateTime(at(0));
    for (qint64 ms : {0, 1, 40, 1000}) {
        // The blue beneath stays as drawn: the effect adds no red over it at any time.
        frame(*e, ms, true);
        QCOMPARE(lightColour(0).blue8(), 255);
        QCOMPARE(lightColour(0).red8(), 0);
    }
}

void TestCrossFade::noGroupDrawsNothing()
{
    // Neither the empty group nor the other gid gives either kind lights to draw, so the lights
    // stay black from the reset.
    for (quint64 gid : {m_empty, quint64(4294967295u)}) {
        CrossFadeEffect fade(m_model.get(), gid, nullptr);
        WhiteCrossFadeEffect white(m_model.get(), gid, nullptr);
        fade.init();
        white.init();
        frame(fade, 100);
        // The white effect draws straight after the fade's frame, with no reset in between.
        white.updateLights(at(100), 1);
        for (int i = 0; i < m_lights.size(); ++i)
            QVERIFY(lightColour(i).isBlack());
    }
    // With a null model the frame has nothing to draw into; the test passes if the call returns.
    CrossFadeEffect orphan(nullptr, m_set, nullptr);
    orphan.setActive(true);
    orphan.updateLights(at(0), 1);
}

void TestCrossFade::elementsRoundTripInOrder()
{
    CrossFadeEffect fade(m_model.get(), m_set, nullptr);
    fade.setStartColor(VtColor::fromRgb8(1, 2, 3));
    fade.setEndColor(VtColor::fromRgb8(4, 5, 6, 128));
    fade.setStartTrans(true);
    fade.setTime(1.23456789);
    const QString text = ShowElement::text(fade);
    // The lines after <endcyclecount> hold the kind's own fields. The tag name of each of the next
    // five is cut out of its opening tag.
    const int at = text.indexOf("<endcyclecount>");
    QVERIFY(at > 0);
    QStringList names;
    for (const QString& line : text.mid(at).split('\n').mid(1, 5))
        names << line.section('>', 0, 0).mid(1);
    QCOMPARE(names, QStringList({"startcolor", "endcolor", "starttrans", "endtrans", "time"}));
    // Time is written to six significant digits: 1.23456789 becomes 1.23457.
    QCOMPARE(ShowElement::child(text, "time"), QStringLiteral("1.23457"));
    QCOMPARE(ShowElement::child(text, "starttrans"), QStringLiteral("1"));
    QCOMPARE(ShowElement::child(text, "startcolor"), VtColor::fromRgb8(1, 2, 3).aName());

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QDomElement element = document.documentElement();
    std::unique_ptr<Effect> back(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* fadeBack = qobject_cast<CrossFadeEffect*>(back.get());
    QVERIFY(fadeBack);
    // The end colour's alpha comes back from the text unchanged.
    QCOMPARE(fadeBack->getEndColor().alpha, fade.getEndColor().alpha);
    QCOMPARE(fadeBack->getStartColor().blue8(), 3);
    QVERIFY(fadeBack->getStartTrans());
    QVERIFY(!fadeBack->getEndTrans());
    // 1.23457 s reads back as 1234 ms, with the fractional millisecond dropped.
    QCOMPARE(fadeBack->getCycleTime(), 1234u);

    WhiteCrossFadeEffect white(m_model.get(), m_set, nullptr);
    white.setTemperatureStart(1);
    white.setIntensityStart(2);
    white.setInputTypeStart(3);
    white.setWarmStart(4);
    white.setCoolStart(5);
    white.setTemperatureEnd(6);
    white.setIntensityEnd(7);
    white.setInputTypeEnd(8);
    white.setWarmEnd(9);
    white.setCoolEnd(10);
    white.setEndTransparency(true);
    white.setTime(0.5);
    const QString whiteText = ShowElement::text(white);
    const int whiteAt = whiteText.indexOf("<endcyclecount>");
    // Thirteen white elements follow in this order. setEndTransparency writes endtrans, while
    // starttrans stays 0.
    QCOMPARE(whiteText.mid(whiteAt).section('\n', 1, 13),
             QStringLiteral("<temperatureStart>1</temperatureStart>\n<intensityStart>2</intensityStart>\n"
                            "<inputTypeStart>3</inputTypeStart>\n<warmStart>4</warmStart>\n"
                            "<coolStart>5</coolStart>\n<temperatureEnd>6</temperatureEnd>\n"
                            "<intensityEnd>7</intensityEnd>\n<inputTypeEnd>8</inputTypeEnd>\n"
                            "<warmEnd>9</warmEnd>\n<coolEnd>10</coolEnd>\n<starttrans>0</starttrans>\n"
                            "<endtrans>1</endtrans>\n<time>0.5</time>"));
    WhiteCrossFadeEffect whiteBack(m_model.get(), 0, nullptr);
    // The text is loaded once as the whole effect element, and once as its child elements alone
    // with the closing tag removed; both must be accepted.
    QVERIFY(ShowElement::load(whiteBack, whiteText));
    QVERIFY(ShowElement::load(whiteBack, whiteText.mid(whiteText.indexOf("<temperatureStart>"))
                                              .remove(QStringLiteral("</effect>"))));
    QCOMPARE(whiteBack.getCoolEnd(), 10u);
    QCOMPARE(whiteBack.getWarmStart(), 4u);
    QCOMPARE(whiteBack.getInputTypeEnd(), 8u);
    QVERIFY(whiteBack.getEndTransparency());
    QCOMPARE(whiteBack.getCycleTime(), 500u);
}

void TestCrossFade::unreadableTextsGiveTheDefaults()
{
    CrossFadeEffect fade(m_model.get(), m_set, nullptr);
    fade.setStartColor(VtColor::fromRgb8(0, 0, 200));
    fade.setTime(3.0);
    fade.setEndTrans(true);
    QVERIFY(ShowElement::load(fade, QStringLiteral("<startcolor>zz</startcolor><endcolor/>"
                                                   "<endtrans>yes</endtrans><time>nan</time>")));
    QCOMPARE(fade.getStartColor().blue8(), 200); // an unreadable colour keeps the old one
    // The empty endcolor leaves the end at red 255.
    QCOMPARE(fade.getEndColor().red8(), 255);
    QVERIFY(!fade.getEndTrans());
    // nan restores the 5 s default, not the 3 s set before.
    QCOMPARE(fade.getTime(), 5.0);

    WhiteCrossFadeEffect white(m_model.get(), m_set, nullptr);
    QVERIFY(ShowElement::load(white, QStringLiteral(
        "<temperatureStart>x</temperatureStart><intensityStart>-1</intensityStart>"
        "<warmEnd>1.5</warmEnd><coolStart>-2</coolStart><temperatureEnd>-1</temperatureEnd>")));
    // The unreadable temperature, negative intensity and fractional warm level fall back to the
    // defaults 255, 50 and 127.
    QCOMPARE(white.getTemperatureStart(), 255u);
    QCOMPARE(white.getIntensityStart(), 50u);
    QCOMPARE(white.getWarmEnd(), 127u);
    // Temperatures and cool levels read as signed numbers.
    QCOMPARE(white.getCoolStart(), 4294967294u);
    // -1 stored unsigned is 2^32 - 1 = 4294967295, just as -2 gives 4294967294 above.
    QCOMPARE(white.getTemperatureEnd(), 4294967295u);
}

void TestCrossFade::hostileValuesNeverFail_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<uint>("cycle");
    // Non-finite times keep the 5000 ms default.
    QTest::newRow("time inf") << "<time>inf</time>" << 5000u;
    QTest::newRow("time -inf") << "<time>-inf</time>" << 5000u;
    QTest::newRow("time nan") << "<time>nan</time>" << 5000u;
    // Zero, negative and sub-millisecond times give a 0 ms cycle.
    QTest::newRow("time 0") << "<time>0</time>" << 0u;
    QTest::newRow("time -5") << "<time>-5</time>" << 0u;
    QTest::newRow("time 1e-9") << "<time>1e-9</time>" << 0u;
    // Huge times clamp at 4294967295 ms; 4294968 s is 4294968000 ms, just past that.
    QTest::newRow("time huge") << "<time>1e300</time>" << 4294967295u;
    QTest::newRow("time just above 32 bits") << "<time>4294968</time>" << 4294967295u;
    QTest::newRow("levels huge")
        << "<temperatureStart>4294967295</temperatureStart><intensityStart>4294967295</intensityStart>"
           "<warmEnd>4294967295</warmEnd><coolEnd>-2147483648</coolEnd><inputTypeEnd>1</inputTypeEnd>"
        << 5000u;
    QTest::newRow("transparency nan") << "<transparency>nan</transparency>" << 5000u;
    // A huge transparency leaves the cycle set by the time element: 1 s gives 1000 ms.
    QTest::newRow("transparency huge") << "<transparency>1e308</transparency><time>1</time>" << 1000u;
    QTest::newRow("flags huge") << "<starttrans>99999999999</starttrans><endtrans>-1</endtrans>" << 5000u;
}

void TestCrossFade::hostileValuesNeverFail()
{
    QFETCH(QString, children);
    QFETCH(uint, cycle);
    CrossFadeEffect fade(m_model.get(), m_set, nullptr);
    WhiteCrossFadeEffect white(m_model.get(), m_set, nullptr);
    for (Effect* e : {static_cast<Effect*>(&fade), static_cast<Effect*>(&white)}) {
        // Every row loads into both kinds and must give the expected cycle.
        QVERIFY(ShowElement::load(*e, children));
        QCOMPARE(e->getCycleTime(), cycle);
        e->init();
        e->setStartDateTime(at(0));
        // Frames run out to 2^32 and 2^40 ms, and the text is written again; the row passes when
        // both complete.
        for (qint64 ms : {qint64(0), qint64(1), qint64(4999), qint64(5000), qint64(4294967296LL),
                          qint64(1) << 40})
            frame(*e, ms);
        ShowElement::text(*e);
    }
}

QTEST_GUILESS_MAIN(TestCrossFade)
#include "tst_crossfade.moc"
