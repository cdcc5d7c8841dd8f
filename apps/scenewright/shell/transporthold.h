#pragma once

#include "enginepause.h"

#include <QDateTime>
#include <QPointer>

class EffectEngine;
class MetaEffect;

// Holds the show still while the program does work of its own (a file
// written or read, a map loaded, an animation's frames read again) and puts
// the transport back as it found it when the work is done:
// - a paused show stays paused, where it stood;
// - a playing show plays on, on the clock it had.
// Work that moved the show's clock (a DMX export plays the show through, a
// map load starts it over) has the clock and its frame's time put back, and
// every effect then opens anew at the next frame, where play has it at that
// time. A show that never played, or that the work replaced, is the work's
// own: only the engine's pause state comes back then.
class TransportHold
{
public:
    // Pauses the engine; show is the show it plays (may be null).
    TransportHold(EffectEngine* engine, MetaEffect* show);
    ~TransportHold();
    TransportHold(const TransportHold&) = delete;
    TransportHold& operator=(const TransportHold&) = delete;

private:
    // Paused for the hold's life; the clock is put back before it lets go.
    EnginePause m_pause;
    // The show and its clock as found, when it was the engine's with a start.
    QPointer<MetaEffect> m_show;
    QDateTime m_start;
    QDateTime m_frame;
    QDateTime m_previousFrame;
};
