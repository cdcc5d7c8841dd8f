#pragma once

#include "effect.h"
#include "vtcolor.h"

struct CollapsedLightArray;
class Group;

// What the two cross-fade kinds share: the fade time (their cycle length),
// the transparent start and end, the group's node array, and the frame that
// fades every light from the start colour to the end colour and jumps back.
// The kinds differ in how they name their two colours and, on purpose, in
// how the screen colour is made (ScreenColour).
class CrossFadeBase : public Effect
{
    Q_OBJECT

public:
    // The fade time in whole ms; 0 for a fade time below 1 ms.
    unsigned int getCycleTime() const override;
    bool init() override;
    // The show-file elements: the kind's own (the hooks below), then
    // "starttrans", "endtrans" and "time".
    QDomElement getDomElement(QDomDocument document) override;
    void load(QDomElement* element) override;

    // Seconds. The setter announces the new cycle length; a non-finite
    // value is ignored.
    double getTime() const { return m_time; }
    void setTime(double seconds);

    // The fraction of the fade at elapsed ms for a fade time in seconds:
    // from 0 up to under 1 in every cycle. False (nothing to draw) for a
    // fade time below 1 ms.
    static bool fadeFraction(double seconds, qint64 elapsed, double* fraction);

protected:
    CrossFadeBase(MapModel* model, quint64 gid);

    enum class ScreenColour {
        // The screen colours of the two ends blended (colours picked by the
        // user, whose screen forms may differ from their light forms).
        BlendOfEnds,
        // The screen colour of the blended colour itself (whites).
        OfBlend,
    };
    // One frame fading from start to end, each made transparent when its
    // flag is set; nothing without a node array or a playable fade time.
    void drawFade(VtColor start, VtColor end, ScreenColour screenColour);

    // The kind's own elements: appended in its order, and read one at a
    // time (a tag not its own is left alone).
    virtual void appendOwn(QDomElement& element) const = 0;
    virtual void loadOwn(EffectTag tag, const QString& text) = 0;

    bool m_starttrans = false;
    bool m_endtrans = false;
    double m_time = 5.0;

private:
    Group* m_group = nullptr;
    CollapsedLightArray* m_nodes = nullptr;
};
