#pragma once

#include "sparklebase.h"
#include "vtcolor.h"

#include <QColor>

#include <vector>

class Group;
class Light;

// Lights random lights of its group in the sparkle colour over the
// background colour. Each light has a level from 0 (background) to 1000
// (sparkle colour): a burst of 0 to density sparkles sets levels to 1000,
// the waits between bursts are drawn below 1000 / cycle time ms, and every
// frame lowers every level by decay / 10 per elapsed millisecond. Time comes
// from the frame times the effect is handed.
class SparkleEffect : public SparkleBase
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_sparkleColor READ getSparkleColor WRITE setSparkleColor)
    Q_PROPERTY(VtColor m_bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(bool m_sparkleTransparency READ getSparkleTransparency WRITE setSparkleTransparency)
    Q_PROPERTY(bool m_bgTransparency READ getBgTransparency WRITE setBgTransparency)
    Q_PROPERTY(uint m_decayRate READ getDecayRate WRITE setDecayRate)

public:
    SparkleEffect(MapModel* model, quint64 gid, QDomElement* element);

    EffectType effectType() override { return SparkleType; }
    bool init() override;
    void internalUpdateLights() override;
    // Takes the group's light array again, keeping the levels of the lights
    // that stay (the generator is not re-seeded).
    void refreshFromMap() override;

    // The decay, density, cycle time, transparent flags, wait and levels
    // (one a light) and the show-file elements are the shared ones.
    VtColor getSparkleColor() const { return m_sparkleColor; }
    VtColor getBgColor() const { return m_bgColor; }
    // Store the colour, then init(): levels back to 0, a new first wait.
    void setSparkleColor(const VtColor& colour);
    void setBgColor(const VtColor& colour);

protected:
    // The wait before the next burst, after which the clock restarts.
    quint64 ownCycleLength() const override;
    QString sparkleColourText() const override;
    QString bgColourText() const override;
    void readSparkleColour(const QString& text) override;
    void readBgColour(const QString& text) override;

private:
    struct LevelColour {
        VtColor colour;
        QColor screen;
        quint32 frame = 0; // the frame stamp it was made in; 0: never
    };

    void fetchLights();
    // The colours of a light at level 1..1000 in this frame.
    const LevelColour& colourAt(int level);

    VtColor m_sparkleColor;
    VtColor m_bgColor;
    Group* m_group = nullptr;
    Light** m_lights = nullptr;
    int m_lightCount = 0;

    // This frame's parameter colours, and the colours of the levels met in
    // it: every light at one level shares them.
    VtColor m_frameSparkle;
    VtColor m_frameBg;
    QColor m_frameSparkleScreen;
    QColor m_frameBgScreen;
    quint32 m_frameStamp = 0;
    std::vector<LevelColour> m_levelColours;
};
