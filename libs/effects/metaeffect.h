#pragma once

#include "effect.h"

#include <QHash>
#include <QList>
#include <QSet>

class Light;

// The composite effect: a show is one MetaEffect, the root, whose children
// are its effects. Each frame it opens and closes the children's windows on
// its own clock, applies their fades, plays them at their priority raised by
// its own, restarts the show at its end when looping, and dims every light
// of the map when its brightness is below 1. It computes the children's
// begin and end from their start and end rules, following links between
// children.
//
// A MetaEffect inside another one (a nested show) plays in the window its
// parent computes from its start and end rules, like any child; its own
// children's times count from its own start, and its cycle is the span of
// its children. Only the root's begin and end follow its children.
//
// Ownership: the children it lists are deleted with it; an effect taken out
// with removeEffect() belongs to the caller again.
class MetaEffect : public Effect
{
    Q_OBJECT

public:
    MetaEffect(MapModel* model, quint64 gid, QDomElement* element);
    ~MetaEffect() override;

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return MetaEffectType; }
    // The show's length, m_end - m_begin.
    unsigned int getCycleTime() const override;
    // The show's clock restarts at the next frame.
    void resetStartDateTime() override;
    void resetTransparency(double transparency) override;
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Only the light list follows the map; the show's clock keeps running.
    void refreshFromMap() override;
    // The group uid of each child, in list order.
    virtual QList<quint64> groupList() const;

    // Gives e an effect id when it has none, adds it in priority order and
    // recomputes the show's end. Null is ignored.
    void addChild(Effect* e);
    // Appends e unless listed; no id, no sorting, no end.
    void insertEffect(Effect* e);
    // Takes e out (first occurrence); the caller owns it again.
    void removeEffect(Effect* e);
    QList<Effect*> getEffects() const { return m_children; }
    // The first child in list order with the effect id, or null.
    Effect* getEffect(unsigned int eid) const;
    void sortEffects();
    static bool compareItems(const Effect* a, const Effect* b);
    void initChildren();
    // Clears the active flag of every child, and of every child of the
    // shows nested in it, so that the next frame opens each window afresh,
    // with a fresh clock: what a play from that time does. A nested show
    // reopened by its parent would otherwise run its children on from where
    // they were.
    void stopChildren();
    void clearEffectHash() { m_effectHash.clear(); }
    void deleteAllChildren();
    // Each child's element, one after the other, with no enclosing element.
    void internalSave(QTextStream& stream);

    double getBrightness() const { return m_brightness; }
    void setBrightness(double brightness) { m_brightness = brightness; }
    bool getLoop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    // The lights the brightness applies to (taken by init()).
    QList<Light*> getLightList() const { return m_lights; }
    // Whether this show is the child of another MetaEffect: read from the
    // show file, or set when a parent adds it.
    bool isNested() const { return m_nested; }

public slots:
    // Every child's begin and end from its rules, links first.
    void updateEffectTimes();
    void updateEffectTime(Effect* e);
    // m_end = the latest child end; announces a change of the show's length.
    void updateEndTime() override;

signals:
    void updateEffectTimesComplete();
    void internalUpdateLightsComplete();

protected:
    // A looping show starts over at its length.
    quint64 ownCycleLength() const override;
    // Its effects open anew, then the clock stands on play's last loop; the
    // effects play ran on across that loop's restart open with their clocks
    // restarted there.
    void windowOpened(qint64 sinceBegin, const QDateTime& frameTime) override;

private:
    void takeLightList();
    // Marks a child that is itself a show as nested (see the class comment).
    static void markNested(Effect* e);
    // The time at which the show's clock restarts when looping.
    quint32 showLength() const;
    // updateEffectTime with links looked up in byId (the first child of each
    // id) or, without it, by getEffect.
    void computeTimes(Effect* e, const QHash<quint32, Effect*>* byId);
    Effect* childWithId(int eid, const QHash<quint32, Effect*>* byId) const;
    // Not yet computed in this computation and not being computed.
    bool isPending(const Effect* e) const;
    // Puts the child with the id on the stack when it is pending.
    template <class Stack>
    bool pushLink(int eid, const QHash<quint32, Effect*>* byId, Stack& stack);
    // The child with the id, or null when none has it or it is in progress.
    Effect* linkedEffect(int eid, const QHash<quint32, Effect*>* byId) const;

    bool m_loop = true;
    bool m_restartRequested = false;
    bool m_nested = false;
    // A nested show's length: its children's latest end.
    quint32 m_childrenEnd = 0;
    double m_brightness = 1.0;
    QList<Effect*> m_children;
    // Children whose times are final in the current computation, by id.
    QHash<quint32, Effect*> m_effectHash;
    // Children whose links are being followed: a link back to one of them
    // closes a cycle and counts as a link to a missing effect.
    QSet<Effect*> m_inProgress;
    QList<Light*> m_lights;
};
