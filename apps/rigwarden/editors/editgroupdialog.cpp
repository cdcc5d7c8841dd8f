/*
 * Edits one group's name, kind and ordered member list in a dialog. Candidates come from the
 * MapModel's groups, minus the group itself, its current members and every group that already
 * holds it. Entries are moved as items between the members tree and the two available trees.
 * Selecting in any tree redraws the highlight through the SelectionEffect. Only
 * handleOkButtonClicked writes back: it rebuilds the group's children in the members tree's order
 * and refreshes the collapsed light arrays of the group and of its direct holders.
 */
#include "editgroupdialog.h"

#include "group.h"
#include "groupviewgroup.h"
#include "mapmodel.h"
#include "selectioneffect.h"
#include "ui_editgroupdialog.h"

#include <QHash>
#include <QSet>
#include <QSignalBlocker>

namespace {

// The groups that hold the group directly or through other groups. Offering
// any of them as a member would let the group reach itself, and the light
// lists and node arrays recurse through child groups.
QSet<quint64> ancestorsOf(const MapModel& model, quint64 uid)
{
    // A reverse index mapping each child uid to the uids of the groups that list it. This lets the
    // upward walk below follow parent links directly.
    QHash<quint64, QList<quint64>> parents;
    const QHash<quint64, Group*> groups = model.getGroups();
    for (Group* group : groups) {
        // A single-light group's child is its light, whose uid is its own.
        if (group->groupType() == SingleLightGroup)
            continue;
        for (quint64 child : group->getChildList())
            parents[child].append(group->uid());
    }
    QSet<quint64> found;
    // A depth-first walk upward from uid. For example, if A holds B and B holds G, then parents[G]
    // = {B} and parents[B] = {A}, so starting from G yields {B, A}. The found check queues each
    // parent once, so shared ancestors and cycles in the data still end the loop.
    QList<quint64> pending{uid};
    while (!pending.isEmpty()) {
        const quint64 next = pending.takeLast();
        for (quint64 parent : parents.value(next)) {
            if (!found.contains(parent)) {
                found.insert(parent);
                pending.append(parent);
            }
        }
    }
    return found;
}

GroupViewGroup* entry(QTreeWidgetItem* item)
{
    // The type check comes before the cast, so foreign items and null give null instead of a wrong
    // cast.
    return item && item->type() == GroupViewGroup::ItemType ? static_cast<GroupViewGroup*>(item)
                                                            : nullptr;
}

} // namespace

EditGroupDialog::EditGroupDialog(MapModel* model, SelectionEffect* selectionEffect, Group* group,
                                 QWidget* parent)
    : QDialog(parent), m_ui(new Ui_EditGroupDialog), m_model(model),
      m_selectionEffect(selectionEffect), m_group(group)
{
    m_ui->setupUi(this);
    // Keeps the dialog above the installation view it highlights, and drops the title-bar help
    // button.
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);

    connect(m_ui->buttonOk, &QPushButton::clicked, this, &EditGroupDialog::handleOkButtonClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->m_upButton, &QPushButton::clicked, this, &EditGroupDialog::upButtonClicked);
    connect(m_ui->m_downButton, &QPushButton::clicked, this, &EditGroupDialog::downButtonClicked);
    connect(m_ui->m_removeButton, &QPushButton::clicked, this, &EditGroupDialog::removeButtonClicked);
    connect(m_ui->m_addGroupButton, &QPushButton::clicked, this,
            &EditGroupDialog::addGroupButtonClicked);
    connect(m_ui->m_addLightButton, &QPushButton::clicked, this,
            &EditGroupDialog::addLightButtonClicked);

    // Runs before the selection signals are connected, so no highlight handler fires while fill
    // builds the trees.
    fill();

    connect(m_ui->m_memberListView, &QTreeWidget::itemSelectionChanged, this,
            &EditGroupDialog::handleMemberSelectionChanged);
    connect(m_ui->m_groupListView, &QTreeWidget::itemDoubleClicked, this,
            &EditGroupDialog::handleGroupDoubleClicked);
    connect(m_ui->m_groupListView, &QTreeWidget::itemSelectionChanged, this,
            &EditGroupDialog::handleGroupSelectionChanged);
    connect(m_ui->m_lightListView, &QTreeWidget::itemDoubleClicked, this,
            &EditGroupDialog::handleLightDoubleClicked);
    connect(m_ui->m_lightListView, &QTreeWidget::itemSelectionChanged, this,
            &EditGroupDialog::handleLightSelectionChanged);
}

EditGroupDialog::~EditGroupDialog()
{
    delete m_ui;
}

void EditGroupDialog::fill()
{
    // Without a group or a model the dialog stays empty, and OK then only rejects.
    if (!m_group || !m_model)
        return;
    m_ui->m_nameLineEdit->setText(m_group->name());
    // Any kind other than chasing is shown as synchronized, and OK writes back one of those two.
    if (m_group->groupType() == ChasingGroup)
        m_ui->m_chasingRadioButton->setChecked(true);
    else
        m_ui->m_synchronizedRadioButton->setChecked(true);

    QSet<quint64> members;
    QList<QTreeWidgetItem*> memberItems;
    // Child uids that have no group in the model get no item. Because OK rebuilds the children
    // from the tree, they are dropped from the group on OK.
    for (quint64 uid : m_group->getChildList()) {
        Group* member = m_model->getGroup(uid);
        if (!member)
            continue;
        members.insert(uid);
        memberItems.append(new GroupViewGroup(member));
    }
    m_ui->m_memberListView->addTopLevelItems(memberItems);

    const QSet<quint64> ancestors = ancestorsOf(*m_model, m_group->uid());
    QList<QTreeWidgetItem*> groupItems;
    QList<QTreeWidgetItem*> lightItems;
    const QHash<quint64, Group*> groups = m_model->getGroups();
    for (Group* candidate : groups) {
        const quint64 uid = candidate->uid();
        // Leaves out the group itself, its current members (already in the members tree) and its
        // ancestors (adding one would create a cycle).
        if (candidate == m_group || uid == m_group->uid() || members.contains(uid)
            || ancestors.contains(uid))
            continue;
        // A light is offered through its single-light group, which shares its uid.
        if (candidate->groupType() == SingleLightGroup)
            lightItems.append(new GroupViewGroup(candidate));
        else
            groupItems.append(new GroupViewGroup(candidate));
    }
    // Filled unsorted and sorted once: far cheaper than sorting on every insert.
    for (const auto& pair : {qMakePair(m_ui->m_groupListView, &groupItems),
                       qMakePair(m_ui->m_lightListView, &lightItems)}) {
        QTreeWidget* tree = pair.first;
        tree->setSortingEnabled(false);
        tree->addTopLevelItems(*pair.second);
        tree->sortItems(0, Qt::AscendingOrder);
        tree->setSortingEnabled(true);
    }
    updateButtonState();
}

QList<int> EditGroupDialog::selectedMemberRows() const
{
    QList<int> rows;
    const QTreeWidget* tree = m_ui->m_memberListView;
    // Walks rows in index order, so the list is ascending, which the move and remove loops rely
    // on.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            rows.append(i);
    }
    return rows;
}

void EditGroupDialog::updateButtonState()
{
    const QList<int> rows = selectedMemberRows();
    const bool any = !rows.isEmpty();
    // Counts whether the selection is one contiguous block. Rows {2,3,4} give 4-2+1 = 3, which
    // equals the size, so moving is enabled. Rows {1,3} give 3, not 2, so it is disabled.
    const bool unbroken = any && rows.last() - rows.first() + 1 == rows.size();
    m_ui->m_removeButton->setEnabled(any);
    m_ui->m_upButton->setEnabled(unbroken);
    m_ui->m_downButton->setEnabled(unbroken);
}

void EditGroupDialog::upButtonClicked()
{
    const QList<int> rows = selectedMemberRows();
    // The block is already at the top, so it cannot move.
    if (rows.isEmpty() || rows.first() == 0)
        return;
    QTreeWidget* tree = m_ui->m_memberListView;
    {
        // Taking and reinserting items changes the selection many times. Signals are blocked so
        // the highlight and button update run once afterwards.
        const QSignalBlocker blocker(tree);
        // Ascending order moves the block as a whole. With rows {2,3}, row 2 goes to 1, then row 3
        // goes to 2, and the item that was at 1 ends up below the block at 3.
        for (int row : rows) {
            QTreeWidgetItem* item = tree->takeTopLevelItem(row);
            tree->insertTopLevelItem(row - 1, item);
            // Reselects each moved item so the block stays selected for the next press.
            item->setSelected(true);
        }
    }
    handleMemberSelectionChanged();
}

void EditGroupDialog::downButtonClicked()
{
    const QList<int> rows = selectedMemberRows();
    QTreeWidget* tree = m_ui->m_memberListView;
    if (rows.isEmpty() || rows.last() == tree->topLevelItemCount() - 1)
        return;
    {
        const QSignalBlocker blocker(tree);
        // Descending order is the mirror of the up move. With rows {1,2}, row 2 goes to 3 first,
        // then row 1 goes to 2.
        for (int i = rows.size() - 1; i >= 0; --i) {
            QTreeWidgetItem* item = tree->takeTopLevelItem(rows.at(i));
            tree->insertTopLevelItem(rows.at(i) + 1, item);
            item->setSelected(true);
        }
    }
    handleMemberSelectionChanged();
}

void EditGroupDialog::removeButtonClicked()
{
    QTreeWidget* tree = m_ui->m_memberListView;
    const QList<int> rows = selectedMemberRows();
    // Taking from the bottom up keeps the smaller row numbers valid. Taking row 1 first would
    // shift row 3 to 2.
    for (int i = rows.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = tree->takeTopLevelItem(rows.at(i));
        GroupViewGroup* member = entry(item);
        // The item goes back to the tree it would have been offered from. Items that are not group
        // entries go to the group tree.
        QTreeWidget* target = member && member->getType() == SingleLightGroup
                                  ? m_ui->m_lightListView
                                  : m_ui->m_groupListView;
        // The sorted tree puts it into place.
        target->addTopLevelItem(item);
        item->setSelected(false);
    }
    updateButtonState();
}

void EditGroupDialog::appendMembers(QTreeWidget* from, const QList<QTreeWidgetItem*>& items)
{
    QTreeWidget* members = m_ui->m_memberListView;
    for (QTreeWidgetItem* item : items) {
        const int index = from->indexOfTopLevelItem(item);
        // Skips items that are no longer in the source tree, so a stale or repeated item is not
        // moved twice.
        if (index < 0)
            continue;
        from->takeTopLevelItem(index);
        // New members go to the end, so their order in the group follows the order they were
        // added.
        members->addTopLevelItem(item);
        item->setSelected(false);
    }
    updateButtonState();
}

void EditGroupDialog::addGroupButtonClicked()
{
    QList<QTreeWidgetItem*> picked;
    QTreeWidget* tree = m_ui->m_groupListView;
    // Collects the items before moving any, because taking items shifts the indices this loop
    // walks.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            picked.append(tree->topLevelItem(i));
    }
    appendMembers(tree, picked);
}

void EditGroupDialog::addLightButtonClicked()
{
    QList<QTreeWidgetItem*> picked;
    QTreeWidget* tree = m_ui->m_lightListView;
    // Collects first for the same reason as the group tree.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            picked.append(tree->topLevelItem(i));
    }
    appendMembers(tree, picked);
}

void EditGroupDialog::handleGroupDoubleClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (item)
        appendMembers(m_ui->m_groupListView, {item});
}

void EditGroupDialog::handleLightDoubleClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (item)
        appendMembers(m_ui->m_lightListView, {item});
}

void EditGroupDialog::handleMemberSelectionChanged()
{
    // Without a selection effect, only the buttons are updated.
    if (m_selectionEffect) {
        m_selectionEffect->clearSelection();
        // Top to bottom with each state: a later unselected member clears
        // the lights it shares with an earlier selected one.
        const QTreeWidget* tree = m_ui->m_memberListView;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            GroupViewGroup* member = entry(tree->topLevelItem(i));
            if (!member)
                continue;
            if (member->getType() == SingleLightGroup)
                m_selectionEffect->setLightSelected(member->getUID(), member->isSelected());
            else
                m_selectionEffect->setGroupSelected(member->getUID(), member->isSelected());
        }
    }
    updateButtonState();
}

void EditGroupDialog::handleGroupSelectionChanged()
{
    if (m_selectionEffect) {
        m_selectionEffect->clearSelection();
        const QTreeWidget* tree = m_ui->m_groupListView;
        // Highlights only the selected groups. Unselected ones are not cleared one by one, because
        // clearSelection has already reset everything.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            GroupViewGroup* group = entry(tree->topLevelItem(i));
            if (group && group->isSelected())
                m_selectionEffect->setGroupSelected(group->getUID(), true);
        }
    }
    updateButtonState();
}

void EditGroupDialog::handleLightSelectionChanged()
{
    if (!m_selectionEffect)
        return;
    m_selectionEffect->clearSelection();
    // A single-light group has its light's uid.
    const QTreeWidget* tree = m_ui->m_lightListView;
    // Unlike the group tree, this passes each entry's state, both selected and unselected.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        GroupViewGroup* light = entry(tree->topLevelItem(i));
        if (light)
            m_selectionEffect->setLightSelected(light->getUID(), light->isSelected());
    }
}

void EditGroupDialog::handleOkButtonClicked()
{
    // With no group there is nothing to write, so OK acts as Cancel.
    if (!m_group) {
        reject();
        return;
    }
    // Clearing first and appending in row order makes the members tree's top-to-bottom order the
    // group's child order.
    m_group->removeAllChildren();
    const QTreeWidget* tree = m_ui->m_memberListView;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (GroupViewGroup* member = entry(tree->topLevelItem(i)))
            m_group->appendChild(member->getUID());
    }
    m_group->setName(m_ui->m_nameLineEdit->text());
    m_group->setGroupType(m_ui->m_chasingRadioButton->isChecked() ? ChasingGroup
                                                                  : SynchronizedGroup);
    // The group's own flattened light list is rebuilt after its children change.
    m_group->updateCollapsedLightArray();
    // Only the direct holders: groups further up rebuild when next walked.
    if (m_model) {
        const QHash<quint64, Group*> groups = m_model->getGroups();
        for (Group* holder : groups) {
            if (holder != m_group && holder->groupType() != SingleLightGroup
                && holder->containsGroup(m_group->uid()))
                holder->updateCollapsedLightArray();
        }
    }
    accept();
}
