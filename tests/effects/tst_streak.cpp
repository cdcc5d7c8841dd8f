/*
 * Checks a streak effect, which is a lit body of width nodes with fading forward and reverse tails
 * that runs along a group's nodes once per cycle. The fixture has a 10-light chase, a single
 * light, a 3-light synchronized set and a chase of two 2-light sets. Tests set the start to T0 and
 * draw at a frame time in ms; with white over black, reds() turns each light's colour into a level
 * that the tables predict node by node. Other tests draw over a red underlay at priority 1 to
 * expose transparency, and cover defaults, XML save and load, bounds on bad values, and factory
 * creation.
 */
#include "effectfactory.h"
#include "effecttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "streakeffect.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;

// White over black, so that a light's red level tells the tail weight w:
// 255 x (1 - w); the background gives 0.
class TestStreak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectHasTheDefaults();
    void nodesAlongTheRun_data();
    void nodesAlongTheRun();
    void singleNodeGroupIsForegroundAllCycle_data();
    void singleNodeGroupIsForegroundAllCycle();
    void fullWidthIsBodyAllCycle();
    void reverseStartsAtTheLastNode();
    void foregroundTransparencyClearsBodyAndFadesTails();
    void transparencyHalvesEveryAlpha();
    void lightsOfANodeShareTheColour();
    void noGroupDrawsNothing();
    void elementsRoundTrip();
    void unreadableElementsGiveDefaults();
    void cycleTimeAnnouncedAndUnusableRefused();
    void badParametersStayBounded_data();
    void badParametersStayBounded();
    void madeByTheFactory();

private:
    // Builds an effect on gid with a white foreground and a black background, replacing the green
    // default foreground.
    std::unique_ptr<StreakEffect> streak(quint64 gid);
    // Draws one frame at ms and returns the red level of each of the 10 chase lights.
    QList<int> levels(quint64 ms, StreakEffect& e);
    // One frame over an opaque red underlay drawn at priority 0.
    void drawOver(StreakEffect& e, qint64 ms);

    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    // Ten nodes, one per light, in m_lights order.
    quint64 m_chase = 0;
    // A light's uid used as the group id, which the effect draws as one node.
    quint64 m_single = 0;
    // Lights 0..2 drawn as one synchronized node.
    quint64 m_set = 0;
    // Two nodes of two lights each, with the lights held in m_pairLights.
    quint64 m_pairs = 0;
    QList<quint64> m_pairLights;
};

void TestStreak::initTestCase()
{
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 10);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);
    m_single = m_lights.at(0);
    m_set = addGroup(m_model.get(), SynchronizedGroup, m_lights.mid(0, 3));
    // A chase of two sets of two lights each.
    m_pairLights = addLights(m_model.get(), 4);
    const quint64 a = addGroup(m_model.get(), SynchronizedGroup, m_pairLights.mid(0, 2));
    const quint64 b = addGroup(m_model.get(), SynchronizedGroup, m_pairLights.mid(2, 2));
    m_pairs = addGroup(m_model.get(), ChasingGroup, {a, b});
}

std::unique_ptr<StreakEffect> TestStreak::streak(quint64 gid)
{
    auto e = std::make_unique<StreakEffect>(m_model.get(), gid, nullptr);
    e->setFgColor(VtColor::fromRgb8(255, 255, 255));
    e->setBgColor(VtColor::fromRgb8(0, 0, 0));
    return e;
}

QList<int> TestStreak::levels(quint64 ms, StreakEffect& e)
{
    drawFrame(e, qint64(ms));
    return reds(m_model.get(), m_lights);
}

void TestStreak::drawOver(StreakEffect& e, qint64 ms)
{
    startFrameOverRed(m_model.get());
    // Priority 1 with the effect active places it over the priority-0 underlay.
    e.setPriority(1);
    e.setActive(true);
    // Unlike levels(), this draws through updateLights at frame time ms.
    e.updateLights(at(ms), 1);
}

void TestStreak::newEffectHasTheDefaults()
{
    // No element is given, so every value checked is a constructor default.
    StreakEffect e(m_model.get(), 4294967295u, nullptr);
    QCOMPARE(e.effectType(), StreakType);
    QCOMPARE(e.getType(), QStringLiteral("Streak"));
    QCOMPARE(e.getCycleTime(), 10000u);
    QCOMPARE(e.getWidth(), 4u);
    QCOMPARE(e.getFwdTail(), 0u);
    QCOMPARE(e.getRevTail(), 0u);
    QVERIFY(!e.getReverse() && !e.getWrap() && !e.getFgTransparency() && !e.getBgTransparency());
    const VtColor fg = e.getFgColor();
    // The default foreground is opaque RGB green with no tintlock.
    QCOMPARE(fg.spec, VtColor::Rgb);
    QCOMPARE(fg.green8(), 255);
    QCOMPARE(fg.red8() + fg.blue8(), 0);
    QCOMPARE(fg.alpha, 0xFFFFFFFFu);
    QVERIFY(!fg.tintlockEnabled);
    QVERIFY(e.getBgColor().isBlack());
    QCOMPARE(e.getBgColor().alpha, 0xFFFFFFFFu);
    for (const char* name : {"m_fgColor", "m_bgColor", "m_fgTransparency", "m_bgTransparency", "m_reverse",
                             "m_wrap", "m_width", "m_fTail", "m_rTail", "m_cycleTime"})
        QVERIFY2(e.metaObject()->indexOfProperty(name) >= 0, name);
}

void TestStreak::nodesAlongTheRun_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("fTail");
    QTest::addColumn<uint>("rTail");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<quint64>("ms");
    QTest::addColumn<QList<int>>("expected");

    const int b = 255;     // body, or a tail at weight 0
    const int h = 128;     // weight 1/2
    const int third = 170; // weight 1/3
    const int twoThirds = 85;
    // span 7, p = 3.5
    QTest::newRow("body, both tails") << 4u << 2u << 3u << false << quint64(5000)
                                      << QList<int>{0, twoThirds, third, b, b, b, b, b, h, 0};
    // p = 1.0: the reverse tail continues from the last nodes.
    QTest::newRow("wrap, reverse tail over the start") << 2u << 0u << 3u << true << quint64(1000)
                                                       << QList<int>{third, b, b, 0, 0, 0, 0, 0, 0, twoThirds};
    // p = 8.5: body and forward tail continue from the first nodes.
    QTest::newRow("wrap, body over the end") << 3u << 2u << 0u << true << quint64(8500)
                                             << QList<int>{b, b, h, 0, 0, 0, 0, 0, b, b};
    // With no body and no tails, nothing lights.
    QTest::newRow("width 0 without tails") << 0u << 0u << 0u << false << quint64(5000) << repeated(10, 0);
    // span 11, p = 0: node 0 in the full foreground, node 1 at 1/2.
    QTest::newRow("width 0, forward tail 2") << 0u << 2u << 0u << false << quint64(0)
                                             << QList<int>{b, h, 0, 0, 0, 0, 0, 0, 0, 0};
    // A single reverse tail step has weight 1/1, which is background.
    QTest::newRow("reverse tail 1 adds nothing") << 4u << 0u << 1u << false << quint64(5000)
                                                 << QList<int>{0, 0, 0, b, b, b, b, 0, 0, 0};
    // With two steps, node 2 is at 1/2 and node 1 at weight 1 is background.
    QTest::newRow("reverse tail 2 adds one node") << 4u << 0u << 2u << false << quint64(5000)
                                                  << QList<int>{0, 0, h, b, b, b, b, 0, 0, 0};
    // 10000 ms is a whole cycle, so p is back to 0.
    QTest::newRow("next cycle starts over") << 4u << 0u << 0u << false << quint64(10000)
                                            << QList<int>{b, b, b, b, 0, 0, 0, 0, 0, 0};
    // At the end of the cycle the body's last node reaches the last node.
    QTest::newRow("end of the cycle") << 4u << 0u << 0u << false << quint64(9999)
                                      << QList<int>{0, 0, 0, 0, 0, 0, b, b, b, b};
}

void TestStreak::nodesAlongTheRun()
{
    QFETCH(uint, width);
    QFETCH(uint, fTail);
    QFETCH(uint, rTail);
    QFETCH(bool, wrap);
    QFETCH(quint64, ms);
    QFETCH(QList<int>, expected);
    auto e = streak(m_chase);
    e->setWidth(width);
    e->setFwdTail(fTail);
    e->setRevTail(rTail);
    e->setWrap(wrap);
    e->setStartDateTime(T0);
    const QList<int> got = levels(ms, *e);
    // Allowing a difference of 1 covers rounding, since a weight of 1/2 gives 127.5.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(got.at(i) - expected.at(i)) <= 1,
                 qPrintable(QStringLiteral("node %1: %2, expected %3").arg(i).arg(got.at(i)).arg(expected.at(i))));
}

void TestStreak::singleNodeGroupIsForegroundAllCycle_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<quint64>("ms");
    // Times across one default 10000 ms cycle, each tried on a set and on a single light.
    for (quint64 ms : {0, 2500, 5000, 9999}) {
        QTest::addRow("set, %d ms", int(ms)) << true << ms;
        QTest::addRow("single light, %d ms", int(ms)) << false << ms;
    }
}

void TestStreak::singleNodeGroupIsForegroundAllCycle()
{
    QFETCH(bool, set);
    QFETCH(quint64, ms);
    auto e = streak(set ? m_set : m_single);
    e->setStartDateTime(T0);
    const QList<int> got = levels(ms, *e);
    // The set's three lights form one node, and the default width of 4 covers that node at every
    // time.
    const int lit = set ? 3 : 1;
    for (int i = 0; i < 10; ++i)
        QCOMPARE(got.at(i), i < lit ? 255 : 0);
}

void TestStreak::fullWidthIsBodyAllCycle()
{
    auto e = streak(m_chase);
    // A width equal to the node count leaves no room to move, so every node is body all cycle.
    e->setWidth(10);
    e->setStartDateTime(T0);
    for (quint64 ms : {0, 3000, 9999})
        QCOMPARE(levels(ms, *e), repeated(10, 255));
}

void TestStreak::reverseStartsAtTheLastNode()
{
    auto e = streak(m_chase);
    e->setReverse(true);
    e->setStartDateTime(T0);
    // Reversed, the body starts on the last four nodes and runs toward node 0.
    const QList<int> start{0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
    QCOMPARE(levels(0, *e), start);
    QCOMPARE(levels(10000, *e), start);
    QCOMPARE(levels(9999, *e), (QList<int>{255, 255, 255, 255, 0, 0, 0, 0, 0, 0}));
}

void TestStreak::foregroundTransparencyClearsBodyAndFadesTails()
{
    // Body 3..6, forward tail 7 (w 0) and 8 (w 1/2), reverse tail 2 (w 1/3), 1 (w 2/3).
    auto e = streak(m_chase);
    e->setFwdTail(2);
    e->setRevTail(3);
    e->setFgTransparency(true);
    e->setStartDateTime(T0);
    // Drawn at 5000 ms over red, so any see-through part shows red.
    drawOver(*e, 5000);
    auto rgb = [&](int i) {
        const VtColor c = light(m_model.get(), m_lights.at(i))->getVtColor();
        return QList<int>{c.red8(), c.green8(), c.blue8()};
    };
    // The body and the tail's first node let the red below show through.
    for (int i : {3, 4, 5, 6, 7})
        QCOMPARE(rgb(i), (QList<int>{255, 0, 0}));
    // A tail node at weight w: grey 1 - w at alpha w over red.
    auto tail = [&](int i, double w) {
        const QList<int> c = rgb(i);
        // For example, at w = 1/2 the grey is 0.25, red is 255 x 0.75 (about 191) and green is 255
        // x 0.25 (about 64).
        const double grey = w * (1.0 - w);
        QVERIFY2(qAbs(c.at(0) - qRound(255 * (grey + 1.0 - w))) <= 1, qPrintable(QString::number(c.at(0))));
        QVERIFY2(qAbs(c.at(1) - qRound(255 * grey)) <= 1, qPrintable(QString::number(c.at(1))));
    };
    tail(8, 0.5);
    tail(2, 1.0 / 3.0);
    tail(1, 2.0 / 3.0);
    // The background stays opaque black.
    QCOMPARE(rgb(0), (QList<int>{0, 0, 0}));
    QCOMPARE(rgb(9), (QList<int>{0, 0, 0}));
    // The body's screen colour is the underlay red.
    QCOMPARE(light(m_model.get(), m_lights.at(4))->getScreenColor(), QColor(255, 0, 0));

    // With both flags every node lets the red through.
    e->setBgTransparency(true);
    drawOver(*e, 5000);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(rgb(i), (QList<int>{255, 0, 0}));
}

void TestStreak::transparencyHalvesEveryAlpha()
{
    auto e = streak(m_chase);
    e->setRevTail(2);
    // A 0.5 transparency halves the alpha of body, tail and background alike.
    e->setTransparency(0.5);
    e->setStartDateTime(T0);
    drawOver(*e, 5000);
    // Body white at 1/2 over red, the tail node (grey 1/2) at 1/2, the
    // background black at 1/2.
    const QList<QList<int>> expected{{128, 0, 0}, {128, 0, 0}, {191, 64, 64}, {255, 128, 128}};
    for (int i = 0; i < 4; ++i) {
        const Light* l = light(m_model.get(), m_lights.at(i));
        const VtColor c = l->getVtColor();
        QVERIFY2(qAbs(c.red8() - expected.at(i).at(0)) <= 1 && qAbs(c.green8() - expected.at(i).at(1)) <= 1,
                 qPrintable(QStringLiteral("node %1: %2 %3").arg(i).arg(c.red8()).arg(c.green8())));
        // The screen colour must match within 2.
        const QColor s = l->getScreenColor();
        QVERIFY2(qAbs(s.red() - expected.at(i).at(0)) <= 2 && qAbs(s.green() - expected.at(i).at(1)) <= 2,
                 qPrintable(QStringLiteral("node %1 screen: %2 %3").arg(i).arg(s.red()).arg(s.green())));
    }
}

void TestStreak::lightsOfANodeShareTheColour()
{
    auto e = streak(m_pairs);
    // Width 1 at 0 ms lights only the first node.
    e->setWidth(1);
    e->setStartDateTime(T0);
    drawFrame(*e, 0);
    // Both lights of the first set are lit and both of the second are dark.
    QCOMPARE(reds(m_model.get(), m_pairLights), (QList<int>{255, 255, 0, 0}));
}

void TestStreak::noGroupDrawsNothing()
{
    // A gid the test treats as having no group; init runs first, then one frame.
    StreakEffect e(m_model.get(), 999999, nullptr);
    e.init();
    drawFrame(e, 0);
    for (quint64 uid : m_lights)
        QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());
}

void TestStreak::elementsRoundTrip()
{
    StreakEffect a(m_model.get(), m_chase, nullptr);
    // The foreground carries an alpha of 128, so the round trip is compared by aName.
    a.setFgColor(VtColor::fromRgb8(10, 20, 30, 128));
    a.setBgColor(VtColor::fromRgb8(1, 2, 3));
    a.setWidth(7);
    a.setFwdTail(3);
    a.setRevTail(5);
    a.setReverse(true);
    // Cycle time is in seconds: it is saved as the text 2.5 and read back as 2500 ms.
    a.setCycleTime(2.5);
    a.setFgTransparency(true);
    a.setBgTransparency(true);
    a.setWrap(true);
    QDomDocument document;
    QDomElement element = a.getDomElement(document);
    QStringList names;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    // The effect's own elements follow endcyclecount in this order.
    QCOMPARE(names.mid(names.indexOf(QStringLiteral("endcyclecount")) + 1),
             (QStringList{"fgcolor", "bgcolor", "width", "fwdtail", "revtail", "reverse", "cycletime", "fgtrans",
                          "bgtrans", "wrap"}));
    QCOMPARE(element.firstChildElement(QStringLiteral("cycletime")).text(), QStringLiteral("2.5"));

    // Given gid 0, the new effect takes m_chase's gid from the element.
    StreakEffect b(m_model.get(), 0, &element);
    QCOMPARE(b.getGid(), m_chase);
    QCOMPARE(b.getFgColor().aName(), a.getFgColor().aName());
    QCOMPARE(b.getBgColor().aName(), a.getBgColor().aName());
    QCOMPARE(b.getWidth(), 7u);
    QCOMPARE(b.getFwdTail(), 3u);
    QCOMPARE(b.getRevTail(), 5u);
    QCOMPARE(b.getCycleTime(), 2500u);
    QVERIFY(b.getReverse() && b.getFgTransparency() && b.getBgTransparency() && b.getWrap());
}

void TestStreak::unreadableElementsGiveDefaults()
{
    StreakEffect e(m_model.get(), m_chase, nullptr);
    // These values differ from the defaults, so the checks show that each unreadable element
    // resets to its default rather than keeping what was set here.
    e.setFgColor(VtColor::fromRgb8(1, 2, 3));
    e.setBgColor(VtColor::fromRgb8(1, 2, 3));
    e.setWidth(9);
    e.setReverse(true);
    QVERIFY(ShowElement::load(e, QStringLiteral("<fgcolor>nonsense</fgcolor><bgcolor></bgcolor><width>x</width>"
                                                "<fwdtail>-1</fwdtail><reverse>yes</reverse>"
                                                "<cycletime>soon</cycletime>")));
    QCOMPARE(e.getFgColor().aName(), VtColor(Qt::green).aName());
    QCOMPARE(e.getBgColor().aName(), VtColor(Qt::black).aName());
    QCOMPARE(e.getWidth(), 4u);
    // A tail of -1 reads as 0.
    QCOMPARE(e.getFwdTail(), 0u);
    // The text yes is not read as true.
    QVERIFY(!e.getReverse());
    QCOMPARE(e.getCycleTime(), 10000u);
}

void TestStreak::cycleTimeAnnouncedAndUnusableRefused()
{
    StreakEffect e(m_model.get(), m_chase, nullptr);
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    // The setter takes seconds and announces the value in ms.
    e.setCycleTime(3.0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 3000u);
    // The setter refuses NaN and infinity, with no signal and 3000 ms kept.
    e.setCycleTime(qQNaN());
    e.setCycleTime(qInf());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e.getCycleTime(), 3000u);
    // Loaded from XML, NaN and -inf both fall back to 10000 ms, and each load signals once, even
    // the second whose value is already 10000, bringing the count to 3.
    QVERIFY(ShowElement::load(e, QStringLiteral("<cycletime>nan</cycletime>")));
    QCOMPARE(e.getCycleTime(), 10000u);
    QVERIFY(ShowElement::load(e, QStringLiteral("<cycletime>-inf</cycletime>")));
    QCOMPARE(e.getCycleTime(), 10000u);
    QCOMPARE(spy.count(), 3);
}

void TestStreak::badParametersStayBounded_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QList<int>>("atStart"); // a frame at 2500 ms; -1: any level
    // A -1 in a table means the level at that node is not checked.
    const QList<int> anything = repeated(10, -1);
    // A period under 1 ms holds the head at position 0.
    const QList<int> head0{255, 255, 255, 255, 0, 0, 0, 0, 0, 0};
    QTest::newRow("cycle 0") << "<cycletime>0</cycletime>" << head0;
    QTest::newRow("cycle -5") << "<cycletime>-5</cycletime>" << head0;
    // 0.9 ms is under 1 ms and also holds the head at 0.
    QTest::newRow("cycle 0.0009") << "<cycletime>0.0009</cycletime>" << head0;
    // At 1e12 s, 2500 ms is so small a fraction of the cycle that the head is still at 0.
    QTest::newRow("cycle 1e12") << "<cycletime>1e12</cycletime>" << head0;
    QTest::newRow("cycle nan") << "<cycletime>nan</cycletime>" << anything;
    QTest::newRow("width 0") << "<width>0</width>" << anything;
    // The largest width makes every node body.
    QTest::newRow("width max") << "<width>4294967295</width>" << repeated(10, 255);
    QTest::newRow("width max, wrap, tails")
        << "<width>4294967295</width><wrap>1</wrap><fwdtail>4294967295</fwdtail><revtail>4294967295</revtail>"
        << anything;
    QTest::newRow("tails max") << "<fwdtail>4294967295</fwdtail><revtail>4294967295</revtail>" << anything;
    QTest::newRow("wrap, reverse, tails max")
        << "<wrap>1</wrap><reverse>1</reverse><fwdtail>4294967295</fwdtail><revtail>4294967295</revtail>"
        << anything;
}

void TestStreak::badParametersStayBounded()
{
    QFETCH(QString, elements);
    QFETCH(QList<int>, atStart);
    auto e = streak(m_chase);
    QVERIFY(ShowElement::load(*e, elements));
    e->setStartDateTime(T0);
    // All four frames are drawn, the last far past the start, but only the 2500 ms frame is
    // compared; the others only have to complete.
    for (quint64 ms : {quint64(0), quint64(2500), quint64(7777), quint64(4000000000)}) {
        const QList<int> got = levels(ms, *e);
        if (ms != 2500)
            continue;
        for (int i = 0; i < 10; ++i) {
            if (atStart.at(i) >= 0)
                QCOMPARE(got.at(i), atStart.at(i));
        }
    }
}

void TestStreak::madeByTheFactory()
{
    // Built from the type name alone, with no element.
    std::unique_ptr<Effect> e(EffectFactory::effectMaker(QStringLiteral("Streak"), m_model.get(), nullptr));
    QVERIFY(qobject_cast<StreakEffect*>(e.get()));
    QCOMPARE(e->effectType(), StreakType);
    QCOMPARE(EffectFactory::getEffectType(QStringLiteral("Streak")), StreakType);
}

QTEST_GUILESS_MAIN(TestStreak)
#include "tst_streak.moc"
