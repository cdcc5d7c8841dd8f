/*
 * MapModel owns the map's controllers, lights and groups in three hashes keyed by uid, loads them
 * from XML, saves them, and drives each output frame. Records enter through the load functions,
 * which register them silently, or the add functions, which register them and then emit a
 * new-record signal. Deletions emit a deleted-record signal and queue the groups they change in
 * m_pendingGroups, which updateGroups rebuilds later. Every insertion or removal calls
 * advanceGeneration, and frameLights and canRepeatFrame compare that generation to know when their
 * cached state is stale. A frame goes out through the one shared Pulsor: a batch is opened, each
 * controller writes its lights, every light is reset, post-sync is sent, and the batch is flushed.
 */
#include "mapmodel.h"

#include "citpclient.h"
#include "controller.h"
#include "light.h"
#include "lightmaplogging.h"
#include "maprecordxml.h"
#include "mapstreamreader.h"
#include "pulsor.h"
#include "xmldocumentreader.h"
#include "xmlelementwriter.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QSaveFile>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QTime>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Capacity the default constructor reserves in each of the three hashes, so a map of up to this
// many records of a kind inserts without rehashing.
constexpr int ReservedRecords = 15000;

// The last "ip" or "ipaddress" text of a controller element (the one the
// controller keeps), or a null string when it has none.
QString addressTextOf(const QDomElement& element)
{
    // Each matching child overwrites the text, so the last one wins; with no match the text stays
    // a null QString. Callers test isNull rather than isEmpty, so an empty "ip" element still
    // counts as an address given.
    QString text;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("ip") || child.tagName() == QLatin1String("ipaddress"))
            text = child.text();
    }
    return text;
}

// An interface is sent to at its address; one that is not IPv4 is never
// reached, so the load says so once for each.
void warnIfNotIPv4(const Controller& controller, const QDomElement& element)
{
    // Only Pulsor IP controllers are checked; broadcast controllers are skipped.
    if (controller.type() != PulsorController)
        return;
    const QString text = addressTextOf(element);
    if (text.isNull())
        return;
    QHostAddress address;
    // Text that does not parse fails setAddress, and an IPv6 address parses but fails the protocol
    // test, so both reach the warning. An empty address element warns too.
    if (address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return;
    qWarning().noquote() << QStringLiteral("Interface \"%1\" (uid %2) has the address \"%3\", which is not an "
                                           "IPv4 address: no frame reaches it.")
                                .arg(controller.name(), MapRecordXml::uidText(controller.uid()), text);
}

// One uid space per process: every model draws from the same counter, so
// two models never hand out the same uid.
quint64 s_uidCounter = 0;
// Set on the first getUniqueID call of the process, after the counter has been seeded from
// std::rand.
bool s_uidCounterStarted = false;

} // namespace

// Only this constructor raises the open-file limit, reserves capacity and seeds std::rand. The
// seed is the millisecond part of the current time, 0 to 999, and getUniqueID draws its starting
// uid from it.
MapModel::MapModel()
{
    raiseOpenFileLimit();
    // Every controller the model builds is given this one Pulsor (createController,
    // loadControllerElement), and frames are batched through it.
    m_pulsor = new Pulsor(this);
    m_lights.reserve(ReservedRecords);
    m_controllers.reserve(ReservedRecords);
    m_groups.reserve(ReservedRecords);
    std::srand(uint(QTime::currentTime().msec()));
    connectOwnSignals();
}

// connectOwnSignals runs before the load, so updatedLight is already routed while records arrive.
// The result of loadFromFile is not kept: a failed load shows only as a model that stays empty.
MapModel::MapModel(const QString& fileName)
{
    m_pulsor = new Pulsor(this);
    connectOwnSignals();
    loadFromFile(fileName);
}

// Output starts enabled here. When an entry is given the pulsor is bound to it, and getInterface
// reads the binding back, so the debug line shows where the pulsor ended up even after a failed
// setInterface.
MapModel::MapModel(QNetworkAddressEntry* entry, const QString& peerName, const QString& mapName,
                   QObject* parent)
    : QObject(parent)
    , m_outputEnabled(true)
    , m_mapName(mapName)
    , m_peerName(peerName)
{
    m_pulsor = new Pulsor(this);
    if (entry) {
        if (!m_pulsor->setInterface(*entry))
            qWarning() << "Failed to bind pulsor to specified interface";
        QHostAddress address;
        unsigned int netmask = 0;
        QHostAddress broadcast;
        m_pulsor->getInterface(address, netmask, broadcast);
        qCDebug(lcLightmap).noquote() << QStringLiteral("After load, pulsor is bound to: ") + address.toString();
    }
    connectOwnSignals();
}

MapModel::~MapModel()
{
    // The records are the model's; nothing is announced while it goes.
    qDeleteAll(m_groups);
    qDeleteAll(m_lights);
    qDeleteAll(m_controllers);
}

// Qt connections are not unique by default: calling this twice would deliver every light update to
// its group twice. Each constructor calls it once.
void MapModel::connectOwnSignals()
{
    // Only a light's own single-light group reacts to its change, so the
    // model hands each change to that one group instead of to every group.
    connect(this, &MapModel::updatedLight, this, &MapModel::handleUpdatedLight);
}

// Raises the soft limit on open descriptors to the hard limit. A failure only prints a line on
// stdout, and the model carries on with the old limit.
void MapModel::raiseOpenFileLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        std::fputs("VuzuvizoDev: getrlimit failed to get file descriptor limit", stdout);
        std::fflush(stdout);
        return;
    }
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        std::fputs("VuzuvizoDev: setrlimit failed to set file descriptor limit", stdout);
        std::fflush(stdout);
    }
}

// addLight creates a light's own group under the light's uid, so the lookup is by that uid. A uid
// with no group, or with a group of another type, gives null.
Group* MapModel::ownGroupOf(quint64 lightUid) const
{
    // A group of another kind may carry the same uid (a light's uid is its
    // serial): it is the user's, never the light's.
    Group* group = m_groups.value(lightUid);
    return group && group->groupType() == SingleLightGroup ? group : nullptr;
}

// Lights with no own group, such as those registered through loadLight alone, are ignored.
void MapModel::handleUpdatedLight(quint64 uid)
{
    if (Group* group = ownGroupOf(uid))
        group->handleUpdatedLight(uid);
}

// Kinds other than the two Pulsor kinds give null. The new controller has the shared pulsor and no
// source element. It is not in the map until it is passed to addController or loadController.
Controller* MapModel::createController(ControllerTypeEnum kind)
{
    if (kind != PulsorController && kind != BroadcastController)
        return nullptr;
    return new Controller(kind, m_pulsor, nullptr);
}

// The counter is seeded once per process, then advanced until the uid is free in all three of this
// model's hashes. Because the do-while always advances, the seed itself is never returned.
// Example: rand gives 41; 42 is tried first, and if a light holds 42, 43 is returned. The counter
// moves on with every call, so two calls made before either uid is inserted still differ.
quint64 MapModel::getUniqueID() const
{
    if (!s_uidCounterStarted) {
        s_uidCounter = quint64(std::rand());
        s_uidCounterStarted = true;
    }
    do {
        ++s_uidCounter;
    } while (m_controllers.value(s_uidCounter) || m_lights.value(s_uidCounter) || m_groups.value(s_uidCounter));
    return s_uidCounter;
}

// Takes ownership whether it succeeds or not. On a duplicate uid the controller is deleted, so the
// caller must not touch the pointer after false. Nothing is announced; addController does that.
bool MapModel::loadController(Controller* controller)
{
    if (!controller)
        return false;
    if (m_controllers.contains(controller->uid())) {
        emit msg(QStringLiteral("loadController: uid already exists"));
        delete controller;
        return false;
    }
    controller->setMap(this);
    m_controllers.insert(controller->uid(), controller);
    advanceGeneration();
    return true;
}

// Like loadController: a duplicate is deleted and nothing is announced. Unlike addLight, it
// creates no own group.
bool MapModel::loadLight(Light* light)
{
    if (!light)
        return false;
    if (m_lights.contains(light->uid())) {
        emit msg(QStringLiteral("loadLight: uid already exists"));
        delete light;
        return false;
    }
    light->setMap(this);
    m_lights.insert(light->uid(), light);
    advanceGeneration();
    return true;
}

// Returns true when a walk down from child reaches groupUid, meaning that listing child would
// close a loop. The walk is iterative with a visited set, so shared subgroups and loops already
// present still end it. Uids that are not groups, and groups whose children are lights, end their
// branch. Example: A lists B and B lists C. Loading C with child A walks A, then B, then reaches C
// itself, so the child is refused. A group listing itself is refused at once.
bool MapModel::closesGroupCycle(quint64 groupUid, int kind, quint64 child) const
{
    // A group that lists a light (kind 3 and above) ends every walk.
    if (kind >= SingleLightGroup)
        return false;
    QList<quint64> pending{child};
    QSet<quint64> visited;
    while (!pending.isEmpty()) {
        const quint64 uid = pending.takeLast();
        if (uid == groupUid)
            return true;
        if (visited.contains(uid))
            continue;
        visited.insert(uid);
        const Group* group = m_groups.value(uid);
        if (group && group->groupType() < SingleLightGroup)
            pending.append(group->getChildList());
    }
    return false;
}

// A duplicate uid is deleted like the other records. Each child is tested against the groups
// already in the map. Refused children are dropped with a message, and the rest keep their order.
bool MapModel::loadGroup(Group* group)
{
    if (!group)
        return false;
    if (m_groups.contains(group->uid())) {
        emit msg(QStringLiteral("loadGroup: uid already exists"));
        delete group;
        return false;
    }

    const QList<quint64> children = group->getChildList();
    QList<quint64> kept;
    kept.reserve(children.size());
    for (quint64 child : children) {
        if (closesGroupCycle(group->uid(), group->groupType(), child))
            emit msg(QStringLiteral("Group cycle refused: %1 -> %2")
                         .arg(MapRecordXml::uidText(group->uid()), MapRecordXml::uidText(child)));
        else
            kept.append(child);
    }
    if (kept.size() != children.size())
        group->swapChildren(kept); // not in a map yet: no check, nobody hears

    group->setMap(this);
    m_groups.insert(group->uid(), group);
    advanceGeneration();
    return true;
}

// Registers through loadController and then announces it; on failure nothing is emitted.
bool MapModel::addController(Controller* controller)
{
    if (!controller)
        return false;
    const quint64 uid = controller->uid();
    if (!loadController(controller))
        return false;
    emit newController(uid);
    return true;
}

// Besides the light, this creates its own single-light group under the same uid and name, listing
// just the light. If a group already holds that uid, loadGroup refuses and deletes the new group,
// and only newLight is emitted. When both load, newGroup comes before newLight.
bool MapModel::addLight(Light* light)
{
    if (!light)
        return false;
    const quint64 uid = light->uid();
    if (!loadLight(light))
        return false;
    auto* group = new Group(SingleLightGroup, uid, light->name());
    group->appendChild(uid);
    if (loadGroup(group))
        emit newGroup(uid);
    emit newLight(uid);
    return true;
}

bool MapModel::addGroup(Group* group)
{
    if (!group)
        return false;
    const quint64 uid = group->uid();
    if (!loadGroup(group))
        return false;
    emit newGroup(uid);
    return true;
}

// An unknown uid is treated as an add, own group included, and passing the pointer already held
// does nothing. Otherwise deletedLight is emitted while the old light still exists, the old light
// leaves its controller and is deleted, and the new one is loaded under the same uid. Because
// groups keep only uids, their child lists stay as they are.
bool MapModel::replaceLight(Light* light)
{
    if (!light)
        return false;
    const quint64 uid = light->uid();
    Light* old = m_lights.value(uid);
    if (!old)
        return addLight(light);
    if (old == light)
        return true;
    emit deletedLight(uid);
    const quint64 controllerUid = old->controllerUID();
    m_lights.remove(uid);
    delete old;
    advanceGeneration();
    if (Controller* controller = m_controllers.value(controllerUid))
        controller->removeLight(uid);
    loadLight(light); // the uid is free again
    // The groups hold the uid, not the light: their arrays follow the
    // generation; the own group takes the new light's name.
    handleUpdatedLight(uid);
    emit newLight(uid);
    return true;
}

// deletedLight is emitted first, even for a uid the model does not hold, and in that case nothing
// more happens. Changed groups are only queued in m_pendingGroups; their arrays are rebuilt when
// updateGroups runs.
void MapModel::deleteLight(quint64 uid)
{
    emit deletedLight(uid);
    Light* light = m_lights.take(uid);
    if (!light)
        return;
    const quint64 controllerUid = light->controllerUID();
    delete light;
    advanceGeneration();

    // Without its own group the uid, as a child of a chasing or synchronized
    // group, names that other group, which stays where it is.
    Group* own = ownGroupOf(uid);
    // With an own group, every other group drops the uid: light-listing groups lose the light, and
    // group-listing groups lose the own group. Without one, only groups that list lights drop it.
    // deleteGroup then removes the own group and announces it.
    for (Group* group : qAsConst(m_groups)) {
        if (group == own || (!own && group->groupType() < SingleLightGroup))
            continue;
        if (group->removeChild(uid))
            m_pendingGroups.insert(group);
    }
    if (own)
        deleteGroup(uid);
    if (Controller* controller = m_controllers.value(controllerUid))
        controller->removeLight(uid);
}

// Every listed uid is announced, known or not, and a uid listed twice is announced twice. The
// generation advances once for each light actually removed.
void MapModel::deleteLights(const QList<quint64>& uids)
{
    // As deleteLight on each uid in turn, but the groups are walked once for
    // the whole batch: deleting thousands of lights one by one walks every
    // group once per light.
    QSet<quint64> gone;
    // The gone lights that have their own group: only as such are they
    // children of chasing and synchronized groups.
    QSet<Group*> goneGroups;
    gone.reserve(uids.size());
    for (quint64 uid : uids) {
        emit deletedLight(uid);
        Light* light = m_lights.take(uid);
        if (!light)
            continue;
        const quint64 controllerUid = light->controllerUID();
        delete light;
        advanceGeneration();
        gone.insert(uid);
        if (Group* own = ownGroupOf(uid))
            goneGroups.insert(own);
        if (Controller* controller = m_controllers.value(controllerUid))
            controller->removeLight(uid);
    }
    if (gone.isEmpty())
        return;
    // The gone lights' own groups are skipped, since they are about to be deleted whole.
    for (Group* group : qAsConst(m_groups)) {
        if (goneGroups.contains(group))
            continue;
        const bool listsLights = group->groupType() >= SingleLightGroup;
        const QList<quint64> children = group->getChildList();
        bool changed = false;
        for (quint64 child : children) {
            // A gone uid is always dropped from a light-listing group. A group-listing group drops
            // it only when the uid names a gone light's own group. Example: light 7 and its own
            // group 7 go, so a chasing group listing 7 loses it. Had light 7 no own group, a 7 in
            // that chasing group would name some other group, which stays.
            if (gone.contains(child) && (listsLights || goneGroups.contains(m_groups.value(child))))
                changed = group->removeChild(child) || changed;
        }
        if (changed)
            m_pendingGroups.insert(group);
    }
    // A light's own group goes with it; no other group names it any more.
    for (quint64 uid : uids) {
        // takeGroup is used because the loop above has already cleaned every other group's child
        // list. A second listing of the same uid finds no group and is skipped.
        if (goneGroups.contains(m_groups.value(uid)))
            takeGroup(uid);
    }
}

// Removes, deletes and announces a group without touching other groups' child lists. Callers must
// have cleaned those lists already. Returns false for an unknown uid.
bool MapModel::takeGroup(quint64 uid)
{
    Group* group = m_groups.take(uid);
    if (!group)
        return false;
    // Dropped from the pending set before deletion, so updateGroups never calls into a freed
    // group.
    m_pendingGroups.remove(group);
    delete group;
    advanceGeneration();
    emit deletedGroup(uid);
    return true;
}

// An unknown uid does nothing and emits nothing. deletedGroup is emitted only after the group is
// gone and every other group has dropped it.
void MapModel::deleteGroup(quint64 uid)
{
    Group* group = m_groups.take(uid);
    if (!group)
        return;
    m_pendingGroups.remove(group);
    delete group;
    advanceGeneration();

    for (Group* other : qAsConst(m_groups)) {
        if (other->removeChild(uid))
            m_pendingGroups.insert(other);
    }
    emit deletedGroup(uid);
}

// The light list is copied before deleting, because each deleteLight removes the light from this
// same controller. Progress is reported every step: with 250 lights, step is 2, so updates come at
// 2, 4 and so on up to 250, then total once more. With deleteLights false the lights stay in the
// map, holding a controller uid that no longer resolves.
void MapModel::deleteController(quint64 uid, bool deleteLights)
{
    Controller* controller = m_controllers.value(uid);
    if (!controller)
        return;
    // A deleted controller is never announced, not even by the light
    // removals below.
    disconnect(controller, nullptr, this, nullptr);

    if (deleteLights) {
        const QList<quint64> lights = controller->getLights();
        const int total = lights.size();
        const int step = qMax(1, total / 100);
        emit progressStarted(0, total, QStringLiteral("Deleting Controller"));
        for (int j = 1; j <= total; ++j) {
            deleteLight(lights.at(j - 1));
            if (j % step == 0)
                emit progressUpdated(j);
        }
        emit progressUpdated(total);
    }
    updateGroups();

    m_controllers.remove(uid);
    delete controller;
    advanceGeneration();
}

// Iterates a copy of the pending set, so the loop is unaffected by changes made to m_pendingGroups
// while it runs.
void MapModel::updateGroups()
{
    const QSet<Group*> pending = m_pendingGroups;
    for (Group* group : pending)
        group->updateCollapsedLightArray();
    m_pendingGroups.clear();
}

// Walks a snapshot of the keys, taking, deleting and announcing each record. count is shared
// across calls, so progress runs on across the three hashes. A key whose value is null still
// counts but is not announced.
template <typename Record>
void MapModel::deleteAll(QHash<quint64, Record*>& records, void (MapModel::*announce)(quint64), int& count,
                         int step)
{
    const QList<quint64> keys = records.keys();
    for (quint64 key : keys) {
        Record* record = records.take(key);
        if (record) {
            delete record;
            advanceGeneration();
            if (announce)
                emit(this->*announce)(key);
        }
        ++count;
        if (count % step == 0)
            emit progressUpdated(count);
    }
}

// Lights go first, then groups, then controllers. No child lists or controller light lists are
// edited, since every record goes. Example: 300 lights, 300 groups and 2 controllers make 602, so
// step is 6. Besides the records, only the pending groups and the image file are reset.
bool MapModel::clear()
{
    const int total = m_lights.size() + m_groups.size() + m_controllers.size();
    const int step = qMax(1, total / 100);
    emit progressStarted(0, total, QStringLiteral("Clearing Map..."));

    int count = 0;
    deleteAll(m_lights, &MapModel::deletedLight, count, step);
    deleteAll(m_groups, &MapModel::deletedGroup, count, step);
    deleteAll(m_controllers, nullptr, count, step);

    m_pendingGroups.clear();
    m_imageFile = QString();
    advanceGeneration();
    emit progressUpdated(total);
    emit clearedMap();
    return true;
}

// Records are added on top of whatever the model holds, and a record whose uid is taken is refused
// with a message. beforeAdding runs once, only after reading has succeeded and before the first
// record is added. On any failure before that point it never runs and no record is touched. The
// streamed path's "1 children" message matches what the document path reports for a single root.
bool MapModel::loadFromFile(const QString& path, QString* reason,
                            const std::function<void()>& beforeAdding)
{
    m_loadedFileDimensions = QRect();
    emit msg(QStringLiteral("Opening map file: ") + path);
    QByteArray bytes;
    if (!XmlDocumentReader::readBytes(path, bytes, reason))
        return false;
    // A large map read as one document costs seconds and holds every node
    // at once; read record by record instead wherever that reads the same.
    MapStreamReader stream(bytes);
    if (stream.scan()) {
        if (beforeAdding)
            beforeAdding();
        emit msg(QStringLiteral("Doc has %1 children.").arg(1));
        MapLoad load = startMapLoad(stream.recordCount());
        int i = 0;
        stream.read([&](QDomElement& element) {
            loadMapElement(element, load);
            // i counts streamed records from 0, so progress is first reported at record 0 and then
            // every step records.
            if (i % load.step == 0)
                emit progressUpdated(i);
            ++i;
        });
        finishMapLoad(load);
        return true;
    }
    QDomDocument document;
    {
        // The decoded text lives only inside this block, and the bytes are cleared once decoded,
        // so only the parsed document remains while records load.
        QString text;
        if (!XmlDocumentReader::decode(bytes, text, reason))
            return false;
        bytes.clear();
        if (!parseMapDocument(text, document, reason))
            return false;
    }
    // A parsed document with only a "map" root always loads.
    if (beforeAdding)
        beforeAdding();
    return createFromDomNode(document.firstChild());
}

// Parses a file into a document without touching the model; loadFromDocument can load the result
// later.
bool MapModel::readMapDocument(const QString& path, QDomDocument& document, QString* reason)
{
    emit msg(QStringLiteral("Opening map file: ") + path);
    QByteArray bytes;
    if (!XmlDocumentReader::readBytes(path, bytes, reason))
        return false;
    QString text;
    if (!XmlDocumentReader::decode(bytes, text, reason))
        return false;
    bytes.clear();
    return parseMapDocument(text, document, reason);
}

bool MapModel::parseMapDocument(const QString& text, QDomDocument& document, QString* reason)
{
    if (!XmlDocumentReader::parse(text, document, reason))
        return false;
    // Counts every top-level node, not only elements; hasOnlyRoot then decides whether the
    // document is acceptable.
    const int topLevel = document.childNodes().count();
    emit msg(QStringLiteral("Doc has %1 children.").arg(topLevel));
    return XmlDocumentReader::hasOnlyRoot(document, QStringLiteral("map"), reason);
}

bool MapModel::loadFromDocument(const QDomDocument& document, QString* reason)
{
    m_loadedFileDimensions = QRect();
    if (createFromDomNode(document.firstChild()))
        return true;
    // Only a first node that is no map element gets here.
    XmlDocumentReader::hasOnlyRoot(document, QStringLiteral("map"), reason);
    return false;
}

// Anything but a "map" element returns false with the model unchanged. Non-element children such
// as comments count toward total and progress but load nothing.
bool MapModel::createFromDomNode(const QDomNode& node)
{
    if (!node.isElement() || node.toElement().tagName() != QLatin1String("map"))
        return false;

    const QDomNodeList children = node.childNodes();
    const int total = children.count();
    MapLoad load = startMapLoad(total);
    for (int i = 0; i < total; ++i) {
        const QDomNode child = children.at(i);
        if (child.isElement()) {
            QDomElement element = child.toElement();
            loadMapElement(element, load);
        }
        if (i % load.step == 0)
            emit progressUpdated(i);
    }
    finishMapLoad(load);
    return true;
}

MapModel::MapLoad MapModel::startMapLoad(int total)
{
    emit msg(QStringLiteral("Map has %1 children.").arg(total));
    MapLoad load;
    load.total = total;
    // One progress update per hundredth: a total of 5000 gives step 50, and a total under 100
    // gives step 1.
    load.step = qMax(1, total / 100);
    emit progressStarted(0, total, QStringLiteral("Loading Map"));
    return load;
}

void MapModel::loadMapElement(QDomElement& element, MapLoad& load)
{
    // Each record tag is accepted in its long form or its one-letter form. Unknown tags are
    // ignored. The version text is stored as given.
    const QString tag = element.tagName();
    if (tag == QLatin1String("version")) {
        m_mapVersion = element.text();
    } else if (tag == QLatin1String("controller") || tag == QLatin1String("c")) {
        loadControllerElement(element, load.controllers);
    } else if (tag == QLatin1String("light") || tag == QLatin1String("l")) {
        auto* light = new Light(&element);
        // The uid and geometry are read before loadLight, because a refused light is deleted
        // inside it. Lights from a file get no own group here; own groups come only from the
        // file's group elements.
        const quint64 uid = light->uid();
        const Geometry g = light->geometry();
        if (loadLight(light)) {
            load.lights.append(uid);
            growLoadedFileDimensions(g.x, g.y);
        }
    } else if (tag == QLatin1String("group") || tag == QLatin1String("g")) {
        auto* group = new Group(&element);
        // Read before loadGroup, which deletes a refused group.
        const quint64 uid = group->uid();
        if (loadGroup(group))
            load.groups.append(uid);
    } else if (tag == QLatin1String("imagefile")) {
        m_imageFile = element.text();
    } else if (tag == QLatin1String("postsync")) {
        bool ok = false;
        // Text that is not an integer leaves ok false, so post-sync is off.
        const int value = element.text().toInt(&ok, 10);
        // The ports keep the flags the file gives them.
        m_postSync = ok && value != 0;
    }
}

// Announcements wait until every record is in. They go out as image file, controllers, lights,
// then groups, so by the time any newGroup fires, all of the file's lights and controllers are in
// the hashes. shrinkBuffers runs on every controller, including those from earlier loads.
void MapModel::finishMapLoad(const MapLoad& load)
{
    emit progressUpdated(load.total);

    if (!m_imageFile.isEmpty())
        emit newImageFile();
    for (quint64 uid : load.controllers)
        emit newController(uid);
    for (quint64 uid : load.lights)
        emit newLight(uid);
    for (quint64 uid : load.groups)
        emit newGroup(uid);
    for (Controller* controller : qAsConst(m_controllers))
        controller->shrinkBuffers();
}

// Every type child of a known kind builds a controller from the whole element. If the first type
// child disagrees with the last, that build is refused. If two agree, the second build repeats the
// first's uid and loadController refuses it. Text of any other kind, or non-numeric text, is
// skipped.
void MapModel::loadControllerElement(QDomElement& element, QList<quint64>& loaded)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != QLatin1String("type") && child.tagName() != QLatin1String("t"))
            continue;
        const int kind = child.text().toInt(nullptr, 10);
        if (kind == PulsorController)
            emit msg(QStringLiteral("Loading a Pulsor IP Controller."));
        else if (kind == BroadcastController)
            emit msg(QStringLiteral("Loading a Pulsor Broadcast Controller."));
        else
            continue;
        auto* controller = new Controller(ControllerTypeEnum(kind), m_pulsor, &element);
        const quint64 uid = controller->uid();
        // The record takes its kind from its last type element; one that
        // disagrees with this one would send and save as another kind.
        if (controller->type() != kind) {
            emit msg(QStringLiteral("Controller %1 refused: its type elements disagree")
                         .arg(MapRecordXml::uidText(uid)));
            delete controller;
            continue;
        }
        // Read before loadController, which deletes a refused controller. The port message is
        // emitted whether or not the controller was accepted.
        const int portEntries = controller->portListEntries();
        if (loadController(controller)) {
            loaded.append(uid);
            warnIfNotIPv4(*controller, element);
        }
        // The controller had no map to report this to while it read.
        if (portEntries > Controller::MaxPortEntries)
            emit msg(QStringLiteral("Port list of controller %1 has %2 entries; only %3 read")
                         .arg(MapRecordXml::uidText(uid))
                         .arg(portEntries)
                         .arg(Controller::MaxPortEntries));
    }
}

// Grows the rectangle so its width and height cover a light's position, and it never shrinks.
// Starting from a null QRect (left 0, width 0), x = 120 sets right to 119, giving width 120. A
// negative x never exceeds the width and changes nothing.
void MapModel::growLoadedFileDimensions(double x, double y)
{
    QRect& r = m_loadedFileDimensions;
    if (x > double(r.width()))
        r.setRight(r.left() + truncateToInt(x) - 1);
    if (y > double(r.height()))
        r.setBottom(r.top() + truncateToInt(y) - 1);
}

// A check failure or a parse failure is only logged at debug level, and the call returns false.
// Exactly one top-level node is required, and it must be a map element.
bool MapModel::loadFromString(const QString& xml, bool secondary)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    // Checked as files are: entities and text nested too deep for the parser
    // never reach it.
    if (!XmlDocumentReader::check(xml, &error)
        || !document.setContent(xml, true, &error, &line, &column)) {
        qCDebug(lcLightmap).noquote() << QStringLiteral("... MapModel: fail to setContent to QDomDocument...");
        qCDebug(lcLightmap).noquote() << QStringLiteral("... XXX ... errorMsg:") + error
                                             + QStringLiteral(" - errorLine:") + QString::number(line)
                                             + QStringLiteral(" - errorCol:") + QString::number(column);
        return false;
    }
    const int topLevel = document.childNodes().count();
    emit msg(QStringLiteral("Doc has %1 children.").arg(topLevel));
    if (topLevel != 1)
        return false;
    if (!createFromDomNode(document.firstChild()))
        return false;

    // A client from an earlier load would keep its connection open unused.
    delete m_visualizer;
    m_visualizer = nullptr;
    QStringList universes;
    // Every controller in the model, not only those just loaded, gets the address of the
    // m_visualizer slot and the index of its first universe. Universes are assigned in hash order.
    // Example: A has 2 ports and gets 0, making "A (Port 1)" and "A (Port 2)"; B then gets 2.
    for (Controller* controller : qAsConst(m_controllers)) {
        controller->setVisualizer(&m_visualizer, universes.size());
        for (int i = 1; i <= controller->getPortCount(); ++i)
            universes.append(tr("%1 (Port %2)").arg(controller->name()).arg(i));
    }
    QString peerName = m_peerName;
    if (secondary)
        peerName += QStringLiteral(" (Secondary)");
    // Created after the controllers hold the slot's address, so they see the new client once it is
    // assigned here.
    m_visualizer = new CITPClient(peerName, universes, this);
    return true;
}

namespace {

// Records in uid order: the hash's own order changes from run to run, and an
// unchanged map must save as the same bytes.
template <typename Record>
QVector<const Record*> inUidOrder(const QHash<quint64, Record*>& records)
{
    // Sorted as unsigned numbers, so the saved order is ascending uid.
    QList<quint64> uids = records.keys();
    std::sort(uids.begin(), uids.end());
    QVector<const Record*> ordered;
    ordered.reserve(uids.size());
    for (quint64 uid : qAsConst(uids))
        ordered.append(records.value(uid));
    return ordered;
}

} // namespace

bool MapModel::saveToFile(const QString& path, QString* reason)
{
    const QByteArray bytes = writeMapBytes(true);
    // Written aside and renamed over the old file only when complete, so a
    // full disk or a crash never leaves half a map behind.
    QSaveFile file(path);
    // When a step fails, commit is never reached, and QSaveFile leaves the existing file as it
    // was. reason is written only on failure.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

// Gives the same bytes as a save, without any progress signals.
QByteArray MapModel::mapFileBytes()
{
    return writeMapBytes(false);
}

QByteArray MapModel::writeMapBytes(bool announce)
{
    // Written record by record, each from a small document freed once
    // written, as the same bytes the whole document would give: a large
    // map never lives in memory as one document.
    const int total = m_lights.size() + m_controllers.size() + m_groups.size();
    XmlElementWriter writer(1);
    // A light takes about half a kilobyte.
    writer.reserve(qMin(total, 100000) * 600 + 4096);
    writer.startRoot(QStringLiteral("map"));
    QDomDocument document;
    auto addText = [&](const QString& tag, const QString& text) {
        writer.writeChild(MapRecordXml::textElement(document, tag, text));
    };
    // The header always carries "0" for postsync and the fixed version text, whatever m_postSync
    // and m_mapVersion hold.
    addText(QStringLiteral("imagefile"), m_imageFile);
    addText(QStringLiteral("postsync"), QStringLiteral("0"));
    addText(QStringLiteral("version"), QStringLiteral("2.3.1"));

    const int step = qMax(1, total / 100);
    int count = 0;
    // Progress goes out only when announce is true, once every step records.
    auto counted = [&] {
        ++count;
        if (announce && count % step == 0)
            emit progressUpdated(count);
    };
    if (announce)
        emit progressStarted(0, total, QStringLiteral("Saving Interfaces..."));
    for (const Controller* controller : inUidOrder(m_controllers)) {
        writer.writeChild(controller->getDomElement(document));
        counted();
    }
    if (announce)
        emit progressTextChanged(QStringLiteral("Saving Lights..."));
    for (const Light* light : inUidOrder(m_lights)) {
        writer.writeChild(light->getDomElement(document));
        counted();
    }
    if (announce)
        emit progressTextChanged(QStringLiteral("Saving Groups..."));
    for (const Group* group : inUidOrder(m_groups)) {
        writer.writeChild(group->getDomElement(document));
        counted();
    }
    if (announce)
        emit progressUpdated(total);
    writer.endRoot();
    return writer.toUtf8();
}

// With no client, or with visualization disabled, the request is dropped without notice.
void MapModel::connectToVisualizer(const QHostAddress& address, const unsigned short& port, const QString& type,
                                   const QString& name, const QString& state)
{
    if (m_visualizer && m_visualizer->enabled())
        m_visualizer->connectToPeer(address, port, type, name, state);
}

bool MapModel::visualizationEnabled() const
{
    return m_visualizer && m_visualizer->enabled();
}

void MapModel::enableVisualization(bool on)
{
    if (m_visualizer)
        m_visualizer->setEnabled(on);
}

bool MapModel::isEmpty() const
{
    return m_controllers.isEmpty() && m_lights.isEmpty() && m_groups.isEmpty();
}

// Returns the first exact string match in hash order. If two controllers share an address, which
// one comes back is not fixed.
Controller* MapModel::getPulsorControllerByIP(const QString& ip) const
{
    for (Controller* controller : m_controllers) {
        if (controller->type() == PulsorController && controller->getIPAddress() == ip)
            return controller;
    }
    return nullptr;
}

// Matches the adapter name by exact string equality across every controller kind.
QSet<Controller*> MapModel::getControllersOnNIC(const QString& adapter)
{
    QSet<Controller*> found;
    for (Controller* controller : qAsConst(m_controllers)) {
        if (controller->getNetworkAdapter() == adapter)
            found.insert(controller);
    }
    return found;
}

QRect MapModel::getLightBoundRect() const
{
    // An empty map gives a null rectangle instead of asking positionBounds.
    if (m_lights.isEmpty())
        return QRect();
    return positionBounds(m_lights);
}

// The value is stored whatever the controllers are. Only Pulsor IP controllers have the port flag
// changed; broadcast controllers keep theirs.
void MapModel::setPostSync(bool on)
{
    m_postSync = on;
    for (Controller* controller : qAsConst(m_controllers)) {
        if (controller->type() != PulsorController)
            continue;
        if (on)
            controller->appendToPortFlags(PostSyncPortFlag);
        else
            controller->removeFromPortFlags(PostSyncPortFlag);
    }
}

// Also gates sendPostSync, so disabling output stops the sync packet too.
void MapModel::enableOutput(bool on)
{
    m_outputEnabled = on;
    for (Controller* controller : qAsConst(m_controllers))
        controller->setOutputEnabled(on);
}

// Does nothing in simulation. The controllers of every light under the listed groups are collected
// once each, and unknown groups and lights are skipped. A light whose controller uid no longer
// resolves produces only a debug line.
void MapModel::setGroupRelayMode(bool on, const QList<quint64>& groups)
{
    if (m_simulation)
        return;
    QList<quint64> controllers;
    for (quint64 groupUid : groups) {
        const Group* group = m_groups.value(groupUid);
        if (!group)
            continue;
        for (quint64 lightUid : group->getAllLights()) {
            const Light* light = m_lights.value(lightUid);
            if (light && !controllers.contains(light->controllerUID()))
                controllers.append(light->controllerUID());
        }
    }
    for (quint64 uid : qAsConst(controllers)) {
        if (Controller* controller = m_controllers.value(uid)) {
            controller->setRelayMode(on);
        } else {
            qCDebug(lcLightmap).noquote() << QStringLiteral("Unknown controllerID when setting relay state");
            std::fflush(nullptr);
        }
    }
}

// Ignores groups entirely: it gives one entry per controller, in ascending uid order.
void MapModel::getGroupRelayModes(QList<RelayMode>& out) const
{
    out.clear();
    QList<quint64> keys = m_controllers.keys();
    std::sort(keys.begin(), keys.end());
    for (quint64 uid : qAsConst(keys)) {
        const Controller* controller = m_controllers.value(uid);
        out.append(RelayMode{controller->getRelayMode(), uid, controller->supportsRelayMode()});
    }
}

// Does nothing in simulation. An unknown uid is only logged.
void MapModel::setControllerRelayMode(bool on, quint64 uid)
{
    if (m_simulation)
        return;
    Controller* controller = m_controllers.value(uid);
    if (!controller) {
        qCDebug(lcLightmap).noquote() << QStringLiteral("MapModel::setControllerRelayMode - unknown controller ID [")
                + QString::number(uid) + QStringLiteral("].");
        std::fflush(nullptr);
        return;
    }
    qCDebug(lcLightmap).noquote() << QStringLiteral("MapModel::setControllerRelayMode - set controller[")
                                         + QString::number(uid) + QStringLiteral("] relay mode[")
                                         + (on ? QStringLiteral("true") : QStringLiteral("false"))
                                         + QStringLiteral("]");
    std::fflush(nullptr);
    controller->setRelayMode(on);
}

// For an unknown uid, out is left unchanged, so a caller can tell only by what it put there
// beforehand.
void MapModel::getControllerRelayMode(quint64 uid, RelayMode& out)
{
    const Controller* controller = m_controllers.value(uid);
    if (!controller) {
        qCDebug(lcLightmap).noquote() << QStringLiteral("MapModel::getControllerRelayMode - unknown controller ID [")
                + QString::number(uid) + QStringLiteral("]");
        std::fflush(nullptr);
        return;
    }
    out = RelayMode{controller->getRelayMode(), uid, controller->supportsRelayMode()};
}

// Only re-emits the uid; the model stores nothing about positions.
void MapModel::updateLightPosition(quint64 uid)
{
    emit updatedLightPosition(uid);
}

// The cached vector is in hash order. The reference stays valid until a later call rebuilds it.
const QVector<Light*>& MapModel::frameLights()
{
    // Every light joins or leaves the map with a new generation.
    if (m_frameLightsGeneration != m_generation || m_frameLights.size() != m_lights.size()) {
        m_frameLights.clear();
        m_frameLights.reserve(m_lights.size());
        for (Light* light : qAsConst(m_lights))
            m_frameLights.append(light);
        m_frameLightsGeneration = m_generation;
    }
    return m_frameLights;
}

void MapModel::resetFrameLights()
{
    const QVector<Light*>& lights = frameLights();
    Light* const* light = lights.constData();
    const int count = lights.size();
    for (int i = 0; i < count; ++i) {
        // Most are reset already: only their flag is read.
        Light::prefetchFrameState(light, count, i + Light::FramePrefetchAhead, Light::FlagsLine);
        light[i]->resetProperties();
    }
}

// m_outputFrames counts every call, simulated ones included. The frame is marked unrepeatable
// first and repeatable only once it is fully built. In simulation no datagram is sent and the
// lights are just reset.
void MapModel::updateLights()
{
    ++m_outputFrames;
    m_frameRepeatable = false;
    if (m_simulation) {
        resetFrameLights();
        return;
    }
    // The frame's datagrams leave in one system call.
    if (m_pulsor)
        m_pulsor->beginBatch();
    for (Controller* controller : qAsConst(m_controllers))
        controller->updateLights();
    // Lights no controller wrote (a port the controller lacks, a controller
    // without ports or lights, no controller at all) start the next frame
    // afresh too, instead of averaging on into it.
    resetFrameLights();
    m_frameRepeatable = true;
    // The generation and light revision are recorded, so canRepeatFrame can tell that nothing was
    // added, removed or changed since this frame.
    m_repeatableGeneration = m_generation;
    m_repeatableLightRevision = Light::outputRevision();
    sendPostSync();
    if (m_pulsor)
        m_pulsor->flushBatch();
}

// With no controllers the loop is empty, so the answer rests on the model's own conditions alone.
bool MapModel::canRepeatFrame() const
{
    if (!m_frameRepeatable || m_simulation || m_repeatableGeneration != m_generation
        || m_repeatableLightRevision != Light::outputRevision())
        return false;
    for (const Controller* controller : qAsConst(m_controllers)) {
        if (!controller->canRepeatFrame())
            return false;
    }
    return true;
}

// Does not check canRepeatFrame itself, so callers must. It neither counts a frame nor resets the
// lights.
void MapModel::repeatFrame()
{
    if (m_pulsor)
        m_pulsor->beginBatch();
    for (Controller* controller : qAsConst(m_controllers))
        controller->repeatFrame();
    sendPostSync();
    if (m_pulsor)
        m_pulsor->flushBatch();
}

// Needs output enabled, post-sync on and at least one controller. Without a pulsor the request is
// passed on as a signal instead.
void MapModel::sendPostSync()
{
    if (m_outputEnabled && m_postSync && !m_controllers.isEmpty()) {
        if (m_pulsor)
            m_pulsor->sendPortOutSync();
        else
            emit signalSendPortOutSync();
    }
}
