#pragma once

#include "geometry.h"
#include "undoaction.h"

#include <QCursor>
#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSet>

class LayoutViewLight;
class MapModel;
class QAction;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QMenu;
class SelectionEffect;

// The 2-D plan of the light map: one 6 x 6 square per light on the main
// window's layout scene, following the model's light signals. It repaints
// after its own changes unless its update pause is on; an engine frame
// repaints only a change the pause held back (the squares keep the black or
// red of the selection, never the frame colours, and the scene repaints a
// square whose brush changes by itself). It navigates:
// automatic zoom, zoom steps, zoom about the pointer with Control and the
// wheel, recentring and scrolling near the edges during a drag.
class LayoutView : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int DefaultGridSpacing = 12;
    static constexpr int ReservedLights = 15000;
    static constexpr double ZoomInFactor = 1.25;
    static constexpr double ZoomOutFactor = 0.8;
    static constexpr int EdgeScrollStep = 30;
    static constexpr int EdgeScrollMargin = 15;

    // name and flags are not used.
    LayoutView(MapModel* model, SelectionEffect* selectionEffect, QGraphicsScene* scene,
               QWidget* parent, const char* name, Qt::WindowFlags flags);
    ~LayoutView() override;

    // Spacings below 1 are ignored: snapping divides by the spacing.
    void setGridSpacing(int spacing);
    int gridSpacing() const { return m_gridSpacing; }
    void setSnapToGrid(bool snap) { m_snapToGrid = snap; }
    bool snapToGrid() const { return m_snapToGrid; }
    void setUpdatePaused(bool paused) { m_updatePaused = paused; }
    bool getUpdatePaused() const { return m_updatePaused; }
    bool updatePaused() const { return m_updatePaused; }
    bool selectAllLights() const { return m_selectAllLights; }
    bool interactiveGroupMode() const { return m_interactiveGroupMode; }
    // A press on the canvas whose release has not come yet.
    bool pressHeld() const { return m_pressHeld; }

    LayoutViewLight* getLayoutViewLight(quint64 uid) const { return m_lightItems.value(uid); }
    int lightItemCount() const { return m_lightItems.size(); }
    // Places one light's item at g exactly, without truncation.
    void updateLightPosition(quint64 uid, const Geometry& g);

    void recenterCanvas(QPoint mousePoint, QPoint canvasPoint);
    void zoomInAt(QPoint point);
    void zoomOutAt(QPoint point);
    void updateScrollPosition(QMouseEvent* event);

    void enableContextMenu(bool enable);
    QMenu* popupMenu() const { return m_popupMenu; }
    // The selection in selection order.
    QList<quint64> selectedLights() const;
    bool isLightInSelection(quint64 uid) const { return m_selectedIndex.contains(uid); }
    QCursor zoomInCursor() const { return m_zoomInCursor; }
    QCursor zoomOutCursor() const { return m_zoomOutCursor; }

    // How many repaints the view has asked for; tests watch repainting
    // through it instead of through timing.
    int repaintRequests() const { return m_repaintRequests; }

public slots:
    void handleNewLight(quint64 uid);
    void handleUpdatedLight(quint64 uid);
    void handleUpdatedLightPosition(quint64 uid);
    void handleDeletedLight(quint64 uid);
    void handleClearedMap();
    void handlePropertiesCompiled();
    // Repaints whatever the update pause says.
    void updateCanvas();
    // Ends the gesture of a press still held, as its release would where the
    // pointer was last seen: a light drag is committed (or its squares go
    // back onto their lights), a band or line goes away. A point selection
    // is dropped without its group and the interactive group mode ends. The
    // release itself is then ignored. Nothing without a press held.
    void finishPress();
    void autoZoom();
    void zoomIn();
    void zoomOut();
    void handleContextMenuRequested(QPoint point);
    void handleLightSelectionChanged(quint64 uid, bool selected);
    void clearSelectedItems();
    void setSelectAllLights(bool selected) { m_selectAllLights = selected; }
    void calculateRectSelection(QGraphicsRectItem& r);
    void calculateLineSelection();
    void calculatePointSelection(QPointF& p1, QPointF& p2);

    // The context menu's commands and the main window's add-group command.
    // They work on the selection in selection order and skip uids whose
    // light or square is gone.
    void handleEditLights();
    void handleCreateGroupFromSelection();
    void handleCreateGroupInteractively();
    void handleDeleteSelection();
    void handleRotateSelectionCW();
    void handleRotateSelectionCCW();
    void handleFlipSelectionVertically();
    void handleFlipSelectionHorizontally();
    // Makes a chase group of the point selection and opens the group editor
    // on it; the release that ends interactive group creation calls it.
    virtual void handleCreatePointGroup();

    // A drag step of the selected squares: the free positions follow the
    // pointer, the squares jump from grid point to grid point with snap on.
    // The lights are not written.
    virtual void moveSelectedItems(int dx, int dy);
    // Writes the squares' positions into their lights as one undo step, or,
    // when any square lies outside the scene rectangle, puts every square
    // back on its light and returns false.
    virtual bool updateSelectedLightPositions();

public:
    // The middle of the box of the selected squares' corners; the middle of
    // the scene without any.
    void getSelectionCenter(double& x, double& y);
    // Turns the selected squares about (x, y), clockwise on screen for a
    // positive angle, and commits them as one step; false when the commit
    // was refused (every square is back on its light).
    bool rotateSelection(double x, double y, double degrees);

signals:
    void statusMsg(const QString& message, int timeout);
    void setDirty(bool dirty);
    void addUndoActionList(UndoActionList* list);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A key released while another widget or window has the focus never
    // reaches the view: the held keys end when the view loses the focus or
    // its window is left.
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A modal window that blocks the view's window takes the release of a
    // press held here; so does a popup that takes the focus.
    bool event(QEvent* event) override;

    void updateMouseCursor();
    // The held Space, Alt and Control keys of a press or release.
    void followHeldKey(QKeyEvent* event, bool down);
    void releaseHeldKeys();
    void createSelectionTools();
    void updateSelectionTools();
    void deleteSelectionTools();
    void deleteSelectionToolsAll();
    void deleteLineTools();
    void deleteSelectionRect();
    void selectLight(quint64 uid);
    void deselectLight(quint64 uid);

private:
    // Asks for one repaint of the viewport, or, while the update pause is
    // on, notes the change for the next engine frame.
    void repaint();
    void requestRepaint();
    void growSceneFor(const Geometry& g);
    // What the release of the press does, at releasePos with button; a
    // release that did not come (released false) drops a point selection.
    void endGesture(const QPointF& releasePos, Qt::MouseButton button, bool released);
    // Every selected square back onto its light.
    void restoreSelectedSquares();
    // Escape: the mode ends, with the line of a press held in it.
    void leaveInteractiveGroupMode();

    // The ordered list with a hash index beside it, so that membership,
    // append and removal stay O(1) at thousands of lights: a removed uid
    // leaves a dead slot until the list is compacted.
    void appendToSelection(quint64 uid);
    void removeFromSelection(quint64 uid);
    void emptySelectionList();
    void compactSelection();
    // Selects a uid: into the list when missing, then the effect's flag.
    void addToSelection(quint64 uid);
    void clearSelectionAll();
    QList<quint64> lightsUnder(const QGraphicsItem& tool) const;
    // The deletion's question; true on Yes.
    bool confirmDeletion();
    // Deletes the lights with a progress that Cancel stops, then clears the
    // selection.
    void deleteLights(const QList<quint64>& uids);
    // Turns the selection about its centre; the map is marked changed only
    // when the commit is made.
    void turnSelection(double degrees);
    // Mirrors the selected squares about the middle of their span in x
    // (vertical) or y, and commits them without snapping.
    void flipSelection(Qt::Orientation axis);

    MapModel* m_model;
    SelectionEffect* m_selectionEffect;
    QMenu* m_popupMenu = nullptr;
    QAction* m_editLightsAction = nullptr;
    QAction* m_createGroupFromSelectionAction = nullptr;
    QAction* m_createGroupInteractivelyAction = nullptr;
    QAction* m_deleteSelectionAction = nullptr;
    QAction* m_rotateCWAction = nullptr;
    QAction* m_rotateCCWAction = nullptr;
    QAction* m_flipVerticallyAction = nullptr;
    QAction* m_flipHorizontallyAction = nullptr;
    QPointF m_pressPos;
    QPointF m_releasePos;
    QPoint m_lastPoint;
    QPoint m_currentPoint;
    quint64 m_pressedLightUid = 4294967295u;
    bool m_pressedOnLight = false;
    bool m_controlAtPress = false;
    bool m_altAtPress = false;
    bool m_shiftAtPress = false;
    bool m_controlDown = false;
    bool m_altDown = false;
    bool m_spaceDown = false;
    bool m_selectAllLights = false;
    QList<quint64> m_selectedLights;
    QHash<quint64, int> m_selectedIndex;
    int m_deadSlots = 0;
    QList<quint64> m_selectionAtPress;
    QList<quint64> m_selectionBeforeMove;
    QGraphicsRectItem* m_selectionRect = nullptr;
    QGraphicsLineItem* m_selectionLine = nullptr;
    QGraphicsPolygonItem* m_sweepPolygon = nullptr;
    bool m_hasSweepPolygon = false;
    bool m_snapToGrid = true;
    int m_gridSpacing = DefaultGridSpacing;
    bool m_hasSelectionLine = false;
    bool m_hasSelectionRect = false;
    bool m_interactiveGroupMode = false;
    bool m_panning = false;
    bool m_zooming = false;
    // The gesture of the last press, until its release: the button pressed,
    // whether it is a point selection, and whether a drag moved squares.
    bool m_pressHeld = false;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    bool m_pointSelectionHeld = false;
    bool m_squaresMoved = false;
    QGraphicsScene* m_scene;
    bool m_updatePaused = false;
    QCursor m_zoomInCursor;
    QCursor m_zoomOutCursor;
    QHash<quint64, LayoutViewLight*> m_lightItems;
    int m_repaintRequests = 0;
    bool m_canvasChanged = false;
};
