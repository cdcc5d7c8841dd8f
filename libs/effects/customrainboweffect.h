#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QList>

#include <vector>

struct CollapsedLightArray;
class Group;

// One entry of a custom rainbow: its colour is held for the duration, then
// fades into the next entry's colour over the fade (both in seconds).
// Transparency and white are carried, saved and loaded, but not drawn.
struct colorEntry {
    VtColor color = VtColor(Qt::red);
    double transparency = 0.0;
    int white = 0; // 0..255
    double duration = 1.0;
    double fade = 0.5;
};

// Plays a user-made sequence of colours along the nodes of its group, each
// node a group offset (seconds) later in the sequence than the one before.
//
// Entries: an index is valid from 0 to count - 1; the getters give the
// defaults above (opaque black for the colour) for any other index, the
// setters do nothing with it. The effect owns its entries: an entry handed
// to addColorEntryItem is the effect's from then on, removeColorEntryItem
// and the destructor delete them; getColorEntryList lends the pointers.
// Non-finite values are ignored and negative durations, fades and offsets
// count as 0 (EffectParameters).
class CustomRainbowEffect : public Effect
{
    Q_OBJECT

public:
    CustomRainbowEffect(MapModel* model, quint64 gid, QDomElement* element);
    ~CustomRainbowEffect() override;

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return CustomRainbowType; }
    // Sum of every entry's (duration + fade) in whole ms.
    unsigned int getCycleTime() const override;
    // Fetches the group and refreshes the cycle length (announcing it).
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Re-takes only the node array: a map change announces no cycle length.
    void refreshFromMap() override;

    // Caches getCycleTime() for the frames and announces it.
    void refreshCycleTime();

    double getGroupOffset() const { return m_groupoffset; }
    // Seconds; runs init().
    void setGroupOffset(double seconds);

    QList<colorEntry*> getColorEntryList() const { return m_entries; }
    // Appends the entry (taking it over) and runs init(). A null entry, or
    // one already in the list, is not added.
    void addColorEntryItem(colorEntry* entry);
    // Deletes the entry at a valid index; runs init() in every case.
    void removeColorEntryItem(int index);

    VtColor getColorEntryItemColor(int index) const;
    // Announces the cycle length after storing.
    void setColorEntryItemColor(int index, const VtColor& color);
    double getColorEntryItemTransparency(int index) const;
    void setColorEntryItemTransparency(int index, double transparency);
    int getColorEntryItemWhite(int index) const;
    // Stores only 0..255.
    void setColorEntryItemWhite(int index, int white);
    double getColorEntryItemDuration(int index) const;
    // Both store at a valid index, then refresh and announce the cycle
    // length whatever the index.
    void setColorEntryItemDuration(int index, double seconds);
    double getColorEntryItemFade(int index) const;
    void setColorEntryItemFade(int index, double seconds);

protected:
    // The sequence starts over at its cycle length.
    quint64 ownCycleLength() const override { return m_cycleLength; }

private:
    // Where a position (ms) of the sequence lies: the entry whose hold or
    // fade holds it, and the part of the fade still to come (0 in the hold).
    struct Segment {
        double holdEnd;
        double fadeEnd;
        double fadeLength; // the fade in ms, at least 1 (a divisor)
    };

    bool validIndex(int index) const { return index >= 0 && index < m_entries.size(); }
    void takeNodes();
    // Rebuilds m_segments and m_screenColors from the entries.
    void prepareFrame();

    Group* m_group = nullptr;
    quint32 m_cycleLength = 0;
    double m_groupoffset = 1.0;
    QList<colorEntry*> m_entries;
    CollapsedLightArray* m_nodes = nullptr;

    // Per frame: each entry's boundaries and its colour's screen form.
    std::vector<Segment> m_segments;
    std::vector<VtColor> m_screenColors;
};
