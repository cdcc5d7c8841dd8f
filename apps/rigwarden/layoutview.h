/*
 * Declares the layout view, which turns model signals about lights into squares on a shared scene
 * and offers zooming, scrolling and a context menu. Grid spacing feeds scene growth and auto zoom
 * padding, and the update pause gates repaints.
 */
#pragma once

#include "undoaction.h"

#include <QGraphicsView>

class MapModel;
class QGraphicsScene;
class SelectionEffect;

// The 2-D plan of the light map: one small square per light on the window's
// layout scene.
class LayoutView : public QGraphicsView
{
    Q_OBJECT

public:
    // name and flags are not used.
    LayoutView(MapModel* model, SelectionEffect* selectionEffect, QGraphicsScene* scene,
               QWidget* parent, const char* name, Qt::WindowFlags flags);
    ~LayoutView() override;

    void setGridSpacing(int spacing);
    int gridSpacing() const { return m_gridSpacing; }
    void setSnapToGrid(bool snap) { m_snapToGrid = snap; }
    bool snapToGrid() const { return m_snapToGrid; }
    void setUpdatePaused(bool paused) { m_updatePaused = paused; }
    bool updatePaused() const { return m_updatePaused; }
    void setSelectAllLights(bool all) { m_selectAllLights = all; }
    bool selectAllLights() const { return m_selectAllLights; }

public slots:
    void updateCanvas();
    void autoZoom();
    void zoomIn();
    void zoomOut();
    void handlePropertiesCompiled();
    void handleCreateGroupFromSelection();

signals:
    void statusMsg(const QString& message, int timeout);
    void setDirty(bool dirty);
    void addUndoActionList(UndoActionList* list);

private:
    // Used without null checks, so a model must be given.
    MapModel* m_model;
    SelectionEffect* m_selectionEffect;
    QGraphicsScene* m_scene;
    // Padding in autoZoom and extra room in growSceneFor; setGridSpacing keeps it at 1 or more.
    int m_gridSpacing = 12;
    bool m_snapToGrid = true;
    bool m_updatePaused = false;
    bool m_selectAllLights = false;
};
