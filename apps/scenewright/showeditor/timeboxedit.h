#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class Effect;

// One editing of a time box of the start and end editors. The box writes
// the selected effects at every keystroke; the first write of an editing
// remembers what their field held and whether the show, so held, had
// unsaved changes, so that a time the box refuses, or a text typed back to
// the time held, leaves the show as it was. An editing ends when the user
// presses Return or leaves the box, or when the box is filled from another
// effect.
class TimeBoxEdit
{
public:
    // The effect's field in ms, read and written.
    using Read = std::function<double(const Effect&)>;
    using Write = std::function<void(Effect&, double)>;

    TimeBoxEdit(Read read, Write write);

    // Before a keystroke's write: the first of an editing remembers.
    void remember(const QList<Effect*>& effects, bool modified);
    // The show was saved meanwhile: put back, it differs from the file only
    // where the fields hold another time now than before the editing.
    void showSaved();
    // The save that showSaved() counted on did not reach the file.
    void saveNotKept();
    // Puts the remembered fields back and tells whether the show then has
    // unsaved changes; the editing goes on. False when nothing was
    // remembered, that is nothing was written.
    bool putBack(bool& modified) const;
    // Whether the fields hold what they held before the editing, as when
    // put back; modified then tells whether the show has unsaved changes.
    bool holdsRemembered(bool& modified) const;
    // The editing is over.
    void forget();

    double fieldOf(const Effect& effect) const { return m_read(effect); }

private:
    struct Held
    {
        QPointer<Effect> effect;
        double value;
    };

    // Every field remembered holds its time again.
    bool fieldsAsHeld() const;

    Read m_read;
    Write m_write;
    bool m_remembering = false;
    // The show with the fields put back has unsaved changes; before the
    // last save, that was m_modifiedBeforeSave.
    bool m_modified = false;
    bool m_modifiedBeforeSave = false;
    QList<Held> m_held;
};
