/*
 * Paints a group's nodes with a sequence of hues drawn at random, each fading into the next.
 * init() fetches the group's node array and draws the hue table, starting from the start colour's
 * hue. The setters and load() rerun init() when the colour or count changes, and announce a new
 * cycle length when the time or count changes. Each frame, internalUpdateLights places every node
 * on the shared elapsed clock, shifted by the offset per node. From that position it picks a
 * colour index and a fade fraction, blends the two neighbouring hues and paints the node.
 */
#include "randomcoloreffect.h"

#include "collapsedlightarray.h"
#include "effectparameters.h"
#include "group.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <QTime>

#include <cmath>
#include <cstdlib>

using VtColorPickerLib::VtColorPickerUtils;

namespace {

// Negative counts become 0 and counts above MaxCycleCount become 1000, so the hue table never has
// more than 1000 entries.
quint32 clampedCount(qint64 count)
{
    return quint32(qBound(qint64(0), count, qint64(RandomColorEffect::MaxCycleCount)));
}

} // namespace

RandomColorEffect::RandomColorEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_startColor(Qt::green)
{
    m_type = QStringLiteral("Random Color");
    load(element);
}

unsigned int RandomColorEffect::getCycleTime() const
{
    // Example: 5 s per colour and 10 colours give 5 * 1000 * 10 = 50000 ms.
    return EffectParameters::toUInt32(m_time * 1000.0 * double(m_cycleCount));
}

void RandomColorEffect::setStartColor(const VtColor& color)
{
    m_startColor = color;
    init();
}

void RandomColorEffect::setTime(double seconds)
{
    // Only a stored (finite) time changes the cycle length, so only then is it announced.
    if (EffectParameters::storeFinite(m_time, seconds))
        announceCycleTime();
}

void RandomColorEffect::setFadeTime(double seconds)
{
    // The stored value is then clamped, so a negative fade time reads back as 0.
    if (EffectParameters::storeFinite(m_fadeTime, seconds))
        m_fadeTime = EffectParameters::nonNegative(m_fadeTime);
}

void RandomColorEffect::setCycleCount(unsigned int count)
{
    // The unsigned count is reread as signed, so 4294967295 becomes -1 and clamps to 0, not to
    // 1000.
    m_cycleCount = clampedCount(qint32(count));
    // init() resizes the hue table to the new count; drawing takes its colour count from the
    // table, not from m_cycleCount.
    init();
    announceCycleTime();
}

void RandomColorEffect::setOffset(double seconds)
{
    if (EffectParameters::storeFinite(m_offset, seconds))
        m_offset = EffectParameters::nonNegative(m_offset);
}

void RandomColorEffect::takeNodes()
{
    m_group = findGroup();
    // A missing group leaves m_nodes null, and internalUpdateLights then paints nothing.
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    noteMapGeneration();
}

void RandomColorEffect::refreshFromMap()
{
    takeNodes();
}

bool RandomColorEffect::init()
{
    takeNodes();
    // The seed is the current millisecond, 0..999, so two inits within the same millisecond draw
    // the same sequence.
    std::srand(unsigned(QTime::currentTime().msec()));
    // Only the hue varies across the sequence; saturation, value and alpha are read once here and
    // reused for every colour.
    m_startColor.getHsv16(&m_startHue, &m_startSaturation, &m_startValue, &m_startAlpha);
    m_hues.resize(int(m_cycleCount));
    // Example: start hue 120 and a draw of 100 give 120 + 60 + 100 = 280 for entry 1; a draw of
    // 200 gives 380 % 360 = 20.
    for (int i = 0; i < m_hues.size(); ++i) {
        // Neighbouring colours differ by 60 to 299 degrees.
        m_hues[i] = i == 0 ? m_startHue : (m_hues[i - 1] + 60 + std::rand() % 240) % 360;
    }
    m_initialised = true;
    return true;
}

void RandomColorEffect::internalUpdateLights()
{
    const quint32 period = EffectParameters::periodMs(m_time);
    const int count = m_hues.size();
    // A cycle count of 0 leaves the table empty and returns here too.
    if (!m_group || !m_nodes || period == 0 || count == 0 || m_nodes->nodeCount == 0)
        return;

    const double t = m_transparency;
    // Used only when transparent: the start colour's alpha scaled by 1 - transparency, e.g. 1.0 at
    // transparency 0.25 gives 0.75.
    const double alpha = qBound(0.0, alphaOf(m_startColor) * (1.0 - t), 1.0);
    const double P = m_time * 1000.0;
    // count >= 1 and the period >= 1 ms: never 0.
    const quint32 sequence = EffectParameters::divisor(EffectParameters::toUInt32(double(count) * P));
    // Unsigned, as the fade start is compared: a fade longer than the time
    // per colour never starts.
    const double fadeStart = (m_time - m_fadeTime) * 1000.0;
    const bool fades = fadeStart >= 0.0;
    const quint32 fadeFrom = EffectParameters::toUInt32(fadeStart);
    const double fadeLength = EffectParameters::divisor(m_fadeTime * 1000.0);
    const quint32 offset = EffectParameters::toUInt32(m_offset * 1000.0);

    const bool screens = wantsScreenColours();
    // Every node reads the same elapsed time; the offset is added before node 0 as well, so node 0
    // already runs one offset ahead.
    quint32 position = quint32(getTotalElapsedTime());
    for (int n = 0; n < m_nodes->nodeCount; ++n) {
        position += offset; // wraps at 32 bits like the elapsed time
        const quint32 r = position % period;
        // Example: P 5000 ms, 10 colours, position 123000: 123000 % 50000 = 23000, / 5000 = 4.6,
        // so colour 4; qMin keeps rounding of the sequence length from giving index count.
        const int q = qMin(int(double(position % sequence) / P), count - 1);
        // Example: time 5 s and fade 0.5 s give fadeFrom 4500; at r = 4750, toCome = (5000 - 4750)
        // / 500 = 0.5.
        const double toCome = fades && r > fadeFrom ? (P - double(r)) / fadeLength : 1.0;

        VtColor a;
        a.setHsv16(m_hues.at(q), m_startSaturation, m_startValue, m_startAlpha, m_startColor.tintlockProfile);
        VtColor b;
        // After the last colour the first one follows.
        b.setHsv16(m_hues.at((q + 1) % count), m_startSaturation, m_startValue, m_startAlpha,
                   m_startColor.tintlockProfile);
        // The weight 1 - toCome is 0 outside the fade and grows towards 1 as r nears the end of
        // the colour.
        VtColor colour = VtColor::blend(a, b, 1.0 - toCome);
        QColor screen;
        // The screen colour blends the screen forms of both colours instead of converting the
        // blended colour.
        if (screens)
            screen = VtColorPickerUtils::getScreenRepresentationColor(
                VtColor::blend(VtColor(VtColorPickerUtils::getScreenRepresentationColor(a)),
                               VtColor(VtColorPickerUtils::getScreenRepresentationColor(b)), 1.0 - toCome));
        // At transparency 0 both colours keep the start alpha given by setHsv16.
        if (t > 0.0) {
            colour.setAlphaF(alpha);
            screen.setAlphaF(alpha);
        }
        paintNode(m_nodes, n, colour, screen);
    }
}

void RandomColorEffect::load(QDomElement* element)
{
    // A null element keeps the constructor defaults.
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagStartColor:
            // init() runs as soon as the colour is read, and again when a cycle count follows; a
            // repeated tag overrides the earlier one.
            m_startColor = readColour(text, VtColor(Qt::green));
            init();
            break;
        case TagTime:
            m_time = readDouble(text, 5.0);
            announceCycleTime();
            break;
        case TagFadeTime:
            m_fadeTime = EffectParameters::nonNegative(readDouble(text, 0.5));
            break;
        case TagCycleCount:
            // A missing or unreadable count gives 10, and it is held to 0..1000.
            m_cycleCount = clampedCount(EffectParameters::readClampedInt(text, 10, 0, MaxCycleCount));
            init();
            announceCycleTime();
            break;
        case TagOffset:
            m_offset = EffectParameters::nonNegative(readDouble(text, 0.0));
            break;
        default:
            break;
        }
    }
}

QDomElement RandomColorEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("startcolor"), m_startColor.aName());
    appendTextElement(element, QStringLiteral("time"), numberText(m_time));
    appendTextElement(element, QStringLiteral("fadetime"), numberText(m_fadeTime));
    appendTextElement(element, QStringLiteral("cyclecount"), QString::number(m_cycleCount));
    appendTextElement(element, QStringLiteral("offset"), numberText(m_offset));
    return element;
}
