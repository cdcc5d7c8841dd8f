#pragma once

#include "sparklebase.h"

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
// the next frame. It sets no screen colour. Its transparent flags are saved
// and edited; they only shape the transparency value handed to the lights,
// which the lights do not use.
class SparkleGroupEffect : public SparkleBase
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

    EffectType effectType() override { return SparkleGroupType; }
    bool init() override;
    void internalUpdateLights() override;
    // Takes the group's node array again, keeping the levels of the nodes
    // that stay (the generator and the clock times are left alone).
    void refreshFromMap() override;

    // The decay, density, cycle time, transparent flags, wait and levels
    // (one a node) and the show-file elements are the shared ones.
    QColor getSparkleColor() const { return m_sparkleColor; }
    QColor getBgColor() const { return m_bgColor; }
    // Store the colour, then init().
    void setSparkleColor(const QColor& colour);
    void setBgColor(const QColor& colour);

    // The wall clock the bursts and the decay follow; an empty function
    // restores the current date and time.
    void setClock(Clock clock);

protected:
    QString sparkleColourText() const override;
    QString bgColourText() const override;
    void readSparkleColour(const QString& text) override;
    void readBgColour(const QString& text) override;

private:
    void fetchNodes();

    QColor m_sparkleColor;
    QColor m_bgColor;
    int m_sparkleRed = 255;
    int m_sparkleGreen = 255;
    int m_sparkleBlue = 255;
    int m_bgRed = 0;
    int m_bgGreen = 0;
    int m_bgBlue = 0;
    CollapsedLightArray* m_nodes = nullptr;
    Clock m_clock;
    QDateTime m_lastBurstTime;
    QDateTime m_lastDecayTime;
    Group* m_group = nullptr;
    int m_nodeCount = 0;
};
