/*
 * Keeps a tree of the map's groups in step with the model: model signals add, refresh, remove or
 * clear rows, and each row is also kept in a table by group uid. Selected rows are handed to the
 * selection effect as selected groups. The context menu acts on the row it was opened on, and that
 * row is dropped from m_contextItem whenever it is deleted. Deleting groups from the menu is put
 * off to a zero-delay timer. Groups of type 3 get no row.
 */
#include "groupview.h"

#include "editgroupdialog.h"
#include "group.h"
#include "groupviewgroup.h"
#include "mapmodel.h"
#include "selectioneffect.h"
#include "shellhooks.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

GroupView::GroupView(MapModel* model, SelectionEffect* selectionEffect, QWidget* parent)
    : QTreeWidget(parent), m_model(model), m_selectionEffect(selectionEffect)
{
    // Reserves table room for many groups up front; ReservedGroups is only a capacity hint.
    m_groupItems.reserve(ReservedGroups);
    setHeaderLabels({QStringLiteral("Name")});
    setRootIsDecorated(true);
    // Sorting by column 0 uses GroupViewGroup::operator<, so rows fall in the order
    // vti::compareString gives their names.
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // CustomContextMenu makes a right click emit customContextMenuRequested, which
    // handleContextMenuRequested handles.
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The menu has no parent, so the destructor deletes it.
    m_groupPopupMenu = new QMenu(QStringLiteral("Popup Group Menu"));
    // Each action is parented to the view and calls the given slot with no arguments.
    const auto makeAction = [this](const QString& text, void (GroupView::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_editGroupAction = makeAction(tr("Edit Group..."), &GroupView::handleEditGroup);
    m_duplicateGroupAction = makeAction(tr("Duplicate Group"), &GroupView::handleDuplicateGroup);
    m_highlightGroupAction = makeAction(tr("Highlight Group"), &GroupView::handleHighlightGroup);
    m_deleteGroupAction = makeAction(tr("Delete Group"), &GroupView::handleDeleteGroup);
    m_groupPopupMenu->addAction(m_editGroupAction);
    m_groupPopupMenu->addAction(m_duplicateGroupAction);
    m_groupPopupMenu->addSeparator();
    m_groupPopupMenu->addAction(m_highlightGroupAction);
    m_groupPopupMenu->addSeparator();
    m_groupPopupMenu->addAction(m_deleteGroupAction);

    connect(m_model, &MapModel::newGroup, this, &GroupView::handleNewGroup);
    connect(m_model, &MapModel::updatedGroup, this, &GroupView::handleUpdatedGroup);
    connect(m_model, &MapModel::deletedGroup, this, &GroupView::handleDeletedGroup);
    connect(m_model, &MapModel::clearedMap, this, &GroupView::handleClearedMap);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &GroupView::handleDoubleClicked);
    connect(this, &QWidget::customContextMenuRequested, this,
            &GroupView::handleContextMenuRequested);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &GroupView::handleSelectionChanged);
    // itemClicked also reruns handleSelectionChanged, so a click that leaves the selection
    // unchanged still sends it to the selection effect again.
    connect(this, &QTreeWidget::itemClicked, this, &GroupView::handleSelectionChanged);
}

GroupView::~GroupView()
{
    delete m_groupPopupMenu;
}

void GroupView::handleNewGroup(qulonglong uid)
{
    Group* group = m_model->getGroup(uid);
    // Type 3 groups get no row here. A second new-group signal for the same uid replaces the
    // earlier row, after clearing any menu pointer to it.
    if (group && group->groupType() != 3) {
        auto* row = new GroupViewGroup(group);
        if (GroupViewGroup* earlier = m_groupItems.value(uid)) {
            forgetRow(earlier);
            delete earlier;
        }
        m_groupItems.insert(uid, row);
        insertTopLevelItem(0, row);
    }
    // The map is marked dirty even when no row was made.
    emit setDirty(true);
}

void GroupView::handleUpdatedGroup(qulonglong uid)
{
    Group* group = m_model->getGroup(uid);
    GroupViewGroup* row = m_groupItems.value(uid);
    // Nothing changes for a uid without a row, such as a type 3 group.
    if (group && row) {
        row->setName(group->name());
        row->setType(group->groupType());
        // A group with no children shows the empty icon whatever its type; this replaces the typed
        // icon that setType has just set.
        row->updateIcon(group->getChildList().isEmpty() ? GroupTypeEnum(0) : group->groupType());
    }
    emit setDirty(true);
}

// A menu may be open on the row that goes: its commands then find no row
// instead of a freed one.
void GroupView::forgetRow(GroupViewGroup* row)
{
    if (m_contextItem == row)
        m_contextItem = nullptr;
}

void GroupView::handleDeletedGroup(qulonglong uid)
{
    // take removes the table entry before the row is freed, so no later lookup returns it.
    if (GroupViewGroup* row = m_groupItems.take(uid)) {
        forgetRow(row);
        delete row;
    }
    if (uid == m_highlightedGroup && m_selectionEffect) {
        // A highlight of a group that is gone would clear every selection
        // made meanwhile, frame after frame. Selecting a group the map no
        // longer holds ends it and selects nothing.
        m_highlightedGroup = 0;
        m_selectionEffect->setGroupSelected(uid, false);
    }
    emit setDirty(true);
}

// Unlike the other model handlers, this one does not mark the map dirty.
void GroupView::handleClearedMap()
{
    // Its groups went with the map, and with them their highlight.
    m_highlightedGroup = 0;
    m_contextItem = nullptr;
    // clear() deletes every row, so the table, which only points at them, is emptied afterward.
    clear();
    m_groupItems.clear();
}

void GroupView::handleSelectionChanged()
{
    if (!m_selectionEffect)
        return;
    // The effect's selection is rebuilt from scratch: it is cleared, then each selected group row
    // is added, and rows of other item types are skipped.
    m_selectionEffect->clearSelection();
    m_multipleSelected = false;
    int count = 0;
    const QList<QTreeWidgetItem*> rows = selectedItems();
    for (QTreeWidgetItem* item : rows) {
        if (item->type() != GroupViewGroup::ItemType)
            continue;
        m_selectionEffect->setGroupSelected(static_cast<GroupViewGroup*>(item)->getUID(), true);
        ++count;
    }
    // True only for two or more group rows; e.g. three selected rows of which one is not a group
    // give a count of 2 and true.
    m_multipleSelected = count > 1;
}

void GroupView::handleContextMenuRequested(QPoint point)
{
    // Only a click on a valid index that is a group row opens the menu; a click on empty space
    // does nothing.
    if (!indexAt(point).isValid())
        return;
    QTreeWidgetItem* item = itemAt(point);
    if (!item || item->type() != GroupViewGroup::ItemType)
        return;
    // The menu's commands act on this row; forgetRow and handleClearedMap reset it if the row
    // goes.
    m_contextItem = static_cast<GroupViewGroup*>(item);
    // With two or more rows selected only delete stays enabled, and it acts on the whole
    // selection.
    m_editGroupAction->setEnabled(!m_multipleSelected);
    m_duplicateGroupAction->setEnabled(!m_multipleSelected);
    m_highlightGroupAction->setEnabled(!m_multipleSelected);
    m_deleteGroupAction->setEnabled(true);
    m_deleteGroupAction->setText(m_multipleSelected ? tr("Delete Groups") : tr("Delete Group"));
    // exec blocks in its own event loop until the menu closes; a chosen action runs its slot from
    // inside that loop.
    m_groupPopupMenu->exec(viewport()->mapToGlobal(point));
}

void GroupView::handleEditGroup()
{
    // The row may be gone, or its group may no longer be in the map; either way no editor opens.
    Group* group = m_contextItem ? m_model->getGroup(m_contextItem->getUID()) : nullptr;
    if (!group)
        return;
    EditGroupDialog editor(m_model, m_selectionEffect, group, this);
    ShellHooks::runModal(&editor);
}

void GroupView::handleDoubleClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (!item || item->type() != GroupViewGroup::ItemType)
        return;
    const quint64 uid = static_cast<GroupViewGroup*>(item)->getUID();
    Group* group = m_model->getGroup(uid);
    if (!group)
        return;
    {
        EditGroupDialog editor(m_model, m_selectionEffect, group, this);
        ShellHooks::runModal(&editor);
    }
    // The editor may have deleted the row: look it up again.
    GroupViewGroup* row = findGroupByUID(uid);
    // The group stays selected in the effect only if its row still exists and is selected;
    // otherwise it is deselected.
    if (m_selectionEffect)
        m_selectionEffect->setGroupSelected(uid, row && row->isSelected());
}

void GroupView::handleHighlightGroup()
{
    if (!m_contextItem || !m_selectionEffect)
        return;
    const quint64 uid = m_contextItem->getUID();
    // Only a group still in the map is highlighted, and it is recorded so that deleting it later
    // ends the highlight.
    if (m_model->getGroup(uid)) {
        m_highlightedGroup = uid;
        m_selectionEffect->highlightGroup(uid);
    }
}

void GroupView::handleDuplicateGroup()
{
    Group* group = m_contextItem ? m_model->getGroup(m_contextItem->getUID()) : nullptr;
    if (!group)
        return;
    // The copy gets a new uid from the model, the source's type and lights, and a prefixed name;
    // e.g. "Stage Left" becomes "Copy of Stage Left".
    const quint64 uid = m_model->getUniqueID();
    auto* copy = new Group(group->groupType(), uid, QStringLiteral("Copy of ") + group->name());
    copy->appendChildren(group->getAllLights());
    m_model->addGroup(copy);
}

void GroupView::handleDeleteGroup()
{
    if (m_selectionEffect)
        m_selectionEffect->clearSelection();
    // The uids are collected now, while the rows are still selected, because the deletion runs
    // later from the timer.
    m_gidsToDelete.clear();
    const QList<QTreeWidgetItem*> rows = selectedItems();
    for (QTreeWidgetItem* item : rows) {
        if (item->type() == GroupViewGroup::ItemType)
            m_gidsToDelete.append(static_cast<GroupViewGroup*>(item)->getUID());
    }
    // A zero delay runs deleteGIDs once control returns to the event loop, after this slot has
    // finished.
    QTimer::singleShot(0, this, &GroupView::deleteGIDs);
}

void GroupView::deleteGIDs()
{
    for (quint64 uid : qAsConst(m_gidsToDelete))
        m_model->deleteGroup(uid);
    // updateGroups is called once, after every listed group is deleted, and the list is then
    // emptied for the next request.
    m_model->updateGroups();
    m_gidsToDelete.clear();
}
