#include "transporthold.h"

#include "effectengine.h"
#include "metaeffect.h"

TransportHold::TransportHold(EffectEngine* engine, MetaEffect* show) : m_pause(engine)
{
    if (show && show->getStartDateTime().isValid() && engine->getEffects().contains(show)) {
        m_show = show;
        m_start = show->getStartDateTime();
        m_frame = show->getCurrentFrameTime();
        m_previousFrame = show->getPreviousFrameTime();
    }
}

TransportHold::~TransportHold()
{
    if (m_show && m_show->getStartDateTime() != m_start) {
        m_show->stopChildren();
        m_show->setStartDateTime(m_start);
        // Where the show stands is its frame's time from its start: a paused
        // show stands where it stood, not where the work's last frame was.
        m_show->setCurrentFrameTime(m_frame);
        // A restart on the next frame counts from the frame play drew last,
        // not from the last frame of the work.
        m_show->setPreviousFrameTime(m_previousFrame);
    }
}
