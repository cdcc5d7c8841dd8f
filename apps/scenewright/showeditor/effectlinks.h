#pragma once

class Effect;
class MetaEffect;

// Turns the start and end links of a show's effects into fixed times where
// the effect a link follows goes away or cannot be trusted, at the times
// the effect has: the show's timing never moves because a link lost its
// target, and no rule keeps the id of an effect that is not there (a later
// effect given that id would silently become its target).
class EffectLinks
{
public:
    // Before target leaves root: every other child whose start or end
    // follows it takes a fixed start at its begin, or a fixed duration up to
    // its end, as they are now; every link id naming it is cleared.
    static void releaseLinksTo(MetaEffect* root, const Effect* target);

    // Link ids that name no child of root, in nested shows too: a linked
    // rule becomes fixed at the present times, the id is cleared.
    static void dropMissingLinks(MetaEffect* root);

    // An effect just pasted into root, whose copied times were begin and
    // end. sameShow: a link to itself, to an id root does not hold, or to
    // an effect whose chain of links leads back to it or loops becomes
    // fixed at the copied times; the other links stay. Otherwise every link
    // becomes fixed there: the ids named effects of another show. Ids no
    // rule may follow are cleared.
    static void settlePastedLinks(MetaEffect* root, Effect* pasted, int begin, int end, bool sameShow);

private:
    // A linked start becomes fixed at begin, a linked end a fixed duration
    // up to end; the side's link id is cleared either way.
    static void releaseStart(Effect* effect, int begin);
    static void releaseEnd(Effect* effect, int begin, int end);
};
