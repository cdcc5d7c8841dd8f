/*
 * Tests the selection effect: its table of known lights, which lights it draws in its foreground
 * or background colour, the lightSelectionChanged signals it emits, and the highlight mode that
 * walks a group's nodes one per frame. Each test gets a fresh model of six lights, three groups
 * and one controller, and draws through frame, which lays opaque blue under every light and then
 * the selection at priority 5. foreground turns the outcome into a list of light indexes, so one
 * comparison states the expected frame. The table is filled by init, by the map's light signals or
 * by handlers called directly, and tests cover each path.
 */
#include "controller.h"
#include "effectfactory.h"
#include "effecttestmap.h"
#include "fixedcoloreffect.h"
#include "mapmodelfixture.h"
#include "selectioneffect.h"
#include "showelement.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;

namespace {
// The group uid given to every effect built here that needs no group of its own.
constexpr quint64 NoGroup = 4294967295u;
}

class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void newEffectDrawsEveryLightInTheBackground();
    void selectAllColoursTheKnownLights();
    void lightSelectionIsAnnouncedEveryTime();
    void highlightWalksTheNodes();
    void selectAllDuringHighlightIsUndone();
    void oneNodeGroupShowsNodeZero();
    void colourChangesAndUpdatesClearSilently_data();
    void colourChangesAndUpdatesClearSilently();
    void updatesGiveTheTableInitWould_data();
    void updatesGiveTheTableInitWould();
    void newAndDeletedLights();
    void framesFollowTheTableAndTheMapBetweenFrames();
    void clearedMapDrawsTheBackground();
    void groupsAndControllersSelectTheirLights();
    void coloursKeepTheirAlphaWithoutScreenColour();
    void followsTheMapModelsSignals();
    void coloursInTheShowFile();
    void highlightedGroupDeletedOrRebuilt();
    void receiversMayChangeTheTable();

private:
    // A frame at ms: opaque blue at priority 0 on every light, the
    // selection at priority 5 over it.
    void frame(SelectionEffect& e, qint64 ms = 0);
    bool isForeground(int light) const;
    bool isBackground(int light) const;
    // Indexes of the lights drawn in the foreground.
    QList<int> foreground() const;

    std::unique_ptr<MapModel> m_model;
    QList<quint64> m_lights;
    quint64 m_chase = 0;      // lights 0, 1, 2, one node each
    quint64 m_set = 0;        // lights 3 and 4, one node
    quint64 m_all = 0;        // every light, for the blue beneath
    quint64 m_controller = 0; // lights 4 and 5
};

void TestSelection::initTestCase()
{
    MapModelFixture::setUp();
}

void TestSelection::init()
{
    m_model = MapModelFixture::newModel();
    m_lights = addLights(m_model.get(), 6);
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights.mid(0, 3));
    m_set = addGroup(m_model.get(), SynchronizedGroup, m_lights.mid(3, 2));
    m_all = addGroup(m_model.get(), SynchronizedGroup, m_lights);
    Controller* controller = m_model->createController(PulsorController);
    controller->setUID(m_model->getUniqueID());
    QVERIFY(m_model->addController(controller));
    // Light 4 is added before light 5; setControllerSelected later announces them in the reverse
    // order.
    controller->addLight(m_lights.at(4));
    controller->addLight(m_lights.at(5));
    m_controller = controller->uid();
}

// The blue effect is made afresh for each frame, and e's priority and activity are set on every
// call, so tests need not set them. The blue only shows where the selection's colours let it
// through, as with the transparent background in coloursKeepTheirAlphaWithoutScreenColour.
void TestSelection::frame(SelectionEffect& e, qint64 ms)
{
    startFrame(m_model.get());
    FixedColorEffect blue(m_model.get(), m_all, nullptr);
    blue.setColor(VtColor::fromRgb8(0, 0, 255));
    blue.init();
    blue.setActive(true);
    blue.updateLights(at(ms), 1);
    e.setPriority(5);
    e.setActive(true);
    e.updateLights(at(ms), 1);
}

// Foreground means the default red at full strength, with no green or blue.
bool TestSelection::isForeground(int index) const
{
    const VtColor c = light(m_model.get(), m_lights.at(index))->getVtColor();
    return c.red8() == 255 && c.green8() == 0 && c.blue8() == 0;
}

// Background is black: the default background is opaque black, drawn over the blue.
bool TestSelection::isBackground(int index) const
{
    return light(m_model.get(), m_lights.at(index))->getVtColor().isBlack();
}

// Lights in neither colour are listed as -1 - index, so a stray colour on light 2 shows as -3 and
// fails the comparison instead of vanishing; light 0 becomes -1 and cannot be mistaken for index
// 0.
QList<int> TestSelection::foreground() const
{
    QList<int> found;
    for (int i = 0; i < m_lights.size(); ++i) {
        if (isForeground(i))
            found << i;
        else if (!isBackground(i))
            found << -1 - i; // neither colour: shows up in the comparison
    }
    return found;
}

void TestSelection::newEffectDrawsEveryLightInTheBackground()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    QCOMPARE(e.getType(), QStringLiteral("Selection"));
    QCOMPARE(int(e.effectType()), 17);
    QCOMPARE(e.getCycleTime(), 1000u);
    const VtColor fg = e.getFgColor();
    QCOMPARE(fg.red8(), 255);
    QCOMPARE(fg.green8(), 0);
    QCOMPARE(fg.alpha, 0xFFFFFFFFu);
    QCOMPARE(int(fg.channelConfiguration), 1);
    QCOMPARE(int(fg.tintlockProfile), 0);
    QVERIFY(!fg.tintlockEnabled);
    QVERIFY(e.getBgColor().isBlack());
    QCOMPARE(e.getBgColor().alpha, 0xFFFFFFFFu);
    // Both colours must be Qt properties of the effect under these names.
    QVERIFY(e.metaObject()->indexOfProperty("m_fgColor") >= 0);
    QVERIFY(e.metaObject()->indexOfProperty("m_bgColor") >= 0);

    // Even with an empty table, the frame draws every light in the background.
    frame(e);
    QCOMPARE(foreground(), QList<int>());
    // The table is empty until lights are announced or init runs.
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.selectAll();
    QCOMPARE(spy.count(), 0);
    frame(e);
    QCOMPARE(foreground(), QList<int>());
}

void TestSelection::selectAllColoursTheKnownLights()
{
    SelectionEffect e(m_model.get(), m_chase, nullptr); // the group is ignored
    e.init();
    // The table holds the six lights present at init; the seventh, added afterwards, is not
    // announced by selectAll and is not drawn in the foreground, so it stays black.
    const QList<quint64> late = addLights(m_model.get(), 1); // not in the table
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.selectAll();
    QCOMPARE(spy.count(), m_lights.size());
    for (const QList<QVariant>& args : spy)
        QCOMPARE(args.at(1).toBool(), true);
    frame(e);
    QCOMPARE(foreground(), QList<int>({0, 1, 2, 3, 4, 5}));
    QVERIFY(light(m_model.get(), late.at(0))->getVtColor().isBlack());
}

void TestSelection::lightSelectionIsAnnouncedEveryTime()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.clearSelection(); // empty table
    QCOMPARE(spy.count(), 0);
    e.init();
    // Selecting an already selected light announces again: two calls, two signals, both carrying
    // the uid and true.
    e.setLightSelected(m_lights.at(2), true);
    e.setLightSelected(m_lights.at(2), true);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toULongLong(), m_lights.at(2));
    QCOMPARE(spy.at(1).at(1).toBool(), true);
    frame(e);
    QCOMPARE(foreground(), QList<int>({2}));

    // An unknown uid announces nothing but ends highlight mode.
    spy.clear();
    e.highlightGroup(m_chase);
    e.setLightSelected(0x123456789ULL, true);
    QCOMPARE(spy.count(), 0);
    frame(e);
    QCOMPARE(spy.count(), 0); // no highlight step ran
    QCOMPARE(foreground(), QList<int>({2}));
}

void TestSelection::highlightWalksTheNodes()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    e.setLightSelected(m_lights.at(5), true);
    // Highlighting replaces the selection of light 5: frames at 0, 40, 80, 120 and 160 ms show
    // nodes 1, 2, 0, 1, 2 of the chase, one light each.
    e.highlightGroup(m_chase);
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    const QList<int> expected = {1, 2, 0, 1, 2};
    for (int f = 0; f < expected.size(); ++f) {
        spy.clear();
        frame(e, 40 * f);
        QCOMPARE(foreground(), QList<int>({expected.at(f)}));
        // Every entry is announced as deselected, on every frame.
        QCOMPARE(spy.count(), m_lights.size());
        for (const QList<QVariant>& args : spy)
            QCOMPARE(args.at(1).toBool(), false);
    }
    // The walk keeps running: the frame at 400 ms shows node 0.
    e.highlightGroup(0x7777ULL); // names no group: nothing changes
    frame(e, 400);
    QCOMPARE(foreground(), QList<int>({0}));
}

void TestSelection::selectAllDuringHighlightIsUndone()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    e.highlightGroup(m_chase);
    frame(e);
    QCOMPARE(foreground(), QList<int>({1}));
    // selectAll and clearSelection leave highlight mode on, and the selection they make is
    // overwritten by the next step, node 2 at 40 ms.
    e.selectAll();
    e.clearSelection();
    e.selectAll(); // highlight mode stays on
    frame(e, 40);
    QCOMPARE(foreground(), QList<int>({2}));
}

void TestSelection::oneNodeGroupShowsNodeZero()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    // m_set is one node holding lights 3 and 4, so every step shows both.
    e.highlightGroup(m_set);
    for (int f = 0; f < 4; ++f) {
        frame(e, 40 * f);
        QCOMPARE(foreground(), QList<int>({3, 4}));
    }
}

void TestSelection::colourChangesAndUpdatesClearSilently_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("foreground colour") << 0;
    QTest::newRow("background colour") << 1;
    QTest::newRow("updated light") << 2;
    QTest::newRow("updated unknown light") << 3;
}

void TestSelection::colourChangesAndUpdatesClearSilently()
{
    QFETCH(int, change);
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    // Light 0 selected, m_set highlighted, all selected: each change must clear the selection and
    // end highlight mode without emitting, even an update for uid 42, which the table does not
    // hold.
    e.setLightSelected(m_lights.at(0), true);
    e.highlightGroup(m_set);
    e.selectAll();
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    switch (change) {
    case 0: e.setFgColor(VtColor::fromRgb8(255, 0, 0)); break;
    case 1: e.setBgColor(VtColor::fromRgb8(0, 0, 0)); break;
    case 2: e.handleUpdatedLight(m_lights.at(1)); break;
    default: e.handleUpdatedLight(42); break;
    }
    QCOMPARE(spy.count(), 0);
    frame(e);
    QCOMPARE(spy.count(), 0); // highlight mode ended
    QCOMPARE(foreground(), QList<int>());
}

// An update after init() may skip the rebuild only where the rebuild would
// give the table it has; whatever came between, the table afterwards holds
// the map's lights, none selected.
void TestSelection::updatesGiveTheTableInitWould_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("known");
    QTest::newRow("nothing") << "nothing" << 6;
    QTest::newRow("selected, then deselected") << "toggled" << 6;
    QTest::newRow("light the table was not told of") << "added" << 7;
    QTest::newRow("light deleted behind the table") << "deleted" << 5;
    QTest::newRow("told of a deletion the map did not make") << "told" << 6;
    QTest::newRow("cleared table") << "cleared" << 6;
}

void TestSelection::updatesGiveTheTableInitWould()
{
    QFETCH(QString, between);
    QFETCH(int, known);
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    if (between == QLatin1String("toggled")) {
        e.setLightSelected(m_lights.at(2), true);
        e.setLightSelected(m_lights.at(2), false);
    } else if (between == QLatin1String("added")) {
        m_lights << addLights(m_model.get(), 1);
    } else if (between == QLatin1String("deleted")) {
        // The map loses its last light; e is not connected to the map, so its table is not told.
        m_model->deleteLight(m_lights.takeLast());
    } else if (between == QLatin1String("told")) {
        e.handleDeletedLight(m_lights.at(0));
    } else if (between == QLatin1String("cleared")) {
        e.handleClearedMap();
    }
    // Three updates in a row check that any skipped rebuild still ends with nothing selected and a
    // table of the map's lights: known is 7 after an addition, 5 after a deletion, and 6
    // otherwise, also after a table was told of a deletion or cleared.
    for (int i = 0; i < 3; ++i)
        e.handleUpdatedLight(m_lights.at(1));
    frame(e);
    QCOMPARE(foreground(), QList<int>());
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.selectAll();
    QCOMPARE(spy.count(), known);
    frame(e);
    QCOMPARE(foreground().size(), known);
}

void TestSelection::newAndDeletedLights()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    // Without init, the table grows only through handleNewLight and only for uids the map holds:
    // 0x999999 is not added, so selectAll announces two.
    e.handleNewLight(m_lights.at(0));
    e.handleNewLight(m_lights.at(1));
    e.handleNewLight(0x999999ULL); // the map holds no such light
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.selectAll();
    QCOMPARE(spy.count(), 2);
    spy.clear();
    e.handleNewLight(m_lights.at(1)); // known: back to unselected, silently
    QCOMPARE(spy.count(), 0);
    frame(e);
    QCOMPARE(foreground(), QList<int>({0}));
    // Both removals are silent; the foreground was already down to light 0 because light 1 was
    // reset to unselected above.
    e.handleDeletedLight(m_lights.at(0));
    e.handleDeletedLight(0x999999ULL);
    QCOMPARE(spy.count(), 0);
    frame(e);
    QCOMPARE(foreground(), QList<int>());
    e.selectAll();
    QCOMPARE(spy.count(), 1); // only light 1 is left in the table
}

void TestSelection::framesFollowTheTableAndTheMapBetweenFrames()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    frame(e);
    QCOMPARE(foreground(), QList<int>());
    e.setLightSelected(m_lights.at(2), true);
    frame(e);
    QCOMPARE(foreground(), QList<int>({2}));

    // A light the map gains after a frame: drawn in the background until
    // the table knows it, then selectable.
    m_lights << addLights(m_model.get(), 1);
    frame(e);
    QCOMPARE(foreground(), QList<int>({2}));
    e.handleNewLight(m_lights.at(6));
    e.setLightSelected(m_lights.at(6), true);
    frame(e);
    QCOMPARE(foreground(), QList<int>({2, 6}));

    // A light the map deletes behind the table's back is no longer drawn.
    m_model->deleteLight(m_lights.at(2));
    m_lights.removeAt(2);
    frame(e);
    // After removeAt(2), index 5 is the light that was index 6, so the deleted light 2 is gone and
    // light 6 stays in the foreground.
    QCOMPARE(foreground(), QList<int>({5}));
    // init rebuilds the table with nothing selected.
    e.init();
    frame(e);
    QCOMPARE(foreground(), QList<int>());
}

void TestSelection::clearedMapDrawsTheBackground()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    e.selectAll();
    // handleClearedMap empties the table though the map still holds its lights: selectAll
    // afterwards announces nothing.
    e.handleClearedMap();
    frame(e);
    QCOMPARE(foreground(), QList<int>());
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.selectAll();
    QCOMPARE(spy.count(), 0);
}

void TestSelection::groupsAndControllersSelectTheirLights()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    // The group's lights are announced in its order, lights 0, 1, 2.
    e.setGroupSelected(m_chase, true);
    QCOMPARE(spy.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(spy.at(i).at(0).toULongLong(), m_lights.at(i));
    spy.clear();
    // In the controller's list order: a light added later comes first.
    e.setControllerSelected(m_controller, true);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toULongLong(), m_lights.at(5));
    QCOMPARE(spy.at(1).at(0).toULongLong(), m_lights.at(4));
    frame(e);
    QCOMPARE(foreground(), QList<int>({0, 1, 2, 4, 5}));
    // Deselecting the chase leaves only the controller's lights.
    e.setGroupSelected(m_chase, false);
    frame(e);
    QCOMPARE(foreground(), QList<int>({4, 5}));

    // Unknown groups and controllers select nothing but end highlight mode.
    for (int which = 0; which < 2; ++which) {
        e.highlightGroup(m_set);
        spy.clear();
        if (which == 0)
            e.setGroupSelected(0x4242ULL, true);
        else
            e.setControllerSelected(0x4242ULL, true);
        QCOMPARE(spy.count(), 0);
        frame(e);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(foreground(), QList<int>({4, 5}));
    }
}

void TestSelection::coloursKeepTheirAlphaWithoutScreenColour()
{
    // No init is called; the test relies on light 1 being in the table after the colour setters,
    // since a table with no entries has no light to select.
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.setFgColor(VtColor::fromRgb8(255, 0, 0, 128));
    e.setBgColor(VtColor::fromRgb8(0, 255, 0, 0));
    e.setLightSelected(m_lights.at(1), true);
    e.setTransparency(0.7);
    frame(e);
    const Light* selected = light(m_model.get(), m_lights.at(1));
    // Half red over the blue beneath; the transparency does not fade it.
    QVERIFY2(qAbs(selected->getVtColor().red8() - 128) <= 1, qPrintable(selected->getVtColor().aName()));
    QVERIFY2(qAbs(selected->getVtColor().blue8() - 127) <= 1, qPrintable(selected->getVtColor().aName()));
    const Light* other = light(m_model.get(), m_lights.at(2));
    QCOMPARE(other->getVtColor().blue8(), 255); // transparent background
    QCOMPARE(other->getVtColor().green8(), 0);
    // The screen keeps the blue beneath: no screen colour is set.
    QCOMPARE(selected->getScreenColor().blue(), 255);
    QCOMPARE(selected->getScreenColor().red(), 0);
}

void TestSelection::followsTheMapModelsSignals()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    // Without init, the table is filled only through these signals: the two lights added after
    // connecting are announced, not the six made in init.
    connect(m_model.get(), &MapModel::newLight, &e, &SelectionEffect::handleNewLight);
    connect(m_model.get(), &MapModel::updatedLight, &e, &SelectionEffect::handleUpdatedLight);
    connect(m_model.get(), &MapModel::deletedLight, &e, &SelectionEffect::handleDeletedLight);
    connect(m_model.get(), &MapModel::clearedMap, &e, &SelectionEffect::handleClearedMap);
    const QList<quint64> added = addLights(m_model.get(), 2);
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.selectAll();
    QCOMPARE(spy.count(), 2);
    m_model->deleteLight(added.at(0));
    spy.clear();
    e.selectAll();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toULongLong(), added.at(1));
    frame(e);
    // The remaining light is drawn in the default red foreground.
    QVERIFY(light(m_model.get(), added.at(1))->getVtColor().red8() == 255);
    // Clearing the map reaches the table through clearedMap, leaving selectAll nothing to
    // announce.
    QVERIFY(m_model->clear());
    spy.clear();
    e.selectAll();
    QCOMPARE(spy.count(), 0);
}

void TestSelection::coloursInTheShowFile()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.setFgColor(VtColor::fromRgb8(1, 2, 3, 4));
    e.setBgColor(VtColor::fromRgb8(5, 6, 7));
    // The show text must hold the two colours, each as aName gives it, on the two lines right
    // after the endcyclecount line; reading the element back must give the same colours.
    const QString text = ShowElement::text(e);
    const int at = text.indexOf("<endcyclecount>");
    QCOMPARE(text.mid(at).section('\n', 1, 2),
             QStringLiteral("<fgcolor>%1</fgcolor>\n<bgcolor>%2</bgcolor>")
                 .arg(VtColor::fromRgb8(1, 2, 3, 4).aName(), VtColor::fromRgb8(5, 6, 7).aName()));

    QDomDocument document;
    QVERIFY(document.setContent(text));
    QDomElement element = document.documentElement();
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* back = qobject_cast<SelectionEffect*>(made.get());
    QVERIFY(back);
    QCOMPARE(back->getFgColor().aName(), e.getFgColor().aName());
    QCOMPARE(back->getBgColor().aName(), e.getBgColor().aName());

    // Empty foreground text and unreadable background text give the defaults: full-strength opaque
    // red and black.
    QVERIFY(ShowElement::load(*back, QStringLiteral("<fgcolor></fgcolor><bgcolor>zz</bgcolor>")));
    QCOMPARE(back->getFgColor().red8(), 255);
    QCOMPARE(back->getFgColor().alpha, 0xFFFFFFFFu);
    QVERIFY(back->getBgColor().isBlack());
    // A colour element runs init: the table now holds the map's lights.
    QSignalSpy spy(back, &SelectionEffect::lightSelectionChanged);
    back->selectAll();
    QCOMPARE(spy.count(), m_lights.size());
}

void TestSelection::highlightedGroupDeletedOrRebuilt()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    e.highlightGroup(m_chase);
    frame(e, 0);
    QCOMPARE(foreground(), QList<int>({1}));
    // Deleting a controller rebuilds every group's array.
    m_model->deleteController(m_controller, false);
    frame(e, 40);
    QCOMPARE(foreground(), QList<int>({2}));
    m_model->deleteGroup(m_chase);
    for (int f = 2; f < 5; ++f) {
        frame(e, 40 * f);
        QCOMPARE(foreground(), QList<int>());
    }
    e.highlightGroup(m_set);
    // e is not connected to the map, so its table keeps the six entries after clear; the step at
    // 400 ms still announces each one as deselected though the map has no lights.
    QVERIFY(m_model->clear()); // every group and light gone
    QSignalSpy spy(&e, &SelectionEffect::lightSelectionChanged);
    e.setActive(true);
    e.updateLights(at(400), 10);
    QCOMPARE(spy.count(), m_lights.size()); // still highlighting: every entry deselected
    QVERIFY(m_model->getLights().isEmpty());
}

void TestSelection::receiversMayChangeTheTable()
{
    SelectionEffect e(m_model.get(), NoGroup, nullptr);
    e.init();
    // A receiver that forgets every light it hears about, and one that
    // deletes a light of the highlighted group from the map.
    int heard = 0;
    // Each announcement makes the receiver remove that light from the table, and the one for light
    // 1 also deletes light 2 from the map. selectAll must still announce all six; the highlight
    // frames compare nothing and need only run to their end while the table and map change under
    // them.
    connect(&e, &SelectionEffect::lightSelectionChanged, &e, [&](qulonglong uid, bool) {
        ++heard;
        e.handleDeletedLight(uid);
        if (uid == m_lights.at(1))
            m_model->deleteLight(m_lights.at(2));
    });
    e.selectAll();
    QCOMPARE(heard, m_lights.size());
    // Each init refills the table the receiver emptied before the next call.
    e.init();
    e.setGroupSelected(m_chase, true);
    e.init();
    e.highlightGroup(m_chase);
    frame(e, 0);
    frame(e, 40);
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
