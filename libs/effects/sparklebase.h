#pragma once

#include "effect.h"

#include <vector>

// What the two sparkle kinds share: the decay rate, the density, the cycle
// time, the two transparent flags, and the levels with the wait before the
// next burst (the arithmetic is SparkleLevels'). The kinds differ, on
// purpose, in their colours (VtColor or 8-bit QColor), in what a level
// belongs to (a light or a node) and in their clock (frame times or the
// wall clock).
class SparkleBase : public Effect
{
    Q_OBJECT

public:
    unsigned int getCycleTime() const override;
    // The show-file elements: the shared ones, with the kind's colours
    // written and read through the hooks below.
    QDomElement getDomElement(QDomDocument document) override;
    void load(QDomElement* element) override;

    uint getDecayRate() const { return m_decayRate; }
    uint getDensity() const { return m_density; }
    bool getSparkleTransparency() const { return m_sparkleTransparency; }
    bool getBgTransparency() const { return m_bgTransparency; }

    void setDecayRate(uint rate) { m_decayRate = rate; }
    // Held to 1..1000.
    void setDensity(uint density);
    void setSparkleTransparency(bool transparent) { m_sparkleTransparency = transparent; }
    void setBgTransparency(bool transparent) { m_bgTransparency = transparent; }
    // Seconds. A value that is not finite is ignored.
    void setCycleTime(double seconds);

    // For tests: the wait before the next burst (ms) and each level.
    int getNextWait() const { return m_nextWait; }
    const std::vector<int>& getLevels() const { return m_levels; }

protected:
    SparkleBase(MapModel* model, quint64 gid);

    // The two colours in the kind's own text form ("sparklecolor",
    // "bgcolor"), and read back from it, an unreadable text giving the
    // element's default. load() then runs init().
    virtual QString sparkleColourText() const = 0;
    virtual QString bgColourText() const = 0;
    virtual void readSparkleColour(const QString& text) = 0;
    virtual void readBgColour(const QString& text) = 0;

    bool m_sparkleTransparency = false;
    bool m_bgTransparency = false;
    uint m_decayRate = 10;
    uint m_density = 10;
    double m_cycleTime = 10.0;
    int m_nextWait = 0;
    std::vector<int> m_levels;
};
