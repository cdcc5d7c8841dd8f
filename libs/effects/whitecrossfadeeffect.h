#pragma once

#include "crossfadebase.h"

// Fades every light of its group from a start white to an end white over the
// fade time, then jumps back and fades again. Each white is a temperature
// (0 cool only, 255 both full, 510 warm only) with an intensity in percent,
// or, with an input type other than 0, warm and cool levels; the frame
// colour is RGB (warm, cool, warm).
class WhiteCrossFadeEffect : public CrossFadeBase
{
    Q_OBJECT
    Q_PROPERTY(uint m_temperatureStart READ getTemperatureStart WRITE setTemperatureStart)
    Q_PROPERTY(uint m_intensityStart READ getIntensityStart WRITE setIntensityStart)
    Q_PROPERTY(uint m_warmStart READ getWarmStart WRITE setWarmStart)
    Q_PROPERTY(uint m_coolStart READ getCoolStart WRITE setCoolStart)
    Q_PROPERTY(uint m_inputTypeStart READ getInputTypeStart WRITE setInputTypeStart)
    Q_PROPERTY(uint m_temperatureEnd READ getTemperatureEnd WRITE setTemperatureEnd)
    Q_PROPERTY(uint m_intensityEnd READ getIntensityEnd WRITE setIntensityEnd)
    Q_PROPERTY(uint m_warmEnd READ getWarmEnd WRITE setWarmEnd)
    Q_PROPERTY(uint m_coolEnd READ getCoolEnd WRITE setCoolEnd)
    Q_PROPERTY(uint m_inputTypeEnd READ getInputTypeEnd WRITE setInputTypeEnd)
    Q_PROPERTY(bool m_starttrans READ getStartTransparency WRITE setStartTransparency)
    Q_PROPERTY(bool m_endtrans READ getEndTransparency WRITE setEndTransparency)
    Q_PROPERTY(double m_time READ getTime WRITE setTime)

public:
    WhiteCrossFadeEffect(MapModel* model, quint64 gid, QDomElement* element);

    EffectType effectType() override { return WhiteCrossFadeType; }
    void internalUpdateLights() override;

    // Plain stores, not range-checked; shown from the next frame on.
    uint getTemperatureStart() const { return m_temperatureStart; }
    void setTemperatureStart(uint value) { m_temperatureStart = value; }
    uint getIntensityStart() const { return m_intensityStart; }
    void setIntensityStart(uint value) { m_intensityStart = value; }
    uint getInputTypeStart() const { return m_inputTypeStart; }
    void setInputTypeStart(uint value) { m_inputTypeStart = value; }
    uint getWarmStart() const { return m_warmStart; }
    void setWarmStart(uint value) { m_warmStart = value; }
    uint getCoolStart() const { return m_coolStart; }
    void setCoolStart(uint value) { m_coolStart = value; }
    uint getTemperatureEnd() const { return m_temperatureEnd; }
    void setTemperatureEnd(uint value) { m_temperatureEnd = value; }
    uint getIntensityEnd() const { return m_intensityEnd; }
    void setIntensityEnd(uint value) { m_intensityEnd = value; }
    uint getInputTypeEnd() const { return m_inputTypeEnd; }
    void setInputTypeEnd(uint value) { m_inputTypeEnd = value; }
    uint getWarmEnd() const { return m_warmEnd; }
    void setWarmEnd(uint value) { m_warmEnd = value; }
    uint getCoolEnd() const { return m_coolEnd; }
    void setCoolEnd(uint value) { m_coolEnd = value; }
    bool getStartTransparency() const { return m_starttrans; }
    void setStartTransparency(bool transparent) { m_starttrans = transparent; }
    bool getEndTransparency() const { return m_endtrans; }
    void setEndTransparency(bool transparent) { m_endtrans = transparent; }
    // getTime and setTime(seconds) are the shared fade time's.

protected:
    void appendOwn(QDomElement& element) const override;
    void loadOwn(EffectTag tag, const QString& text) override;

private:
    uint m_temperatureStart = 255;
    uint m_intensityStart = 50;
    uint m_warmStart = 127;
    uint m_coolStart = 127;
    uint m_inputTypeStart = 0;
    uint m_temperatureEnd = 255;
    uint m_intensityEnd = 50;
    uint m_warmEnd = 127;
    uint m_coolEnd = 127;
    uint m_inputTypeEnd = 0;
};
