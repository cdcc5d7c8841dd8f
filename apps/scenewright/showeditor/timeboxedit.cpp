#include "timeboxedit.h"

#include "effect.h"

#include <utility>

TimeBoxEdit::TimeBoxEdit(Read read, Write write)
    : m_read(std::move(read)), m_write(std::move(write))
{
}

void TimeBoxEdit::remember(const QList<Effect*>& effects, bool modified)
{
    if (m_remembering)
        return;
    m_remembering = true;
    m_modified = modified;
    m_held.clear();
    for (Effect* effect : effects) {
        if (effect)
            m_held << Held{effect, m_read(*effect)};
    }
}

void TimeBoxEdit::showSaved()
{
    if (m_remembering)
        m_modified = true;
}

bool TimeBoxEdit::putBack(bool& modified) const
{
    if (!m_remembering)
        return false;
    for (const Held& held : m_held) {
        if (held.effect)
            m_write(*held.effect, held.value);
    }
    modified = m_modified;
    return true;
}

void TimeBoxEdit::forget()
{
    m_remembering = false;
    m_modified = false;
    m_held.clear();
}
