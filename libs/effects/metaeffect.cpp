#include "metaeffect.h"

#include "effectfactory.h"
#include "light.h"
#include "mapmodel.h"

#include <QTextStream>
#include <QVector>

#include <algorithm>

namespace {

// The latest end among the effects, ends taken as unsigned; 0 for none.
int latestEnd(const QList<Effect*>& effects)
{
    quint32 latest = 0;
    for (const Effect* e : effects) {
        if (e)
            latest = std::max(latest, quint32(e->getEnd()));
    }
    return int(latest);
}

} // namespace

MetaEffect::MetaEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
{
    m_name = QStringLiteral("Meta Effect");
    m_type = QStringLiteral("Meta Effect");
    m_active = true;
    load(element);
}

MetaEffect::~MetaEffect()
{
    // Each listed child once, even if it was added twice.
    const QList<Effect*> children = m_children;
    m_children.clear();
    m_effectHash.clear();
    QSet<Effect*> deleted;
    for (Effect* child : children) {
        if (child && !deleted.contains(child)) {
            deleted.insert(child);
            delete child;
        }
    }
}

// ---- Children ---------------------------------------------------------------

void MetaEffect::addChild(Effect* e)
{
    if (!e)
        return;
    if (e->getEid() == -1) {
        quint32 largest = 0;
        for (const Effect* child : qAsConst(m_children)) {
            if (child)
                largest = std::max(largest, quint32(child->getEid()));
        }
        e->setEid(int(largest + 1));
    }
    markNested(e);
    m_children.append(e);
    sortEffects();
    connect(e, &Effect::cycleTimeChanged, this, &MetaEffect::updateEffectTimes);
    updateEndTime();
}

void MetaEffect::insertEffect(Effect* e)
{
    if (e && !m_children.contains(e)) {
        markNested(e);
        m_children.append(e);
    }
}

void MetaEffect::markNested(Effect* e)
{
    auto* show = qobject_cast<MetaEffect*>(e);
    if (!show || show->m_nested)
        return;
    show->m_nested = true;
    show->m_childrenEnd = quint32(latestEnd(show->m_children));
    // Its parent opens its window, which starts its clock.
    show->m_active = false;
}

void MetaEffect::removeEffect(Effect* e)
{
    if (!e)
        return;
    m_children.removeOne(e);
    m_effectHash.remove(quint32(e->getEid()));
}

Effect* MetaEffect::getEffect(unsigned int eid) const
{
    for (Effect* child : m_children) {
        if (child && quint32(child->getEid()) == eid)
            return child;
    }
    return nullptr;
}

bool MetaEffect::compareItems(const Effect* a, const Effect* b)
{
    return a->getPriority() < b->getPriority();
}

void MetaEffect::sortEffects()
{
    // Stable: effects of one priority keep the order of the file, so that a
    // saved show loads, plays and saves again alike.
    std::stable_sort(m_children.begin(), m_children.end(), compareItems);
}

void MetaEffect::initChildren()
{
    for (Effect* child : qAsConst(m_children)) {
        if (child)
            child->init();
    }
}

void MetaEffect::stopChildren()
{
    // A worklist, not recursion: nesting from a file may be deep.
    QList<MetaEffect*> shows{this};
    while (!shows.isEmpty()) {
        const MetaEffect* show = shows.takeLast();
        for (Effect* child : show->m_children) {
            if (!child)
                continue;
            child->setActive(false);
            if (auto* nested = qobject_cast<MetaEffect*>(child))
                shows.append(nested);
        }
    }
}

void MetaEffect::deleteAllChildren()
{
    m_effectHash.clear();
    const QList<Effect*> children = m_children;
    m_children.clear();
    QSet<Effect*> deleted;
    for (Effect* child : children) {
        if (child && !deleted.contains(child)) {
            deleted.insert(child);
            delete child;
        }
    }
}

QList<quint64> MetaEffect::groupList() const
{
    QList<quint64> gids;
    for (const Effect* child : m_children) {
        if (child)
            gids.append(child->getGid());
    }
    return gids;
}

// ---- Times ------------------------------------------------------------------

void MetaEffect::updateEffectTimes()
{
    m_effectHash.clear();
    m_inProgress.clear();
    const QList<Effect*> children = m_children;
    // The first child of each id, as getEffect finds it, without a search
    // per link.
    QHash<quint32, Effect*> byId;
    byId.reserve(children.size());
    for (Effect* child : children) {
        if (!byId.contains(quint32(child->getEid())))
            byId.insert(quint32(child->getEid()), child);
    }
    for (Effect* child : children)
        computeTimes(child, &byId);
    updateEndTime();
    emit updateEffectTimesComplete();
}

void MetaEffect::updateEffectTime(Effect* e)
{
    computeTimes(e, nullptr);
}

void MetaEffect::computeTimes(Effect* e, const QHash<quint32, Effect*>* byId)
{
    if (!isPending(e))
        return;
    // Links are followed depth first with an explicit stack: a show file
    // with a long chain of links must not exhaust the call stack.
    struct Step {
        Effect* effect;
        int stage; // 0: start link next, 1: begin, then end link, 2: end
    };
    QVector<Step> stack{{e, 0}};
    m_inProgress.insert(e);
    while (!stack.isEmpty()) {
        Step& step = stack.last();
        Effect* current = step.effect;
        if (step.stage == 0) {
            step.stage = 1;
            if (current->getStartType() == StartLinked && pushLink(current->getStartLinkEid(), byId, stack))
                continue;
        }
        if (step.stage == 1) {
            current->computeBegin(
                current->getStartType() == StartLinked ? linkedEffect(current->getStartLinkEid(), byId) : nullptr);
            step.stage = 2;
            if (current->getEndType() == EndLinked && pushLink(current->getEndLinkEid(), byId, stack))
                continue;
        }
        current->computeEnd(
            current->getEndType() == EndLinked ? linkedEffect(current->getEndLinkEid(), byId) : nullptr);
        m_inProgress.remove(current);
        m_effectHash.insert(quint32(current->getEid()), current);
        stack.removeLast();
    }
}

bool MetaEffect::isPending(const Effect* e) const
{
    return e && !m_effectHash.contains(quint32(e->getEid())) && !m_inProgress.contains(const_cast<Effect*>(e));
}

Effect* MetaEffect::childWithId(int eid, const QHash<quint32, Effect*>* byId) const
{
    return byId ? byId->value(quint32(eid)) : getEffect(quint32(eid));
}

template <class Stack>
bool MetaEffect::pushLink(int eid, const QHash<quint32, Effect*>* byId, Stack& stack)
{
    Effect* linked = childWithId(eid, byId);
    if (!isPending(linked))
        return false;
    m_inProgress.insert(linked);
    stack.append({linked, 0});
    return true;
}

Effect* MetaEffect::linkedEffect(int eid, const QHash<quint32, Effect*>* byId) const
{
    // A link to a child whose links are still being followed would close a
    // cycle; it is dropped like a link to a missing effect.
    Effect* linked = childWithId(eid, byId);
    return linked && !m_inProgress.contains(linked) ? linked : nullptr;
}

void MetaEffect::updateEndTime()
{
    const int latest = latestEnd(m_children);
    if (m_nested) {
        // The window stays the parent's; only the length follows.
        if (quint32(latest) != m_childrenEnd) {
            m_childrenEnd = quint32(latest);
            emit cycleTimeChanged(getCycleTime());
        }
        return;
    }
    if (latest != m_end) {
        m_end = latest;
        emit cycleTimeChanged(getCycleTime());
    }
}

unsigned int MetaEffect::getCycleTime() const
{
    if (m_nested)
        return m_childrenEnd;
    return quint32(m_end) - quint32(m_begin);
}

quint32 MetaEffect::showLength() const
{
    return m_nested ? m_childrenEnd : quint32(m_end);
}

// ---- Playing ----------------------------------------------------------------

void MetaEffect::resetStartDateTime()
{
    m_restartRequested = true;
}

void MetaEffect::resetTransparency(double transparency)
{
    for (Light* light : qAsConst(m_lights))
        light->setTransparency(transparency);
}

bool MetaEffect::init()
{
    if (m_nested) {
        // Begin and end are the window the parent computed.
        m_childrenEnd = quint32(latestEnd(m_children));
    } else {
        m_end = latestEnd(m_children);
        m_begin = 0;
        emit beginChanged();
    }
    sortEffects();
    setStartDateTime();
    takeLightList();
    m_initialised = true;
    return true;
}

void MetaEffect::refreshFromMap()
{
    takeLightList();
}

void MetaEffect::takeLightList()
{
    m_lights.clear();
    if (m_model) {
        const QHash<quint64, Light*> lights = m_model->getLights();
        m_lights.reserve(lights.size());
        for (Light* light : lights)
            m_lights.append(light);
    }
    noteMapGeneration();
}

void MetaEffect::internalUpdateLights()
{
    const bool restart = m_restartRequested
        || (m_loop && getTotalElapsedTime() >= qint64(showLength()));
    // On a restart: the show's time of the frame before, on the clock
    // before the restart.
    const qint64 before =
        restart && m_previousFrameTime.isValid() ? getTotalElapsedTime(m_previousFrameTime) : -1;
    if (restart) {
        // The clock then reads one frame interval in this frame.
        setStartDateTime();
        m_restartRequested = false;
    }
    const qint64 t = getTotalElapsedTime();

    // A child's slots may change the list during the frame.
    const QList<Effect*> children = m_children;
    for (Effect* child : children) {
        if (!child)
            continue;
        if (restart) {
            // The effects of the frame before run on across the restart,
            // which starts their clocks at this frame. Those stopped since
            // (by a seek or a resume onto this frame) ran there in play.
            if (!child->getActive() && before >= 0 && child->windowHolds(before))
                child->openWindow(0, m_currentFrameTime, frameInterval());
            child->setStartDateTime(m_currentFrameTime);
            // A nested show starting over opens its own windows anew: its
            // effects would go on with the clocks of the last time round.
            if (auto* nested = qobject_cast<MetaEffect*>(child))
                nested->stopChildren();
        }
        child->applyParentFrame(t, m_currentFrameTime, m_transparency, frameInterval());
        child->updateLightsAsChild(m_currentFrameTime, m_frameNumber, m_priority);
    }

    if (m_brightness < 1.0) {
        for (Light* light : qAsConst(m_lights))
            light->setBrightness(m_brightness);
    }
    emit internalUpdateLightsComplete();
}

quint64 MetaEffect::ownCycleLength() const
{
    return m_loop ? showLength() : 0;
}

void MetaEffect::windowOpened(qint64 sinceBegin, const QDateTime& frameTime)
{
    // Its effects last ran in an earlier window of it.
    stopChildren();
    const CycleRestart restart = standOnLastRestart(sinceBegin);
    const qint64 interval = frameInterval();
    // A restart due at this very frame is the frame's own (see
    // internalUpdateLights).
    if (interval <= 0 || !restart.restarted || restart.due)
        return;
    // Play restarted the show at the frame after the one reading before:
    // the effects that ran on across that restart had their clocks
    // restarted at its frame, which read one interval. The others open as
    // this frame finds them.
    const qint64 t = sinceBegin - restart.origin;
    const qint64 before = restart.origin - restart.previousOrigin;
    for (Effect* child : qAsConst(m_children)) {
        if (child && child->windowHolds(before) && child->windowHolds(interval) && child->windowHolds(t))
            child->openWindow(t - interval, frameTime, quint32(interval));
    }
}

// ---- Show file --------------------------------------------------------------

void MetaEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    // Known before anything is read: the children added below must not
    // overwrite the window read from the file.
    const QDomNode parent = element->parentNode();
    if (parent.isElement() && parent.nodeName() == QLatin1String("effect"))
        markNested(this);
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        switch (tagOf(node)) {
        case TagEffect:
            addChild(EffectFactory::getEffectFromDom(&node, m_model));
            break;
        case TagBrightness:
            m_brightness = readDouble(textOf(node), 1.0);
            break;
        case TagLoop:
            m_loop = readFlag(textOf(node), true);
            break;
        default:
            break;
        }
    }
}

QDomElement MetaEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("brightness"), numberText(m_brightness));
    appendTextElement(element, QStringLiteral("loop"), QString::number(m_loop ? 1 : 0));
    appendTextElement(element, QStringLiteral("version"), QStringLiteral("2.3.1"));
    for (Effect* child : qAsConst(m_children)) {
        if (child)
            element.appendChild(child->getDomElement(document));
    }
    return element;
}

void MetaEffect::internalSave(QTextStream& stream)
{
    for (Effect* child : qAsConst(m_children)) {
        if (child)
            child->save(stream);
    }
}
