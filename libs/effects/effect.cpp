#include "effect.h"

#include "effectfactory.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "xmlelementwriter.h"

#include "vtcolor.h"

#include <QColor>
#include <QTextStream>

#include <algorithm>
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

// A time for the int begin and end: anything beyond int is its largest
// value, never a wrapped negative time.
int heldToInt(quint64 ms)
{
    return ms >= quint64(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

static_assert(Effect::TagItalic == 93, "the show file names 93 elements");

QHash<QString, Effect::EffectTag> buildParseMap()
{
    using E = Effect;
    return {
        {"effect", E::TagEffect}, {"type", E::TagType}, {"name", E::TagName},
        {"eid", E::TagEid}, {"gid", E::TagGid}, {"transparency", E::TagTransparency},
        {"priority", E::TagPriority}, {"begin", E::TagBegin}, {"end", E::TagEnd},
        {"fadein", E::TagFadeIn}, {"fadeout", E::TagFadeOut}, {"starttype", E::TagStartType},
        {"startfixedtime", E::TagStartFixedTime}, {"startlinkeid", E::TagStartLinkEid}, {"startlinkstart", E::TagStartLinkStart},
        {"startlinkoffset", E::TagStartLinkOffset}, {"endtype", E::TagEndType}, {"endfixedtime", E::TagEndFixedTime},
        {"endlinkeid", E::TagEndLinkEid}, {"endlinkstart", E::TagEndLinkStart}, {"endlinkoffset", E::TagEndLinkOffset},
        {"endcyclecount", E::TagEndCycleCount}, {"brightness", E::TagBrightness}, {"loop", E::TagLoop},
        {"color", E::TagColor}, {"groupoffset", E::TagGroupOffset}, {"reversedir", E::TagReverseDir},
        {"reversecolor", E::TagReverseColor}, {"startcolor", E::TagStartColor}, {"endcolor", E::TagEndColor},
        {"starttrans", E::TagStartTrans}, {"endtrans", E::TagEndTrans}, {"time", E::TagTime},
        {"temperature", E::TagTemperature}, {"intensity", E::TagIntensity}, {"inputType", E::TagInputType},
        {"warm", E::TagWarm}, {"cool", E::TagCool}, {"animationdir", E::TagAnimationDir},
        {"preload", E::TagPreload}, {"fps", E::TagFps}, {"xoffset", E::TagXOffset},
        {"yoffset", E::TagYOffset}, {"scale", E::TagScale}, {"transcolor", E::TagTransColor},
        {"transenabled", E::TagTransEnabled}, {"smooth", E::TagSmooth}, {"imagefile", E::TagImageFile},
        {"cycletime", E::TagCycleTime}, {"startx", E::TagStartX}, {"starty", E::TagStartY},
        {"endx", E::TagEndX}, {"endy", E::TagEndY}, {"startscale", E::TagStartScale},
        {"endscale", E::TagEndScale}, {"fadetime", E::TagFadeTime}, {"cyclecount", E::TagCycleCount},
        {"offset", E::TagOffset}, {"fgcolor", E::TagFgColor}, {"bgcolor", E::TagBgColor},
        {"decay", E::TagDecay}, {"density", E::TagDensity}, {"sparklecolor", E::TagSparkleColor},
        {"sparkletrans", E::TagSparkleTrans}, {"fgtrans", E::TagFgTrans}, {"bgtrans", E::TagBgTrans},
        {"width", E::TagWidth}, {"fwdtail", E::TagFwdTail}, {"revtail", E::TagRevTail},
        {"reverse", E::TagReverse}, {"wrap", E::TagWrap}, {"temperatureStart", E::TagTemperatureStart},
        {"intensityStart", E::TagIntensityStart}, {"inputTypeStart", E::TagInputTypeStart}, {"warmStart", E::TagWarmStart},
        {"coolStart", E::TagCoolStart}, {"temperatureEnd", E::TagTemperatureEnd}, {"intensityEnd", E::TagIntensityEnd},
        {"inputTypeEnd", E::TagInputTypeEnd}, {"warmEnd", E::TagWarmEnd}, {"coolEnd", E::TagCoolEnd},
        {"centerx", E::TagCenterX}, {"centery", E::TagCenterY}, {"cycledir", E::TagCycleDir},
        {"rainbowdir", E::TagRainbowDir}, {"twist", E::TagTwist}, {"number", E::TagNumber},
        {"clockwise", E::TagClockwise}, {"text", E::TagText}, {"font", E::TagFont},
        {"fontsize", E::TagFontSize}, {"bold", E::TagBold}, {"italic", E::TagItalic},
    };
}

} // namespace

QHash<QString, Effect::EffectTag> Effect::s_parseMap = buildParseMap();

void Effect::initParseMap()
{
    if (s_parseMap.isEmpty())
        s_parseMap = buildParseMap();
}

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
    ++m_updateCount;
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

void Effect::repeatFrame(const QDateTime& frameTime, unsigned int frameNumber)
{
    m_currentFrameTime = frameTime;
    m_frameNumber = frameNumber;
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
        m_begin = heldToInt(m_startfixedtime);
    } else if (m_starttype == StartLinked) {
        if (startLink) {
            // The linked time is read as unsigned, like the window test.
            const int linked = m_startlinkstart ? startLink->m_begin : startLink->m_end;
            m_begin = truncatedNonNegative(double(quint32(linked)) + m_startlinkoffset);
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
        m_end = windowEnd(m_begin, m_endfixedtime);
        break;
    case EndLinked:
        if (endLink) {
            const int linked = m_endlinkstart ? endLink->m_begin : endLink->m_end;
            m_end = truncatedNonNegative(double(quint32(linked)) + m_endlinkoffset);
        } else {
            m_endtype = EndFixed;
            m_endfixedtime = 0;
            m_end = m_begin;
        }
        break;
    case EndCycles: {
        const double length = double(m_endcyclecount) * double(getCycleTime());
        const quint32 ms = length >= 4294967295.0 ? 4294967295u : quint32(length);
        m_end = windowEnd(m_begin, ms);
        break;
    }
    default:
        break;
    }
}

int Effect::windowEnd(int begin, quint32 length)
{
    return heldToInt(quint64(quint32(begin)) + length);
}

bool Effect::windowHolds(qint64 t) const
{
    return t >= qint64(quint32(m_begin)) && t < qint64(quint32(m_end));
}

bool Effect::applyParentFrame(qint64 t, const QDateTime& parentFrameTime, double parentTransparency,
                              quint32 frameInterval)
{
    m_transparency = parentTransparency;
    // Kept current: the frame rate may change while the window is open.
    m_frameInterval = frameInterval;
    if (!windowHolds(t)) {
        if (m_active)
            m_transparency = 0.0;
        m_active = false;
        return false;
    }
    // The clock counts from the begin on the parent's timeline.
    if (!m_active)
        openWindow(t - qint64(quint32(m_begin)), parentFrameTime, frameInterval);
    applyFades(t);
    return true;
}

void Effect::openWindow(qint64 sinceBegin, const QDateTime& frameTime, quint32 frameInterval)
{
    m_startTime = frameTime.addMSecs(-sinceBegin);
    m_active = true;
    m_frameInterval = frameInterval;
    // The frame the effect last saw is wherever the show was before a seek
    // or a pause. A restart in this frame counts from the previous frame,
    // and the decay of a sparkle measures the time since it: play has that
    // frame one interval back.
    if (frameInterval > 0)
        m_previousFrameTime = frameTime.addMSecs(-qint64(frameInterval));
    windowOpened(sinceBegin, frameTime);
}

void Effect::windowOpened(qint64 sinceBegin, const QDateTime& frameTime)
{
    Q_UNUSED(frameTime)
    standOnLastRestart(sinceBegin);
}

Effect::CycleRestart Effect::standOnLastRestart(qint64 sinceBegin)
{
    // Play starts a cycle over at the frame that reaches its end, from the
    // previous frame's time. A window opened past that end (a seek, a
    // resume) has no previous frame of this run: the one it holds is
    // wherever the show was stopped, so restarting from it would put the
    // cycle there, or hold it at its start for as long as that lies ahead.
    // The clock stands where play's clock stands as the frame begins
    // instead; a restart due at this very frame is left to the kind's own
    // frame, which then draws the restart as play does.
    const quint64 length = ownCycleLength();
    if (length == 0 || sinceBegin < 0 || quint64(sinceBegin) < length)
        return {};
    const CycleRestart restart = lastCycleRestart(sinceBegin, qint64(length), m_frameInterval);
    m_startTime = m_startTime.addMSecs(restart.origin);
    return restart;
}

Effect::CycleRestart Effect::lastCycleRestart(qint64 at, qint64 length, qint64 interval)
{
    CycleRestart restart;
    if (length <= 0 || at < length)
        return restart;
    if (interval <= 0) {
        restart.restarted = true;
        restart.origin = at - at % length;
        restart.previousOrigin = restart.origin - length;
        return restart;
    }
    // The first restart comes at the first frame reading length or more,
    // and counts from the frame before it. Each later one comes at the
    // first frame reading length or more since then: a whole number of
    // intervals reaching length, less the interval it counts from, and at
    // the soonest at the next frame.
    const qint64 first = at - (at - length) / interval * interval;
    const qint64 span = (length + interval - 1) / interval * interval;
    const qint64 step = std::max(span - interval, interval);
    // The restarts at frames up to at, the last of them perhaps at at.
    const qint64 upToAt = (at - first) / step + 1;
    restart.due = first + (upToAt - 1) * step == at;
    const qint64 before = restart.due ? upToAt - 1 : upToAt;
    if (before == 0)
        return restart;
    restart.restarted = true;
    restart.origin = first - interval + (before - 1) * step;
    restart.previousOrigin = before > 1 ? restart.origin - step : 0;
    return restart;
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

double Effect::alphaOf(const VtColor& colour)
{
    return double(colour.alpha) / 4294967295.0;
}

Group* Effect::findGroup() const
{
    return m_model ? m_model->getGroup(m_gid) : nullptr;
}

void Effect::announceCycleTime()
{
    if (m_endtype == EndCycles)
        updateEndTime();
    emit cycleTimeChanged(getCycleTime());
}

void Effect::applyTransparency(VtColor& colour, QColor& screen) const
{
    if (!(m_transparency > 0.0))
        return;
    // A transparency from a file may lie outside 0..1; an alpha outside it
    // would make the colour Invalid.
    const double alpha = qBound(0.0, alphaOf(colour) * (1.0 - m_transparency), 1.0);
    colour.setAlphaF(alpha);
    screen.setAlphaF(alpha);
}

bool Effect::wantsScreenColours() const
{
    return !m_model || m_model->screenColoursWanted();
}

void Effect::paintAll(const CollapsedLightArray* nodes, const VtColor& colour, const QColor& screen) const
{
    if (!nodes)
        return;
    for (int n = 0; n < nodes->nodeCount; ++n)
        paintNode(nodes, n, colour, screen);
}

void Effect::paintNode(const CollapsedLightArray* nodes, int node, const VtColor& colour,
                       const QColor& screen) const
{
    if (!nodes || node < 0 || node >= nodes->nodeCount)
        return;
    const int priority = int(m_priority);
    const bool screens = wantsScreenColours();
    Light** lights = nodes->nodes[node];
    // Nodes lie one after the other in one array: look ahead across them.
    const int first = nodes->lights ? int(lights - nodes->lights) : 0;
    const unsigned lines = Light::EffectLines | (screens ? unsigned(Light::ScreenLine) : 0u);
    for (int i = 0; i < nodes->nodeSizes[node]; ++i) {
        if (nodes->lights)
            Light::prefetchFrameState(nodes->lights, nodes->lightCount, first + i + Light::FramePrefetchAhead,
                                      lines);
        if (Light* light = lights[i]) {
            light->addVtColorProperty(colour, priority, m_transparency, 1.0);
            if (screens)
                light->setScreenColor(screen, priority);
        }
    }
}

// ---- Show file ------------------------------------------------------------

void Effect::save(QTextStream& stream)
{
    QDomDocument document;
    // A character the stream's codec cannot encode becomes a reference, as
    // does one XML cannot carry as it stands: the reader takes each back.
    stream << XmlElementWriter::elementText(getDomElement(document), 0, stream.codec());
}

void Effect::copyBaseFields(const Effect& other)
{
    m_name = other.m_name;
    m_gid = other.m_gid;
    m_ownTransparency = m_transparency = other.m_ownTransparency;
    m_priority = other.m_priority;
    m_eid = other.m_eid;
    m_begin = other.m_begin;
    m_end = other.m_end;
    m_fadein = other.m_fadein;
    m_fadeout = other.m_fadeout;
    m_starttype = other.m_starttype;
    m_startlinkeid = other.m_startlinkeid;
    m_startfixedtime = other.m_startfixedtime;
    m_startlinkstart = other.m_startlinkstart;
    m_startlinkoffset = other.m_startlinkoffset;
    m_endtype = other.m_endtype;
    m_endlinkeid = other.m_endlinkeid;
    m_endfixedtime = other.m_endfixedtime;
    m_endlinkstart = other.m_endlinkstart;
    m_endlinkoffset = other.m_endlinkoffset;
    m_endcyclecount = other.m_endcyclecount;
}

QString Effect::savedTypeName()
{
    // A file's later "type" element is kept as the type text, but the first
    // one chose the kind: saving the text would load as another kind.
    const auto named = EffectFactory::s_parseMap.constFind(m_type);
    if (named != EffectFactory::s_parseMap.constEnd() && named.value() == effectType())
        return m_type;
    const QString kind = EffectFactory::getEffectName(effectType());
    return kind.isNull() ? m_type : kind;
}

void Effect::baseClassGetDomElement(QDomElement element)
{
    appendTextElement(element, QStringLiteral("type"), savedTypeName());
    appendTextElement(element, QStringLiteral("name"), m_name);
    appendTextElement(element, QStringLiteral("eid"), QString::number(quint32(m_eid)));
    appendTextElement(element, QStringLiteral("gid"), QString::number(m_gid));
    appendTextElement(element, QStringLiteral("transparency"), numberText(m_ownTransparency));
    appendTextElement(element, QStringLiteral("priority"), QString::number(m_priority));
    appendTextElement(element, QStringLiteral("begin"), QString::number(quint32(m_begin)));
    appendTextElement(element, QStringLiteral("end"), QString::number(quint32(m_end)));
    appendTextElement(element, QStringLiteral("fadein"), QString::number(m_fadein));
    appendTextElement(element, QStringLiteral("fadeout"), QString::number(m_fadeout));
    appendTextElement(element, QStringLiteral("starttype"), QString::number(m_starttype));
    appendTextElement(element, QStringLiteral("startfixedtime"), QString::number(m_startfixedtime));
    appendTextElement(element, QStringLiteral("startlinkeid"), QString::number(quint32(m_startlinkeid)));
    appendTextElement(element, QStringLiteral("startlinkstart"), QString::number(m_startlinkstart ? 1 : 0));
    appendTextElement(element, QStringLiteral("startlinkoffset"), numberText(m_startlinkoffset));
    appendTextElement(element, QStringLiteral("endtype"), QString::number(m_endtype));
    appendTextElement(element, QStringLiteral("endfixedtime"), QString::number(m_endfixedtime));
    appendTextElement(element, QStringLiteral("endlinkeid"), QString::number(quint32(m_endlinkeid)));
    appendTextElement(element, QStringLiteral("endlinkstart"), QString::number(m_endlinkstart ? 1 : 0));
    appendTextElement(element, QStringLiteral("endlinkoffset"), numberText(m_endlinkoffset));
    appendTextElement(element, QStringLiteral("endcyclecount"), QString::number(m_endcyclecount));
}

void Effect::baseClassLoad(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagType:
            m_type = text;
            break;
        case TagName:
            m_name = text;
            break;
        case TagEid:
            m_eid = int(readUInt(text, 4294967295u));
            break;
        case TagGid:
            m_gid = readULongLong(text, 4294967295u);
            init();
            break;
        case TagTransparency:
            m_ownTransparency = m_transparency = readDouble(text, 0.0);
            break;
        case TagPriority:
            m_priority = readUInt(text, 0);
            break;
        case TagBegin:
            m_begin = heldToInt(readUInt(text, 0));
            break;
        case TagEnd:
            m_end = heldToInt(readUInt(text, 0));
            break;
        case TagFadeIn:
            m_fadein = readUInt(text, 0);
            break;
        case TagFadeOut:
            m_fadeout = readUInt(text, 0);
            break;
        case TagStartType:
            m_starttype = readInt(text, 0);
            break;
        case TagStartFixedTime:
            m_startfixedtime = readUInt(text, 0);
            break;
        case TagStartLinkEid:
            m_startlinkeid = int(readUInt(text, 4294967295u));
            break;
        case TagStartLinkStart:
            m_startlinkstart = readFlag(text, true);
            break;
        case TagStartLinkOffset:
            m_startlinkoffset = readDouble(text, 0.0);
            break;
        case TagEndType:
            m_endtype = readInt(text, 0);
            break;
        case TagEndFixedTime:
            m_endfixedtime = readUInt(text, 0);
            break;
        case TagEndLinkEid:
            m_endlinkeid = int(readUInt(text, 4294967295u));
            break;
        case TagEndLinkStart:
            m_endlinkstart = readFlag(text, true);
            break;
        case TagEndLinkOffset:
            m_endlinkoffset = readDouble(text, 0.0);
            break;
        case TagEndCycleCount:
            m_endcyclecount = readUInt(text, 1);
            break;
        default:
            break;
        }
    }
}

Effect::EffectTag Effect::tagOf(const QDomNode& node)
{
    return s_parseMap.value(node.nodeName(), TagUnknown);
}

QString Effect::textOf(const QDomNode& node)
{
    return node.firstChild().nodeValue();
}

quint32 Effect::readUInt(const QString& text, quint32 fallback)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok);
    return ok ? value : fallback;
}

qint32 Effect::readInt(const QString& text, qint32 fallback)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : fallback;
}

quint64 Effect::readULongLong(const QString& text, quint64 fallback)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? value : fallback;
}

double Effect::readDouble(const QString& text, double fallback)
{
    return EffectParameters::readDouble(text, fallback);
}

bool Effect::readFlag(const QString& text, bool fallback)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value != 0 : fallback;
}

VtColor Effect::readColour(const QString& text, const VtColor& fallback)
{
    const VtColor colour(text);
    return colour.spec == VtColor::Invalid ? fallback : colour;
}

void Effect::appendTextElement(QDomElement& parent, const QString& name, const QString& text)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement child = document.createElement(name);
    child.appendChild(document.createTextNode(text));
    parent.appendChild(child);
}

QString Effect::numberText(double value)
{
    return QString::number(value, 'g', 6);
}
