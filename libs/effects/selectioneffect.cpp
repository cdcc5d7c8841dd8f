/*
 * Keeps one selection flag per light uid, in step with the map model's signals, and paints each
 * map light in the foreground or background colour every frame. The slots edit the table and emit
 * lightSelectionChanged, and each change bumps a revision counter. repeatsLastFrame compares that
 * counter and the other inputs with a snapshot taken at the last draw. Drawing walks a cached
 * vector of light pointers paired with pointers to their flags; the vector is rebuilt when
 * invalidated or when the map's generation moves. Highlight mode steps through a group's nodes,
 * one per frame, before the drawing.
 */
#include "selectioneffect.h"

#include "collapsedlightarray.h"
#include "controller.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"

namespace {

// Room for a large installation's lights, so that announcing them one by
// one never rehashes.
constexpr int ReservedLights = 15000;

} // namespace

SelectionEffect::SelectionEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_fgColor(Qt::red)
    , m_bgColor(Qt::black)
{
    m_selection.reserve(ReservedLights);
    m_type = QStringLiteral("Selection");
    // Without a colour tag the table stays empty until handleNewLight or init() fills it.
    load(element);
}

void SelectionEffect::setFgColor(const VtColor& color)
{
    m_fgColor = color;
    init();
}

void SelectionEffect::setBgColor(const VtColor& color)
{
    m_bgColor = color;
    init();
}

bool SelectionEffect::init()
{
    // The revision moves even when the refill gives the same flags, so the next frame is drawn
    // anew.
    tableChanged();
    // The cached entries point into the table about to be cleared, so they must be rebuilt before
    // the next draw.
    m_frameEntriesValid = false;
    m_selection.clear();
    if (m_model) {
        const QHash<quint64, Light*> lights = m_model->getLights();
        for (auto it = lights.cbegin(); it != lights.cend(); ++it)
            m_selection.insert(it.key(), false);
    }
    m_highlightIndex = 0;
    m_highlightMode = false;
    m_untouchedSinceInit = true;
    // Lets handleUpdatedLight tell that the map's lights are still those this table was filled
    // from.
    m_initGeneration = m_model ? m_model->generation() : 0;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void SelectionEffect::handleNewLight(qulonglong uid)
{
    // Only uids the map resolves enter; an existing uid is reset to unselected.
    if (m_model && m_model->getLight(uid)) {
        m_untouchedSinceInit = false;
        m_selection.insert(uid, false);
        m_frameEntriesValid = false;
        tableChanged();
    }
}

void SelectionEffect::handleUpdatedLight(qulonglong uid)
{
    Q_UNUSED(uid)
    // A bulk edit announces every light, often several times: a rebuild of
    // the whole table for each made it grow with the square of the map.
    if (m_untouchedSinceInit && m_model && m_model->generation() == m_initGeneration) {
        tableChanged();
        m_frameEntriesValid = false;
        return;
    }
    // Any selection, highlight or entry change since init(), or a new map generation, means a
    // refill; it loses the selection.
    init();
}

void SelectionEffect::handleDeletedLight(qulonglong uid)
{
    m_untouchedSinceInit = false;
    tableChanged();
    // Removing an entry frees the flag that a cached frame entry points at, so the cache must be
    // rebuilt before the next draw.
    m_frameEntriesValid = false;
    m_selection.remove(uid);
}

void SelectionEffect::handleClearedMap()
{
    m_untouchedSinceInit = false;
    tableChanged();
    m_frameEntriesValid = false;
    m_selection.clear();
}

void SelectionEffect::setLightSelected(qulonglong uid, bool s)
{
    // Ends highlight mode even for a uid the table lacks.
    m_highlightMode = false;
    const auto found = m_selection.find(uid);
    if (found == m_selection.end())
        return;
    // The flag is stored before the signal, so a receiver reading the effect sees the new value.
    found.value() = s;
    if (s)
        m_untouchedSinceInit = false;
    tableChanged();
    emit lightSelectionChanged(uid, s);
}

void SelectionEffect::setGroupSelected(qulonglong uid, bool s)
{
    m_highlightMode = false;
    Group* group = m_model ? m_model->getGroup(uid) : nullptr;
    const CollapsedLightArray* nodes = group ? group->getCollapsedLightArray() : nullptr;
    if (!nodes)
        return;
    // The uids first: a receiver of the announcements may change the map,
    // and with it the group's array.
    QList<quint64> uids;
    uids.reserve(nodes->lightCount);
    for (int n = 0; n < nodes->nodeCount; ++n) {
        for (int i = 0; i < nodes->nodeSizes[n]; ++i) {
            if (const Light* light = nodes->nodes[n][i])
                uids.append(light->uid());
        }
    }
    for (quint64 light : uids)
        setLightSelected(light, s);
}

void SelectionEffect::setControllerSelected(qulonglong uid, bool s)
{
    m_highlightMode = false;
    const Controller* controller = m_model ? m_model->getController(uid) : nullptr;
    if (!controller)
        return;
    // Uids of the controller that the table lacks are ignored by setLightSelected.
    const QList<quint64> lights = controller->getLights();
    for (quint64 light : lights)
        setLightSelected(light, s);
}

void SelectionEffect::highlightGroup(qulonglong uid)
{
    if (!m_model || !m_model->getGroup(uid))
        return;
    m_highlightGroup = uid;
    // highlightStep increments before it selects: the first frame shows node 1 on a group of two
    // or more nodes, node 0 on a one-node group.
    m_highlightIndex = 0;
    m_highlightMode = true;
    m_untouchedSinceInit = false;
    tableChanged();
}

void SelectionEffect::clearSelection()
{
    setAllEntries(false);
}

void SelectionEffect::selectAll()
{
    setAllEntries(true);
}

void SelectionEffect::setAllEntries(bool s)
{
    // A receiver may call back into the effect: walk a snapshot of the uids
    // and store before each announcement.
    const QList<quint64> uids = m_selection.keys();
    if (s)
        m_untouchedSinceInit = false;
    for (quint64 uid : uids) {
        // An earlier receiver may have removed this uid.
        const auto found = m_selection.find(uid);
        if (found == m_selection.end())
            continue;
        found.value() = s;
        tableChanged();
        emit lightSelectionChanged(uid, s);
    }
}

void SelectionEffect::highlightStep()
{
    // The group's array now, never one kept from an earlier frame: a group
    // that is gone has no nodes.
    Group* group = m_model ? m_model->getGroup(m_highlightGroup) : nullptr;
    const CollapsedLightArray* nodes = group ? group->getCollapsedLightArray() : nullptr;
    const int nodeCount = nodes ? nodes->nodeCount : 0;
    ++m_highlightIndex;
    // Example: with 3 nodes the index runs 1, 2, 0, 1.
    if (m_highlightIndex >= nodeCount)
        m_highlightIndex = 0;
    // Every entry is announced as cleared; the node's lights are then set silently, with no
    // signal.
    clearSelection();
    // clearSelection's receivers may have changed the map: look again.
    group = m_model ? m_model->getGroup(m_highlightGroup) : nullptr;
    nodes = group ? group->getCollapsedLightArray() : nullptr;
    // A group that shrank below the index selects nothing this frame.
    if (!nodes || m_highlightIndex >= nodes->nodeCount)
        return;
    for (int i = 0; i < nodes->nodeSizes[m_highlightIndex]; ++i) {
        const Light* light = nodes->nodes[m_highlightIndex][i];
        if (!light)
            continue;
        const auto found = m_selection.find(light->uid());
        if (found != m_selection.end())
            found.value() = true;
    }
    tableChanged();
}

void SelectionEffect::internalUpdateLights()
{
    // Steps first, so this frame shows the new node.
    if (m_highlightMode)
        highlightStep();
    if (!m_model)
        return;
    // A new generation means the map's lights may differ from those cached.
    if (!m_frameEntriesValid || m_frameEntriesGeneration != m_model->generation())
        refreshFrameEntries();
    const int priority = int(m_priority);
    for (const FrameEntry& entry : m_frameEntries)
        entry.light->addVtColorProperty(*entry.selected ? m_fgColor : m_bgColor, priority, m_transparency, 1.0);
    // Snapshot of every input that repeatsLastFrame compares.
    m_drawn.valid = true;
    m_drawn.updateCount = updateCount();
    m_drawn.tableRevision = m_tableRevision;
    m_drawn.model = m_model;
    m_drawn.generation = m_model->generation();
    m_drawn.fgColor = m_fgColor;
    m_drawn.bgColor = m_bgColor;
    m_drawn.priority = m_priority;
    m_drawn.transparency = m_transparency;
}

bool SelectionEffect::repeatsLastFrame() const
{
    // Highlight mode moves on every frame.
    const DrawnFrame& drawn = m_drawn;
    return drawn.valid && m_active && !m_highlightMode && m_model && drawn.updateCount == updateCount()
        && drawn.tableRevision == m_tableRevision && drawn.model == m_model
        && drawn.generation == m_model->generation() && drawn.fgColor == m_fgColor
        && drawn.bgColor == m_bgColor && drawn.priority == m_priority
        && drawn.transparency == m_transparency;
}

void SelectionEffect::refreshFrameEntries()
{
    // A light the table does not hold is drawn unselected.
    static const bool unselected = false;
    m_frameEntries.clear();
    const QHash<quint64, Light*> lights = m_model->getLights();
    m_frameEntries.reserve(size_t(lights.size()));
    for (auto it = lights.cbegin(); it != lights.cend(); ++it) {
        if (!it.value())
            continue;
        const auto found = m_selection.constFind(it.key());
        // A light the table lacks points at the static false; the others point at their table
        // flag, so flag edits show without a rebuild.
        m_frameEntries.push_back({it.value(), found == m_selection.cend() ? &unselected : &found.value()});
    }
    m_frameEntriesGeneration = m_model->generation();
    m_frameEntriesValid = true;
}

void SelectionEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        switch (tagOf(node)) {
        case TagFgColor:
            m_fgColor = readColour(textOf(node), VtColor(Qt::red));
            // Each colour tag reruns init(), clearing the table.
            init();
            break;
        case TagBgColor:
            m_bgColor = readColour(textOf(node), VtColor(Qt::black));
            init();
            break;
        default:
            break;
        }
    }
}

QDomElement SelectionEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("fgcolor"), m_fgColor.aName());
    appendTextElement(element, QStringLiteral("bgcolor"), m_bgColor.aName());
    return element;
}
