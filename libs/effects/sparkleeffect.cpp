/*
 * Paints a frame-timed sparkle over the group's flat light array. init() fetches the lights,
 * zeroes one level per light and draws the first wait. Each frame, internalUpdateLights() bursts
 * once the total elapsed time passes the wait, then restarts the start time. It decays the levels
 * by the elapsed time and paints each light either the back colour or a per-level blend.
 * colourAt() caches each level's blend in m_levelColours, keyed by m_frameStamp, so lights sharing
 * a level in one frame compute it once.
 */
#include "sparkleeffect.h"

#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "sparklelevels.h"
#include "vtcolorpickerutils.h"

#include <cmath>

using VtColorPickerLib::VtColorPickerUtils;

namespace {

// A transparency from a file may lie outside 0..1; an alpha outside it
// would make the colour Invalid.
void scaleAlphas(VtColor& colour, QColor& screen, double keep)
{
    // keep is 1 - transparency: alpha 0.8 with transparency 0.25 gives 0.6, while a file
    // transparency of -1 gives 1.6, clamped to 1.
    colour.setAlphaF(qBound(0.0, Effect::alphaOf(colour) * keep, 1.0));
    screen.setAlphaF(qBound(0.0, screen.alphaF() * keep, 1.0));
}

} // namespace

// m_levelColours gets FullLevel + 1 entries, so any level from 0 to 1000 indexes it directly.
SparkleEffect::SparkleEffect(MapModel* model, quint64 gid, QDomElement* element)
    : SparkleBase(model, gid)
    , m_sparkleColor(Qt::white)
    , m_bgColor(Qt::black)
    , m_levelColours(SparkleLevels::FullLevel + 1)
{
    m_type = QStringLiteral("Sparkle");
    // load() runs init() only when it reads a colour element; a null element leaves the effect
    // uninitialised here.
    load(element);
}

void SparkleEffect::setSparkleColor(const VtColor& colour)
{
    m_sparkleColor = colour;
    init();
}

void SparkleEffect::setBgColor(const VtColor& colour)
{
    m_bgColor = colour;
    init();
}

void SparkleEffect::fetchLights()
{
    m_group = findGroup();
    if (!m_group) {
        // m_lightCount keeps its old value, but every user of it also checks m_lights, so the
        // stale count is not used.
        m_lights = nullptr;
        return;
    }
    int count = 0;
    m_lights = m_group->getFlatLightArray(count);
    m_lightCount = count;
}

bool SparkleEffect::init()
{
    fetchLights();
    if (m_group)
        m_levels.assign(size_t(m_lightCount), 0);
    // firstWait also reseeds std::rand.
    m_nextWait = SparkleLevels::firstWait(m_density);
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void SparkleEffect::refreshFromMap()
{
    fetchLights();
    // resize keeps existing levels by index and zero-fills new ones; a shrink drops the levels
    // past the new count.
    if (m_group)
        m_levels.resize(size_t(m_lightCount), 0);
}

const SparkleEffect::LevelColour& SparkleEffect::colourAt(int level)
{
    LevelColour& entry = m_levelColours[size_t(level)];
    // After the first frame the stamp is never 0, so an entry still marked 0 is always computed.
    if (entry.frame == m_frameStamp)
        return entry;
    entry.frame = m_frameStamp;

    // f runs from 0.001 at level 1 to 1 at FullLevel; each blend below takes 1 - f as its third
    // argument.
    const double f = double(level) / double(SparkleLevels::FullLevel);
    const VtColor& s = m_frameSparkle;
    const VtColor& b = m_frameBg;
    // Both parts transparent: every level is fully clear.
    if (m_sparkleTransparency && m_bgTransparency) {
        entry.colour = b;
        entry.colour.setAlphaF(0.0);
        entry.screen = m_frameBgScreen;
        entry.screen.setAlphaF(0.0);
    } else if (m_sparkleTransparency) {
        // A hole in the background that closes as the level falls.
        VtColor clear = s;
        clear.setAlphaF(0.0);
        QColor clearScreen = m_frameSparkleScreen;
        clearScreen.setAlphaF(0.0);
        entry.colour = VtColor::blend(clear, b, 1.0 - f);
        entry.screen = VtColorPickerUtils::getScreenRepresentationColor(
            VtColor::blend(VtColor(clearScreen), VtColor(m_frameBgScreen), 1.0 - f));
    } else if (m_bgTransparency) {
        VtColor fading = b;
        // With only the background transparent, its alpha follows f, e.g. 0.25 at level 250,
        // before blending.
        fading.setAlphaF(f);
        QColor fadingScreen = m_frameBgScreen;
        fadingScreen.setAlphaF(f);
        entry.colour = VtColor::blend(s, fading, 1.0 - f);
        entry.screen = VtColorPickerUtils::getScreenRepresentationColor(
            VtColor::blend(VtColor(m_frameSparkleScreen), VtColor(fadingScreen), 1.0 - f));
    } else {
        entry.colour = VtColor::blend(s, b, 1.0 - f);
        entry.screen = VtColorPickerUtils::getScreenRepresentationColor(
            VtColor::blend(VtColor(m_frameSparkleScreen), VtColor(m_frameBgScreen), 1.0 - f));
    }
    // The effect's own transparency is applied last, on top of whichever case was chosen above.
    if (m_transparency > 0.0)
        scaleAlphas(entry.colour, entry.screen, 1.0 - m_transparency);
    return entry;
}

quint64 SparkleEffect::ownCycleLength() const
{
    // A burst comes at the first frame whose clock passes the wait.
    if (m_lightCount <= 0 || !m_lights || !SparkleLevels::bursts(m_cycleTime))
        return 0;
    // A burst needs the clock strictly above the wait, so a wait of 40 ms gives a cycle of 41.
    return quint64(quint32(m_nextWait)) + 1;
}

void SparkleEffect::internalUpdateLights()
{
    // Levels shorter than the light count, as before any init(), skip the frame rather than index
    // past the end.
    if (m_lightCount <= 0 || !m_lights || size_t(m_lightCount) > m_levels.size())
        return;
    if (!SparkleLevels::bursts(m_cycleTime))
        return;

    // Burst
    if (quint32(m_nextWait) < quint32(quint64(getTotalElapsedTime()))) {
        m_nextWait = SparkleLevels::burst(m_levels, m_lightCount, m_density, m_cycleTime);
        // On an effect's first frame there is no previous frame: a start
        // time left unset would read 0 ms for ever and stop the bursts.
        setStartDateTime(m_previousFrameTime.isValid() ? m_previousFrameTime : m_currentFrameTime);
    }

    // Decay, in 64 bits and held to the level: a huge rate clears every
    // level instead of wrapping into a small loss.
    const quint64 elapsed = quint64(qMin<qint64>(getElapsedTime(), 0xFFFFFFFF));
    // Example: 16 ms at decay 10 lowers each level by 16; at decay 25 it lowers them by 40.
    SparkleLevels::decay(m_levels, elapsed * m_decayRate / 10);

    // Colours
    if (++m_frameStamp == 0)
        m_frameStamp = 1;
    m_frameSparkle = m_sparkleColor;
    m_frameBg = m_bgColor;
    m_frameSparkleScreen = VtColorPickerUtils::getScreenRepresentationColor(m_frameSparkle);
    m_frameBgScreen = VtColorPickerUtils::getScreenRepresentationColor(m_frameBg);

    VtColor back = m_frameBg;
    QColor backScreen = m_frameBgScreen;
    // Lights at level 0 take this back colour: clear when the background is transparent, otherwise
    // scaled by the effect transparency.
    if (m_bgTransparency) {
        back.setAlphaF(0.0);
        backScreen.setAlphaF(0.0);
    } else if (m_transparency != 0.0) {
        const double a = qBound(0.0, alphaOf(back) * (1.0 - m_transparency), 1.0);
        back.setAlphaF(a);
        backScreen.setAlphaF(a);
    }

    const int priority = int(m_priority);
    const bool screens = wantsScreenColours();
    for (int i = 0; i < m_lightCount; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        const int level = m_levels[size_t(i)];
        if (level > 0) {
            // Levels above FullLevel are clamped before they index the cache.
            const LevelColour& lit = colourAt(qMin(level, SparkleLevels::FullLevel));
            light->addVtColorProperty(lit.colour, priority, 0.0, 1.0);
            if (screens)
                light->setScreenColor(lit.screen, priority);
        } else {
            light->addVtColorProperty(back, priority, 0.0, 1.0);
            if (screens)
                light->setScreenColor(backScreen, priority);
        }
    }
}

QString SparkleEffect::sparkleColourText() const
{
    return m_sparkleColor.aName();
}

QString SparkleEffect::bgColourText() const
{
    return m_bgColor.aName();
}

void SparkleEffect::readSparkleColour(const QString& text)
{
    // An unreadable text falls back to white here and to black for the background.
    m_sparkleColor = readColour(text, VtColor(Qt::white));
}

void SparkleEffect::readBgColour(const QString& text)
{
    m_bgColor = readColour(text, VtColor(Qt::black));
}
