#include "transporthold.h"

#include "effectengine.h"
#include "metaeffect.h"

TransportHold::TransportHold(EffectEngine* engine, MetaEffect* show)
    : m_engine(engine), m_wasPaused(engine->getPaused())
{
    if (show && show->getStartDateTime().isValid() && engine->getEffects().contains(show)) {
        m_show = show;
        m_start = show->getStartDateTime();
    }
    m_engine->setPaused(true);
}

TransportHold::~TransportHold()
{
    if (m_show && m_show->getStartDateTime() != m_start) {
        m_show->stopChildren();
        m_show->setStartDateTime(m_start);
    }
    m_engine->setPaused(m_wasPaused);
}
