#pragma once

#include <QHash>
#include <QtGlobal>

class Effect;
class MetaEffect;

// Answers which effects of a show the start or end of one effect may be
// linked to: a candidate qualifies when no chain of start or end links that
// begins at it arrives back at the edited effect or runs into a loop. A
// link to an eid the show does not hold ends a chain. Answers are kept for
// the life of the object, so one fill of the link editors costs time linear
// in the number of links, and loops read from a file neither hang nor
// overflow the stack. Make a new one whenever the show's links change.
class LinkChains
{
public:
    LinkChains(const MetaEffect* root, const Effect* edited);

    // False for null, for the edited effect itself, and when the show has
    // no child with the edited effect's eid.
    bool legalToLink(const Effect* candidate);

private:
    enum Mark : char { Unseen, Following, Clear, Blocked };

    // The child a link names, as MetaEffect::getEffect finds it; null for
    // no link or an eid the show does not hold. which: 0 start, 1 end.
    const Effect* linkOf(const Effect* effect, int which) const;

    const Effect* m_edited = nullptr;
    bool m_editedInShow = false;
    QHash<quint32, const Effect*> m_byId;
    QHash<const Effect*, Mark> m_marks;
};
