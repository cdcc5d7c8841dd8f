#include "effect.h"

#include "mapmodel.h"

#include <cmath>
#include <limits>

namespace {

// A time computed in double, truncated toward zero, 0 when negative (or
// not a number), and held to what the 32-bit field can store.
int truncatedNonNegative(double ms)
{
    if (!(ms > 0.0))
        return 0;
    if (ms >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(ms);
}

// Window arithmetic is 32-bit and wraps, like the unsigned window test.
int wrappedSum(int begin, quint32 length)
{
    return int(quint32(begin) + length);
}

} // namespace

Effect::Effect(MapModel* model, quint64 gid)
    : m_model(model)
    , m_gid(gid)
    , m_startTime(QDateTime::currentDateTime())
{
    noteMapGeneration();
}

Effect::~Effect() = default;

QList<quint64> Effect::groupList()
{
    return {m_gid};
}

void Effect::resetStartDateTime()
{
    m_startTime = m_currentFrameTime;
}

void Effect::resetTransparency(double transparency)
{
    Q_UNUSED(transparency)
}

void Effect::updateEndTime()
{
}

void Effect::refreshFromMap()
{
    init();
}

void Effect::noteMapGeneration()
{
    m_mapSeen = m_model;
    m_mapGenerationSeen = m_model ? m_model->generation() : 0;
}

void Effect::updateLights(const QDateTime& frameTime, unsigned int frameNumber)
{
    m_currentFrameTime = frameTime;
    m_frameNumber = frameNumber;
    if (m_active) {
        if (m_model && (m_mapSeen != m_model || m_mapGenerationSeen != m_model->generation())) {
            refreshFromMap();
            noteMapGeneration();
        }
        internalUpdateLights();
    }
    m_previousFrameTime = frameTime;
}

qint64 Effect::msecsTo(const QDateTime& a, const QDateTime& b) const
{
    if (!a.isValid() || !b.isValid())
        return 0;
    const qint64 ms = a.msecsTo(b);
    return ms < 0 ? 0 : ms;
}

qint64 Effect::getTotalElapsedTime() const
{
    return msecsTo(m_startTime, m_currentFrameTime);
}

qint64 Effect::getTotalElapsedTime(const QDateTime& t) const
{
    return msecsTo(m_startTime, t);
}

qint64 Effect::getElapsedTime() const
{
    return msecsTo(m_previousFrameTime, m_currentFrameTime);
}

qint64 Effect::getElapsedTime(const QDateTime& t) const
{
    return msecsTo(m_previousFrameTime, t);
}

void Effect::writeBeginProperty(int begin)
{
    m_begin = begin;
    emit beginChanged();
}

void Effect::computeBegin(const Effect* startLink)
{
    if (m_starttype == StartFixed) {
        m_begin = int(m_startfixedtime);
    } else if (m_starttype == StartLinked) {
        if (startLink) {
            const int linked = m_startlinkstart ? startLink->m_begin : startLink->m_end;
            m_begin = truncatedNonNegative(double(linked) + m_startlinkoffset);
        } else {
            // The linked effect is gone: the rule becomes a fixed start at
            // 0, which is what a later save writes.
            m_starttype = StartFixed;
            m_startfixedtime = 0;
            m_begin = 0;
        }
    }
    emit beginChanged();
}

void Effect::computeEnd(const Effect* endLink)
{
    switch (m_endtype) {
    case EndFixed:
        m_end = wrappedSum(m_begin, m_endfixedtime);
        break;
    case EndLinked:
        if (endLink) {
            const int linked = m_endlinkstart ? endLink->m_begin : endLink->m_end;
            m_end = truncatedNonNegative(double(linked) + m_endlinkoffset);
        } else {
            m_endtype = EndFixed;
            m_endfixedtime = 0;
            m_end = m_begin;
        }
        break;
    case EndCycles: {
        const double length = double(m_endcyclecount) * double(getCycleTime());
        const quint32 ms = length >= 4294967295.0 ? 4294967295u : quint32(length);
        m_end = wrappedSum(m_begin, ms);
        break;
    }
    default:
        break;
    }
}

bool Effect::windowHolds(qint64 t) const
{
    return t >= qint64(quint32(m_begin)) && t < qint64(quint32(m_end));
}

bool Effect::applyParentFrame(qint64 t, const QDateTime& parentFrameTime, double parentTransparency)
{
    m_transparency = parentTransparency;
    if (!windowHolds(t)) {
        if (m_active)
            m_transparency = 0.0;
        m_active = false;
        return false;
    }
    if (!m_active) {
        // The clock counts from the begin on the parent's timeline.
        m_startTime = parentFrameTime.addMSecs(qint64(quint32(m_begin)) - t);
        m_active = true;
    }
    applyFades(t);
    return true;
}

void Effect::applyFades(qint64 t)
{
    // Inside the window both fit in 32 bits.
    const quint32 sinceBegin = quint32(t - qint64(quint32(m_begin)));
    const quint32 toEnd = quint32(qint64(quint32(m_end)) - t);
    if (sinceBegin < m_fadein)
        m_transparency = 1.0 - double(sinceBegin) / double(m_fadein);
    if (toEnd < m_fadeout)
        m_transparency = 1.0 - double(toEnd) / double(m_fadeout);
}

void Effect::updateLightsAsChild(const QDateTime& frameTime, unsigned int frameNumber,
                                 quint32 parentPriority)
{
    const quint32 own = m_priority;
    m_priority = own + parentPriority;
    updateLights(frameTime, frameNumber);
    m_priority = own;
}
