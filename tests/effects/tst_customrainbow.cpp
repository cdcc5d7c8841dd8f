/*
 * Tests CustomRainbowEffect on a map model of four lights, three of them in a chasing group. The
 * tests cover defaults, the colour each group node is drawn at a given time, how the start time
 * rolls over at the cycle length, when cycleTimeChanged is emitted, how bad indexes and values are
 * handled, and saving to and loading from XML elements. initTestCase builds the model once and
 * most tests draw onto those same lights, so each test sets its own start time before drawing. The
 * expected colours fit a timeline in which each entry holds its colour for its duration, then
 * fades over its fade to the next entry, wrapping to the first. The cycle length in milliseconds
 * is the sum of every duration and fade.
 */
#include "customrainboweffect.h"
#include "effectfactory.h"
#include "effecttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>
#include <memory>

using namespace EffectTestMap;

namespace {

const VtColor Red = VtColor::fromRgb8(255, 0, 0);
const VtColor Blue = VtColor::fromRgb8(0, 0, 255);

// Allocates an entry that the caller passes straight to addColorEntryItem, which takes it over, so
// nothing here deletes it.
colorEntry* entry(const VtColor& colour, double duration, double fade)
{
    auto* e = new colorEntry;
    e->color = colour;
    e->duration = duration;
    e->fade = fade;
    return e;
}

} // namespace

// Test slots run in declaration order against one shared model; the helpers read colours back from
// that model's lights.
class TestCustomRainbow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void coloursTravelAlongTheNodes_data();
    void coloursTravelAlongTheNodes();
    void oneEntryShowsItsColourSteadily();
    void offsetZeroGivesEveryNodeOneColour();
    void fadeOfZeroSwitches();
    void startTimeMovesAtTheCycleLength();
    void entryOperationsAnnounceTheCycleLength();
    void invalidIndexesGiveTheDefaults();
    void threeEntriesRoundTrip();
    void entryElementsBuildInOrder();
    void loadAnnouncesTheCycleLengthOnce_data();
    void loadAnnouncesTheCycleLengthOnce();
    void mapChangesAnnounceNothing();
    void hostileValuesNeverFail_data();
    void hostileValuesNeverFail();

private:
    // A rainbow on the chase with entries red 1.0/0.5 and blue 2.0/1.0.
    std::unique_ptr<CustomRainbowEffect> example();
    // Reads the colour last drawn on light index of m_lights; indexes 0 to 2 are group nodes and 3
    // is outside the group.
    VtColor lightColour(int index) const;
    // Compares only the 8-bit red, green and blue channels, so alpha, white and tint lock never
    // make a check fail.
    static void compareColour(const VtColor& drawn, const VtColor& expected);

    // Owned for the whole run; every effect built from m_model.get() must be destroyed before it.
    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    // Id of the chasing group made from the first three lights; 0 until initTestCase runs.
    quint64 m_chase = 0;
};

void TestCustomRainbow::initTestCase()
{
    MapModelFixture::setUp();
    m_model = MapModelFixture::newModel();
    // Four lights are made but only three join the group, so the fourth can show that drawing
    // leaves non-members black.
    m_lights = addLights(m_model.get(), 4);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights.mid(0, 3));
}

std::unique_ptr<CustomRainbowEffect> TestCustomRainbow::example()
{
    // Built with the example's two entries: red 1.0 s plus 0.5 s and blue 2.0 s plus 1.0 s, a
    // cycle of 4500 ms.
    auto e = std::make_unique<CustomRainbowEffect>(m_model.get(), m_chase, nullptr);
    e->addColorEntryItem(entry(Red, 1.0, 0.5));
    e->addColorEntryItem(entry(Blue, 2.0, 1.0));
    // Puts time zero at at(0), so a frame drawn at ms reads ms into the cycle.
    e->setStartDateTime(at(0));
    return e;
}

VtColor TestCustomRainbow::lightColour(int index) const
{
    return light(m_model.get(), m_lights.at(index))->getVtColor();
}

void TestCustomRainbow::compareColour(const VtColor& drawn, const VtColor& expected)
{
    QCOMPARE(drawn.red8(), expected.red8());
    QCOMPARE(drawn.green8(), expected.green8());
    QCOMPARE(drawn.blue8(), expected.blue8());
}

void TestCustomRainbow::newEffectHasTheDefaults()
{
    // A fresh effect with no entries has a cycle time of 0, because the cycle is the sum over an
    // empty list.
    CustomRainbowEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.getType(), QStringLiteral("Custom Rainbow"));
    QCOMPARE(int(e.effectType()), 3);
    QCOMPARE(e.getGroupOffset(), 1.0);
    QVERIFY(e.getColorEntryList().isEmpty());
    QCOMPARE(e.getCycleTime(), 0u);
    // A default colorEntry starts red, while out-of-range getters return black.
    const colorEntry fresh;
    QCOMPARE(fresh.color.red8(), 255);
    QCOMPARE(fresh.color.alpha, 0xFFFFFFFFu);
    QVERIFY(!fresh.color.tintlockEnabled);
    QCOMPARE(fresh.transparency, 0.0);
    QCOMPARE(fresh.white, 0);
    QCOMPARE(fresh.duration, 1.0);
    QCOMPARE(fresh.fade, 0.5);
}

void TestCustomRainbow::coloursTravelAlongTheNodes_data()
{
    // Colours as 0xRRGGBB.
    QTest::addColumn<QList<uint>>("colours");
    // Milliseconds since the start time at which the frame is drawn.
    QTest::addColumn<qint64>("ms");
    // The rows match node i reading the timeline at t plus (i+1) times the 1.0 s default offset.
    // At 0, node 0 reads 1.0 s, still red, while nodes 1 and 2 read 2.0 and 3.0 s inside blue's
    // 1.5 to 3.5 s hold.
    QTest::newRow("0") << QList<uint>{Red.rgb(), Blue.rgb(), Blue.rgb()} << qint64(0);
    // At 1250, node 2 reads 4.25 s, three quarters through the 3.5 to 4.5 s blue-to-red fade, so
    // the blend weight is 0.75.
    QTest::newRow("1250") << QList<uint>{Blue.rgb(), Blue.rgb(), VtColor::blend(Blue, Red, 0.75).rgb()}
                          << qint64(1250);
    // At 2750, node 2 reads 5.75 s, which wraps to 1.25 s, halfway through the 1.0 to 1.5 s
    // red-to-blue fade. Node 0 reads 3.75 s, a quarter into the blue-to-red fade.
    QTest::newRow("2750: over the wrap")
        << QList<uint>{VtColor::blend(Blue, Red, 0.25).rgb(), Red.rgb(), VtColor::blend(Red, Blue, 0.5).rgb()}
        << qint64(2750);
}

void TestCustomRainbow::coloursTravelAlongTheNodes()
{
    QFETCH(QList<uint>, colours);
    QFETCH(qint64, ms);
    auto e = example();
    // 1.0 + 0.5 + 2.0 + 1.0 s gives 4500 ms.
    QCOMPARE(e->getCycleTime(), 4500u);
    drawFrame(*e, ms);
    for (int i = 0; i < colours.size(); ++i)
        QCOMPARE(lightColour(i).rgb() & 0xFFFFFFu, colours.at(i) & 0xFFFFFFu);
    QVERIFY(lightColour(3).isBlack()); // not in the group
}

void TestCustomRainbow::oneEntryShowsItsColourSteadily()
{
    CustomRainbowEffect e(m_model.get(), m_chase, nullptr);
    // One entry fades into itself, so every time in its 700 ms cycle, and every node offset, gives
    // the same colour.
    e.addColorEntryItem(entry(VtColor::fromRgb8(10, 200, 30), 0.3, 0.4));
    e.setStartDateTime(at(0));
    // 699 is the last millisecond before the 700 ms cycle length.
    for (qint64 ms : {0, 100, 299, 350, 699}) {
        drawFrame(e, ms);
        for (int i = 0; i < 3; ++i)
            compareColour(lightColour(i), VtColor::fromRgb8(10, 200, 30));
    }
}

void TestCustomRainbow::offsetZeroGivesEveryNodeOneColour()
{
    // Offsets of 4.5 and 9.0 are whole multiples of the 4500 ms cycle, so every node reads the
    // same point, just as with 0.
    for (double offset : {0.0, 4.5, 9.0}) {
        auto e = example();
        e->setGroupOffset(offset);
        for (qint64 ms : {0, 1200, 3900, 4400}) {
            // Reset before every frame so that a frame reaching the cycle length does not move the
            // start time and change later readings.
            e->setStartDateTime(at(0));
            drawFrame(*e, ms);
            compareColour(lightColour(1), lightColour(0));
            compareColour(lightColour(2), lightColour(0));
        }
    }
}

void TestCustomRainbow::fadeOfZeroSwitches()
{
    CustomRainbowEffect e(m_model.get(), m_chase, nullptr);
    // Red has no fade, so it switches straight to blue at 1000 ms.
    e.addColorEntryItem(entry(Red, 1.0, 0.0));
    // Blue has no duration, so all its time is the 1.0 s fade back to red, which wraps to the
    // first entry.
    e.addColorEntryItem(entry(Blue, 0.0, 1.0));
    e.setGroupOffset(0.0);
    e.setStartDateTime(at(0));
    drawFrame(e, 999);
    compareColour(lightColour(0), Red);
    e.setStartDateTime(at(0));
    drawFrame(e, 1000); // blue fades at once: all of the fade to come
    compareColour(lightColour(0), Blue);
    e.setStartDateTime(at(0));
    drawFrame(e, 1500);
    compareColour(lightColour(0), VtColor::blend(Blue, Red, 0.5));
}

void TestCustomRainbow::startTimeMovesAtTheCycleLength()
{
    auto e = example();
    // The third argument numbers the frame; 4460 ms is still short of the 4500 ms cycle, so the
    // start time stays.
    drawFrame(*e, 4460, 1);
    QCOMPARE(e->getStartDateTime(), at(0));
    drawFrame(*e, 4500, 2);
    // Moved to the previous frame's time; the next frame reads 40 ms.
    QCOMPARE(e->getStartDateTime(), at(4460));
    // Elapsed time is now counted from 4460, so 4540 gives 80.
    drawFrame(*e, 4540, 3);
    QCOMPARE(e->getTotalElapsedTime(), qint64(80));
    QCOMPARE(e->getStartDateTime(), at(4460));
}

void TestCustomRainbow::entryOperationsAnnounceTheCycleLength()
{
    auto e = example();
    // Each add below makes the cycle 1500 ms longer: 4500 + 1500 = 6000.
    QSignalSpy spy(e.get(), &Effect::cycleTimeChanged);
    e->addColorEntryItem(entry(Red, 1.0, 0.5));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toUInt(), 6000u);

    // Removing entry 0 drops the first red, and the cycle falls back to 4500.
    e->removeColorEntryItem(0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toUInt(), 4500u);
    QCOMPARE(e->getColorEntryItemColor(0).blue8(), 255); // blue is first now

    e->removeColorEntryItem(0);
    e->removeColorEntryItem(0);
    QCOMPARE(e->getColorEntryList().size(), 0);
    spy.clear();
    e->addColorEntryItem(entry(Red, 1.0, 0.5));
    e->addColorEntryItem(entry(Blue, 2.0, 1.0));
    spy.clear();
    e->removeColorEntryItem(5); // nothing removed, still init and announced
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toUInt(), 4500u);
    QCOMPARE(e->getColorEntryList().size(), 2);

    // Blue's duration goes from 2.0 to 3.0, so the cycle is 1.0 + 0.5 + 3.0 + 1.0 s = 5500 ms.
    e->setColorEntryItemDuration(1, 3.0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toUInt(), 5500u);
    e->setColorEntryItemFade(7, 9.0); // invalid index: still announced, once
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toUInt(), 5500u);
    // A colour change at a valid index also emits once, even though the cycle length stays the
    // same.
    e->setColorEntryItemColor(0, Blue);
    QCOMPARE(spy.count(), 1);
    spy.clear();
    // Neither white nor transparency enters the cycle length, and an invalid colour index changes
    // nothing, so these three calls emit no signal.
    e->setColorEntryItemColor(2, Blue); // invalid: nothing
    e->setColorEntryItemWhite(0, 200);
    e->setColorEntryItemTransparency(0, 0.25);
    QCOMPARE(spy.count(), 0);
    e->setGroupOffset(0.5); // runs init, which announces
    QCOMPARE(spy.count(), 1);

    // The same entry twice, or none, is not taken over twice.
    colorEntry* first = e->getColorEntryList().at(0);
    // Passing an entry the list already holds, or a null pointer, leaves the list at two entries.
    e->addColorEntryItem(first);
    e->addColorEntryItem(nullptr);
    QCOMPARE(e->getColorEntryList().size(), 2);
}

void TestCustomRainbow::invalidIndexesGiveTheDefaults()
{
    auto e = example();
    // -1, 2 and 1000 are all outside the two-entry list.
    for (int index : {-1, 2, 1000}) {
        QVERIFY(e->getColorEntryItemColor(index).isBlack());
        QCOMPARE(e->getColorEntryItemColor(index).alpha, 0xFFFFFFFFu);
        QCOMPARE(e->getColorEntryItemTransparency(index), 0.0);
        QCOMPARE(e->getColorEntryItemWhite(index), 0);
        QCOMPARE(e->getColorEntryItemDuration(index), 1.0);
        QCOMPARE(e->getColorEntryItemFade(index), 0.5);
    }
    // White outside 0 to 255 is refused and the earlier value kept, so 256 and -1 both leave 0.
    e->setColorEntryItemWhite(0, 256);
    e->setColorEntryItemWhite(0, -1);
    QCOMPARE(e->getColorEntryItemWhite(0), 0);
    e->setColorEntryItemWhite(0, 255);
    QCOMPARE(e->getColorEntryItemWhite(0), 255);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and infinity are refused and leave the earlier values.
    e->setColorEntryItemDuration(0, nan);
    e->setColorEntryItemFade(0, std::numeric_limits<double>::infinity());
    e->setColorEntryItemTransparency(0, nan);
    QCOMPARE(e->getColorEntryItemDuration(0), 1.0);
    QCOMPARE(e->getColorEntryItemFade(0), 0.5);
    QCOMPARE(e->getColorEntryItemTransparency(0), 0.0);
    // Negative durations and fades are stored as 0 rather than refused.
    e->setColorEntryItemDuration(0, -2.0);
    e->setColorEntryItemFade(1, -1.0);
    QCOMPARE(e->getColorEntryItemDuration(0), 0.0);
    QCOMPARE(e->getColorEntryItemFade(1), 0.0);
    // Entry 0 is now 0 s + 0.5 s and entry 1 is 2.0 s + 0 s, so the cycle is 2500 ms.
    QCOMPARE(e->getCycleTime(), 2500u);
}

void TestCustomRainbow::threeEntriesRoundTrip()
{
    CustomRainbowEffect e(m_model.get(), m_chase, nullptr);
    e.setGroupOffset(0.25);
    e.addColorEntryItem(entry(VtColor::fromRgb8(1, 2, 3), 0.5, 0.125));
    e.addColorEntryItem(entry(VtColor::fromRgb8(4, 5, 6, 100), 2.0, 0.0));
    // A zero duration is kept as it is; the cycle sums to 0.5 + 0.125 + 2.0 + 0 + 0 + 3.5 s = 6125
    // ms.
    e.addColorEntryItem(entry(VtColor::fromRgb8(7, 8, 9), 0.0, 3.5));
    e.setColorEntryItemWhite(1, 77);
    e.setColorEntryItemTransparency(2, 0.75);
    const QString text = ShowElement::text(e);
    const int at = text.indexOf("<endcyclecount>");
    // section takes the six lines after the line holding endcyclecount: the group offset, then
    // entry 0's colour, duration, fade, white and transparency in that order.
    QCOMPARE(text.mid(at).section('\n', 1, 6),
             QStringLiteral("<groupoffset>0.25</groupoffset>\n<color_0>%1</color_0>\n"
                            "<duration_0>0.5</duration_0>\n<fade_0>0.125</fade_0>\n<white_0>0</white_0>\n"
                            "<trans_0>0</trans_0>")
                 .arg(VtColor::fromRgb8(1, 2, 3).aName()));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QDomElement element = document.documentElement();
    // EffectFactory rebuilds the effect from the saved element, and the result must come back as a
    // CustomRainbowEffect.
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* back = qobject_cast<CustomRainbowEffect*>(made.get());
    QVERIFY(back);
    QCOMPARE(back->getColorEntryList().size(), 3);
    QCOMPARE(back->getGroupOffset(), 0.25);
    for (int i = 0; i < 3; ++i) {
        // Comparing aName also checks that entry 1's alpha of 100 survives the round trip.
        QCOMPARE(back->getColorEntryItemColor(i).aName(), e.getColorEntryItemColor(i).aName());
        QCOMPARE(back->getColorEntryItemDuration(i), e.getColorEntryItemDuration(i));
        QCOMPARE(back->getColorEntryItemFade(i), e.getColorEntryItemFade(i));
        QCOMPARE(back->getColorEntryItemWhite(i), e.getColorEntryItemWhite(i));
        QCOMPARE(back->getColorEntryItemTransparency(i), e.getColorEntryItemTransparency(i));
    }
    QCOMPARE(back->getCycleTime(), 6125u);
}

void TestCustomRainbow::entryElementsBuildInOrder()
{
    CustomRainbowEffect lost(m_model.get(), m_chase, nullptr);
    // An element naming index 1 while the list is empty is dropped. duration_0 then appends entry
    // 0 with a default red colour.
    QVERIFY(ShowElement::load(lost, QStringLiteral("<color_1>#0000ff</color_1><duration_0>2</duration_0>")));
    QCOMPARE(lost.getColorEntryList().size(), 1);
    QCOMPARE(lost.getColorEntryItemColor(0).red8(), 255); // a new entry's red
    QCOMPARE(lost.getColorEntryItemDuration(0), 2.0);

    CustomRainbowEffect two(m_model.get(), m_chase, nullptr);
    QSignalSpy spy(&two, &Effect::cycleTimeChanged);
    // Entries are appended one at a time as their index reaches the list's end. duration_7 and the
    // unknown other_1 are ignored.
    QVERIFY(ShowElement::load(two, QStringLiteral("<color_0>#00ff00</color_0><duration_0>0.5</duration_0>"
                                                  "<color_1>zz</color_1><white_0>300</white_0>"
                                                  "<white_1>12</white_1><fade_1>nan</fade_1>"
                                                  "<groupoffset>-3</groupoffset><trans_x>0.5</trans_x>"
                                                  "<other_1>9</other_1><duration_7>4</duration_7>")));
    QCOMPARE(two.getColorEntryList().size(), 2);
    QCOMPARE(two.getColorEntryItemColor(0).green8(), 255);
    QCOMPARE(two.getColorEntryItemDuration(0), 0.5);
    QCOMPARE(two.getColorEntryItemColor(1).red8(), 255); // unreadable colour: red
    QCOMPARE(two.getColorEntryItemWhite(0), 0);         // 300 refused
    QCOMPARE(two.getColorEntryItemWhite(1), 12);
    // The NaN fade is refused, so entry 1 keeps the default 0.5.
    QCOMPARE(two.getColorEntryItemFade(1), 0.5);
    QCOMPARE(two.getColorEntryItemTransparency(0), 0.5); // "trans_x": entry 0
    QCOMPARE(two.getGroupOffset(), 0.0);                 // negative counts as 0
    QVERIFY(spy.count() > 0);
    QCOMPARE(spy.last().at(0).toUInt(), two.getCycleTime());
    // Entry 0 is 0.5 + 0.5 s and entry 1 is 1.0 + 0.5 s, giving 1000 + 1500 ms.
    QCOMPARE(two.getCycleTime(), 1000u + 1500u);
}

void TestCustomRainbow::loadAnnouncesTheCycleLengthOnce_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("one") << 1;
    QTest::newRow("fifty") << 50;
    QTest::newRow("four thousand") << 4000;
}

void TestCustomRainbow::loadAnnouncesTheCycleLengthOnce()
{
    QFETCH(int, entries);
    QString children = QStringLiteral("<groupoffset>0.5</groupoffset>");
    for (int i = 0; i < entries; ++i) {
        children += QStringLiteral("<color_%1>#0000ff</color_%1><duration_%1>0.25</duration_%1>"
                                   "<fade_%1>0.125</fade_%1><white_%1>3</white_%1><trans_%1>0</trans_%1>")
                        .arg(i);
    }
    CustomRainbowEffect e(m_model.get(), m_chase, nullptr);
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    QVERIFY(ShowElement::load(e, children));
    // Summing the list once per element made a long list load in quadratic time.
    QCOMPARE(spy.count(), 1);
    // Each entry adds 0.25 + 0.125 s, so 50 entries give 18750 ms.
    QCOMPARE(spy.first().at(0).toUInt(), quint32(entries) * 375u);
    QCOMPARE(e.getCycleTime(), quint32(entries) * 375u);
    QCOMPARE(e.getColorEntryList().size(), entries);
    QCOMPARE(e.getColorEntryItemColor(entries - 1).blue8(), 255);
    QCOMPARE(e.getGroupOffset(), 0.5);

    // The group was taken too: the nodes are drawn.
    e.setStartDateTime(at(0));
    drawFrame(e, 0);
    // Every entry is blue, so node 0 shows blue at any offset.
    compareColour(lightColour(0), Blue);
}

void TestCustomRainbow::mapChangesAnnounceNothing()
{
    // Uses its own model, so deleting a light here does not change the shared lights used by the
    // other tests.
    MapModelFixture::setUp();
    std::unique_ptr<MapModel> model = MapModelFixture::newModel();
    const QList<quint64> lights = addLights(model.get(), 3);
    const quint64 chase = addGroup(model.get(), ChasingGroup, lights);
    CustomRainbowEffect e(model.get(), chase, nullptr);
    e.addColorEntryItem(entry(Red, 1.0, 0.5));
    e.setStartDateTime(at(0));
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    drawFrame(e, 0);
    // Removes the middle node between two frames.
    model->deleteLight(lights.at(1));
    drawFrame(e, 40, 2); // re-takes the node array (AddressSanitizer guards the old one)
    QCOMPARE(spy.count(), 0);
    // The light still in the group keeps being drawn red.
    QCOMPARE(model->getLight(lights.at(2))->getVtColor().red8(), 255);
}

void TestCustomRainbow::hostileValuesNeverFail_data()
{
    QTest::addColumn<QString>("children");
    QTest::newRow("non-finite")
        << "<color_0>#ff0000</color_0><duration_0>inf</duration_0><fade_0>nan</fade_0>"
           "<trans_0>-inf</trans_0><groupoffset>inf</groupoffset>";
    QTest::newRow("zero") << "<duration_0>0</duration_0><fade_0>0</fade_0><groupoffset>0</groupoffset>";
    QTest::newRow("negative")
        << "<duration_0>-1</duration_0><fade_0>-5</fade_0><duration_1>-1e300</duration_1>"
           "<groupoffset>-7</groupoffset><white_0>-1</white_0>";
    QTest::newRow("huge")
        << "<duration_0>1e300</duration_0><fade_0>1e300</fade_0><duration_1>4294967</duration_1>"
           "<groupoffset>1e306</groupoffset><white_0>99999999999</white_0>";
    // 4294967 s + 0.3 s + 0.1 s is 4294967400 ms, above the largest 32-bit unsigned value,
    // 4294967295.
    QTest::newRow("cycle wraps 32 bits")
        << "<duration_0>4294967</duration_0><fade_0>0.3</fade_0><duration_1>0.1</duration_1><fade_1>0</fade_1>";
    QTest::newRow("tiny") << "<duration_0>1e-9</duration_0><fade_0>0.0004</fade_0><groupoffset>1e-9</groupoffset>";
    // Negative, oversized and empty index suffixes must load without failing.
    QTest::newRow("indexes") << "<color_-1>x</color_-1><color_99999999999>x</color_99999999999><_>1</_>";
}

void TestCustomRainbow::hostileValuesNeverFail()
{
    QFETCH(QString, children);
    CustomRainbowEffect e(m_model.get(), m_chase, nullptr);
    QVERIFY(ShowElement::load(e, children));
    e.setStartDateTime(at(0));
    // Frame times run up to 2 to the 45th milliseconds to drive the elapsed-time and cycle
    // arithmetic far past 32 bits.
    for (qint64 ms : {qint64(0), qint64(1), qint64(1500), qint64(4294967295LL), qint64(1) << 45})
        drawFrame(e, ms);
    // Whatever the input, each stored entry must end with a finite, non-negative duration and fade
    // and a white between 0 and 255.
    for (const colorEntry* entry : e.getColorEntryList()) {
        QVERIFY(std::isfinite(entry->duration) && entry->duration >= 0.0);
        QVERIFY(std::isfinite(entry->fade) && entry->fade >= 0.0);
        QVERIFY(entry->white >= 0 && entry->white <= 255);
    }
    QVERIFY(std::isfinite(e.getGroupOffset()) && e.getGroupOffset() >= 0.0);
    // Saving must also complete on whatever the load left behind.
    ShowElement::text(e);
}

QTEST_GUILESS_MAIN(TestCustomRainbow)
#include "tst_customrainbow.moc"
