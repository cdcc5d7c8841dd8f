/*
 * Builds the group tree, keeping its model and selection effect.
 */
#include "groupview.h"

GroupView::GroupView(MapModel* model, SelectionEffect* selectionEffect, QWidget* parent)
    : QTreeWidget(parent), m_model(model), m_selectionEffect(selectionEffect)
{
}

GroupView::~GroupView() = default;
