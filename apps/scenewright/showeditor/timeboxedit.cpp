/*
 * Remembers, for one editing, each effect's field read through m_read and the show's
 * unsaved-changes flag, so that putBack can restore the fields through m_write. remember opens an
 * editing, and later calls do nothing until forget. showSaved and saveNotKept move the flag around
 * a save.
 */
#include "timeboxedit.h"

#include "effect.h"

#include <utility>

TimeBoxEdit::TimeBoxEdit(Read read, Write write)
    : m_read(std::move(read)), m_write(std::move(write))
{
}

void TimeBoxEdit::remember(const QList<Effect*>& effects, bool modified)
{
    // Later keystrokes of the same editing keep the first values.
    if (m_remembering)
        return;
    m_remembering = true;
    m_modified = modified;
    m_modifiedBeforeSave = modified;
    m_held.clear();
    for (Effect* effect : effects) {
        if (effect)
            m_held << Held{effect, m_read(*effect)};
    }
}

void TimeBoxEdit::showSaved()
{
    if (!m_remembering)
        return;
    // The file holds the fields as they are now, the rest of the show as
    // it would be put back.
    m_modifiedBeforeSave = m_modified;
    // After a save the file holds the current fields, so putting the remembered ones back leaves
    // changes unless the fields already equal them.
    m_modified = !fieldsAsHeld();
}

void TimeBoxEdit::saveNotKept()
{
    if (m_remembering)
        m_modified = m_modifiedBeforeSave;
}

bool TimeBoxEdit::putBack(bool& modified) const
{
    if (!m_remembering)
        return false;
    for (const Held& held : m_held) {
        // A QPointer becomes null once its effect is deleted, so such entries are skipped.
        if (held.effect)
            m_write(*held.effect, held.value);
    }
    modified = m_modified;
    return true;
}

bool TimeBoxEdit::holdsRemembered(bool& modified) const
{
    if (!m_remembering || !fieldsAsHeld())
        return false;
    modified = m_modified;
    return true;
}

bool TimeBoxEdit::fieldsAsHeld() const
{
    for (const Held& held : m_held) {
        if (held.effect && m_read(*held.effect) != held.value)
            return false;
    }
    return true;
}

void TimeBoxEdit::forget()
{
    m_remembering = false;
    m_modified = false;
    m_modifiedBeforeSave = false;
    m_held.clear();
}
