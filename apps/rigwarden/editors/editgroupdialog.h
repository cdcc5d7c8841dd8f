#pragma once

#include <QDialog>
#include <QList>

class Group;
class GroupViewGroup;
class MapModel;
class QTreeWidget;
class QTreeWidgetItem;
class SelectionEffect;
class Ui_EditGroupDialog;

// The modal "Group Editor" for one group of the map: its name, its kind and
// its ordered members, which are other groups and single lights (a light by
// its single-light group). The entries move as items between the members
// tree and the two trees of what can still be added. Whatever is picked is
// highlighted on the installation; the group is written only by OK.
class EditGroupDialog : public QDialog
{
    Q_OBJECT

public:
    // The selection effect may be null (no highlight).
    EditGroupDialog(MapModel* model, SelectionEffect* selectionEffect, Group* group, QWidget* parent);
    ~EditGroupDialog() override;

    MapModel* model() const { return m_model; }
    SelectionEffect* selectionEffect() const { return m_selectionEffect; }
    Group* group() const { return m_group; }

    void updateButtonState();

public slots:
    void handleOkButtonClicked();
    void upButtonClicked();
    void downButtonClicked();
    void removeButtonClicked();
    void addGroupButtonClicked();
    void addLightButtonClicked();
    void handleMemberSelectionChanged();
    void handleGroupDoubleClicked(QTreeWidgetItem* item, int column);
    void handleGroupSelectionChanged();
    void handleLightDoubleClicked(QTreeWidgetItem* item, int column);
    void handleLightSelectionChanged();

private:
    void fill();
    // Moves the entries from their available tree to the end of the members.
    void appendMembers(QTreeWidget* from, const QList<QTreeWidgetItem*>& items);
    // Rows of the members tree that are selected, top to bottom.
    QList<int> selectedMemberRows() const;

    Ui_EditGroupDialog* m_ui;
    MapModel* m_model;
    SelectionEffect* m_selectionEffect;
    Group* m_group;
};
