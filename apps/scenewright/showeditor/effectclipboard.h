#pragma once

#include <QString>

class MetaEffect;

// The effects this program puts on the system clipboard as text, and the
// show they were taken from. A show is its root effect for as long as that
// root lives: edits keep it, while a new or opened show is another root.
// The clipboard is shared by the whole process, and so is this record.
class EffectClipboard
{
public:
    enum class Origin {
        Elsewhere, // text this program did not put there (another program)
        SameShow,
        OtherShow, // another show of this program, or one that is gone
    };

    // Puts the text on the clipboard (clipboard mode), taken from show.
    static void put(const QString& text, MetaEffect* show);
    // The clipboard's text (clipboard mode).
    static QString text();
    // Where text, read from the clipboard, came from, seen from show.
    static Origin originOf(const QString& text, const MetaEffect* show);
};
