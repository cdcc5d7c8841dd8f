#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QVector>

struct CollapsedLightArray;
class Group;

// Steps its group through a sequence of colours of random hues: each colour
// shows for the time per colour, the last fade time of which fades into the
// next; after the last colour the first follows. All colours have the start
// colour's saturation, value, alpha and profile; its hue is the first. Each
// node runs an offset (seconds) further along than the node before it.
//
// Non-finite values are ignored by the setters; negative fade times and
// offsets count as 0; the cycle count is held to 0..1000 (EffectParameters).
class RandomColorEffect : public Effect
{
    Q_OBJECT

public:
    static constexpr int MaxCycleCount = 1000;

    RandomColorEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return RandomColorType; }
    // The whole sequence: time x cycle count, in whole ms.
    unsigned int getCycleTime() const override;
    // Fetches the group, reseeds rand() with the current millisecond and
    // draws a new hue sequence.
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Re-takes only the node array: a map change keeps the sequence.
    void refreshFromMap() override;

    VtColor getStartColor() const { return m_startColor; }
    // Runs init(): a new sequence.
    void setStartColor(const VtColor& color);
    // Seconds per colour, fade included; announces the cycle length.
    double getTime() const { return m_time; }
    void setTime(double seconds);
    double getFadeTime() const { return m_fadeTime; }
    void setFadeTime(double seconds);
    // Read as a signed number (a negative one passed through the unsigned
    // parameter gives 0), held to 0..1000; runs init(), then announces.
    unsigned int getCycleCount() const { return m_cycleCount; }
    void setCycleCount(unsigned int count);
    double getOffset() const { return m_offset; }
    void setOffset(double seconds);

    // The hues of the current sequence (degrees; -1 for an achromatic start).
    QVector<int> hueTable() const { return m_hues; }

private:
    void takeNodes();

    double m_time = 5.0;
    double m_fadeTime = 0.5;
    double m_offset = 0.0;
    VtColor m_startColor;
    quint32 m_cycleCount = 10;
    Group* m_group = nullptr;
    CollapsedLightArray* m_nodes = nullptr;
    int m_startHue = 0;
    unsigned int m_startSaturation = 0;
    unsigned int m_startValue = 0;
    unsigned int m_startAlpha = 0;
    QVector<int> m_hues;
};
