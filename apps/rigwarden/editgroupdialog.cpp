/*
 * Constructs the group-editing placeholder and keeps its map, selection effect and group.
 */
#include "editgroupdialog.h"

EditGroupDialog::EditGroupDialog(MapModel* model, SelectionEffect* selectionEffect, Group* group, QWidget* parent)
    : UnbuiltDialog(tr("Edit Group"), parent), m_model(model), m_selectionEffect(selectionEffect), m_group(group)
{
}
