/*
 * Exercises MapModel with QtTest: most slots build a fresh model from MapModelFixture, add lights,
 * groups and controllers, and then check the return values, the records the model holds and the
 * order of its signals. SignalLog turns the model's add, delete, update, message and progress
 * signals into short texts such as "newLight 7". Tests can then compare whole sequences with
 * ordered QStringList equality, and entry() builds the same texts for the expected side. The
 * helpers addLight and addGroup take uids from getUniqueID and return nullptr when the model
 * refuses the record. The last tests bind a DatagramRecorder and count the datagrams sent while
 * lights update.
 */
#include "controller.h"
#include "datagramrecorder.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

// Records the model's record and progress signals, in order, as short texts.
class SignalLog : public QObject
{
public:
    // Every connection uses this log as its context object, so the connections are dropped when
    // the log goes out of scope; entries keep the order in which the signals were emitted.
    explicit SignalLog(MapModel* model)
    {
        // add builds one uid-logging slot per signal name; name points at a string literal, so
        // capturing the pointer by value stays valid for the log's lifetime.
        auto add = [this](const char* name) {
            return [this, name](quint64 uid) { entries << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(uid); };
        };
        connect(model, &MapModel::newLight, this, add("newLight"));
        connect(model, &MapModel::newGroup, this, add("newGroup"));
        connect(model, &MapModel::newController, this, add("newController"));
        connect(model, &MapModel::deletedLight, this, add("deletedLight"));
        connect(model, &MapModel::deletedGroup, this, add("deletedGroup"));
        connect(model, &MapModel::updatedGroup, this, add("updatedGroup"));
        connect(model, &MapModel::updatedController, this, add("updatedController"));
        // Messages get the "msg " prefix so that matching("msg") can pick them out, for example
        // "msg loadLight: uid already exists".
        connect(model, &MapModel::msg, this, [this](const QString& s) { entries << QStringLiteral("msg ") + s; });
        // Logs min, max and text, so an empty map gives "progressStarted 0 0 Clearing Map...".
        connect(model, &MapModel::progressStarted, this, [this](int min, int max, const QString& text) {
            entries << QStringLiteral("progressStarted %1 %2 %3").arg(min).arg(max).arg(text);
        });
        connect(model, &MapModel::progressUpdated, this,
                [this](int value) { entries << QStringLiteral("progressUpdated %1").arg(value); });
        connect(model, &MapModel::clearedMap, this, [this] { entries << QStringLiteral("clearedMap"); });
    }

    // Keeps log order while filtering by prefix: "new" catches newLight, newGroup and
    // newController together, and "deleted" catches both delete signals.
    QStringList matching(const QString& prefix) const
    {
        QStringList out;
        for (const QString& e : entries) {
            if (e.startsWith(prefix))
                out << e;
        }
        return out;
    }

    // Public so tests can compare the whole log or clear it between steps.
    QStringList entries;
};

// Builds exactly the text SignalLog records, so expected and logged lists compare element for
// element.
QString entry(const char* name, quint64 uid)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(uid);
}

// Places a new light at (x, y) under a fresh uid; on refusal it returns nullptr, and by then the
// model has deleted the light (see takenUidIsRefusedAndRecordDeleted).
Light* addLight(MapModel& model, double x = 0, double y = 0)
{
    auto* light = new Light(nullptr);
    light->setUID(model.getUniqueID());
    Geometry g;
    g.x = x;
    g.y = y;
    light->setGeometry(g);
    if (!model.addLight(light))
        return nullptr;
    return light;
}

// Children are uids of lights or of other groups; the group gets a fresh uid and the name "G", and
// the helper returns nullptr if the model refuses it.
Group* addGroup(MapModel& model, GroupTypeEnum kind, const QList<quint64>& children)
{
    auto* group = new Group(kind, model.getUniqueID(), QStringLiteral("G"));
    group->appendChildren(children);
    if (!model.addGroup(group))
        return nullptr;
    return group;
}

} // namespace

// QtTest runs each private slot as a test, and an _data slot feeds its rows to the slot of the
// same name without the suffix.
class TestMapModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void uidsRiseAndSkipTakenKeys();
    void uidsOfTwoModelsNeverMeet();
    void addLightAnnouncesGroupBeforeLight();
    void addLightKeepsExistingGroupOfItsUid();
    void takenUidIsRefusedAndRecordDeleted();
    void nullRecordsAreRefusedSilently();
    void recordChangesAreForwarded();
    void deleteUnknownLightOnlyAnnounces();
    void deleteLightLeavesPendingParents();
    void deleteLightsMatchesOneByOne();
    void deleteGroupAnnouncesAfterRemoval();
    void clearOfEmptyModel();
    void clearReportsEveryRecord();
    void lightBoundRectTruncates();
    void renamingLightRenamesOnlyItsGroup();
    void aGroupSharingALightsUidOutlivesIt_data();
    void aGroupSharingALightsUidOutlivesIt();
    void replaceLightKeepsItsPlaceInEveryGroup();
    void generationRisesWithStructure();
    void constructorsSetFlags();
    void simulationSendsNothing();
    void postSyncBroadcastsAfterFrame();
};

// Runs once before any test slot, so the fixture set-up is shared by every test.
void TestMapModel::initTestCase()
{
    MapModelFixture::setUp();
}

// Checks that ids rise and that loading a record whose uid is ahead of the counter pushes the
// counter past it.
void TestMapModel::uidsRiseAndSkipTakenKeys()
{
    auto model = MapModelFixture::newModel();
    const quint64 a = model->getUniqueID();
    const quint64 b = model->getUniqueID();
    QVERIFY(b > a);

    // u is consumed here, so u + 1 is the next value the counter would have given; loading a light
    // with it makes the next id u + 2.
    const quint64 u = model->getUniqueID();
    auto* light = new Light(nullptr);
    light->setUID(u + 1);
    QVERIFY(model->loadLight(light));
    QCOMPARE(model->getUniqueID(), u + 2);

    // Group and controller loads move the counter too: after loads at v + 1 and v + 2, the next id
    // is v + 3.
    const quint64 v = model->getUniqueID();
    QVERIFY(model->loadGroup(new Group(SynchronizedGroup, v + 1, QStringLiteral("g"))));
    auto* controller = new Controller(PulsorController);
    controller->setUID(v + 2);
    QVERIFY(model->loadController(controller));
    QCOMPARE(model->getUniqueID(), v + 3);
}

// With 50 draws from each of two models, all 100 values must be distinct: no repeats within a
// model and no value shared between them.
void TestMapModel::uidsOfTwoModelsNeverMeet()
{
    auto first = MapModelFixture::newModel();
    auto second = MapModelFixture::newModel();
    QSet<quint64> seen;
    for (int i = 0; i < 50; ++i) {
        seen.insert(first->getUniqueID());
        seen.insert(second->getUniqueID());
    }
    QCOMPARE(seen.size(), 100);
}

// Checks that addLight also creates a SingleLightGroup under the light's uid with the light's
// name, and announces newGroup before newLight.
void TestMapModel::addLightAnnouncesGroupBeforeLight()
{
    auto model = MapModelFixture::newModel();
    auto* light = new Light(nullptr);
    const quint64 uid = model->getUniqueID();
    light->setUID(uid);
    light->setName(QStringLiteral("Porch"));

    SignalLog log(model.get());
    bool groupSeenByListener = false;
    // This listener runs on newLight and records whether the group already exists, which proves
    // the group is registered before the light is announced.
    connect(model.get(), &MapModel::newLight, this,
            [&](quint64 id) { groupSeenByListener = model->getGroup(id) != nullptr; });
    QVERIFY(model->addLight(light));

    QCOMPARE(log.matching(QStringLiteral("new")), QStringList({entry("newGroup", uid), entry("newLight", uid)}));
    QVERIFY(groupSeenByListener);
    Group* group = model->getGroup(uid);
    QVERIFY(group);
    QCOMPARE(group->groupType(), SingleLightGroup);
    QCOMPARE(group->name(), QStringLiteral("Porch"));
    QCOMPARE(group->getChildList(), QList<quint64>{uid});
    // Both the new group and the light point back at this model.
    QCOMPARE(group->map(), model.get());
    QCOMPARE(light->map(), model.get());
    QCOMPARE(model->getLight(uid), light);
}

// When a group already holds the light's uid, addLight reuses it: only newLight is emitted, the
// group count stays 1 and its SynchronizedGroup type is kept.
void TestMapModel::addLightKeepsExistingGroupOfItsUid()
{
    auto model = MapModelFixture::newModel();
    const quint64 uid = model->getUniqueID();
    auto* group = new Group(SynchronizedGroup, uid, QStringLiteral("Existing"));
    QVERIFY(model->addGroup(group));

    SignalLog log(model.get());
    auto* light = new Light(nullptr);
    light->setUID(uid);
    QVERIFY(model->addLight(light));
    QCOMPARE(log.matching(QStringLiteral("new")), QStringList{entry("newLight", uid)});
    QCOMPARE(model->getGroups().size(), 1);
    QCOMPARE(model->getGroup(uid), group);
    QCOMPARE(group->groupType(), SynchronizedGroup);
}

// A taken uid is refused for lights, groups and controllers alike; the refused object is deleted
// and a msg names the loader that refused it.
void TestMapModel::takenUidIsRefusedAndRecordDeleted()
{
    auto model = MapModelFixture::newModel();
    Light* first = addLight(*model);
    QVERIFY(first);
    const quint64 uid = first->uid();

    SignalLog log(model.get());
    // QPointer becomes null when the refused light is deleted, so the test can observe the
    // deletion without touching a dangling pointer.
    QPointer<Light> second = new Light(nullptr);
    second->setUID(uid);
    QVERIFY(!model->addLight(second));
    QVERIFY(second.isNull());
    QCOMPARE(log.entries, QStringList{QStringLiteral("msg loadLight: uid already exists")});
    QCOMPARE(model->getLight(uid), first);

    log.entries.clear();
    // This group is refused because the first light's own SingleLightGroup already holds the uid.
    QPointer<Group> group = new Group(SingleLightGroup, uid, QString());
    QVERIFY(!model->addGroup(group));
    QVERIFY(group.isNull());
    QCOMPARE(log.entries, QStringList{QStringLiteral("msg loadGroup: uid already exists")});

    // Controllers are keyed apart from lights, so the light's uid is accepted for a controller;
    // only a second controller with that uid is refused.
    auto* controller = new Controller(PulsorController);
    controller->setUID(uid);
    QVERIFY(model->addController(controller));
    log.entries.clear();
    QPointer<Controller> twin = new Controller(BroadcastController);
    twin->setUID(uid);
    QVERIFY(!model->loadController(twin));
    QVERIFY(twin.isNull());
    QCOMPARE(log.entries, QStringList{QStringLiteral("msg loadController: uid already exists")});
    QCOMPARE(model->getController(uid), controller);
}

// Null records are refused by every load and add call with no signal at all, and the model stays
// empty.
void TestMapModel::nullRecordsAreRefusedSilently()
{
    auto model = MapModelFixture::newModel();
    SignalLog log(model.get());
    QVERIFY(!model->loadLight(nullptr));
    QVERIFY(!model->loadGroup(nullptr));
    QVERIFY(!model->loadController(nullptr));
    QVERIFY(!model->addLight(nullptr));
    QVERIFY(!model->addGroup(nullptr));
    QVERIFY(!model->addController(nullptr));
    QVERIFY(log.entries.isEmpty());
    QVERIFY(model->isEmpty());
}

// While a light belongs to the model, its changes surface as model signals: setChannel gives one
// updatedLight, and setGeometry plus updateLightPosition(99) give two updatedLightPosition, the
// second carrying 99.
void TestMapModel::recordChangesAreForwarded()
{
    auto model = MapModelFixture::newModel();
    Light* light = addLight(*model);
    QSignalSpy updated(model.get(), &MapModel::updatedLight);
    QSignalSpy moved(model.get(), &MapModel::updatedLightPosition);
    QSignalSpy messages(model.get(), &MapModel::msg);
    light->setChannel(4);
    Geometry g;
    g.x = 2;
    light->setGeometry(g);
    // A msg from the light is re-emitted once by the model.
    emit light->msg(QStringLiteral("hello"));
    model->updateLightPosition(99);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.at(0).at(0).toULongLong(), light->uid());
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(1).at(0).toULongLong(), 99ULL);
    QCOMPARE(messages.count(), 1);

    // A light taken out of the map no longer speaks through it.
    light->setMap(nullptr);
    light->setChannel(5);
    QCOMPARE(updated.count(), 1);
}

// deleteLight announces deletedLight even for a uid with no light; nothing else is emitted and the
// one real light remains.
void TestMapModel::deleteUnknownLightOnlyAnnounces()
{
    auto model = MapModelFixture::newModel();
    addLight(*model);
    SignalLog log(model.get());
    model->deleteLight(12345);
    QCOMPARE(log.entries, QStringList{entry("deletedLight", 12345)});
    QCOMPARE(model->getLights().size(), 1);
}

// Deleting light a removes it and its own group, strips its uid from every group and controller
// that listed it, and marks the changed groups pending until updateGroups runs.
void TestMapModel::deleteLightLeavesPendingParents()
{
    auto model = MapModelFixture::newModel();
    auto* controller = new Controller(PulsorController);
    controller->setUID(model->getUniqueID());
    QVERIFY(model->addController(controller));
    Light* a = addLight(*model);
    Light* b = addLight(*model);
    Light* c = addLight(*model);
    a->setControllerUID(controller->uid());
    // The controller lists both a and b, although only a carries the controller's uid.
    controller->addLight(a->uid());
    controller->addLight(b->uid());
    Group* chase = addGroup(*model, ChasingGroup, {a->uid(), b->uid()});
    Group* set = addGroup(*model, SynchronizedGroup, {c->uid(), a->uid()});
    // Before the deletion, chase's array holds two nodes: a and b.
    QCOMPARE(chase->getCollapsedLightArray()->nodeCount, 2);
    const quint64 uid = a->uid();

    SignalLog log(model.get());
    model->deleteLight(uid);

    const QStringList deletions = log.matching(QStringLiteral("deleted"));
    QCOMPARE(deletions, QStringList({entry("deletedLight", uid), entry("deletedGroup", uid)}));
    QCOMPARE(model->getLight(uid), nullptr);
    QCOMPARE(model->getGroup(uid), nullptr);
    // Both parents are pending, because their child lists changed while their collapsed arrays
    // still reflect the old lists.
    QCOMPARE(model->pendingGroups(), QSet<Group*>({chase, set}));
    QCOMPARE(chase->getChildList(), QList<quint64>{b->uid()});
    QCOMPARE(set->getChildList(), QList<quint64>{c->uid()});
    QCOMPARE(controller->getLights(), QList<quint64>{b->uid()});

    // updateGroups rebuilds the arrays of pending groups and empties the set: chase ends with one
    // node, b, and set with one light, c.
    model->updateGroups();
    QVERIFY(model->pendingGroups().isEmpty());
    CollapsedLightArray* nodes = chase->getCollapsedLightArray();
    QCOMPARE(nodes->nodeCount, 1);
    QCOMPARE(nodes->nodes[0][0], b);
    QCOMPARE(set->getCollapsedLightArray()->lightCount, 1);
    QCOMPARE(set->getCollapsedLightArray()->nodes[0][0], c);
}

// Checks that deleteLights on a list gives the same signals, records and pending groups as calling
// deleteLight once per uid.
void TestMapModel::deleteLightsMatchesOneByOne()
{
    // Two alike maps: one loses its lights one by one, the other in one batch.
    const auto build = [](MapModel& model) {
        auto* controller = new Controller(PulsorController);
        controller->setUID(900);
        QVERIFY(model.addController(controller));
        for (quint64 uid = 101; uid <= 106; ++uid) {
            auto* light = new Light(nullptr);
            light->setUID(uid);
            QVERIFY(model.addLight(light));
        }
        model.getLight(101)->setControllerUID(900);
        controller->addLight(101);
        controller->addLight(102);
        const auto group = [&model](quint64 uid, GroupTypeEnum kind, const QList<quint64>& children) {
            auto* g = new Group(kind, uid, QStringLiteral("G"));
            g->appendChildren(children);
            QVERIFY(model.addGroup(g));
        };
        group(801, ChasingGroup, {101, 102, 103});
        group(802, SynchronizedGroup, {104, 101});
        group(803, ChasingGroup, {801, 105, 101});
    };
    auto single = MapModelFixture::newModel();
    auto batch = MapModelFixture::newModel();
    build(*single);
    build(*batch);
    // 999 matches no light, so it adds a deletedLight entry but no deletedGroup; 103, 101 and 105
    // each take their own group, which gives the three deletedGroup entries.
    const QList<quint64> doomed{103, 999, 101, 105};

    SignalLog singleLog(single.get());
    for (quint64 uid : doomed)
        single->deleteLight(uid);
    SignalLog batchLog(batch.get());
    batch->deleteLights(doomed);

    QCOMPARE(batchLog.matching(QStringLiteral("deletedLight")),
             singleLog.matching(QStringLiteral("deletedLight")));
    QStringList singleGroups = singleLog.matching(QStringLiteral("deletedGroup"));
    QStringList batchGroups = batchLog.matching(QStringLiteral("deletedGroup"));
    // QStringList comparison is ordered, so the group deletions must come in the same order, not
    // only as the same set.
    QCOMPARE(batchGroups, singleGroups);
    QCOMPARE(batchGroups.size(), 3);
    // Key order is not relied on, so both lists are sorted before they are compared.
    QList<quint64> lights = batch->getLights().keys();
    QList<quint64> expectedLights = single->getLights().keys();
    std::sort(lights.begin(), lights.end());
    std::sort(expectedLights.begin(), expectedLights.end());
    QCOMPARE(lights, expectedLights);
    QCOMPARE(lights, (QList<quint64>{102, 104, 106}));
    // Groups 801 to 803 and the own groups of the surviving lights must exist in both maps with
    // identical child lists; for example, 803 loses 105 and 101 and keeps only 801.
    for (quint64 uid : {801, 802, 803, 102, 104, 106}) {
        QVERIFY(batch->getGroup(uid));
        QCOMPARE(batch->getGroup(uid)->getChildList(), single->getGroup(uid)->getChildList());
    }
    QCOMPARE(batch->getGroup(803)->getChildList(), QList<quint64>{801});
    QCOMPARE(batch->getController(900)->getLights(), QList<quint64>{102});
    // pendingGroups holds pointers from two different models, so the uids are sorted and compared
    // instead.
    const auto pendingUids = [](const MapModel& model) {
        QList<quint64> uids;
        for (Group* g : model.pendingGroups())
            uids << g->uid();
        std::sort(uids.begin(), uids.end());
        return uids;
    };
    QCOMPARE(pendingUids(*batch), pendingUids(*single));
    QCOMPARE(pendingUids(*batch), (QList<quint64>{801, 802, 803}));
}

// Checks that deletedGroup fires only after the group has left the map, that the outer group drops
// the inner uid and becomes pending, and that deleting an unknown group emits nothing, unlike
// deleteLight.
void TestMapModel::deleteGroupAnnouncesAfterRemoval()
{
    auto model = MapModelFixture::newModel();
    Light* a = addLight(*model);
    Group* inner = addGroup(*model, SynchronizedGroup, {a->uid()});
    Group* outer = addGroup(*model, ChasingGroup, {inner->uid(), a->uid()});
    const quint64 uid = inner->uid();

    bool goneWhenAnnounced = false;
    connect(model.get(), &MapModel::deletedGroup, this,
            [&](quint64 id) { goneWhenAnnounced = model->getGroup(id) == nullptr; });
    SignalLog log(model.get());
    model->deleteGroup(uid);
    QVERIFY(goneWhenAnnounced);
    QCOMPARE(log.matching(QStringLiteral("deleted")), QStringList{entry("deletedGroup", uid)});
    QCOMPARE(outer->getChildList(), QList<quint64>{a->uid()});
    QCOMPARE(model->pendingGroups(), QSet<Group*>{outer});

    log.entries.clear();
    model->deleteGroup(uid);
    QVERIFY(log.entries.isEmpty());
}

// Even with nothing to clear, progress starts with range 0 to 0, reports 0, and clearedMap
// follows.
void TestMapModel::clearOfEmptyModel()
{
    auto model = MapModelFixture::newModel();
    SignalLog log(model.get());
    QVERIFY(model->clear());
    QCOMPARE(log.entries, QStringList({QStringLiteral("progressStarted 0 0 Clearing Map..."),
                                       QStringLiteral("progressUpdated 0"), QStringLiteral("clearedMap")}));
}

// 75 lights bring 75 own groups; deleting the first light before clear drops the light and its
// group, leaving 74 of each plus the chase group and one controller.
void TestMapModel::clearReportsEveryRecord()
{
    auto model = MapModelFixture::newModel();
    model->setImageFile(QStringLiteral("back.png"));
    QList<quint64> lights;
    for (int i = 0; i < 75; ++i)
        lights << addLight(*model)->uid();
    auto* controller = new Controller(PulsorController);
    controller->setUID(model->getUniqueID());
    QVERIFY(model->addController(controller));
    Group* chase = addGroup(*model, ChasingGroup, lights.mid(0, 10));
    const quint64 chaseUid = chase->uid();
    model->deleteLight(lights.at(0)); // leaves the chase pending
    lights.removeFirst();

    SignalLog log(model.get());
    QVERIFY(model->clear());

    // 74 lights, 75 groups and 1 controller.
    const int total = 150;
    QCOMPARE(log.entries.first(), QStringLiteral("progressStarted 0 %1 Clearing Map...").arg(total));
    QStringList progress = log.matching(QStringLiteral("progressUpdated"));
    // There is one update per record, counting 1 to 150, and one extra final update that repeats
    // 150 just before clearedMap.
    QCOMPARE(progress.size(), total + 1);
    for (int i = 0; i < total; ++i)
        QCOMPARE(progress.at(i), QStringLiteral("progressUpdated %1").arg(i + 1));
    QCOMPARE(log.entries.mid(log.entries.size() - 2),
             QStringList({QStringLiteral("progressUpdated %1").arg(total), QStringLiteral("clearedMap")}));

    QStringList deletedLights = log.matching(QStringLiteral("deletedLight"));
    QStringList deletedGroups = log.matching(QStringLiteral("deletedGroup"));
    QCOMPARE(deletedLights.size(), 74);
    QCOMPARE(deletedGroups.size(), 75);
    QVERIFY(deletedGroups.contains(entry("deletedGroup", chaseUid)));
    for (quint64 uid : lights) {
        QVERIFY(deletedLights.contains(entry("deletedLight", uid)));
        QVERIFY(deletedGroups.contains(entry("deletedGroup", uid)));
    }
    // The controller is removed without updatedController signals, and clear also empties the
    // pending set and resets the image file to null.
    QVERIFY(log.matching(QStringLiteral("updatedController")).isEmpty());
    QVERIFY(model->isEmpty());
    QVERIFY(model->pendingGroups().isEmpty());
    QVERIFY(model->getImageFile().isNull());
}

// An empty map gives a null QRect. The expected rect follows from truncating the minima (10.7 to
// 10, -3.5 to -3) and the spans (20.2 - 10.7 = 9.5 to 9, 4 - (-3.5) = 7.5 to 7).
void TestMapModel::lightBoundRectTruncates()
{
    auto model = MapModelFixture::newModel();
    QCOMPARE(model->getLightBoundRect(), QRect());
    addLight(*model, 10.7, -3.5);
    addLight(*model, 20.2, 4);
    QCOMPARE(model->getLightBoundRect(), QRect(10, -3, 9, 7));
}

// Renaming a light renames only its own SingleLightGroup and emits updatedGroup for that uid; b's
// group keeps "Default Light" and the chase keeps "Run".
void TestMapModel::renamingLightRenamesOnlyItsGroup()
{
    auto model = MapModelFixture::newModel();
    Light* a = addLight(*model);
    Light* b = addLight(*model);
    Group* chase = addGroup(*model, ChasingGroup, {a->uid(), b->uid()});
    chase->setName(QStringLiteral("Run"));

    SignalLog log(model.get());
    a->setName(QStringLiteral("Stair"));
    QCOMPARE(log.matching(QStringLiteral("updatedGroup")), QStringList{entry("updatedGroup", a->uid())});
    QCOMPARE(model->getGroup(a->uid())->name(), QStringLiteral("Stair"));
    QCOMPARE(model->getGroup(b->uid())->name(), QStringLiteral("Default Light"));
    QCOMPARE(chase->name(), QStringLiteral("Run"));
}

// Four rows: each group type, deleted through deleteLight alone or through deleteLights together
// with b.
void TestMapModel::aGroupSharingALightsUidOutlivesIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("batch");
    QTest::newRow("chasing") << int(ChasingGroup) << false;
    QTest::newRow("synchronized") << int(SynchronizedGroup) << false;
    QTest::newRow("chasing, batch delete") << int(ChasingGroup) << true;
    QTest::newRow("synchronized, batch delete") << int(SynchronizedGroup) << true;
}

void TestMapModel::aGroupSharingALightsUidOutlivesIt()
{
    // A light found later may carry a serial that the map's counter already
    // gave a group: the group is the user's, not the light's.
    QFETCH(int, kind);
    QFETCH(bool, batch);
    auto model = MapModelFixture::newModel();
    Light* a = addLight(*model);
    Light* b = addLight(*model);
    // shared holds a and b, and parent lists shared before a, so a light can later be given
    // shared's uid.
    Group* shared = addGroup(*model, GroupTypeEnum(kind), {a->uid(), b->uid()});
    shared->setName(QStringLiteral("Run"));
    Group* parent = addGroup(*model, ChasingGroup, {shared->uid(), a->uid()});
    const quint64 uid = shared->uid();
    auto* light = new Light(nullptr);
    light->setUID(uid);
    // addLight reuses the existing group under that uid, as in addLightKeepsExistingGroupOfItsUid.
    QVERIFY(model->addLight(light));
    QCOMPARE(model->getGroup(uid), shared);

    SignalLog log(model.get());
    // Renaming the light must neither rename the shared group nor emit updatedGroup.
    light->setName(QStringLiteral("Found"));
    QCOMPARE(shared->name(), QStringLiteral("Run"));
    QVERIFY(log.matching(QStringLiteral("updatedGroup")).isEmpty());

    const quint64 aUid = a->uid();
    const quint64 bUid = b->uid();
    // The batch form also deletes b, so shared loses b and b's own group is announced as deleted.
    if (batch)
        model->deleteLights({uid, bUid});
    else
        model->deleteLight(uid);
    QVERIFY(!model->getLight(uid));
    QCOMPARE(model->getGroup(uid), shared);
    QCOMPARE(shared->groupType(), GroupTypeEnum(kind));
    QCOMPARE(shared->name(), QStringLiteral("Run"));
    // parent keeps uid, which now names only the group, ahead of a.
    QCOMPARE(parent->getChildList(), (QList<quint64>{uid, aUid}));
    const QList<quint64> left = batch ? QList<quint64>{aUid} : QList<quint64>{aUid, bUid};
    QCOMPARE(shared->getChildList(), left);
    const QStringList deletedGroups = log.matching(QStringLiteral("deletedGroup"));
    // The single form deletes no group at all: the group under the light's uid is kept.
    QCOMPARE(deletedGroups, batch ? QStringList{entry("deletedGroup", bUid)} : QStringList());
}

// Checks that replaceLight swaps in a light with the same uid while keeping the group object and
// every child list that names that uid.
void TestMapModel::replaceLightKeepsItsPlaceInEveryGroup()
{
    auto model = MapModelFixture::newModel();
    auto* before = new Controller(PulsorController);
    before->setUID(model->getUniqueID());
    QVERIFY(model->addController(before));
    Light* a = addLight(*model, 5, 6);
    Light* b = addLight(*model);
    const quint64 uid = a->uid();
    a->setControllerUID(before->uid());
    before->addLight(uid);
    Group* own = model->getGroup(uid);
    Group* chase = addGroup(*model, ChasingGroup, {b->uid(), uid});
    Group* set = addGroup(*model, SynchronizedGroup, {uid});
    Group* outer = addGroup(*model, ChasingGroup, {set->uid(), uid});
    // Index [1][0] is a's node, because a is chase's second child.
    QCOMPARE(chase->getCollapsedLightArray()->nodes[1][0], a);

    auto* found = new Light(nullptr);
    found->setUID(uid);
    found->setName(QStringLiteral("Found"));
    SignalLog log(model.get());
    QVERIFY(model->replaceLight(found));

    QCOMPARE(model->getLight(uid), found);
    QCOMPARE(found->map(), model.get());
    QCOMPARE(model->getGroup(uid), own);
    // The kept group takes the new light's name.
    QCOMPARE(own->name(), QStringLiteral("Found"));
    QCOMPARE(chase->getChildList(), (QList<quint64>{b->uid(), uid}));
    QCOMPARE(set->getChildList(), QList<quint64>{uid});
    QCOMPARE(outer->getChildList(), (QList<quint64>{set->uid(), uid}));
    // found carries no controller uid, and the old controller no longer lists the light.
    QVERIFY(before->getLights().isEmpty());
    // The groups' arrays hold the found light, not the deleted one.
    QCOMPARE(chase->getCollapsedLightArray()->nodes[1][0], found);
    QCOMPARE(set->getCollapsedLightArray()->nodes[0][0], found);
    // Only light signals appear: the group is kept, so there is no deletedGroup or newGroup.
    QCOMPARE(log.matching(QStringLiteral("deleted")), QStringList{entry("deletedLight", uid)});
    QCOMPARE(log.matching(QStringLiteral("new")), QStringList{entry("newLight", uid)});

    // Nothing to replace: the light is added.
    auto* other = new Light(nullptr);
    other->setUID(model->getUniqueID());
    QVERIFY(model->replaceLight(other));
    QCOMPARE(model->getLight(other->uid()), other);
    QVERIFY(model->getGroup(other->uid()));
    // A null light is refused by replaceLight as well.
    QVERIFY(!model->replaceLight(nullptr));
}

// Checks that generation rises when records or group structure change (adds, appendChild, type
// change, deletes, clear) and stays put for renames.
void TestMapModel::generationRisesWithStructure()
{
    auto model = MapModelFixture::newModel();
    quint64 last = model->generation();
    // Reports whether generation moved past the last reading and then stores the new reading, so
    // each check covers only the step just before it.
    auto rose = [&] {
        const bool up = model->generation() > last;
        last = model->generation();
        return up;
    };
    Light* a = addLight(*model);
    QVERIFY(rose());
    Group* set = addGroup(*model, SynchronizedGroup, {});
    QVERIFY(rose());
    set->appendChild(a->uid());
    QVERIFY(rose());
    set->setGroupType(ChasingGroup);
    QVERIFY(rose());
    // Renames of a group or of a light do not count as structural changes.
    set->setName(QStringLiteral("n"));
    a->setName(QStringLiteral("n"));
    QVERIFY(!rose());
    model->deleteGroup(set->uid());
    QVERIFY(rose());
    model->deleteLight(a->uid());
    QVERIFY(rose());
    model->clear();
    QVERIFY(rose());
}

// A fixture model starts with sim, post sync and output off, a non-null pulsor, no image, an empty
// rect and no parent.
void TestMapModel::constructorsSetFlags()
{
    auto model = MapModelFixture::newModel();
    QVERIFY(!model->getSim());
    QVERIFY(!model->postSync());
    QVERIFY(!model->outputEnabled());
    QVERIFY(model->pulsor());
    QVERIFY(model->getImageFile().isNull());
    QCOMPARE(model->loadedFileDimensions(), QRect());
    QCOMPARE(model->getLightType(0), nullptr);
    QVERIFY(model->isEmpty());
    QVERIFY(model->parent() == nullptr);

    QObject owner;
    // With this four-argument form, the last argument becomes the parent, output starts enabled
    // and the third argument becomes the map name.
    auto* networked = new MapModel(nullptr, QStringLiteral("peer"), QStringLiteral("Lobby"), &owner);
    QCOMPARE(networked->parent(), &owner);
    QVERIFY(networked->outputEnabled());
    QVERIFY(!networked->getSim());
    QCOMPARE(networked->getMapName(), QStringLiteral("Lobby"));
    QVERIFY(networked->pulsor());

    // A file that cannot be found still yields an empty model with a pulsor.
    MapModel named(QStringLiteral("/nonexistent.map"));
    QVERIFY(named.pulsor());
    QVERIFY(named.isEmpty());
}

// With output, post sync and a controller all on, sim mode alone keeps updateLights from sending
// any datagram.
void TestMapModel::simulationSendsNothing()
{
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    auto model = MapModelFixture::newModel();
    // Start-up traffic is awaited, drained and cleared, so only datagrams caused by the calls
    // below are counted.
    recorder.waitFor(5);
    recorder.settle();
    recorder.clear();

    auto* controller = new Controller(PulsorController);
    controller->setUID(model->getUniqueID());
    QVERIFY(model->addController(controller));
    model->enableOutput(true);
    model->setPostSync(true);
    model->setSim(true);
    model->updateLights();
    recorder.settle();
    QCOMPARE(recorder.count(), 0);
}

// Checks that, with post sync on, updateLights sends one 16-byte datagram once a controller
// exists, and emits signalSendPortOutSync instead when there is no pulsor.
void TestMapModel::postSyncBroadcastsAfterFrame()
{
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    auto model = MapModelFixture::newModel();
    QVERIFY(recorder.waitFor(5)); // the client's start-up syncs, on loopback
    recorder.settle();
    recorder.clear();

    model->enableOutput(true);
    model->setPostSync(true);
    model->updateLights(); // no controller: no sync
    recorder.settle();
    QCOMPARE(recorder.count(), 0);

    auto* controller = new Controller(PulsorController);
    controller->setUID(model->getUniqueID());
    QVERIFY(model->addController(controller));
    model->updateLights();
    QVERIFY(recorder.waitFor(1));
    recorder.settle();
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.datagrams().at(0).bytes.size(), 16);

    // Without a client the model asks its listeners to send it.
    QSignalSpy sync(model.get(), &MapModel::signalSendPortOutSync);
    // With the pulsor removed, the same update emits signalSendPortOutSync exactly once.
    model->setPulsor(nullptr);
    model->updateLights();
    QCOMPARE(sync.count(), 1);
}

// Runs the tests under a QCoreApplication without a GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMapModel)
#include "tst_mapmodel.moc"
