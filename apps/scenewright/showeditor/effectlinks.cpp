#include "effectlinks.h"

#include "effect.h"
#include "linkchains.h"
#include "metaeffect.h"

namespace {

constexpr int NoEid = -1;

} // namespace

void EffectLinks::fixStart(Effect* effect, int begin)
{
    effect->setStartType(Effect::StartFixed);
    effect->setStartFixedTime(quint32(begin));
    effect->setStartLinkEid(NoEid);
}

void EffectLinks::fixEnd(Effect* effect, int begin, int end)
{
    // Times are unsigned on the timeline; an end before the begin is a
    // window that never opens, a duration of 0.
    const quint32 from = quint32(begin);
    const quint32 to = quint32(end);
    effect->setEndType(Effect::EndFixed);
    effect->setEndFixedTime(to > from ? to - from : 0u);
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
        if (root->getEffect(quint32(child->getStartLinkEid())) == target) {
            if (child->getStartType() == Effect::StartLinked)
                fixStart(child, begin);
            else
                child->setStartLinkEid(NoEid);
        }
        if (root->getEffect(quint32(child->getEndLinkEid())) == target) {
            if (child->getEndType() == Effect::EndLinked)
                fixEnd(child, begin, child->getEnd());
            else
                child->setEndLinkEid(NoEid);
        }
    }
}

void EffectLinks::dropMissingLinks(MetaEffect* root)
{
    if (!root)
        return;
    const auto children = root->getEffects();
    for (Effect* child : children) {
        if (!child)
            continue;
        if (child->getStartLinkEid() != NoEid && !root->getEffect(quint32(child->getStartLinkEid()))) {
            if (child->getStartType() == Effect::StartLinked)
                fixStart(child, child->getBegin());
            else
                child->setStartLinkEid(NoEid);
        }
        if (child->getEndLinkEid() != NoEid && !root->getEffect(quint32(child->getEndLinkEid()))) {
            if (child->getEndType() == Effect::EndLinked)
                fixEnd(child, child->getBegin(), child->getEnd());
            else
                child->setEndLinkEid(NoEid);
        }
        if (auto* nested = qobject_cast<MetaEffect*>(child))
            dropMissingLinks(nested);
    }
}

void EffectLinks::settlePastedLinks(MetaEffect* root, Effect* pasted, int begin, int end, bool sameShow)
{
    if (!root || !pasted)
        return;
    if (!sameShow) {
        if (pasted->getStartType() == Effect::StartLinked)
            fixStart(pasted, begin);
        if (pasted->getEndType() == Effect::EndLinked)
            fixEnd(pasted, begin, end);
        pasted->setStartLinkEid(NoEid);
        pasted->setEndLinkEid(NoEid);
        return;
    }
    // A link is kept only when it follows another effect of this show
    // whose chain of links never comes back to the copy.
    const auto unsafe = [root, pasted](int eid) {
        const Effect* target = root->getEffect(quint32(eid));
        if (!target || target == pasted)
            return true;
        LinkChains chains(root, pasted);
        return !chains.legalToLink(target);
    };
    if (unsafe(pasted->getStartLinkEid())) {
        if (pasted->getStartType() == Effect::StartLinked)
            fixStart(pasted, begin);
        else
            pasted->setStartLinkEid(NoEid);
    }
    if (unsafe(pasted->getEndLinkEid())) {
        if (pasted->getEndType() == Effect::EndLinked)
            fixEnd(pasted, begin, end);
        else
            pasted->setEndLinkEid(NoEid);
    }
}
