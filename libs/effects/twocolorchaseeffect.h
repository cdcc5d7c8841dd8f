#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QColor>

struct CollapsedLightArray;
class Group;

// What Streak and Sweep share: the foreground colour moved along the nodes
// of the group over the background colour once per cycle, either colour
// optionally transparent, the run optionally reversed. Neither keeps state
// between frames: a frame follows from the total elapsed time and the
// parameters.
class TwoColorChaseEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_fgColor READ getFgColor WRITE setFgColor)
    Q_PROPERTY(VtColor m_bgColor READ getBgColor WRITE setBgColor)

public:
    unsigned int getCycleTime() const override;
    bool init() override;

    VtColor getFgColor() const { return m_fgColor; }
    VtColor getBgColor() const { return m_bgColor; }
    bool getReverse() const { return m_reverse; }
    bool getFgTransparency() const { return m_fgTransparency; }
    bool getBgTransparency() const { return m_bgTransparency; }

    // Plain stores, used from the next frame on.
    void setReverse(bool reverse) { m_reverse = reverse; }
    void setFgTransparency(bool transparent) { m_fgTransparency = transparent; }
    void setBgTransparency(bool transparent) { m_bgTransparency = transparent; }
    // Store the colour, then init().
    void setFgColor(const VtColor& colour);
    void setBgColor(const VtColor& colour);
    // Seconds. A value that is not finite is ignored.
    void setCycleTime(double seconds);

protected:
    // Foreground green over black, a cycle of 10 s.
    TwoColorChaseEffect(MapModel* model, quint64 gid);

    // Reads an element both kinds write (fgcolor, bgcolor, cycletime,
    // reverse, fgtrans, bgtrans); false for any other tag.
    bool loadSharedElement(EffectTag tag, const QString& text);

    // How far the moving edge has come this frame: the elapsed time within
    // the cycle as a share of span nodes; 0 while the cycle is under 1 ms.
    double cyclePosition(double span) const;
    // Node i's place along the run, counted from the last node when reversed.
    double placeOf(int i) const;
    // This frame's two colours and their screen colours.
    void takeFrameColours();
    // The screen colour takes the colour's alpha, then both the current
    // transparency.
    void finishColour(VtColor& colour, QColor& screen) const;
    // A node between the frame's colours, w = 0 the foreground and 1 the
    // background. Its alpha is scaled to 0 when both colours are transparent,
    // by fgShare (1 - w as the caller has it) when only the background is,
    // by w when only the foreground is.
    void blendAt(double w, double fgShare, VtColor& colour, QColor& screen) const;

    Group* m_group = nullptr;
    VtColor m_fgColor;
    VtColor m_bgColor;
    bool m_fgTransparency = false;
    bool m_bgTransparency = false;
    double m_nodeCount = 0.0;
    double m_cycleTime = 10.0;
    bool m_reverse = false;
    CollapsedLightArray* m_nodes = nullptr;

    VtColor m_frameFg;
    VtColor m_frameBg;
    QColor m_frameFgScreen;
    QColor m_frameBgScreen;
};
