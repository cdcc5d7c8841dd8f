/*
 * Decides which effects of a show the edited effect may link to. It follows chains of start and
 * end links from a candidate without recursion. Each effect is marked Following while it is on the
 * path and Clear or Blocked once done. The marks outlive a call, so within one object each effect
 * is walked at most once.
 */
#include "linkchains.h"

#include "effect.h"
#include "metaeffect.h"

#include <vector>

LinkChains::LinkChains(const MetaEffect* root, const Effect* edited) : m_edited(edited)
{
    if (!root)
        return;
    const auto children = root->getEffects();
    m_byId.reserve(children.size());
    for (const Effect* child : children) {
        // The first child of an eid, as getEffect finds it.
        if (child && !m_byId.contains(quint32(child->getEid())))
            m_byId.insert(quint32(child->getEid()), child);
    }
    m_editedInShow = edited && m_byId.contains(quint32(edited->getEid()));
}

const Effect* LinkChains::linkOf(const Effect* effect, int which) const
{
    if (which == 0 && effect->getStartType() == Effect::StartLinked)
        return m_byId.value(quint32(effect->getStartLinkEid()), nullptr);
    if (which == 1 && effect->getEndType() == Effect::EndLinked)
        return m_byId.value(quint32(effect->getEndLinkEid()), nullptr);
    return nullptr;
}

bool LinkChains::legalToLink(const Effect* candidate)
{
    // An edited effect whose eid the show does not hold can link to nothing.
    if (!candidate || !m_edited || candidate == m_edited || !m_editedInShow)
        return false;
    // An answer found earlier, even along another candidate's walk, is reused.
    const Mark known = m_marks.value(candidate, Unseen);
    if (known == Clear || known == Blocked)
        return known == Clear;

    // Depth first without recursion: an effect still being followed when it
    // is reached again closes a loop; one finished earlier along another
    // branch is answered from its mark.
    struct Step
    {
        const Effect* effect;
        int next;
        bool blocked;
    };
    std::vector<Step> path;
    path.push_back({candidate, 0, false});
    m_marks.insert(candidate, Following);
    while (!path.empty()) {
        Step& step = path.back();
        // Step next counts 0 for the start link and 1 for the end link. Past both, or once
        // blocked, the step settles its mark, and a block passes up to its parent.
        if (step.blocked || step.next > 1) {
            const bool blocked = step.blocked;
            m_marks.insert(step.effect, blocked ? Blocked : Clear);
            path.pop_back();
            if (blocked && !path.empty())
                path.back().blocked = true;
            continue;
        }
        const Effect* link = linkOf(step.effect, step.next++);
        if (!link)
            continue;
        if (link == m_edited) {
            step.blocked = true;
            continue;
        }
        const Mark mark = m_marks.value(link, Unseen);
        // Example: A start-links to B and B end-links to A. From A, B is pushed; B's end reaches
        // A, still Following, so B is blocked, and so is A.
        if (mark == Following || mark == Blocked) {
            step.blocked = true;
        } else if (mark == Unseen) {
            m_marks.insert(link, Following);
            path.push_back({link, 0, false});
        }
    }
    return m_marks.value(candidate) == Clear;
}
