/*
 * An Effect subclass whose per-frame hook copies what the base class hands it into public fields,
 * so tests can drive Effect::updateLights by hand and then read the priority, transparency,
 * elapsed times and frame numbers it saw. init() must run before frames, because it fills the
 * light array that each frame walks. An optional shared log takes each frame's tag, so several
 * instances can show the order they drew in.
 */
#pragma once

#include "effect.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"

#include <QStringList>

#include <functional>

// A minimal effect kind for driving the base and the engine by hand: it
// fetches its group's flat light array in init() (as the real kinds do),
// reads every light of it each frame, and records what it saw.
class RecordingEffect : public Effect
{
public:
    RecordingEffect(MapModel* model, quint64 gid, QStringList* log = nullptr,
                    const QString& tag = QString())
        : Effect(model, gid)
        , m_log(log)
        , m_tag(tag)
    {
        m_type = QStringLiteral("Recording");
        m_active = true;
    }

    QDomElement getDomElement(QDomDocument document) override
    {
        return document.createElement(QStringLiteral("effect"));
    }
    EffectType effectType() override { return FixedColorType; }
    unsigned int getCycleTime() const override { return cycleTime; }
    bool init() override
    {
        ++inits;
        // Cleared before the lookup, so a missing model or group leaves an empty array and frames
        // walk nothing rather than a stale pointer.
        lights = nullptr;
        lightCount = 0;
        if (Group* group = m_model ? m_model->getGroup(m_gid) : nullptr)
            lights = group->getFlatLightArray(lightCount);
        noteMapGeneration();
        m_initialised = true;
        return true;
    }
    void internalUpdateLights() override
    {
        ++frames;
        if (m_log)
            m_log->append(m_tag);
        frameNumbers.append(getFrameNumber());
        drawnPriority = m_priority;
        drawnTransparency = m_transparency;
        drawnTotal = getTotalElapsedTime();
        drawnElapsed = getElapsedTime();
        lightsDrawn = 0;
        for (int i = 0; i < lightCount; ++i) {
            if (lights[i]->uid() != 0)
                ++lightsDrawn;
        }
        if (onFrame)
            onFrame(this);
    }
    void load(QDomElement*) override {}

    unsigned int cycleTime = 1000;
    std::function<void(RecordingEffect*)> onFrame;

    int inits = 0;
    int frames = 0;
    QList<unsigned int> frameNumbers;
    quint32 drawnPriority = 0;
    // These start at -1 so a test can tell that no frame has run yet; each drawn frame overwrites
    // them.
    double drawnTransparency = -1.0;
    qint64 drawnTotal = -1;
    qint64 drawnElapsed = -1;
    int lightsDrawn = 0;
    Light** lights = nullptr;
    int lightCount = 0;

private:
    QStringList* m_log;
    QString m_tag;
};
