#include "effectlinks.h"

#include "effect.h"
#include "linkchains.h"
#include "metaeffect.h"

namespace {

constexpr int NoEid = -1;

} // namespace

void EffectLinks::releaseStart(Effect* effect, int begin)
{
    if (effect->getStartType() == Effect::StartLinked) {
        effect->setStartType(Effect::StartFixed);
        effect->setStartFixedTime(quint32(begin));
    }
    effect->setStartLinkEid(NoEid);
}

void EffectLinks::releaseEnd(Effect* effect, int begin, int end)
{
    if (effect->getEndType() == Effect::EndLinked) {
        // Times are unsigned on the timeline; an end before the begin is a
        // window that never opens, a duration of 0.
        const quint32 from = quint32(begin);
        const quint32 to = quint32(end);
        effect->setEndType(Effect::EndFixed);
        effect->setEndFixedTime(to > from ? to - from : 0u);
    }
    effect->setEndLinkEid(NoEid);
}

void EffectLinks::releaseLinksTo(MetaEffect* root, const Effect* target)
{
    if (!root || !target)
        return;
    const auto children = root->getEffects();
    for (Effect* child : children) {
        if (!child || child == target)
            continue;
        // Links resolve as the time computation resolves them: to the first
        // child holding the id.
        const int begin = child->getBegin();
        if (root->getEffect(quint32(child->getStartLinkEid())) == target)
            releaseStart(child, begin);
        if (root->getEffect(quint32(child->getEndLinkEid())) == target)
            releaseEnd(child, begin, child->getEnd());
    }
}

void EffectLinks::dropMissingLinks(MetaEffect* root)
{
    if (!root)
        return;
    const auto children = root->getEffects();
    const auto missing = [root](int eid) { return eid != NoEid && !root->getEffect(quint32(eid)); };
    for (Effect* child : children) {
        if (!child)
            continue;
        if (missing(child->getStartLinkEid()))
            releaseStart(child, child->getBegin());
        if (missing(child->getEndLinkEid()))
            releaseEnd(child, child->getBegin(), child->getEnd());
        if (auto* nested = qobject_cast<MetaEffect*>(child))
            dropMissingLinks(nested);
    }
}

void EffectLinks::settlePastedLinks(MetaEffect* root, Effect* pasted, int begin, int end, bool sameShow)
{
    if (!root || !pasted)
        return;
    // Within its own show a link is kept when it follows another effect
    // whose chain of links never comes back to the copy.
    const auto unsafe = [root, pasted, sameShow](int eid) {
        if (!sameShow)
            return true;
        const Effect* target = root->getEffect(quint32(eid));
        if (!target || target == pasted)
            return true;
        LinkChains chains(root, pasted);
        return !chains.legalToLink(target);
    };
    if (unsafe(pasted->getStartLinkEid()))
        releaseStart(pasted, begin);
    if (unsafe(pasted->getEndLinkEid()))
        releaseEnd(pasted, begin, end);
}
