#pragma once

#include "unbuiltdialog.h"

class Group;
class MapModel;
class SelectionEffect;

// Stands in for the dialog of this name until it is built: it shows that
// it is not available and changes nothing. Tests read its arguments back.
class EditGroupDialog : public UnbuiltDialog
{
    Q_OBJECT

public:
    EditGroupDialog(MapModel* model, SelectionEffect* selectionEffect, Group* group, QWidget* parent);

    MapModel* model() const { return m_model; }
    SelectionEffect* selectionEffect() const { return m_selectionEffect; }
    Group* group() const { return m_group; }

private:
    MapModel* m_model;
    SelectionEffect* m_selectionEffect;
    Group* m_group;
};
