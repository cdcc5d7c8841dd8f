#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class Effect;

// One editing of a time box of the start and end editors. The box writes
// the selected effects at every keystroke; the first write of an editing
// remembers what their field held and whether the show had unsaved
// changes, so that a time the box refuses leaves the show as it was. An
// editing ends when the user presses Return or leaves the box, or when the
// box is filled from another effect.
class TimeBoxEdit
{
public:
    // The effect's field in ms, read and written.
    using Read = std::function<double(const Effect&)>;
    using Write = std::function<void(Effect&, double)>;

    TimeBoxEdit(Read read, Write write);

    // Before a keystroke's write: the first of an editing remembers.
    void remember(const QList<Effect*>& effects, bool modified);
    // The show was saved meanwhile: once put back, it differs from the file.
    void showSaved();
    // Puts the remembered fields back and tells whether the show then has
    // unsaved changes; the editing goes on. False when nothing was
    // remembered, that is nothing was written.
    bool putBack(bool& modified) const;
    // The editing is over.
    void forget();

    double fieldOf(const Effect& effect) const { return m_read(effect); }

private:
    struct Held
    {
        QPointer<Effect> effect;
        double value;
    };

    Read m_read;
    Write m_write;
    bool m_remembering = false;
    bool m_modified = false;
    QList<Held> m_held;
};
