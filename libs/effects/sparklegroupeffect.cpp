/*
 * Drives a wall-clock sparkle over the group's collapsed node array. init() fetches the nodes and
 * zeroes one level per node. It also caches the 8-bit RGB of both colours and stamps the burst and
 * decay times from m_clock. Each frame bursts once the milliseconds since the last burst pass the
 * wait, and decays by the milliseconds since the last decay. It then paints every light of each
 * node with a colour interpolated channel by channel. setClock() replaces the time source.
 */
#include "sparklegroupeffect.h"

#include "collapsedlightarray.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "sparklelevels.h"
#include "vtcolor.h"

namespace {

QDateTime wallClock()
{
    return QDateTime::currentDateTime();
}

unsigned int rgbWord(int red, int green, int blue)
{
    // Packs the channels as 0xRRGGBB with no alpha, e.g. (255, 128, 0) gives 0xFF8000.
    return (unsigned(red) << 16) | (unsigned(green) << 8) | unsigned(blue);
}

} // namespace

SparkleGroupEffect::SparkleGroupEffect(MapModel* model, quint64 gid, QDomElement* element)
    : SparkleBase(model, gid)
    , m_sparkleColor(Qt::white)
    , m_bgColor(Qt::black)
    , m_clock(wallClock)
    , m_lastBurstTime(QDateTime::currentDateTime())
    , m_lastDecayTime(m_lastBurstTime)
{
    m_type = QStringLiteral("Sparkle Group");
    load(element);
}

void SparkleGroupEffect::setSparkleColor(const QColor& colour)
{
    m_sparkleColor = colour;
    init();
}

void SparkleGroupEffect::setBgColor(const QColor& colour)
{
    m_bgColor = colour;
    init();
}

void SparkleGroupEffect::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(wallClock);
}

void SparkleGroupEffect::fetchNodes()
{
    m_group = findGroup();
    m_nodes = m_group ? m_group->getCollapsedLightArray() : nullptr;
    // With no nodes the count is 0, which makes internalUpdateLights() return at once.
    m_nodeCount = m_nodes ? m_nodes->nodeCount : 0;
}

bool SparkleGroupEffect::init()
{
    fetchNodes();
    if (m_nodes)
        m_levels.assign(size_t(m_nodeCount), 0);
    m_nextWait = SparkleLevels::firstWait(m_density);
    // The frame loop reads only these cached channels, so a colour change reaches the lights only
    // through init().
    m_sparkleColor.getRgb(&m_sparkleRed, &m_sparkleGreen, &m_sparkleBlue);
    m_bgColor.getRgb(&m_bgRed, &m_bgGreen, &m_bgBlue);
    // Both times restart here, so time that passed before init() neither bursts nor decays.
    m_lastBurstTime = m_clock();
    m_lastDecayTime = m_lastBurstTime;
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void SparkleGroupEffect::refreshFromMap()
{
    fetchNodes();
    // Unlike SparkleEffect, this resizes even without nodes, shrinking the levels to empty.
    m_levels.resize(size_t(m_nodeCount), 0);
}

void SparkleGroupEffect::internalUpdateLights()
{
    if (m_nodeCount <= 0 || !m_nodes || size_t(m_nodeCount) > m_levels.size())
        return;
    if (!SparkleLevels::bursts(m_cycleTime))
        return;

    const QDateTime now = m_clock();

    // Burst
    if (quint64(m_nextWait) < quint64(m_lastBurstTime.msecsTo(now))) {
        m_nextWait = SparkleLevels::burst(m_levels, m_nodeCount, m_density, m_cycleTime);
        m_lastBurstTime = now;
    }

    // Decay over the wall-clock time since the last step, held to the level
    // so that no subtraction overflows; a clock set back loses nothing.
    const qint64 since = qBound<qint64>(0, m_lastDecayTime.msecsTo(now), 0xFFFFFFFF);
    // Example: 100 ms at decay 10 lowers each level by 100.
    SparkleLevels::decay(m_levels, quint64(m_decayRate) * quint64(since) / 10);
    m_lastDecayTime = now;

    const int priority = int(m_priority);
    const double t = m_transparency;
    const VtColor back(rgbWord(m_bgRed, m_bgGreen, m_bgBlue));
    const double backT = m_bgTransparency ? 1.0 : 0.0;
    for (int i = 0; i < m_nodes->nodeCount; ++i) {
        const int level = m_levels[size_t(i)];
        VtColor colour = back;
        double transparency = backT;
        if (level > 0) {
            const double f = double(level) / double(SparkleLevels::FullLevel);
            // The whole sum is truncated, not only the step: a sparkle
            // darker than the background must not end one level high.
            const int red = int(m_bgRed + (m_sparkleRed - m_bgRed) * f);
            const int green = int(m_bgGreen + (m_sparkleGreen - m_bgGreen) * f);
            const int blue = int(m_bgBlue + (m_sparkleBlue - m_bgBlue) * f);
            colour = VtColor(rgbWord(red, green, blue));
            // The flags pick the level's transparency: sparkle-only gives f, background-only gives
            // 1 - f, and both give 1.
            if (m_sparkleTransparency && m_bgTransparency)
                transparency = 1.0;
            else if (m_bgTransparency)
                transparency = 1.0 - f;
            else if (m_sparkleTransparency)
                transparency = f;
            else
                transparency = 0.0;
        }
        // The lights do not use this value; it records the transparencies.
        transparency += (1.0 - transparency) * t;

        Light** lights = m_nodes->nodes[i];
        // Every light in a node gets the same colour; null slots are skipped.
        for (int j = 0; j < m_nodes->nodeSizes[i]; ++j) {
            if (Light* light = lights[j])
                light->addVtColorProperty(colour, priority, transparency, 1.0);
        }
    }
}

namespace {

// QColor's "#rrggbb" (and named colours); an invalid one gives the fallback.
QColor namedColour(const QString& text, Qt::GlobalColor fallback)
{
    QColor colour;
    colour.setNamedColor(text);
    // Invalid text yields the fallback, so the stored colour is always valid.
    return colour.isValid() ? colour : QColor(fallback);
}

} // namespace

QString SparkleGroupEffect::sparkleColourText() const
{
    return m_sparkleColor.name();
}

QString SparkleGroupEffect::bgColourText() const
{
    return m_bgColor.name();
}

void SparkleGroupEffect::readSparkleColour(const QString& text)
{
    m_sparkleColor = namedColour(text, Qt::white);
}

void SparkleGroupEffect::readBgColour(const QString& text)
{
    m_bgColor = namedColour(text, Qt::black);
}
