#include "layoutview.h"

LayoutView::LayoutView(MapModel* model, SelectionEffect* selectionEffect, QGraphicsScene* scene,
                       QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QGraphicsView(scene, parent), m_model(model), m_selectionEffect(selectionEffect),
      m_scene(scene)
{
    Q_UNUSED(name);
    Q_UNUSED(flags);
}

LayoutView::~LayoutView() = default;

void LayoutView::setGridSpacing(int spacing)
{
    // Below 1 would make snapping divide by zero.
    if (spacing >= 1)
        m_gridSpacing = spacing;
}

void LayoutView::updateCanvas() {}

void LayoutView::autoZoom() {}

void LayoutView::zoomIn() {}

void LayoutView::zoomOut() {}

void LayoutView::handlePropertiesCompiled() {}

void LayoutView::handleCreateGroupFromSelection() {}
