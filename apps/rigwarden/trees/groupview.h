#pragma once

#include <QHash>
#include <QList>
#include <QTreeWidget>

class GroupViewGroup;
class MapModel;
class QAction;
class QMenu;
class SelectionEffect;

// The tree of the map's chasing and synchronized groups, in natural order of
// their names. Selecting rows makes their lights the program's selection
// through the selection effect; the menu edits, duplicates, highlights and
// deletes groups.
class GroupView : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int ReservedGroups = 15000;

    GroupView(MapModel* model, SelectionEffect* selectionEffect, QWidget* parent);
    ~GroupView() override;

    // The row of a group, or null; adds no entry.
    GroupViewGroup* findGroupByUID(quint64 uid) const { return m_groupItems.value(uid); }
    QMenu* groupPopupMenu() const { return m_groupPopupMenu; }

signals:
    void statusMsg(const QString& message, int timeout);
    void setDirty(bool dirty);

public slots:
    void handleNewGroup(qulonglong uid);
    void handleUpdatedGroup(qulonglong uid);
    void handleDeletedGroup(qulonglong uid);
    void handleClearedMap();
    void handleDoubleClicked(QTreeWidgetItem* item, int column);
    void handleSelectionChanged();
    void handleContextMenuRequested(QPoint point);
    void handleEditGroup();
    void handleDuplicateGroup();
    void handleHighlightGroup();
    void handleDeleteGroup();
    void deleteGIDs();

private:
    void forgetRow(GroupViewGroup* row);

    MapModel* m_model;
    SelectionEffect* m_selectionEffect;
    QMenu* m_groupPopupMenu = nullptr;
    QAction* m_editGroupAction = nullptr;
    QAction* m_duplicateGroupAction = nullptr;
    QAction* m_highlightGroupAction = nullptr;
    QAction* m_deleteGroupAction = nullptr;
    bool m_multipleSelected = false;
    QList<quint64> m_gidsToDelete;
    GroupViewGroup* m_contextItem = nullptr;
    QHash<quint64, GroupViewGroup*> m_groupItems;
    // The group last highlighted from the menu; 0 for none.
    quint64 m_highlightedGroup = 0;
};
