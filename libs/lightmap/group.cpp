/*
 * Keeps an ordered list of child uids, reads and writes it as the map element "g", and builds from
 * it the caches that effects walk: resolved child pointers, the node array, the flat light array,
 * position bounds and colour profiles. Each cache carries the map generation it was built at and
 * counts as current only while that generation is still the map's. Every edit to the child list
 * goes through childListChanged, which advances the map's generation and so makes every group in
 * that map rebuild on its next access. Recursive walks carry a Path of the groups being visited,
 * so a cycle ends instead of recursing forever.
 */
#include "group.h"

#include "geometry.h"
#include "light.h"
#include "mapmodel.h"
#include "maprecordxml.h"

#include <algorithm>

// Filled by initParseMap on the first load and never emptied afterwards.
QHash<QString, Group::GroupTag> Group::s_parseMap;

namespace {

constexpr ColorUtils::TintlockProfileID ThreeWhiteProfile = ColorUtils::TintlockProfileID(26);
constexpr ColorUtils::TintlockProfileID ThreeWhiteTwoInputProfile = ColorUtils::TintlockProfileID(27);

} // namespace

void Group::initParseMap()
{
    // The map is filled once; later calls find it non-empty and return at once.
    if (!s_parseMap.isEmpty())
        return;
    s_parseMap.insert(QStringLiteral("t"), TagKind);
    s_parseMap.insert(QStringLiteral("type"), TagKind);
    s_parseMap.insert(QStringLiteral("g"), TagGroup);
    s_parseMap.insert(QStringLiteral("group"), TagGroup);
    s_parseMap.insert(QStringLiteral("s"), TagUid);
    s_parseMap.insert(QStringLiteral("self"), TagUid);
    s_parseMap.insert(QStringLiteral("n"), TagName);
    s_parseMap.insert(QStringLiteral("name"), TagName);
    s_parseMap.insert(QStringLiteral("c"), TagChild);
    s_parseMap.insert(QStringLiteral("child"), TagChild);
}

Group::Group(QDomElement* element)
{
    // load returns at once on a null element, so a default Group keeps kind 0, uid 0 and the name
    // "New Group".
    load(element);
    emit updatedGroup(m_uid);
}

Group::Group(GroupTypeEnum kind, quint64 uid, const QString& name)
    : m_kind(kind)
    , m_uid(uid)
    , m_name(name)
{
    emit updatedGroup(m_uid);
}

Group::~Group() = default;

void Group::load(QDomElement* element)
{
    if (!element)
        return;
    initParseMap();

    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Element names missing from the parse map are skipped without a message.
        const auto tag = s_parseMap.constFind(node.nodeName());
        if (tag == s_parseMap.constEnd())
            continue;
        const QString value = MapRecordXml::firstChildText(node);
        bool ok = false;
        switch (*tag) {
        case TagKind: {
            const int kind = value.toInt(&ok);
            // Text that is no number gives kind 0, which has no nodes; numbers outside the enum
            // are kept as they stand.
            m_kind = GroupTypeEnum(ok ? kind : 0);
            break;
        }
        case TagGroup:
            // "g" and "group" are known names that carry nothing to read.
            break;
        case TagUid:
            m_uid = MapRecordXml::uidFromText(value);
            break;
        case TagName:
            m_name = value;
            break;
        case TagChild: {
            // Child uids are read as hexadecimal; text that does not parse is dropped. Children
            // are appended to any already present, and duplicates are kept.
            const quint64 child = value.toULongLong(&ok, 16);
            if (ok)
                m_children.append(child);
            break;
        }
        }
    }
    // Only this group's pointers are marked stale; loading does not advance the map's generation.
    m_childPointersValid = false;
    emit updatedGroup(m_uid);
}

QDomElement Group::getDomElement(QDomDocument document) const
{
    QDomElement element = document.createElement(QStringLiteral("g"));
    auto add = [&](const QString& tag, const QString& text) {
        element.appendChild(MapRecordXml::textElement(document, tag, text));
    };
    add(QStringLiteral("t"), QString::number(int(m_kind)));
    add(QStringLiteral("s"), MapRecordXml::uidText(m_uid));
    add(QStringLiteral("n"), m_name);
    for (quint64 child : m_children)
        add(QStringLiteral("c"), MapRecordXml::uidText(child));
    return element;
}

bool Group::setMap(MapModel* map)
{
    // Removes every connection from this group to the old map, not only the two made below.
    if (m_map)
        disconnect(this, nullptr, m_map, nullptr);
    m_map = map;
    if (m_map) {
        connect(this, &Group::msg, m_map, &MapModel::msg);
        connect(this, &Group::updatedGroup, m_map, &MapModel::updatedGroup);
    }
    // Whatever was cached belongs to the previous map.
    m_childPointersValid = false;
    m_nodeArray.reset();
    m_flatArrayBuilt = false;
    m_boundsValid = false;
    m_profiles.clear();
    m_mostCommonProfile = FixtureProfile();
    // Always reports success.
    return true;
}

void Group::setUID(quint64 uid)
{
    m_uid = uid;
    // A single-light group finds its light by its own uid, so changing the uid changes what it
    // resolves to and needs the same invalidation as a child edit.
    childListChanged();
}

void Group::setName(const QString& name)
{
    m_name = name;
    emit updatedGroup(m_uid);
}

void Group::setGroupType(GroupTypeEnum kind)
{
    m_kind = kind;
    // The kind decides which caches are built and how, so every cached structure must be rebuilt.
    childListChanged();
}

quint64 Group::generationNow() const
{
    // A group in no map sees generation 0 for ever, so its caches, once built, stay current.
    return m_map ? m_map->generation() : 0;
}

bool Group::isCurrent(bool built, quint64 builtAt) const
{
    return built && builtAt == generationNow();
}

void Group::childListChanged()
{
    m_childPointersValid = false;
    // Parents cache this group's pointers and arrays too; advancing the shared generation is what
    // makes them rebuild.
    if (m_map)
        m_map->advanceGeneration();
    emit updatedGroup(m_uid);
}

bool Group::refusesChild(quint64 uid)
{
    // Outside a map no child is refused, since there is no map to look groups up in.
    if (!m_map || !m_map->closesGroupCycle(m_uid, m_kind, uid))
        return false;
    emit msg(QStringLiteral("Group cycle refused: %1 -> %2")
                 .arg(MapRecordXml::uidText(m_uid), MapRecordXml::uidText(uid)));
    return true;
}

void Group::appendChild(quint64 uid)
{
    if (refusesChild(uid))
        return;
    // A uid already present is appended again; duplicates are not checked.
    m_children.append(uid);
    childListChanged();
}

void Group::appendChildren(const QList<quint64>& uids)
{
    for (quint64 uid : uids) {
        if (!refusesChild(uid))
            m_children.append(uid);
    }
    // One generation step covers the whole batch, even when every uid was refused.
    childListChanged();
}

bool Group::removeChild(quint64 uid)
{
    // Removes only the first occurrence; when the uid is absent nothing is notified.
    if (!m_children.removeOne(uid))
        return false;
    childListChanged();
    return true;
}

void Group::removeAllChildren()
{
    m_children.clear();
    childListChanged();
}

void Group::swapChildren(QList<quint64>& uids)
{
    QList<quint64> accepted;
    accepted.reserve(uids.size());
    for (quint64 uid : qAsConst(uids)) {
        if (!refusesChild(uid))
            accepted.append(uid);
    }
    // The caller's list receives the old children; uids refused from it are dropped and not handed
    // back.
    uids = m_children;
    m_children = accepted;
    childListChanged();
}

void Group::swapChildren(const QList<Light*>& lights)
{
    QList<quint64> uids;
    for (Light* light : lights) {
        // Null pointers and refused lights are skipped; the old child list is discarded, not
        // returned.
        if (light && !refusesChild(light->uid()))
            uids.append(light->uid());
    }
    m_children = uids;
    childListChanged();
}

bool Group::onPath(const Path& path, const Group* group)
{
    // A linear search; paths are only as long as the nesting is deep.
    return std::find(path.begin(), path.end(), group) != path.end();
}

QList<quint64> Group::getAllLights() const
{
    Path path{this};
    return allLights(path);
}

QList<quint64> Group::allLights(Path& path) const
{
    QList<quint64> lights;
    if (!m_map)
        return lights;
    // For a single-light group, and any kind value above it, only the first child is the light's
    // uid; later children are ignored.
    if (m_kind >= SingleLightGroup) {
        if (!m_children.isEmpty())
            lights.append(m_children.first());
        return lights;
    }
    for (quint64 uid : m_children) {
        const Group* child = m_map->getGroup(uid);
        // A uid that names no group is skipped here. A child already on the path is skipped so a
        // cycle ends; a child listed twice is walked twice, so chase A of [B, B] gives B's lights
        // twice.
        if (!child || onPath(path, child))
            continue;
        path.push_back(child);
        lights.append(child->allLights(path));
        path.pop_back();
    }
    return lights;
}

int Group::getChasingNodeCount() const
{
    Path path{this};
    return chasingNodeCount(path);
}

int Group::chasingNodeCount(Path& path) const
{
    // Every group other than a chase counts as one step. Example: a chase of [a chase of three
    // sets, a set] counts 3 + 1 = 4.
    if (m_kind != ChasingGroup)
        return 1;
    // A chase outside a map reports -1, not 0.
    if (!m_map)
        return -1;
    int count = 0;
    for (quint64 uid : m_children) {
        const Group* child = m_map->getGroup(uid);
        if (!child || onPath(path, child))
            continue;
        path.push_back(child);
        count += child->chasingNodeCount(path);
        path.pop_back();
    }
    return count;
}

// Resolves child uids to the entries an effect steps through. A set keeps each child group; a
// chase keeps children of one step and splices in the entries of chases with several steps (or
// none, which adds nothing), rebuilding those first when stale. A single-light group resolves its
// light through its own uid.
void Group::buildChildPointers(Path& path)
{
    m_childPointers.clear();
    m_singleLight = nullptr;
    if (m_map) {
        if (m_kind == ChasingGroup || m_kind == SynchronizedGroup) {
            for (quint64 uid : qAsConst(m_children)) {
                Group* child = m_map->getGroup(uid);
                if (!child || onPath(path, child))
                    continue;
                path.push_back(child);
                // The child is already on the path here, so its own count does not walk back into
                // a group being visited.
                if (m_kind == SynchronizedGroup || child->chasingNodeCount(path) == 1) {
                    m_childPointers.push_back(child);
                } else {
                    // A chase of several steps (or none) contributes its steps.
                    if (!child->isCurrent(child->m_childPointersValid, child->m_childPointersGeneration))
                        child->buildChildPointers(path);
                    m_childPointers.insert(m_childPointers.end(), child->m_childPointers.begin(),
                                           child->m_childPointers.end());
                }
                path.pop_back();
            }
        } else if (m_kind == SingleLightGroup) {
            m_singleLight = m_map->getLight(m_uid);
        }
    }
    // Stamped even outside a map, where generation 0 keeps it current until a map is set.
    m_childPointersValid = true;
    m_childPointersGeneration = generationNow();
}

CollapsedLightArray* Group::getCollapsedLightArray()
{
    Path path{this};
    return collapsedLightArray(path);
}

CollapsedLightArray* Group::collapsedLightArray(Path& path)
{
    // The pointer stays owned by this group and is invalid after the next rebuild,
    // destroyCollapsedLightArray or setMap.
    if (!m_nodeArray || !isCurrent(true, m_nodeArrayGeneration))
        rebuildCollapsedLightArray(path);
    return m_nodeArray.get();
}

void Group::updateCollapsedLightArray()
{
    Path path{this};
    // Rebuilds even when the cached array is current.
    rebuildCollapsedLightArray(path);
}

void Group::destroyCollapsedLightArray()
{
    // The next request for the array rebuilds it.
    m_nodeArray.reset();
}

void Group::rebuildCollapsedLightArray(Path& path)
{
    if (!isCurrent(m_childPointersValid, m_childPointersGeneration))
        buildChildPointers(path);

    std::vector<std::vector<Light*>> nodes;
    if (!m_map) {
        // A group in no map has no lights and no nodes.
    } else if (m_kind == ChasingGroup) {
        // The entries may be stale pointers only if the generation moved,
        // which rebuilt them above; copy them, since building an entry's
        // array can rebuild that entry's own pointers.
        const std::vector<Group*> entries = m_childPointers;
        nodes.reserve(entries.size());
        for (Group* entry : entries) {
            // A step already on the path gets an empty node, so node positions still match the
            // entry positions.
            if (onPath(path, entry)) {
                nodes.emplace_back();
                continue;
            }
            path.push_back(entry);
            // A chase entry here has a single step; standing it as a set for the call makes its
            // array one node holding all its lights, which node(0) then takes.
            const bool wasChase = entry->m_kind == ChasingGroup;
            const bool pointersKnown =
                entry->isCurrent(entry->m_childPointersValid, entry->m_childPointersGeneration);
            if (wasChase)
                entry->m_kind = SynchronizedGroup;
            CollapsedLightArray* array = entry->collapsedLightArray(path);
            if (wasChase) {
                entry->m_kind = ChasingGroup;
                // Pointers built while it stood as a set must not serve it as a chase.
                if (!pointersKnown)
                    entry->m_childPointersValid = false;
            }
            path.pop_back();
            // A missing array gives an empty node, so the node count always equals the number of
            // entries.
            nodes.push_back(array ? array->node(0) : std::vector<Light*>());
        }
    } else if (m_kind == SynchronizedGroup) {
        const std::vector<Group*> entries = m_childPointers;
        std::vector<Light*> all;
        for (Group* entry : entries) {
            if (onPath(path, entry))
                continue;
            path.push_back(entry);
            CollapsedLightArray* array = entry->collapsedLightArray(path);
            path.pop_back();
            if (!array)
                continue;
            // Every node of every entry is appended in order into the one node; lights reached
            // twice appear twice.
            for (int i = 0; i < array->nodeCount; ++i)
                all.insert(all.end(), array->nodes[i], array->nodes[i] + array->nodeSizes[i]);
        }
        nodes.push_back(std::move(all));
    } else if (m_kind == SingleLightGroup) {
        // One node, left empty when the map has no light with this group's uid.
        nodes.emplace_back();
        if (m_singleLight)
            nodes.back().push_back(m_singleLight);
    }

    // Any other kind, such as 0, gets an array of no nodes.
    m_nodeArray = std::make_unique<CollapsedLightArray>(nodes);
    m_nodeArrayGeneration = generationNow();
}

Light** Group::getFlatLightArray(int& count)
{
    // Lights come from getAllLights; uids with no light in the map are dropped. The pointer aims
    // into m_flatArray and is invalid after the next rebuild; count is 0 when there are none.
    if (!isCurrent(m_flatArrayBuilt, m_flatArrayGeneration)) {
        m_flatArray.clear();
        if (m_map) {
            const QList<quint64> uids = getAllLights();
            m_flatArray.reserve(size_t(uids.size()));
            for (quint64 uid : uids) {
                if (Light* light = m_map->getLight(uid))
                    m_flatArray.push_back(light);
            }
        }
        m_flatArrayBuilt = true;
        m_flatArrayGeneration = generationNow();
    }
    count = int(m_flatArray.size());
    return m_flatArray.data();
}

void Group::getBounds(double& minX, double& minY, double& maxX, double& maxY)
{
    if (!isCurrent(m_boundsValid, m_boundsGeneration)) {
        // With no lights the cached minimum stays above the maximum, and callers receive those
        // sentinels.
        m_minX = m_minY = 2147483647.0;
        m_maxX = m_maxY = -2147483647.0;
        if (m_map) {
            for (quint64 uid : getAllLights()) {
                const Light* light = m_map->getLight(uid);
                if (!light)
                    continue;
                const Geometry g = light->geometry();
                // Raw positions are compared with truncated stored figures: x values 1.7 and -2.3
                // give minX -2 and maxX 1. A NaN coordinate fails every comparison and is ignored.
                if (g.y < m_minY)
                    m_minY = truncateToInt(g.y);
                if (g.y > m_maxY)
                    m_maxY = truncateToInt(g.y);
                if (g.x < m_minX)
                    m_minX = truncateToInt(g.x);
                if (g.x > m_maxX)
                    m_maxX = truncateToInt(g.x);
            }
        }
        m_boundsValid = true;
        m_boundsGeneration = generationNow();
    }
    minX = m_minX;
    minY = m_minY;
    maxX = m_maxX;
    maxY = m_maxY;
}

QList<FixtureProfile> Group::getLightProfiles()
{
    // Only a non-empty list is reused, so a group with no lights recounts on every call.
    if (!m_profiles.isEmpty() && m_profilesGeneration == generationNow())
        return m_profiles;

    QList<FixtureProfile> profiles;
    QList<int> counts;
    if (m_map) {
        for (quint64 uid : getAllLights()) {
            const Light* light = m_map->getLight(uid);
            if (!light)
                continue;
            FixtureProfile profile(light->getTintlockProfileId(), light->getTintlockEnabled());
            // A three-channel white profile driven with two inputs is the
            // two-channel profile.
            if (profile.profileId == ThreeWhiteProfile && light->getTalloInputMode() == 0)
                profile.profileId = ThreeWhiteTwoInputProfile;
            // Distinct profiles keep the order in which they first appear; counts runs in parallel
            // to profiles.
            const int at = profiles.indexOf(profile);
            if (at >= 0) {
                ++counts[at];
            } else {
                profiles.append(profile);
                counts.append(1);
            }
        }
    }

    m_mostCommonProfile = FixtureProfile();
    int best = 0;
    for (int i = 0; i < profiles.size(); ++i) {
        // The strict comparison gives a tie to the profile seen first; with no lights the most
        // common profile stays at id -1.
        if (counts.at(i) > best) {
            best = counts.at(i);
            m_mostCommonProfile = profiles.at(i);
        }
    }
    m_profiles = profiles;
    m_profilesGeneration = generationNow();
    return m_profiles;
}

FixtureProfile Group::getMostCommonLightProfile()
{
    // With no lights the id stays -1, so every call recounts.
    if (m_mostCommonProfile.profileId == -1 || m_profilesGeneration != generationNow())
        getLightProfiles();
    return m_mostCommonProfile;
}

void Group::handleUpdatedLight(quint64 uid)
{
    // Reacts only to a light whose uid equals the group's own, the light a single-light group
    // stands for, and takes that light's name.
    if (uid != m_uid || !m_map)
        return;
    const Light* light = m_map->getLight(uid);
    if (!light)
        return;
    m_name = light->name();
    emit updatedGroup(m_uid);
}
