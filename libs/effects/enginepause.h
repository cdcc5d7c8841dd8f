#pragma once

#include "effectengine.h"

// Remembers whether the engine ran, pauses it, and puts the remembered
// state back on every way out of a command.
class EnginePause
{
public:
    explicit EnginePause(EffectEngine* engine) : m_engine(engine), m_wasPaused(engine->getPaused())
    {
        m_engine->setPaused(true);
    }
    ~EnginePause() { m_engine->setPaused(m_wasPaused); }
    EnginePause(const EnginePause&) = delete;
    EnginePause& operator=(const EnginePause&) = delete;

    bool wasPaused() const { return m_wasPaused; }

private:
    EffectEngine* m_engine;
    bool m_wasPaused;
};
