#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>

class Effect;
class MapModel;

// The frame clock. Once a frame it lets every effect it holds compute its
// colours for the frame time, in ascending priority, announces that the
// frame's light properties are compiled, and hands the frame to the map's
// light output. The timer is single-shot and re-armed after every frame with
// an interval corrected for the lateness of earlier frames, so the average
// rate stays at 1000 / period frames per second.
//
// Neither the model nor the effects are owned.
class EffectEngine : public QObject
{
    Q_OBJECT

public:
    // A null model is refused with qBadAlloc. The list, when given, is
    // copied and sorted. The first frame comes one period after this.
    EffectEngine(MapModel* model, QList<Effect*>* effects, unsigned int period);
    ~EffectEngine() override;

    // From the next re-arm on; the lag starts again at 0.
    void setPeriod(unsigned int period);
    unsigned int getPeriod() const { return m_period; }
    // Resuming starts the timer with the last interval it was armed with.
    void setPaused(bool paused);
    bool getPaused() const { return !m_timer.isActive(); }

    // Null effects are ignored. An effect added twice runs twice a frame;
    // removeEffect takes out its first occurrence.
    void addEffect(Effect* effect);
    void removeEffect(Effect* effect);
    // A null model is refused with qBadAlloc; otherwise the list is emptied.
    void setModel(MapModel* model);
    MapModel* getModel() const { return m_model; }
    void sortEffects();
    // The effects run each frame, in running order.
    QList<Effect*> getEffects() const { return m_effects; }
    static bool compareItems(Effect* a, Effect* b);

    // One frame at a given time. Re-arms the timer like a timed frame, also
    // while paused: a caller that wants the clock paused pauses it again.
    void handleTimer(QDateTime frameTime);

    // For an owner that reads no light colours after the effects (off by
    // default: a simulation reads what the effects drew). When on, a frame
    // in which every effect would give the lights what it gave them in the
    // engine's last frame, and in which the map's lights, interfaces and
    // structure stand still, is not drawn: the map sends the last frame's
    // bytes once more. The wire sees the same frames either way.
    void setRepeatUnchangedFrames(bool repeat) { m_repeatUnchangedFrames = repeat; }
    bool getRepeatUnchangedFrames() const { return m_repeatUnchangedFrames; }
    // Frames sent again instead of drawn, for inspection.
    quint32 getRepeatedFrameCount() const { return m_repeatedFrames; }

    // State of the clock, for inspection.
    quint32 getFrameCount() const { return m_frameCounter; }
    qint32 getLag() const { return m_lag; }
    qint32 getShortestInterval() const { return m_shortestInterval; }
    qint32 getLongestInterval() const { return m_longestInterval; }
    qint32 getLagCap() const { return m_lagCap; }
    const QTimer* getFrameTimer() const { return &m_timer; }

public slots:
    void handleTimer();

signals:
    void EngineTick(QDateTime t);
    void propertiesCompiled();

private:
    void setBounds(unsigned int period);
    void rearm(const QDateTime& frameTime);
    bool frameRepeats(const QList<Effect*>& effects) const;

    MapModel* m_model;
    QList<Effect*> m_effects;
    quint32 m_frameCounter = 0;
    QTimer m_timer;
    unsigned int m_period = 0;
    qint32 m_lag = 0;
    qint32 m_shortestInterval = 0;
    qint32 m_longestInterval = 0;
    qint32 m_lagCap = 0;
    QDateTime m_lastTick;

    bool m_repeatUnchangedFrames = false;
    quint32 m_repeatedFrames = 0;
    // The engine's last drawn frame: its effects, and the map's frame count
    // right after it (another caller's frame in between moves it on).
    bool m_drawnFrameKnown = false;
    QList<Effect*> m_drawnEffects;
    MapModel* m_drawnModel = nullptr;
    quint64 m_drawnOutputFrame = 0;
};
