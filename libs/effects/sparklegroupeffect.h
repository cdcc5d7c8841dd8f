#pragma once

#include "effect.h"

#include <QColor>
#include <QDateTime>

#include <functional>
#include <vector>

struct CollapsedLightArray;
class Group;

// Sparkles whole nodes of its group (every light of a node together) in an
// opaque 8-bit sparkle colour over an opaque background colour, as
// SparkleEffect does with its lights, but timed by the wall clock: the frame
// times it is handed are not used, and an inactive time counts in full at
// the next frame. It sets no screen colour.
class SparkleGroupEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(QColor m_sparkleColor READ getSparkleColor WRITE setSparkleColor)
    Q_PROPERTY(QColor m_bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(bool m_sparkleTransparency READ getSparkleTransparency WRITE setSparkleTransparency)
    Q_PROPERTY(bool m_bgTransparency READ getBgTransparency WRITE setBgTransparency)
    Q_PROPERTY(uint m_decayRate READ getDecayRate WRITE setDecayRate)

public:
    using Clock = std::function<QDateTime()>;

    SparkleGroupEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return SparkleGroupType; }
    unsigned int getCycleTime() const override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Takes the group's node array again, keeping the levels of the nodes
    // that stay (the generator and the clock times are left alone).
    void refreshFromMap() override;

    uint getDecayRate() const { return m_decayRate; }
    uint getDensity() const { return m_density; }
    bool getSparkleTransparency() const { return m_sparkleTransparency; }
    bool getBgTransparency() const { return m_bgTransparency; }
    QColor getSparkleColor() const { return m_sparkleColor; }
    QColor getBgColor() const { return m_bgColor; }

    void setDecayRate(uint rate) { m_decayRate = rate; }
    // Held to 1..1000.
    void setDensity(uint density);
    // Saved and edited; they only shape the transparency value handed to the
    // lights, which the lights do not use.
    void setSparkleTransparency(bool transparent) { m_sparkleTransparency = transparent; }
    void setBgTransparency(bool transparent) { m_bgTransparency = transparent; }
    // Store the colour, then init().
    void setSparkleColor(const QColor& colour);
    void setBgColor(const QColor& colour);
    // Seconds. A value that is not finite is ignored.
    void setCycleTime(double seconds);

    // The wall clock the bursts and the decay follow; an empty function
    // restores the current date and time.
    void setClock(Clock clock);

    // For tests: the wait before the next burst (ms) and each node's level.
    int getNextWait() const { return m_nextWait; }
    const std::vector<int>& getLevels() const { return m_levels; }

private:
    void fetchNodes();

    QColor m_sparkleColor;
    QColor m_bgColor;
    int m_sparkleRed = 255;
    int m_sparkleGreen = 255;
    int m_sparkleBlue = 255;
    bool m_sparkleTransparency = false;
    int m_bgRed = 0;
    int m_bgGreen = 0;
    int m_bgBlue = 0;
    bool m_bgTransparency = false;
    uint m_decayRate = 10;
    uint m_density = 10;
    double m_cycleTime = 10.0;
    int m_nextWait = 0;
    std::vector<int> m_levels;
    CollapsedLightArray* m_nodes = nullptr;
    Clock m_clock;
    QDateTime m_lastBurstTime;
    QDateTime m_lastDecayTime;
    Group* m_group = nullptr;
    int m_nodeCount = 0;
};
