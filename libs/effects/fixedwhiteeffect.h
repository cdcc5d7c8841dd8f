#pragma once

#include "effect.h"
#include "vtcolor.h"

struct CollapsedLightArray;
class Group;

// Holds every light of its group at one white while active: a temperature
// (0 cool only, 255 both channels full, 510 warm only) with an intensity in
// percent, or, with an input type other than 0, separate warm and cool
// levels. The frame colour is RGB (warm, cool, warm).
class FixedWhiteEffect : public Effect
{
    Q_OBJECT

public:
    FixedWhiteEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return WhiteFixedColorType; }
    unsigned int getCycleTime() const override { return 1000; }
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;

    // Plain stores, not range-checked; shown from the next frame on.
    uint getTemperature() const { return m_temperature; }
    void setTemperature(uint temperature) { m_temperature = temperature; }
    uint getIntensity() const { return m_intensity; }
    void setIntensity(uint intensity) { m_intensity = intensity; }
    uint getInputType() const { return m_inputType; }
    void setInputType(uint inputType) { m_inputType = inputType; }
    uint getWarm() const { return m_warm; }
    void setWarm(uint warm) { m_warm = warm; }
    uint getCool() const { return m_cool; }
    void setCool(uint cool) { m_cool = cool; }

    // The opaque frame colour RGB (warm, cool, warm) of a white given by
    // temperature and intensity (input type 0) or by warm and cool levels
    // (any other input type), each level taken modulo 256.
    static VtColor whiteColor(uint inputType, uint temperature, uint intensity, uint warm, uint cool);

private:
    VtColor whiteColor() const;

    Group* m_group = nullptr;
    uint m_temperature = 255;
    uint m_intensity = 50;
    uint m_warm = 127;
    uint m_cool = 127;
    uint m_inputType = 0;
    CollapsedLightArray* m_nodes = nullptr;
};
