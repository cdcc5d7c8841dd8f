/*
 * Steps the group's nodes through a user-built list of colours, each held for its duration and
 * then faded into the next, with the last fading back into the first. The effect owns the listed
 * entries and deletes them when they are removed or when it is destroyed. getCycleTime() sums the
 * list and refreshCycleTime() caches that sum, which each frame reads. Per frame, prepareFrame()
 * turns the list into cumulative millisecond boundaries, and internalUpdateLights() places each
 * node one group offset further along the cycle and blends the two entries around that point. The
 * file form numbers each entry's elements by its index.
 */
#include "customrainboweffect.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <algorithm>
#include <cmath>

using VtColorPickerLib::VtColorPickerUtils;

namespace {

// Seconds to the nearest whole millisecond, for the segment boundaries.
double roundedMs(double seconds)
{
    return std::trunc(seconds * 1000.0 + 0.5);
}

// A duration, fade or offset as this kind keeps it: negative counts as 0.
double keptLength(double seconds)
{
    return EffectParameters::nonNegative(seconds);
}

} // namespace

CustomRainbowEffect::CustomRainbowEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
{
    m_type = QStringLiteral("Custom Rainbow");
    load(element);
}

CustomRainbowEffect::~CustomRainbowEffect()
{
    qDeleteAll(m_entries);
}

unsigned int CustomRainbowEffect::getCycleTime() const
{
    quint32 sum = 0;
    // Example: entries of 1 s + 0.5 s fade and 2 s + 0 s give 1500 + 2000 = 3500 ms; the sum is
    // kept in 32 bits.
    for (const colorEntry* entry : m_entries)
        sum += EffectParameters::toUInt32((entry->duration + entry->fade) * 1000.0);
    return sum;
}

void CustomRainbowEffect::refreshCycleTime()
{
    // internalUpdateLights reads only this cached length, so every change to a duration or fade
    // has to pass through here.
    m_cycleLength = getCycleTime();
    emit cycleTimeChanged(m_cycleLength);
}

void CustomRainbowEffect::takeNodes()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
}

bool CustomRainbowEffect::init()
{
    takeNodes();
    refreshCycleTime();
    m_initialised = true;
    return true;
}

void CustomRainbowEffect::refreshFromMap()
{
    takeNodes();
}

void CustomRainbowEffect::setGroupOffset(double seconds)
{
    // A finite offset is stored with negatives raised to 0; init() runs in every case, refreshing
    // the nodes and the cycle length.
    if (EffectParameters::storeFinite(m_groupoffset, seconds))
        m_groupoffset = keptLength(m_groupoffset);
    init();
}

void CustomRainbowEffect::addColorEntryItem(colorEntry* entry)
{
    // A null or already listed entry is not added, but init() still runs; an added entry is owned
    // from then on and deleted with the effect.
    if (entry && !m_entries.contains(entry)) {
        // Values the effect could not keep through its setters.
        if (!std::isfinite(entry->duration))
            entry->duration = 1.0;
        if (!std::isfinite(entry->fade))
            entry->fade = 0.5;
        if (!std::isfinite(entry->transparency))
            entry->transparency = 0.0;
        entry->duration = keptLength(entry->duration);
        entry->fade = keptLength(entry->fade);
        if (entry->white < 0 || entry->white > 255)
            entry->white = 0;
        m_entries.append(entry);
    }
    init();
}

void CustomRainbowEffect::removeColorEntryItem(int index)
{
    // The removed entry is deleted; an index out of range removes nothing, but init() still runs.
    if (validIndex(index))
        delete m_entries.takeAt(index);
    init();
}

VtColor CustomRainbowEffect::getColorEntryItemColor(int index) const
{
    return validIndex(index) ? m_entries.at(index)->color : VtColor(Qt::black);
}

void CustomRainbowEffect::setColorEntryItemColor(int index, const VtColor& color)
{
    if (!validIndex(index))
        return;
    m_entries.at(index)->color = color;
    announceCycleTime();
}

double CustomRainbowEffect::getColorEntryItemTransparency(int index) const
{
    return validIndex(index) ? m_entries.at(index)->transparency : 0.0;
}

void CustomRainbowEffect::setColorEntryItemTransparency(int index, double transparency)
{
    if (validIndex(index))
        EffectParameters::storeFinite(m_entries.at(index)->transparency, transparency);
}

int CustomRainbowEffect::getColorEntryItemWhite(int index) const
{
    return validIndex(index) ? m_entries.at(index)->white : 0;
}

void CustomRainbowEffect::setColorEntryItemWhite(int index, int white)
{
    // A white outside 0..255 is ignored, leaving the stored one.
    if (validIndex(index) && white >= 0 && white <= 255)
        m_entries.at(index)->white = white;
}

double CustomRainbowEffect::getColorEntryItemDuration(int index) const
{
    return validIndex(index) ? m_entries.at(index)->duration : 1.0;
}

void CustomRainbowEffect::setColorEntryItemDuration(int index, double seconds)
{
    // A non-finite value is ignored, yet the cycle length is refreshed and announced either way.
    if (validIndex(index) && std::isfinite(seconds))
        m_entries.at(index)->duration = keptLength(seconds);
    refreshCycleTime();
}

double CustomRainbowEffect::getColorEntryItemFade(int index) const
{
    return validIndex(index) ? m_entries.at(index)->fade : 0.5;
}

void CustomRainbowEffect::setColorEntryItemFade(int index, double seconds)
{
    if (validIndex(index) && std::isfinite(seconds))
        m_entries.at(index)->fade = keptLength(seconds);
    refreshCycleTime();
}

void CustomRainbowEffect::prepareFrame()
{
    m_segments.clear();
    m_screenColors.clear();
    m_segments.reserve(size_t(m_entries.size()));
    m_screenColors.reserve(size_t(m_entries.size()));
    double boundary = 0.0;
    for (const colorEntry* entry : m_entries) {
        // The list may be edited through the lent pointers: read defensively.
        const double duration = std::isfinite(entry->duration) ? keptLength(entry->duration) : 0.0;
        const double fade = std::isfinite(entry->fade) ? keptLength(entry->fade) : 0.0;
        Segment segment;
        // Example: entries (1 s, 0.5 s) and (2 s, 0.25 s) give hold ends 1000 and 3500 and fade
        // ends 1500 and 3750. A zero fade makes fadeEnd equal holdEnd, so its fadeLength is never
        // divided by.
        segment.holdEnd = boundary + roundedMs(duration);
        segment.fadeEnd = segment.holdEnd + roundedMs(fade);
        segment.fadeLength = EffectParameters::divisor(fade * 1000.0);
        boundary = segment.fadeEnd;
        m_segments.push_back(segment);
        m_screenColors.emplace_back(VtColorPickerUtils::getScreenRepresentationColor(entry->color));
    }
}

void CustomRainbowEffect::internalUpdateLights()
{
    const quint32 cycle = m_cycleLength;
    if (!m_group || !m_nodes || cycle == 0 || m_entries.isEmpty())
        return;
    const quint32 elapsed = quint32(getTotalElapsedTime());
    // Once the elapsed time reaches the cycle the start time is reset; this frame still uses the
    // elapsed value modulo the cycle.
    if (elapsed >= cycle)
        setStartDateTime();
    if (m_nodes->nodeCount == 0)
        return;

    // Segments and screen colours are rebuilt every frame, so edits to the entries show at once.
    prepareFrame();
    const int count = m_entries.size();
    // Only the offset modulo the cycle matters; fmod is exact. An offset
    // beyond the range of doubles in ms counts as 0.
    const double offsetMs = std::trunc(m_groupoffset * 1000.0);
    const quint32 offset = std::isfinite(offsetMs) ? quint32(std::fmod(offsetMs, double(cycle))) : 0;
    quint32 position = elapsed % cycle;
    const bool screens = wantsScreenColours();
    for (int n = 0; n < m_nodes->nodeCount; ++n) {
        // The offset is added before each node is used, so node 0 already sits one offset ahead;
        // the 64-bit sum keeps position + offset from wrapping.
        position = quint32((quint64(position) + offset) % cycle);
        const double p = double(position);
        int from = -1;
        int to = -1;
        double toCome = 0.0;
        for (int i = 0; i < count; ++i) {
            const Segment& segment = m_segments[size_t(i)];
            if (p < segment.holdEnd) {
                from = to = i;
                break;
            }
            // Example with the boundaries above: a node at 1250 ms lies in the first fade, with
            // toCome = (1500 - 1250) / 500 = 0.5, so it shows an even blend of entries 0 and 1;
            // the last entry fades into entry 0.
            if (p < segment.fadeEnd) {
                from = i;
                to = (i + 1) % count;
                toCome = (segment.fadeEnd - p) / segment.fadeLength;
                break;
            }
        }
        if (from < 0)
            continue; // past the last boundary: only a cycle length that wrapped gets here
        const double phi = 1.0 - toCome;
        VtColor colour = VtColor::blend(m_entries.at(from)->color, m_entries.at(to)->color, phi);
        QColor screen;
        if (screens)
            screen = VtColorPickerUtils::getScreenRepresentationColor(
                VtColor::blend(m_screenColors[size_t(from)], m_screenColors[size_t(to)], phi));
        applyTransparency(colour, screen);
        paintNode(m_nodes, n, colour, screen);
    }
}

void CustomRainbowEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    // Each entry read would sum the whole list again: the group, the cycle
    // length and its announcement are refreshed once, when the walk ends.
    enum class Refresh { None, Announce, CycleTime, Init };
    Refresh refresh = Refresh::None;
    const auto needs = [&refresh](Refresh r) { refresh = std::max(refresh, r); };
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString name = node.nodeName();
        const QString text = textOf(node);
        // Element names without an underscore are shared ones; of those this loop reads only the
        // group offset.
        if (!name.contains(QLatin1Char('_'))) {
            if (tagOf(node) == TagGroupOffset) {
                m_groupoffset = keptLength(readDouble(text, 1.0));
                needs(Refresh::Init);
            }
            continue;
        }
        bool ok = false;
        // The index comes from the text after the last underscore and the kind from the text
        // before the first; an unreadable index counts as 0.
        int index = name.section(QLatin1Char('_'), -1).toInt(&ok);
        if (!ok)
            index = 0;
        const QString kind = name.section(QLatin1Char('_'), 0, 0);
        // A new entry is made only when the index equals the list size, so indices must come in
        // order from 0; an element for a later index is skipped by the validIndex checks.
        if (index == m_entries.size()) {
            m_entries.append(new colorEntry);
            needs(Refresh::Init);
        }
        // Kinds are matched by containment, so any kind holding "color" is taken as a colour.
        if (kind.contains(QLatin1String("color"))) {
            if (validIndex(index)) {
                m_entries.at(index)->color = readColour(text, VtColor(Qt::red));
                needs(Refresh::Announce);
            }
        } else if (kind.contains(QLatin1String("duration"))) {
            const double seconds = readDouble(text, 1.0);
            if (validIndex(index) && std::isfinite(seconds))
                m_entries.at(index)->duration = keptLength(seconds);
            needs(Refresh::CycleTime);
        } else if (kind.contains(QLatin1String("fade"))) {
            const double seconds = readDouble(text, 0.5);
            if (validIndex(index) && std::isfinite(seconds))
                m_entries.at(index)->fade = keptLength(seconds);
            needs(Refresh::CycleTime);
        } else if (kind.contains(QLatin1String("white"))) {
            const quint32 white = readUInt(text, 0);
            if (white <= 255)
                setColorEntryItemWhite(index, int(white));
        } else if (kind.contains(QLatin1String("trans"))) {
            setColorEntryItemTransparency(index, readDouble(text, 0.0));
        }
    }
    // The strongest need wins: init() also refreshes the cycle length, and refreshCycleTime() also
    // emits the new length.
    switch (refresh) {
    case Refresh::Init:
        init();
        break;
    case Refresh::CycleTime:
        refreshCycleTime();
        break;
    case Refresh::Announce:
        announceCycleTime();
        break;
    case Refresh::None:
        break;
    }
}

QDomElement CustomRainbowEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("groupoffset"), numberText(m_groupoffset));
    // Entries are written in index order with suffixes from 0, the order load() needs to rebuild
    // the same list.
    for (int i = 0; i < m_entries.size(); ++i) {
        const colorEntry* entry = m_entries.at(i);
        const QString n = QString::number(i);
        appendTextElement(element, QStringLiteral("color_") + n, entry->color.aName());
        appendTextElement(element, QStringLiteral("duration_") + n, numberText(entry->duration));
        appendTextElement(element, QStringLiteral("fade_") + n, numberText(entry->fade));
        appendTextElement(element, QStringLiteral("white_") + n, QString::number(entry->white));
        appendTextElement(element, QStringLiteral("trans_") + n, numberText(entry->transparency));
    }
    return element;
}
