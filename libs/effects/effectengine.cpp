/*
 * Drives frames on a single-shot precise timer. handleTimer takes a snapshot of the effect list.
 * When frameRepeats finds that nothing would change, it moves each effect's clock on and has the
 * map send its last frame again. Otherwise each effect draws at the frame time and the map outputs
 * the lights. rearm then folds the frame's lateness into an accumulated lag and arms the next
 * interval, shortened by a fifth of each and held between a quarter of the period and twice it.
 */
#include "effectengine.h"

#include "effect.h"
#include "mapmodel.h"

#include <algorithm>

namespace {

// The drift arithmetic is signed 32-bit and wraps; done in unsigned so that
// far-off frame times never overflow.
qint32 add32(qint32 a, qint32 b)
{
    return qint32(quint32(a) + quint32(b));
}

qint32 sub32(qint32 a, qint32 b)
{
    return qint32(quint32(a) - quint32(b));
}

} // namespace

EffectEngine::EffectEngine(MapModel* model, QList<Effect*>* effects, unsigned int period)
    : m_model(model)
{
    if (!model)
        qBadAlloc();
    if (effects) {
        m_effects = *effects;
        sortEffects();
    }
    setBounds(period);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(int(period));
    connect(&m_timer, &QTimer::timeout, this, QOverload<>::of(&EffectEngine::handleTimer));
    m_lastTick = QDateTime::currentDateTime();
    m_timer.start();
}

EffectEngine::~EffectEngine() = default;

void EffectEngine::setBounds(unsigned int period)
{
    m_period = period;
    m_lag = 0;
    // For a period of 20 ms, intervals are held to 5..40 ms and the lag is capped at 2000 ms.
    m_shortestInterval = qint32(period / 4);
    m_longestInterval = qint32(2u * period);
    m_lagCap = qint32(100u * period);
}

void EffectEngine::setPeriod(unsigned int period)
{
    setBounds(period);
}

void EffectEngine::setPaused(bool paused)
{
    if (paused) {
        m_timer.stop();
        return;
    }
    // Lag from before the pause is dropped, so resuming does not begin with shortened intervals.
    m_lag = 0;
    m_timer.start();
}

void EffectEngine::addEffect(Effect* effect)
{
    if (!effect)
        return;
    m_effects.append(effect);
    if (m_effects.size() >= 2)
        sortEffects();
}

void EffectEngine::removeEffect(Effect* effect)
{
    if (!effect)
        return;
    m_effects.removeOne(effect);
}

void EffectEngine::setModel(MapModel* model)
{
    if (!model)
        qBadAlloc();
    m_model = model;
    m_effects.clear();
}

void EffectEngine::sortEffects()
{
    std::sort(m_effects.begin(), m_effects.end(), compareItems);
}

bool EffectEngine::compareItems(Effect* a, Effect* b)
{
    return a->getPriority() < b->getPriority();
}

void EffectEngine::handleTimer()
{
    handleTimer(QDateTime::currentDateTime());
}

void EffectEngine::handleTimer(QDateTime frameTime)
{
    // A shallow copy: an effect that changes the list during the frame
    // changes the next frame, not this one.
    const QList<Effect*> snapshot = m_effects;
    if (frameRepeats(snapshot)) {
        for (Effect* effect : snapshot)
            effect->repeatFrame(frameTime, m_frameCounter);
        emit propertiesCompiled();
        m_model->repeatFrame();
        ++m_repeatedFrames;
    } else {
        for (Effect* effect : snapshot) {
            // Handed over before each draw, so that an effect opening a child's window puts its
            // previous frame one period back.
            effect->setFrameInterval(m_period);
            effect->updateLights(frameTime, m_frameCounter);
        }
        emit propertiesCompiled();
        m_model->updateLights();
        m_drawnFrameKnown = true;
        m_drawnEffects = snapshot;
        m_drawnModel = m_model;
        // Read after the map's output. A frame drawn or sent by another caller in between then
        // changes the count and forces the next frame to be drawn.
        m_drawnOutputFrame = m_model->outputFrameCount();
    }
    ++m_frameCounter;
    emit EngineTick(frameTime);
    rearm(frameTime);
}

bool EffectEngine::frameRepeats(const QList<Effect*>& effects) const
{
    // Any of these makes the frame drawn: repeating is off, no frame has been drawn yet, the model
    // is another, another frame has been output since, or the list differs from the drawn one in
    // members or order.
    if (!m_repeatUnchangedFrames || !m_drawnFrameKnown || m_drawnModel != m_model
        || m_drawnOutputFrame != m_model->outputFrameCount() || effects != m_drawnEffects)
        return false;
    for (const Effect* effect : effects) {
        if (!effect->repeatsLastFrame())
            return false;
    }
    return m_model->canRepeatFrame();
}

void EffectEngine::rearm(const QDateTime& frameTime)
{
    const qint32 elapsed = qint32(m_lastTick.msecsTo(frameTime));
    m_lastTick = frameTime;
    const qint32 period = qint32(m_period);
    const qint32 drift = sub32(elapsed, period);

    m_lag = add32(m_lag, drift);
    // A lag beyond twice the cap is dropped. One between the cap and twice it is held at the cap.
    // A negative lag, from early frames, counts as none.
    if (m_lag > qint32(2u * quint32(m_lagCap)))
        m_lag = 0;
    else if (m_lag > m_lagCap)
        m_lag = m_lagCap;
    if (m_lag < 0)
        m_lag = 0;

    // At period 20, a frame 25 ms after the last gives drift 5 and lag 5, so next = 20 - 1 - 1 =
    // 18 ms. Integer division drops drifts under 5 ms.
    qint32 next = sub32(sub32(period, drift / 5), m_lag / 5);
    next = std::min(next, m_longestInterval);
    next = std::max(next, m_shortestInterval);
    m_timer.start(next);
}
