/*
 * Qt Test cases for Group, each run against a map model from MapModelFixture. The Rig helper makes
 * lights and groups with the model's unique ids and registers them, so a group can resolve its
 * child uids to lights or to other groups. The tests check how the group kind shapes the collapsed
 * node array, and how light lists, flat arrays, bounds and profiles are derived and cached. They
 * also cover reading and writing XML, refusing cycles on load and on child-list changes, and
 * dropping deleted lights and groups from cached arrays. initTestCase runs the fixture's setUp,
 * and every test that needs a model builds its own Rig.
 */
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

using Nodes = std::vector<std::vector<Light*>>;

// A small map builder for the node-array cases.
class Rig
{
public:
    // Each Rig gets its own model from the fixture, so data rows and tests never share lights,
    // groups or ids.
    Rig()
        : model(MapModelFixture::newModel())
    {
    }

    // The uid comes from the model before addLight. Tests later call getGroup with a light's uid
    // and expect a group whose only child is that uid, so registering a light also gives it a
    // single-light group.
    Light* light(double x = 0, double y = 0)
    {
        auto* l = new Light(nullptr);
        l->setUID(model->getUniqueID());
        Geometry g;
        g.x = x;
        g.y = y;
        l->setGeometry(g);
        model->addLight(l);
        return l;
    }

    // All n lights sit at the origin. Only the bounds tests need positions, and they call light(x,
    // y) directly.
    std::vector<Light*> lights(int n)
    {
        std::vector<Light*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(light());
        return out;
    }

    // kind is a plain int cast to GroupTypeEnum so rows can pass values with no named kind, such
    // as 0 and 7. Children are appended before addGroup, so the model sees the whole list when the
    // group is registered. Every group is named "G".
    Group* group(int kind, const QList<quint64>& children)
    {
        auto* g = new Group(GroupTypeEnum(kind), model->getUniqueID(), QStringLiteral("G"));
        g->appendChildren(children);
        model->addGroup(g);
        return g;
    }

    // A synchronized group over the given lights, with children in member order.
    Group* set(const std::vector<Light*>& members) { return group(SynchronizedGroup, uids(members)); }

    // Keeps member order and duplicates, so a light listed twice yields its uid twice.
    static QList<quint64> uids(const std::vector<Light*>& members)
    {
        QList<quint64> out;
        for (Light* l : members)
            out << l->uid();
        return out;
    }

    std::unique_ptr<MapModel> model;
};

// Copies each node into a plain vector so that a whole collapsed array can be compared with an
// expected Nodes value using ==.
Nodes nodesOf(const CollapsedLightArray* array)
{
    Nodes out;
    for (int i = 0; i < array->nodeCount; ++i)
        out.push_back(array->node(i));
    return out;
}

// a is taken by value, so the caller's vector is untouched. The result lists a's lights and then
// b's, which is the single node expected from a synchronized group over two sets.
std::vector<Light*> concat(std::vector<Light*> a, const std::vector<Light*>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Expected results for one built group: the value getChasingNodeCount should return, and the
// lights of each collapsed node in order.
struct Case
{
    Group* group = nullptr;
    int chasingNodes = 0;
    Nodes nodes;
};
using CaseBuilder = std::function<Case(Rig&)>;

// The bool from setContent is ignored. Malformed text leaves documentElement a null element, which
// the Group constructor then reads. The caller owns the document so the element's tree stays alive
// while the test uses it.
QDomElement parse(const QString& text, QDomDocument& document)
{
    document.setContent(text);
    return document.documentElement();
}

} // namespace

// Registers std::function as a metatype, which addColumn<CaseBuilder> and QFETCH need to store and
// fetch the builder.
Q_DECLARE_METATYPE(CaseBuilder)

class TestGroup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void nodeArrayFollowsKind_data();
    void nodeArrayFollowsKind();
    void repeatedChildRepeatsItsLight();
    void allLightsSkipUnknownChildren();
    void groupWithoutMapHasNoLights();
    void removeChildOfStrangerChangesNothing();
    void boundsTruncateTowardZero();
    void boundsAndProfilesIgnoreMovesUntilStructureChanges();
    void profilesCountDistinctFixtures();
    void profileTieGoesToFirst();
    void readsLongTagsAndWritesShortOnes();
    void readsBadTextsAsDefaults_data();
    void readsBadTextsAsDefaults();
    void loadingRefusesCycles_data();
    void loadingRefusesCycles();
    void childListChangesRefuseCycles();
    void cycleMadeByKindChangeStillEnds();
    void arraysDropDeletedRecords();
};

// Runs once before any slot, so the fixture is set up before any Rig or model is created.
void TestGroup::initTestCase()
{
    MapModelFixture::setUp();
}

// Each row is a builder run inside the test's own Rig. A chase gives one node per child that has
// lights, splices in the nodes of a nested chase and skips an empty chase. A synchronized group
// flattens everything into one node in child order. Kinds 0 and 7 report one chasing node but no
// nodes.
void TestGroup::nodeArrayFollowsKind_data()
{
    QTest::addColumn<CaseBuilder>("build");

    QTest::newRow("chase of two sets") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(3);
        auto b = rig.lights(2);
        // Sets of 3 and 2 lights give 2 nodes of sizes 3 and 2, so lightCount is 5.
        Group* chase = rig.group(ChasingGroup, {rig.set(a)->uid(), rig.set(b)->uid()});
        return Case{chase, 2, {a, b}};
    });
    QTest::newRow("chase of a chase and a light") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(3);
        auto b = rig.lights(2);
        Light* single = rig.light();
        Group* inner = rig.group(ChasingGroup, {rig.set(a)->uid(), rig.set(b)->uid()});
        // The inner chase's two nodes come first and the single light adds a third: sizes 3, 2 and
        // 1.
        Group* chase = rig.group(ChasingGroup, {inner->uid(), single->uid()});
        return Case{chase, 3, {a, b, {single}}};
    });
    QTest::newRow("chase of a one-step chase") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(3);
        Group* inner = rig.group(ChasingGroup, {rig.set(a)->uid()});
        // Nesting a chase of one set inside another chase still yields that set as the only node.
        Group* chase = rig.group(ChasingGroup, {inner->uid()});
        return Case{chase, 1, {a}};
    });
    QTest::newRow("chase skips an empty chase") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(2);
        Group* empty = rig.group(ChasingGroup, {});
        // The empty chase adds no node, so only the set's node remains and the count is 1.
        Group* chase = rig.group(ChasingGroup, {empty->uid(), rig.set(a)->uid()});
        return Case{chase, 1, {a}};
    });
    QTest::newRow("set of two sets") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(3);
        auto b = rig.lights(2);
        // Both sets flatten into one node of 5 lights, a's three and then b's two.
        Group* set = rig.group(SynchronizedGroup, {rig.set(a)->uid(), rig.set(b)->uid()});
        return Case{set, 1, {concat(a, b)}};
    });
    QTest::newRow("set of a chase") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(2);
        auto b = rig.lights(2);
        Group* chase = rig.group(ChasingGroup, {rig.set(a)->uid(), rig.set(b)->uid()});
        // The chase's two nodes are merged into the set's single node.
        Group* set = rig.group(SynchronizedGroup, {chase->uid()});
        return Case{set, 1, {concat(a, b)}};
    });
    QTest::newRow("single light") << CaseBuilder([](Rig& rig) {
        Light* l = rig.light();
        // A light's own group has one node holding just that light.
        return Case{rig.model->getGroup(l->uid()), 1, {{l}}};
    });
    // An empty set still has one node, which is empty. An empty chase has no nodes and a chasing
    // count of 0.
    QTest::newRow("empty set") << CaseBuilder([](Rig& rig) { return Case{rig.group(SynchronizedGroup, {}), 1, {{}}}; });
    QTest::newRow("empty chase") << CaseBuilder([](Rig& rig) { return Case{rig.group(ChasingGroup, {}), 0, {}}; });
    QTest::newRow("kind 0") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(2);
        // For an unknown kind the chasing count stays at 1 while the array holds no node at all.
        return Case{rig.group(0, Rig::uids(a)), 1, {}};
    });
    QTest::newRow("kind 7") << CaseBuilder([](Rig& rig) {
        auto a = rig.lights(2);
        return Case{rig.group(7, Rig::uids(a)), 1, {}};
    });
}

// The builder runs first, and then the counts, the node sizes, their sum and the node contents are
// each checked against the Case.
void TestGroup::nodeArrayFollowsKind()
{
    QFETCH(CaseBuilder, build);
    Rig rig;
    const Case c = build(rig);
    QVERIFY(c.group);
    QCOMPARE(c.group->getChasingNodeCount(), c.chasingNodes);

    CollapsedLightArray* array = c.group->getCollapsedLightArray();
    QVERIFY(array);
    QCOMPARE(array->nodeCount, int(c.nodes.size()));
    int total = 0;
    for (int i = 0; i < array->nodeCount; ++i) {
        // nodeSizes runs parallel to the nodes, and lightCount must equal their sum. For example,
        // sizes 3 and 2 give 5.
        QCOMPARE(array->nodeSizes[i], int(c.nodes[size_t(i)].size()));
        total += array->nodeSizes[i];
    }
    QCOMPARE(array->lightCount, total);
    QVERIFY(nodesOf(array) == c.nodes);

    // Asked again, the same array; rebuilt on request, an equal one.
    QCOMPARE(c.group->getCollapsedLightArray(), array);
    // Forces a rebuild. Only the contents are compared afterwards, not the pointer.
    c.group->updateCollapsedLightArray();
    QVERIFY(nodesOf(c.group->getCollapsedLightArray()) == c.nodes);
}

// A light listed twice as a child appears twice in every derived view: twice in getAllLights, as
// two flat entries and as one node holding it twice.
void TestGroup::repeatedChildRepeatsItsLight()
{
    Rig rig;
    Light* l = rig.light();
    Group* set = rig.group(SynchronizedGroup, {l->uid(), l->uid()});
    QCOMPARE(set->getAllLights(), QList<quint64>({l->uid(), l->uid()}));
    int count = 0;
    // getFlatLightArray returns the array and writes its length into count through the reference.
    Light** flat = set->getFlatLightArray(count);
    QCOMPARE(count, 2);
    QCOMPARE(flat[0], l);
    QCOMPARE(flat[1], l);
    QVERIFY(nodesOf(set->getCollapsedLightArray()) == Nodes({{l, l}}));
}

void TestGroup::allLightsSkipUnknownChildren()
{
    Rig rig;
    Light* a = rig.light();
    Light* b = rig.light();
    // The unknown uid 999999999999 has neither light nor group, so getAllLights leaves it out and
    // keeps a and b in order.
    Group* set = rig.group(SynchronizedGroup, {a->uid(), 999999999999ULL, b->uid()});
    QCOMPARE(set->getAllLights(), QList<quint64>({a->uid(), b->uid()}));
    Group* chase = rig.group(ChasingGroup, {999999999999ULL, set->uid()});
    // The unknown first child adds no node, so only the set's node counts.
    QCOMPARE(chase->getChasingNodeCount(), 1);
    QCOMPARE(chase->getAllLights(), QList<quint64>({a->uid(), b->uid()}));

    // A single-light group lists its child; the flat array only real lights.
    auto* orphan = new Group(SingleLightGroup, rig.model->getUniqueID(), QStringLiteral("o"));
    orphan->appendChild(orphan->uid());
    QVERIFY(rig.model->addGroup(orphan));
    QCOMPARE(orphan->getAllLights(), QList<quint64>{orphan->uid()});
    // count starts at -1 to show that the call writes 0 rather than leaving the value alone.
    int count = -1;
    orphan->getFlatLightArray(count);
    QCOMPARE(count, 0);
    // The orphan lists a uid that has no light, yet its array still holds one node with 0 lights.
    CollapsedLightArray* array = orphan->getCollapsedLightArray();
    QCOMPARE(array->nodeCount, 1);
    QCOMPARE(array->lightCount, 0);
}

// These groups are on the stack and never added to a model, so no child can be resolved. The chase
// gets no lights, a chasing count of -1 and an empty array. A synchronized group still reports 1
// chasing node but has 0 nodes.
void TestGroup::groupWithoutMapHasNoLights()
{
    Group chase(ChasingGroup, 5, QStringLiteral("c"));
    chase.appendChild(6);
    QVERIFY(chase.getAllLights().isEmpty());
    QCOMPARE(chase.getChasingNodeCount(), -1);
    QCOMPARE(chase.getCollapsedLightArray()->nodeCount, 0);
    int count = -1;
    chase.getFlatLightArray(count);
    QCOMPARE(count, 0);
    Group set(SynchronizedGroup, 7, QStringLiteral("s"));
    QCOMPARE(set.getChasingNodeCount(), 1);
    QCOMPARE(set.getCollapsedLightArray()->nodeCount, 0);
}

// removeChild reports whether it removed anything. A uid that isn't a child returns false and
// emits nothing. Otherwise only the first match goes, so {1, 2, 1} becomes {2, 1}, with one
// updatedGroup signal. containsGroup reads the child list, so it works without a map.
void TestGroup::removeChildOfStrangerChangesNothing()
{
    Group set(SynchronizedGroup, 7, QStringLiteral("s"));
    set.appendChildren({1, 2, 1});
    QSignalSpy updated(&set, &Group::updatedGroup);
    QVERIFY(!set.removeChild(3));
    QCOMPARE(updated.count(), 0);
    QVERIFY(set.removeChild(1));
    QCOMPARE(set.getChildList(), QList<quint64>({2, 1}));
    QCOMPARE(updated.count(), 1);
    QVERIFY(set.containsGroup(2));
    QVERIFY(!set.containsGroup(3));
}

// Coordinates are truncated toward zero: 1.9 counts as 1 and -1.9 as -1, so both lights give
// bounds of -1 to 1 on each axis.
void TestGroup::boundsTruncateTowardZero()
{
    Rig rig;
    Light* a = rig.light(1.9, -1.9);
    Light* b = rig.light(-1.9, 1.9);
    Group* set = rig.set({a, b});
    double minX, minY, maxX, maxY;
    set->getBounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, -1.0);
    QCOMPARE(maxX, 1.0);
    QCOMPARE(minY, -1.0);
    QCOMPARE(maxY, 1.0);

    Group* empty = rig.group(SynchronizedGroup, {});
    // With no lights the bounds keep their start values: the minimums at 2147483647 and the
    // maximums at -2147483647, so min exceeds max.
    empty->getBounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, 2147483647.0);
    QCOMPARE(minY, 2147483647.0);
    QCOMPARE(maxX, -2147483647.0);
    QCOMPARE(maxY, -2147483647.0);

    // Positions beyond int saturate instead of overflowing.
    Light* far = rig.light(1e12, -1e12);
    Group* farSet = rig.set({far});
    // 1e12 is held at 2147483647 for maxX, and -1e12 at -2147483648 for minY.
    farSet->getBounds(minX, minY, maxX, maxY);
    QCOMPARE(maxX, 2147483647.0);
    QCOMPARE(minY, -2147483648.0);
}

// Bounds and profiles are cached. Moving b to x = 70 and changing its profile id both go unseen
// until a child-list change rebuilds the cache.
void TestGroup::boundsAndProfilesIgnoreMovesUntilStructureChanges()
{
    Rig rig;
    Light* a = rig.light(5, 5);
    Light* b = rig.light(7, 7);
    Group* set = rig.set({a, b});
    double minX, minY, maxX, maxY;
    set->getBounds(minX, minY, maxX, maxY);
    QCOMPARE(maxX, 7.0);
    QCOMPARE(set->getLightProfiles().size(), 1);

    Geometry g = b->geometry();
    g.x = 70;
    b->setGeometry(g);
    b->setTintlockProfileId(12);
    set->getBounds(minX, minY, maxX, maxY);
    QCOMPARE(maxX, 7.0);
    QCOMPARE(set->getLightProfiles().size(), 1);

    // Removing a leaves only b, so the rebuilt bounds start at b's new x of 70 and the profile
    // list holds b's new profile 12.
    set->removeChild(a->uid());
    set->getBounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, 70.0);
    // The second argument is false because b never had setTintlockEnabled called, while the next
    // test's lights, enabled with 4, expect true.
    QCOMPARE(set->getLightProfiles(), QList<FixtureProfile>{FixtureProfile(ColorUtils::TintlockProfileID(12), false)});
}

void TestGroup::profilesCountDistinctFixtures()
{
    Rig rig;
    // Each light gets a Tallo input mode, a profile id and a tintlock map value of 4, which
    // enables tintlock.
    auto profiled = [&](int id, int tallo) {
        Light* l = rig.light();
        l->setTalloInputMode(tallo);
        l->setTintlockProfileId(id);
        l->setTintlockEnabled(4);
        return l;
    };
    Light* a = profiled(26, 0);
    Light* b = profiled(27, 1);
    Light* c = profiled(26, 1);
    Group* set = rig.set({a, b, c});
    const FixtureProfile p27(ColorUtils::TintlockProfileID(27), true);
    const FixtureProfile p26(ColorUtils::TintlockProfileID(26), true);
    // With children a, b, c the list holds p27 then p26, and p27 is the most common.
    QCOMPARE(set->getLightProfiles(), QList<FixtureProfile>({p27, p26}));
    QCOMPARE(set->getMostCommonLightProfile(), p27);

    // The later profile wins when it is counted more often.
    Group* later = rig.set({c, a, b});
    // Reordering the children to c, a, b flips the listed order but keeps p27 as the most common.
    QCOMPARE(later->getLightProfiles(), QList<FixtureProfile>({p26, p27}));
    QCOMPARE(later->getMostCommonLightProfile(), p27);

    Group* empty = rig.group(SynchronizedGroup, {});
    QVERIFY(empty->getLightProfiles().isEmpty());
    // An empty group has no profiles, and its most common profile has profileId -1.
    QCOMPARE(int(empty->getMostCommonLightProfile().profileId), -1);
}

// Profiles 3 and 5 are each counted once, so the tie goes to the one met first in child order, 3.
void TestGroup::profileTieGoesToFirst()
{
    Rig rig;
    Light* a = rig.light();
    a->setTintlockProfileId(3);
    Light* b = rig.light();
    b->setTintlockProfileId(5);
    Group* set = rig.set({a, b});
    QCOMPARE(int(set->getMostCommonLightProfile().profileId), 3);
}

// The reader accepts the long tags type, self, name and child. uid and child texts are read as
// hex, so "1A" is 26 and "B" is 11. A child that isn't hex ("x") is dropped, and comments, unknown
// tags and the nested group are ignored.
void TestGroup::readsLongTagsAndWritesShortOnes()
{
    QDomDocument document;
    QDomElement element = parse(QStringLiteral("<group><type>2</type><self>1A</self><name>Front</name>"
                                               "<!-- note --><child>5</child><child>x</child><child>B</child>"
                                               "<other>9</other><group>ignored</group></group>"),
                                document);
    Group group(&element);
    QCOMPARE(group.groupType(), SynchronizedGroup);
    QCOMPARE(group.uid(), quint64(0x1A));
    QCOMPARE(group.name(), QStringLiteral("Front"));
    QCOMPARE(group.getChildList(), QList<quint64>({5, 0xB}));

    QDomDocument out;
    // The writer uses the short tags g, t, s, n and c in that order, with uid and children in
    // upper-case hex.
    const QDomElement written = group.getDomElement(out);
    QCOMPARE(written.tagName(), QStringLiteral("g"));
    QStringList tags;
    QStringList texts;
    for (QDomElement e = written.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        tags << e.tagName();
        texts << e.text();
    }
    QCOMPARE(tags, QStringList({"t", "s", "n", "c", "c"}));
    QCOMPARE(texts, QStringList({"2", "1A", "Front", "5", "B"}));

    // The short form reads back to the same group.
    Group again(const_cast<QDomElement*>(&written));
    QCOMPARE(again.uid(), group.uid());
    QCOMPARE(again.getChildList(), group.getChildList());
    QCOMPARE(again.name(), group.name());
}

// The uid becomes 0xFFFFFFFF when <s> is present but unreadable or empty, and 0 when <s> is
// absent. An unreadable <t> gives kind 0. The name is "New Group" unless an <n> exists, and an
// empty <n/> gives "". An empty <c/> adds no child, a repeated tag keeps its last value, and tag
// names are case-sensitive.
void TestGroup::readsBadTextsAsDefaults_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("children");

    QTest::newRow("bad uid") << "<g><s>zz</s></g>" << 0 << quint64(0xFFFFFFFF) << "New Group" << 0;
    QTest::newRow("no uid") << "<g><t>1</t></g>" << 1 << quint64(0) << "New Group" << 0;
    QTest::newRow("bad kind") << "<g><t>chase</t><s>3</s></g>" << 0 << quint64(3) << "New Group" << 0;
    QTest::newRow("empty tags") << "<g><t/><s/><n/><c/></g>" << 0 << quint64(0xFFFFFFFF) << "" << 0;
    QTest::newRow("later tag wins") << "<g><s>1</s><s>2</s><n>a</n><n>b</n></g>" << 0 << quint64(2) << "b" << 0;
    QTest::newRow("upper-case tag unknown") << "<g><S>5</S><C>1</C></g>" << 0 << quint64(0) << "New Group" << 0;
}

void TestGroup::readsBadTextsAsDefaults()
{
    QFETCH(QString, xml);
    QFETCH(int, kind);
    QFETCH(quint64, uid);
    QFETCH(QString, name);
    QFETCH(int, children);
    QDomDocument document;
    QDomElement element = parse(xml, document);
    Group group(&element);
    QCOMPARE(int(group.groupType()), kind);
    QCOMPARE(group.uid(), uid);
    QCOMPARE(group.name(), name);
    QCOMPARE(group.getChildList().size(), children);

    // A null element pointer yields the same defaults as an element with no tags: name "New Group"
    // and kind 0.
    Group none(nullptr);
    QCOMPARE(none.name(), QStringLiteral("New Group"));
    QCOMPARE(int(none.groupType()), 0);
}

void TestGroup::loadingRefusesCycles_data()
{
    QTest::addColumn<bool>("chaseFirst");
    QTest::newRow("chase first") << true;
    QTest::newRow("set first") << false;
}

// Chase A lists B and set B lists A, each also listing the light. Whichever group is loaded second
// loses its edge back to the first, and the model sends one msg naming parent and child in
// upper-case hex. The first group keeps both children.
void TestGroup::loadingRefusesCycles()
{
    QFETCH(bool, chaseFirst);
    Rig rig;
    Light* l = rig.light();
    const quint64 a = 0xA0;
    const quint64 b = 0xB0;
    auto* chase = new Group(ChasingGroup, a, QStringLiteral("A"));
    chase->appendChildren({b, l->uid()});
    auto* set = new Group(SynchronizedGroup, b, QStringLiteral("B"));
    set->appendChildren({l->uid(), a});

    QSignalSpy messages(rig.model.get(), &MapModel::msg);
    Group* first = chaseFirst ? chase : set;
    Group* second = chaseFirst ? set : chase;
    QVERIFY(rig.model->loadGroup(first));
    QVERIFY(rig.model->loadGroup(second));
    QCOMPARE(messages.count(), 1);
    // If the chase is loaded second, its child b is refused. Otherwise the set's child a is.
    const quint64 refusedChild = second == chase ? b : a;
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Group cycle refused: %1 -> %2")
                                                  .arg(QString::number(second->uid(), 16).toUpper(),
                                                       QString::number(refusedChild, 16).toUpper()));
    QVERIFY(!second->getChildList().contains(refusedChild));
    QCOMPARE(first->getChildList().size(), 2);

    // After the refusal every query on both groups must return. Neither can reach more than two
    // light entries: the light itself plus at most the one reached through the other group.
    for (Group* g : {chase, set}) {
        QVERIFY(g->getAllLights().size() <= 2);
        // The result is unused. The call only has to return.
        g->getChasingNodeCount();
        QVERIFY(g->getCollapsedLightArray());
        int count = 0;
        g->getFlatLightArray(count);
        QVERIFY(count <= 2);
    }

    // A chase listing itself keeps its other children.
    auto* self = new Group(ChasingGroup, 0xC0, QStringLiteral("C"));
    // Both self-references are refused, each with its own message, which takes the count from 1 to
    // 3. Only the light stays as a child.
    self->appendChildren({0xC0, l->uid(), 0xC0});
    QVERIFY(rig.model->addGroup(self));
    QCOMPARE(self->getChildList(), QList<quint64>{l->uid()});
    QCOMPARE(messages.count(), 3);
    QCOMPARE(self->getChasingNodeCount(), 1);

    // A single-light group's own uid as child is no cycle.
    QCOMPARE(rig.model->getGroup(l->uid())->getChildList(), QList<quint64>{l->uid()});
}

// top already lists mid. Appending top to mid is refused with one message. appendChildren keeps l
// but refuses top and mid itself, adding two messages. swapChildren refuses top from the
// replacement, adding a fourth.
void TestGroup::childListChangesRefuseCycles()
{
    Rig rig;
    Light* l = rig.light();
    Group* top = rig.group(ChasingGroup, {});
    Group* mid = rig.group(SynchronizedGroup, {l->uid()});
    top->appendChild(mid->uid());
    QSignalSpy messages(rig.model.get(), &MapModel::msg);

    mid->appendChild(top->uid());
    QCOMPARE(mid->getChildList(), QList<quint64>{l->uid()});
    mid->appendChildren({top->uid(), l->uid(), mid->uid()});
    // The first l was there before. Of the three appended, only the second l survives.
    QCOMPARE(mid->getChildList(), QList<quint64>({l->uid(), l->uid()}));
    QList<quint64> replacement{top->uid(), l->uid()};
    // The swap leaves {l} in mid and hands mid's old list {l, l} back through the replacement.
    mid->swapChildren(replacement);
    QCOMPARE(mid->getChildList(), QList<quint64>{l->uid()});
    QCOMPARE(replacement, QList<quint64>({l->uid(), l->uid()}));
    QCOMPARE(messages.count(), 4);

    // A kind-3 group ends the walk: listing it is fine.
    Group* single = rig.model->getGroup(l->uid());
    // Listing a single-light group from the chase adds no message.
    top->appendChild(single->uid());
    QCOMPARE(top->getChildList().size(), 2);
    QCOMPARE(messages.count(), 4);
}

// Turning a light's own group into a chase makes it a chase that lists itself. Its queries must
// still return: no lights, 0 chasing nodes and an empty array.
void TestGroup::cycleMadeByKindChangeStillEnds()
{
    Rig rig;
    Light* l = rig.light();
    Group* single = rig.model->getGroup(l->uid());
    Group* set = rig.group(SynchronizedGroup, {single->uid()});
    single->setGroupType(ChasingGroup); // now a chase listing itself
    QVERIFY(single->getAllLights().isEmpty());
    QCOMPARE(single->getChasingNodeCount(), 0);
    QCOMPARE(single->getCollapsedLightArray()->nodeCount, 0);

    // Two groups around one cycle: p (kind 3 listing q) turned into a chase.
    auto* p = new Group(SingleLightGroup, rig.model->getUniqueID(), QStringLiteral("p"));
    const quint64 q = rig.model->getUniqueID();
    // p lists q before any group with uid q is registered.
    p->appendChild(q);
    QVERIFY(rig.model->addGroup(p));
    auto* qGroup = new Group(SynchronizedGroup, q, QStringLiteral("q"));
    qGroup->appendChildren({p->uid(), set->uid()});
    QVERIFY(rig.model->addGroup(qGroup));
    // Changing p's kind after both are registered closes the cycle p → q → p without any list
    // change.
    p->setGroupType(ChasingGroup);

    // Every query, including a forced rebuild, must return for all four groups.
    for (Group* g : {p, qGroup, set, single}) {
        g->getAllLights();
        g->getChasingNodeCount();
        g->updateCollapsedLightArray();
        QVERIFY(g->getCollapsedLightArray());
        int count = 0;
        g->getFlatLightArray(count);
        double minX, minY, maxX, maxY;
        g->getBounds(minX, minY, maxX, maxY);
        g->getLightProfiles();
    }
    // p gets one node and q's array gets one node, so the cycle collapses to a single node.
    QCOMPARE(p->getChasingNodeCount(), 1);
    QCOMPARE(qGroup->getCollapsedLightArray()->nodeCount, 1);
}

// setA has 3 lights and setB has 2. mid merges both into one node of 5. top is a chase of mid and
// setB, so setB's lights are counted twice.
void TestGroup::arraysDropDeletedRecords()
{
    Rig rig;
    auto a = rig.lights(3);
    auto b = rig.lights(2);
    Group* setA = rig.set(a);
    Group* setB = rig.set(b);
    Group* mid = rig.group(SynchronizedGroup, {setA->uid(), setB->uid()});
    Group* top = rig.group(ChasingGroup, {mid->uid(), setB->uid()});

    // Dereferences every node entry and flat entry and reads bounds and profiles, returning the
    // uids seen so a test can check that a deleted one is gone.
    auto touchAll = [](Group* g) {
        // Every pointer is followed, so a freed one shows under AddressSanitizer.
        QList<quint64> seen;
        CollapsedLightArray* array = g->getCollapsedLightArray();
        for (int i = 0; i < array->nodeCount; ++i)
            for (int j = 0; j < array->nodeSizes[i]; ++j)
                seen << array->nodes[i][j]->uid();
        int count = 0;
        Light** flat = g->getFlatLightArray(count);
        for (int i = 0; i < count; ++i)
            seen << flat[i]->uid();
        double minX, minY, maxX, maxY;
        g->getBounds(minX, minY, maxX, maxY);
        g->getLightProfiles();
        return seen;
    };
    // Builds every cache before anything is deleted.
    for (Group* g : {setA, setB, mid, top})
        touchAll(g);
    // 7 is mid's 5 plus setB's 2 again as top's second node.
    QCOMPARE(top->getCollapsedLightArray()->lightCount, 7);

    const quint64 gone = a[1]->uid();
    rig.model->deleteLight(gone); // no updateGroups: the generation alone must do
    for (Group* g : {setA, setB, mid, top})
        QVERIFY(!touchAll(g).contains(gone));
    // Losing one of a's lights takes top from 7 to 6 and mid from 5 to 4.
    QCOMPARE(top->getCollapsedLightArray()->lightCount, 6);
    QCOMPARE(mid->getCollapsedLightArray()->lightCount, 4);

    // Deleting setA leaves mid with setB only.
    rig.model->deleteGroup(setA->uid());
    for (Group* g : {setB, mid, top})
        touchAll(g);
    // 4 is setB's 2 inside mid plus the same 2 as top's second node.
    QCOMPARE(top->getCollapsedLightArray()->lightCount, 4);
    QCOMPARE(mid->getAllLights(), Rig::uids(b));

    // clear must leave the model empty after all these changes.
    rig.model->clear();
    QVERIFY(rig.model->isEmpty());
}

// Builds main without a GUI application. The moc include is needed because TestGroup, a Q_OBJECT,
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestGroup)
#include "tst_group.moc"
