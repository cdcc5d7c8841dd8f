#pragma once

#include "effect.h"
#include "vtcolor.h"

#include <QHash>

#include <vector>

class Light;

// Shows which lights of the map are selected: every selected light in the
// foreground colour, every other light of the map in the background colour.
// It draws the whole map and ignores its group uid. The colours keep their
// own alpha (the effect's transparency does not fade them); no screen colour
// is set.
//
// It keeps a selection table, one flag per light uid it knows: empty after
// construction, filled by handleNewLight as the map announces lights, and
// refilled from the whole map (every light unselected) by init(), which also
// runs on any updatedLight and on a colour change. The table and the slots
// work whether or not the effect is active; only drawing needs it active.
//
// Highlight mode (highlightGroup) selects one node of a group per frame, in
// turn, starting with node 1 on a group of two or more nodes; each such
// frame first clears the whole table with a signal per entry. The group is
// looked up by uid on every frame, so a group deleted or rebuilt meanwhile
// is never read stale: a group that is gone selects nothing. The selection
// slots (even for a uid that names nothing) and init() end highlight mode.
class SelectionEffect : public Effect
{
    Q_OBJECT
    Q_PROPERTY(VtColor m_fgColor READ getFgColor WRITE setFgColor)
    Q_PROPERTY(VtColor m_bgColor READ getBgColor WRITE setBgColor)

public:
    SelectionEffect(MapModel* model, quint64 gid, QDomElement* element);

    QDomElement getDomElement(QDomDocument document) override;
    EffectType effectType() override { return SelectionType; }
    unsigned int getCycleTime() const override { return 1000; }
    // Refills the table from the map, every light unselected, and ends
    // highlight mode; no signal.
    bool init() override;
    void internalUpdateLights() override;
    void load(QDomElement* element) override;
    // Nothing: the table follows the map's signals and highlight mode looks
    // its group up every frame, so a map change must not clear the selection.
    void refreshFromMap() override {}
    // True while the last updateLights drew, outside highlight mode, and
    // neither the table, the colours, the priority, the transparency nor
    // the map's structure has changed since.
    bool repeatsLastFrame() const override;

    VtColor getFgColor() const { return m_fgColor; }
    VtColor getBgColor() const { return m_bgColor; }
    // Both store, then run init(): the selection is cleared without signals.
    void setFgColor(const VtColor& color);
    void setBgColor(const VtColor& color);

signals:
    void lightSelectionChanged(qulonglong uid, bool s);

public slots:
    // Connected to the map model's signals of the same names.
    // A light the map holds enters the table unselected (no signal).
    void handleNewLight(qulonglong uid);
    // Runs init(), whatever the uid, unless init() would give the table it
    // already has: nothing changed it since the last init() and the map has
    // the same lights. Then only the frame is drawn afresh.
    void handleUpdatedLight(qulonglong uid);
    void handleDeletedLight(qulonglong uid);
    // Empties the table; highlight mode stays.
    void handleClearedMap();

    // These three end highlight mode. A light the table holds takes the flag
    // and is announced, even when the flag is unchanged; other uids change
    // nothing else. Groups go node by node in order, controllers by their
    // light list.
    void setLightSelected(qulonglong uid, bool s);
    void setGroupSelected(qulonglong uid, bool s);
    void setControllerSelected(qulonglong uid, bool s);
    // Starts highlight mode on a group the map holds (index 0); any other
    // uid changes nothing.
    void highlightGroup(qulonglong uid);
    // Every entry unselected / selected, each announced in the table's
    // order; highlight mode stays.
    void clearSelection();
    void selectAll();

private:
    void setAllEntries(bool s);
    void highlightStep();
    // Each light of the map with its table flag, walked by every frame
    // instead of one table lookup per light. The flags are read through
    // pointers into the table, whose entries stay put until one is
    // removed; rebuilt when the table's entries or the map's lights change.
    void refreshFrameEntries();
    // Every change of the table's entries or flags, or of the mode.
    void tableChanged() { ++m_tableRevision; }

    struct FrameEntry
    {
        Light* light;
        const bool* selected;
    };

    VtColor m_fgColor;
    VtColor m_bgColor;
    bool m_highlightMode = false;
    quint64 m_highlightGroup = 0;
    int m_highlightIndex = 0;
    QHash<quint64, bool> m_selection;
    std::vector<FrameEntry> m_frameEntries;
    bool m_frameEntriesValid = false;
    quint64 m_frameEntriesGeneration = 0;

    // What the last drawn frame was drawn from.
    struct DrawnFrame
    {
        bool valid = false;
        quint64 updateCount = 0;
        quint64 tableRevision = 0;
        const MapModel* model = nullptr;
        quint64 generation = 0;
        VtColor fgColor;
        VtColor bgColor;
        quint32 priority = 0;
        double transparency = 0.0;
    };
    quint64 m_tableRevision = 0;
    DrawnFrame m_drawn;
    // Set by init(), with the map's generation then; cleared by whatever
    // selects a light, starts highlight mode or changes the table's entries.
    bool m_untouchedSinceInit = false;
    quint64 m_initGeneration = 0;
};
