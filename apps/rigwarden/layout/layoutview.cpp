/*
 * Shows each light of the map as a square on a graphics scene and turns mouse and key gestures
 * into selection, navigation and edits of the lights' positions. Model signals keep one
 * LayoutViewLight per uid in m_lightItems. The selection is an append-only uid list with an index
 * and a count of dead slots; it is mirrored into the selection effect, whose signal feeds changes
 * back here. A press sets up one gesture: pan, zoom, drag, band or line selection, or the group
 * line. Moves update it, and endGesture ends it once, on release or from finishPress. Edits move
 * squares first; only updateSelectedLightPositions writes them into the lights, all or none, with
 * an undo step.
 */
#include "layoutview.h"

#include "creategroupdialog.h"
#include "editgroupdialog.h"
#include "editlightsdialog.h"
#include "group.h"
#include "layoutcoordinates.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "selectioneffect.h"
#include "shellhooks.h"
#include "sorthelper.h"
#include "workprogressdialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaMethod>
#include <QtMath>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

using LayoutCoordinates::roundComputed;
using LayoutCoordinates::roundHalfUp;
using LayoutCoordinates::toScene;

namespace {

// Cosmetic, so the dashed band and line keep one pixel's width at any zoom.
QPen toolPen()
{
    QPen pen(Qt::DashLine);
    pen.setCosmetic(true);
    return pen;
}

// Adding 0.5 and truncating toward zero: -1.7 gives -1.
double roundTowardZeroFromHalf(double value)
{
    return std::trunc(value + 0.5);
}

// The hotspot is the image's centre, so a zoom click acts on the point under the middle of the
// icon.
QCursor centredCursor(const QString& image)
{
    const QPixmap pixmap(image);
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

} // namespace

LayoutView::LayoutView(MapModel* model, SelectionEffect* selectionEffect, QGraphicsScene* scene,
                       QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QGraphicsView(scene, parent), m_model(model), m_selectionEffect(selectionEffect),
      m_scene(scene)
{
    Q_UNUSED(name);
    Q_UNUSED(flags);

    // The effect's signal brings each selection change back to the list and to the square's brush;
    // without an effect nothing comes back.
    if (m_selectionEffect)
        connect(m_selectionEffect, &SelectionEffect::lightSelectionChanged, this,
                &LayoutView::handleLightSelectionChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // These keep one square per light as lights are made, relabelled, moved and deleted, and drop
    // them all when the map is cleared.
    connect(m_model, &MapModel::newLight, this, &LayoutView::handleNewLight);
    connect(m_model, &MapModel::updatedLight, this, &LayoutView::handleUpdatedLight);
    connect(m_model, &MapModel::updatedLightPosition, this,
            &LayoutView::handleUpdatedLightPosition);
    connect(m_model, &MapModel::deletedLight, this, &LayoutView::handleDeletedLight);
    connect(m_model, &MapModel::clearedMap, this, &LayoutView::handleClearedMap);

    m_lightItems.reserve(ReservedLights);
    m_selectedLights.reserve(ReservedLights);
    m_zoomInCursor = centredCursor(QStringLiteral(":/images/icons/zoom_in.png"));
    m_zoomOutCursor = centredCursor(QStringLiteral(":/images/icons/zoom_out.png"));

    // Created without a parent widget, so the destructor deletes it; its actions belong to the
    // view.
    m_popupMenu = new QMenu(tr("Popup Menu"));
    const auto makeAction = [this](const QString& text, void (LayoutView::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_editLightsAction = makeAction(tr("Edit Light(s)..."), &LayoutView::handleEditLights);
    m_createGroupFromSelectionAction = makeAction(tr("Create Group from Selection..."),
                                                  &LayoutView::handleCreateGroupFromSelection);
    m_createGroupInteractivelyAction = makeAction(tr("Create Group Interactively..."),
                                                  &LayoutView::handleCreateGroupInteractively);
    m_deleteSelectionAction = makeAction(tr("Delete Selection"), &LayoutView::handleDeleteSelection);
    m_rotateCWAction = makeAction(tr("Rotate Selection CW"), &LayoutView::handleRotateSelectionCW);
    m_rotateCCWAction = makeAction(tr("Rotate Selection CCW"), &LayoutView::handleRotateSelectionCCW);
    m_flipVerticallyAction =
        makeAction(tr("Flip Selection Vertically"), &LayoutView::handleFlipSelectionVertically);
    m_flipHorizontallyAction =
        makeAction(tr("Flip Selection Horizontally"), &LayoutView::handleFlipSelectionHorizontally);
    m_popupMenu->addAction(m_editLightsAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_createGroupFromSelectionAction);
    m_popupMenu->addAction(m_createGroupInteractivelyAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_deleteSelectionAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_rotateCWAction);
    m_popupMenu->addAction(m_rotateCCWAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(m_flipVerticallyAction);
    m_popupMenu->addAction(m_flipHorizontallyAction);
    connect(this, &QWidget::customContextMenuRequested, this,
            &LayoutView::handleContextMenuRequested);

    // The selection starts empty, so its commands start disabled.
    enableContextMenu(false);
}

LayoutView::~LayoutView()
{
    delete m_popupMenu;
}

void LayoutView::setGridSpacing(int spacing)
{
    // A spacing below 1 is ignored and the current one is kept; snapping takes a remainder by it
    // and grown extents add it.
    if (spacing >= 1)
        m_gridSpacing = spacing;
}

// ---- Following the model ---------------------------------------------------

void LayoutView::growSceneFor(const Geometry& g)
{
    // The scene only grows. A light beyond its width or height widens that side to 1.1 times the
    // position plus one grid, and the other side keeps its size: a 1000-wide scene, grid 10 and a
    // light at x 2000 give width 2210. A position inside the rect, a negative one or NaN (read as
    // 0) changes nothing.
    const QRectF r = m_scene->sceneRect();
    const double x = LayoutCoordinates::finite(g.x);
    const double y = LayoutCoordinates::finite(g.y);
    if (!(x > r.width() || y > r.height()))
        return;
    const int width = x > r.width() ? LayoutCoordinates::grownExtent(x, m_gridSpacing)
                                    : toScene(r.width());
    const int height = y > r.height() ? LayoutCoordinates::grownExtent(y, m_gridSpacing)
                                      : toScene(r.height());
    m_scene->setSceneRect(0, 0, qMax(double(width), r.width()), qMax(double(height), r.height()));
}

void LayoutView::handleNewLight(quint64 uid)
{
    // An unknown uid, or one already shown, adds no square, but repaint and the dirty mark follow
    // either way. The square sits at the held, truncated position, while m_freeX and m_freeY keep
    // the exact doubles that snapped drags add up on.
    Light* light = m_model->getLight(uid);
    if (light && !m_lightItems.contains(uid)) {
        const Geometry g = light->geometry();
        // Grown first, so a far light lands inside the rect that the commit checks squares
        // against.
        growSceneFor(g);
        auto* item = new LayoutViewLight(m_scene, uid, light);
        item->setPos(toScene(g.x), toScene(g.y));
        item->m_freeX = g.x;
        item->m_freeY = g.y;
        item->show();
        m_lightItems.insert(uid, item);
    }
    repaint();
    emit setDirty(true);
}

void LayoutView::handleUpdatedLight(quint64 uid)
{
    // A rename shows in the tooltip; the square keeps its place (positions
    // come through updatedLightPosition) and the brush of its selection.
    LayoutViewLight* item = m_lightItems.value(uid);
    Light* light = m_model->getLight(uid);
    if (item && light) {
        item->updateToolTip(light->name());
        item->showSelection(isLightInSelection(uid));
    }
    emit setDirty(true);
}

void LayoutView::handleUpdatedLightPosition(quint64 uid)
{
    // The square follows the light as a new one does, but the scene is not grown here.
    Light* light = m_model->getLight(uid);
    LayoutViewLight* item = m_lightItems.value(uid);
    if (!light || !item)
        return;
    const Geometry g = light->geometry();
    item->m_freeX = g.x;
    item->m_freeY = g.y;
    item->setPos(toScene(g.x), toScene(g.y));
    repaint();
    emit setDirty(true);
}

void LayoutView::handleDeletedLight(quint64 uid)
{
    // take() drops the entry first; for an unknown uid it returns null and the delete does
    // nothing.
    delete m_lightItems.take(uid);
    // The light leaves the selection with its square: the selection effect
    // and the trees drop it without a word, and a later command (Delete
    // Selection) must not find it, nor a light that comes back with its uid.
    if (isLightInSelection(uid)) {
        removeFromSelection(uid);
        if (m_selectedIndex.isEmpty()) {
            enableContextMenu(false);
            // Select All's mark goes with the selection it marked.
            m_selectAllLights = false;
        }
    }
    emit setDirty(true);
}

void LayoutView::handleClearedMap()
{
    // Detached, the view does not react to each of thousands of deletions.
    setScene(nullptr);
    qDeleteAll(m_lightItems);
    m_lightItems.clear();
    // What the canvas was doing belongs to the map that went: the scene may
    // be cleared next, and no later release, move or band may reach a tool
    // of it; the next map starts without the group mode or Select All's mark.
    deleteSelectionToolsAll();
    m_pressHeld = false;
    m_pointSelectionHeld = false;
    m_pressedOnLight = false;
    m_squaresMoved = false;
    m_panning = false;
    m_zooming = false;
    m_interactiveGroupMode = false;
    m_selectAllLights = false;
    m_selectionAtPress.clear();
    m_selectionBeforeMove.clear();
    // Reattached once the old map's state is gone, so the next map's squares show in the same
    // scene.
    setScene(m_scene);
}

void LayoutView::handlePropertiesCompiled()
{
    // The squares never show frame colours, so a frame by itself changes
    // nothing on the canvas; it only paints what the pause held back.
    if (m_canvasChanged && !m_updatePaused)
        requestRepaint();
}

void LayoutView::updateLightPosition(quint64 uid, const Geometry& g)
{
    // Unlike the model's handler, the square takes the finite position without holding or
    // truncating it, and the map is not marked dirty.
    LayoutViewLight* item = m_lightItems.value(uid);
    if (!item)
        return;
    item->m_freeX = g.x;
    item->m_freeY = g.y;
    item->setPos(LayoutCoordinates::finite(g.x), LayoutCoordinates::finite(g.y));
    repaint();
}

void LayoutView::repaint()
{
    // While paused, only the mark is set; handlePropertiesCompiled or updateCanvas paints later
    // what was held back.
    if (m_updatePaused)
        m_canvasChanged = true;
    else
        requestRepaint();
}

void LayoutView::requestRepaint()
{
    ++m_repaintRequests;
    m_canvasChanged = false;
    viewport()->update();
}

void LayoutView::updateCanvas()
{
    requestRepaint();
}

// ---- Navigation ------------------------------------------------------------

void LayoutView::autoZoom()
{
    // A bound rect with all four edges at 0 leaves the view as it is. Otherwise the bound, widened
    // by one grid on every side, is fitted into the viewport keeping its aspect: lights from 0 to
    // 100 with grid 10 fit the 121 units from -10 to 110.
    const QRect b = m_model->getLightBoundRect();
    if (b.left() == 0 && b.top() == 0 && b.right() == 0 && b.bottom() == 0)
        return;
    const int g = m_gridSpacing;
    const double left = double(b.left()) - g;
    const double top = double(b.top()) - g;
    const double right = double(b.right()) + g;
    const double bottom = double(b.bottom()) + g;
    const double width = right - left + 1;
    const double height = bottom - top + 1;
    const QRect v = viewport()->visibleRegion().boundingRect();
    const double s = qMin(v.width() / width, v.height() / height);
    resetTransform();
    if (s > 0)
        scale(s, s);
    fitInView(QRectF(left, top, width, height), Qt::KeepAspectRatio);
}

void LayoutView::recenterCanvas(QPoint mousePoint, QPoint canvasPoint)
{
    // Scrolls so that the scene point canvasPoint comes back under the viewport pixel mousePoint:
    // the gap between where it now maps and the pointer is added to both scroll bars.
    const QPoint p = mapFromScene(QPointF(canvasPoint));
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + p.x() - mousePoint.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + p.y() - mousePoint.y());
}

void LayoutView::zoomIn()
{
    // The scroll values from before the scale are put back, so the recentring that callers do
    // starts from them.
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    scale(ZoomInFactor, ZoomInFactor);
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void LayoutView::zoomOut()
{
    scale(ZoomOutFactor, ZoomOutFactor);
}

void LayoutView::zoomInAt(QPoint point)
{
    // The scene point under the pointer is taken before the scale and rounded half up, then
    // scrolled back under the same pixel.
    const QPointF scenePoint = mapToScene(point);
    const QPoint c(roundHalfUp(scenePoint.x()), roundHalfUp(scenePoint.y()));
    zoomIn();
    recenterCanvas(point, c);
}

void LayoutView::zoomOutAt(QPoint point)
{
    const QPointF scenePoint = mapToScene(point);
    const QPoint c(roundHalfUp(scenePoint.x()), roundHalfUp(scenePoint.y()));
    // As zoomInAt, but the scroll values are not restored before recentring.
    scale(ZoomOutFactor, ZoomOutFactor);
    recenterCanvas(point, c);
}

void LayoutView::wheelEvent(QWheelEvent* event)
{
    // Only Ctrl by itself zooms; any other combination, Ctrl+Shift included, scrolls as usual.
    if (event->modifiers() != Qt::ControlModifier) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    // Eighths of a degree become degrees, rounded half up: 120 gives 15 and 4 gives 1, while 3 or
    // -4 give 0. A wheel event with both at 0 does nothing.
    const int dx = roundHalfUp(delta.x() / 8.0);
    const int dy = roundHalfUp(delta.y() / 8.0);
    if (dx == 0 && dy == 0)
        return;
    // Touchpads and fine wheels send small steps: the sign alone decides.
    const QPoint at(roundHalfUp(event->position().x()), roundHalfUp(event->position().y()));
    if (dy > 0)
        zoomInAt(at);
    else if (dy < 0)
        zoomOutAt(at);
    event->accept();
}

void LayoutView::updateScrollPosition(QMouseEvent* event)
{
    // Edge scrolling during a drag: a pointer within EdgeScrollMargin of a viewport side moves
    // that scroll bar by EdgeScrollStep toward it, held to the bar's range. This happens once per
    // move event, so it stops when the pointer stops.
    const QRect v = viewport()->visibleRegion().boundingRect();
    const int px = roundHalfUp(event->localPos().x());
    const int py = roundHalfUp(event->localPos().y());
    int dx = 0;
    if (px > v.right() - EdgeScrollMargin)
        dx = EdgeScrollStep;
    else if (px < v.left() + EdgeScrollMargin)
        dx = -EdgeScrollStep;
    int dy = 0;
    if (py > v.bottom() - EdgeScrollMargin)
        dy = EdgeScrollStep;
    else if (py < v.top() + EdgeScrollMargin)
        dy = -EdgeScrollStep;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* w = verticalScrollBar();
    h->setValue(qBound(0, h->value() + dx, h->maximum()));
    w->setValue(qBound(0, w->value() + dy, w->maximum()));
}

// ---- Context menu ------------------------------------------------------------

void LayoutView::enableContextMenu(bool enable)
{
    // Every command that needs a selection follows enable; interactive group creation stays on in
    // all cases.
    for (QAction* action : {m_editLightsAction, m_createGroupFromSelectionAction,
                            m_deleteSelectionAction, m_rotateCWAction, m_rotateCCWAction,
                            m_flipVerticallyAction, m_flipHorizontallyAction})
        action->setEnabled(enable);
    m_createGroupInteractivelyAction->setEnabled(true);
}

void LayoutView::handleContextMenuRequested(QPoint point)
{
    m_popupMenu->exec(mapToGlobal(point));
}

// ---- The selection list ------------------------------------------------------

QList<quint64> LayoutView::selectedLights() const
{
    // The list only appends; a removal drops the uid from the index and counts a dead slot. A slot
    // is live when the index points back at it: select A and B, deselect B and select B again, and
    // the list is A, B, B with B indexed at 2, so slot 1 is skipped. Without dead slots the list
    // itself is returned.
    if (m_deadSlots == 0)
        return m_selectedLights;
    QList<quint64> live;
    live.reserve(m_selectedIndex.size());
    for (int i = 0; i < m_selectedLights.size(); ++i) {
        const quint64 uid = m_selectedLights.at(i);
        if (m_selectedIndex.value(uid, -1) == i)
            live.append(uid);
    }
    return live;
}

void LayoutView::appendToSelection(quint64 uid)
{
    if (m_selectedIndex.contains(uid))
        return;
    m_selectedIndex.insert(uid, m_selectedLights.size());
    m_selectedLights.append(uid);
}

void LayoutView::removeFromSelection(quint64 uid)
{
    // An unknown uid changes nothing. An emptied index resets the whole list, and once dead slots
    // pass half the list it is compacted, which keeps the list within about twice the live count.
    if (m_selectedIndex.remove(uid) == 0)
        return;
    ++m_deadSlots;
    if (m_selectedIndex.isEmpty())
        emptySelectionList();
    else if (m_deadSlots > m_selectedLights.size() / 2)
        compactSelection();
}

void LayoutView::emptySelectionList()
{
    m_selectedLights.clear();
    m_selectedIndex.clear();
    m_deadSlots = 0;
}

void LayoutView::compactSelection()
{
    // Must run while the dead count is still set, so that selectedLights filters; the index is
    // then renumbered to the new slots.
    m_selectedLights = selectedLights();
    m_deadSlots = 0;
    for (int i = 0; i < m_selectedLights.size(); ++i)
        m_selectedIndex[m_selectedLights.at(i)] = i;
}

void LayoutView::selectLight(quint64 uid)
{
    if (m_selectionEffect)
        m_selectionEffect->setLightSelected(uid, true);
}

void LayoutView::deselectLight(quint64 uid)
{
    if (m_selectionEffect)
        m_selectionEffect->setLightSelected(uid, false);
}

void LayoutView::addToSelection(quint64 uid)
{
    // Listed here before the effect is told, so when its signal arrives it finds the uid already
    // listed and adds nothing twice.
    appendToSelection(uid);
    selectLight(uid);
}

void LayoutView::clearSelectionAll()
{
    // The local list is emptied whether or not an effect exists, and the selection commands are
    // turned off.
    if (m_selectionEffect)
        m_selectionEffect->clearSelection();
    emptySelectionList();
    enableContextMenu(false);
}

void LayoutView::clearSelectedItems()
{
    clearSelectionAll();
}

void LayoutView::handleLightSelectionChanged(quint64 uid, bool selected)
{
    if (selected)
        appendToSelection(uid);
    else
        removeFromSelection(uid);
    // The square's brush follows each change, whether or not the uid was new to the list.
    if (LayoutViewLight* item = m_lightItems.value(uid))
        item->showSelection(selected);
    // Thousands arrive per Select All or highlight frame: the menu only
    // when the selection turns empty or stops being so.
    const bool any = !m_selectedIndex.isEmpty();
    if (m_editLightsAction->isEnabled() != any)
        enableContextMenu(any);
}

// ---- Selection tools ----------------------------------------------------------

QList<quint64> LayoutView::lightsUnder(const QGraphicsItem& tool) const
{
    // Light squares whose shapes meet the tool's shape; a tool outside any scene finds none, and
    // items that are not lights are skipped.
    QList<quint64> uids;
    if (!tool.scene())
        return uids;
    const QList<QGraphicsItem*> items = tool.collidingItems(Qt::IntersectsItemShape);
    uids.reserve(items.size());
    for (QGraphicsItem* item : items) {
        if (auto* light = dynamic_cast<LayoutViewLight*>(item))
            uids.append(light->getUID());
    }
    return uids;
}

void LayoutView::createSelectionTools()
{
    // Alt at press, or the group mode, gives a line from the press point plus a sweep triangle
    // over the press point and the last two pointer points. Otherwise it gives a zero-size dashed
    // rectangle that joins the scene on its first update. The old tools go first, so only one set
    // exists.
    deleteSelectionToolsAll();
    if (m_altAtPress || m_interactiveGroupMode) {
        m_selectionLine = new QGraphicsLineItem(QLineF(m_pressPos, m_pressPos));
        m_selectionLine->setPen(toolPen());
        m_scene->addItem(m_selectionLine);
        m_selectionLine->show();
        // With no pen and no brush the triangle is never seen; it only finds the lights the line
        // swept over between two moves.
        m_sweepPolygon = new QGraphicsPolygonItem(
            QPolygonF({m_pressPos, QPointF(m_currentPoint), QPointF(m_lastPoint)}));
        m_sweepPolygon->setPen(Qt::NoPen);
        m_sweepPolygon->setBrush(Qt::NoBrush);
        m_scene->addItem(m_sweepPolygon);
        m_hasSelectionLine = true;
        m_hasSweepPolygon = true;
    } else {
        m_selectionRect = new QGraphicsRectItem(QRectF(m_pressPos.x(), m_pressPos.y(), 0, 0));
        m_selectionRect->setPen(toolPen());
        m_selectionRect->show();
        m_hasSelectionRect = true;
    }
}

void LayoutView::deleteSelectionToolsAll()
{
    deleteLineTools();
    deleteSelectionRect();
}

void LayoutView::deleteLineTools()
{
    if (m_hasSelectionLine) {
        delete m_selectionLine;
        m_selectionLine = nullptr;
        m_hasSelectionLine = false;
    }
    if (m_hasSweepPolygon) {
        delete m_sweepPolygon;
        m_sweepPolygon = nullptr;
        m_hasSweepPolygon = false;
    }
}

void LayoutView::deleteSelectionRect()
{
    if (m_hasSelectionRect) {
        delete m_selectionRect;
        m_selectionRect = nullptr;
        m_hasSelectionRect = false;
    }
}

void LayoutView::deleteSelectionTools()
{
    if (m_altAtPress || m_interactiveGroupMode)
        deleteLineTools();
    else
        deleteSelectionRect();
}

void LayoutView::updateSelectionTools()
{
    // On each move the tool is redrawn. Outside the group mode the selection is then rebuilt from
    // scratch against the press-time and previous-move lists, so it follows the pointer both ways;
    // the group line only draws, and its selection comes at release.
    if (m_altAtPress || m_interactiveGroupMode) {
        if (m_hasSelectionLine) {
            m_selectionLine->setLine(QLineF(m_pressPos, QPointF(m_currentPoint)));
            if (m_hasSweepPolygon)
                m_sweepPolygon->setPolygon(
                    QPolygonF({m_pressPos, QPointF(m_currentPoint), QPointF(m_lastPoint)}));
            if (!m_interactiveGroupMode) {
                clearSelectionAll();
                calculateLineSelection();
            }
        }
    } else if (m_hasSelectionRect) {
        clearSelectionAll();
        // The band's corners are truncated: a press at 10.7 with the pointer at 3 gives left 3 and
        // width trunc(7.7) = 7.
        const double left = std::trunc(qMin(m_pressPos.x(), double(m_currentPoint.x())));
        const double top = std::trunc(qMin(m_pressPos.y(), double(m_currentPoint.y())));
        const double width = std::trunc(qAbs(m_pressPos.x() - m_currentPoint.x()));
        const double height = std::trunc(qAbs(m_pressPos.y() - m_currentPoint.y()));
        m_selectionRect->setRect(QRectF(left, top, width, height));
        calculateRectSelection(*m_selectionRect);
        if (!m_selectionRect->scene())
            m_scene->addItem(m_selectionRect);
    }
    m_lastPoint = m_currentPoint;
}

void LayoutView::calculateRectSelection(QGraphicsRectItem& r)
{
    // Rebuilds the selection from the band's lights h, the press-time list P and the previous
    // move's list M. P lights outside the band stay. With Shift every band light joins; otherwise
    // a band light joins unless it was in P, so a Ctrl band toggles: P of 1 and 2 with a band over
    // 2 and 3 leaves 1 and 3.
    const QList<quint64> h = lightsUnder(r);
    const QSet<quint64> inH(h.cbegin(), h.cend());
    const QSet<quint64> inP(m_selectionAtPress.cbegin(), m_selectionAtPress.cend());
    const QSet<quint64> inM(m_selectionBeforeMove.cbegin(), m_selectionBeforeMove.cend());
    for (quint64 uid : m_selectionAtPress) {
        if (!inH.contains(uid))
            addToSelection(uid);
    }
    if (m_shiftAtPress) {
        for (quint64 uid : h)
            addToSelection(uid);
        return;
    }
    for (quint64 uid : m_selectionBeforeMove) {
        if (inH.contains(uid) && !inP.contains(uid))
            addToSelection(uid);
    }
    for (quint64 uid : h) {
        if (!inP.contains(uid) && !inM.contains(uid))
            addToSelection(uid);
    }
}

void LayoutView::calculateLineSelection()
{
    // The line's rule: P lights outside the current sweep stay, every light of M outside P stays,
    // and a newly swept light joins unless it was in P. What the line crosses thus builds up
    // across moves, while a P light is left out only while the current triangle covers it.
    const QList<quint64> h = m_hasSweepPolygon ? lightsUnder(*m_sweepPolygon) : QList<quint64>();
    const QSet<quint64> inH(h.cbegin(), h.cend());
    const QSet<quint64> inP(m_selectionAtPress.cbegin(), m_selectionAtPress.cend());
    const QSet<quint64> inM(m_selectionBeforeMove.cbegin(), m_selectionBeforeMove.cend());
    for (quint64 uid : m_selectionAtPress) {
        if (!inH.contains(uid))
            addToSelection(uid);
    }
    for (quint64 uid : m_selectionBeforeMove) {
        if (!inP.contains(uid))
            addToSelection(uid);
    }
    for (quint64 uid : h) {
        if (!inP.contains(uid) && !inM.contains(uid))
            addToSelection(uid);
    }
}

void LayoutView::calculatePointSelection(QPointF& p1, QPointF& p2)
{
    // Orders every light square by where it lies along the press-to-release line. r·cos(theta −
    // phi) is the distance along the line from p1 and r·sin(theta − phi) the signed offset across
    // it, each rounded by adding 0.5 and truncating. A line along +x and a light at (30, 4) from
    // p1 give 30 along and -3 across, since -3.5 truncates toward zero.
    const double theta = std::atan2(p2.y() - p1.y(), p2.x() - p1.x());
    std::vector<SortHelper> records;
    records.reserve(m_lightItems.size());
    const QList<QGraphicsItem*> items = m_scene->items(Qt::DescendingOrder);
    for (QGraphicsItem* item : items) {
        auto* light = dynamic_cast<LayoutViewLight*>(item);
        if (!light)
            continue;
        const double dx = light->pos().x() - p1.x();
        const double dy = light->pos().y() - p1.y();
        const double phi = std::atan2(dy, dx);
        const double r = std::sqrt(dx * dx + dy * dy);
        records.emplace_back(roundTowardZeroFromHalf(r * std::cos(theta - phi)),
                             roundTowardZeroFromHalf(r * std::sin(theta - phi)), light->getUID());
    }
    // Stable, so lights equal in both distances keep the scene's order.
    std::stable_sort(records.begin(), records.end());
    for (const SortHelper& record : records)
        addToSelection(record.uid);
}

// ---- Commands of the context menu ---------------------------------------------

void LayoutView::handleEditLights()
{
    QList<Light*> lights;
    for (quint64 uid : selectedLights()) {
        if (Light* light = m_model->getLight(uid))
            lights << light;
    }
    // As the light tree: no editor for nothing. Renames reach the squares'
    // tooltips through updatedLight, whatever the editor returns.
    if (lights.isEmpty())
        return;
    EditLightsDialog editor(m_model, lights, this);
    ShellHooks::runModal(&editor);
}

void LayoutView::handleCreateGroupFromSelection()
{
    // The dialog adds the groups itself on OK.
    CreateGroupDialog dialog(m_model, selectedLights(), m_selectAllLights, this);
    ShellHooks::runModal(&dialog);
}

void LayoutView::handleCreateGroupInteractively()
{
    // The mode's line starts with the next press, not with one held.
    finishPress();
    clearSelectionAll();
    m_interactiveGroupMode = true;
}

void LayoutView::handleCreatePointGroup()
{
    // The group is in the model before its members are appended, in the order
    // calculatePointSelection listed them; anything but Accepted from the editor deletes it again
    // and refreshes the groups.
    if (!m_model)
        return;
    const quint64 uid = m_model->getUniqueID();
    auto* group = new Group(ChasingGroup, uid, QStringLiteral("New Group"));
    // A refused group is deleted by the model.
    if (!m_model->addGroup(group))
        return;
    // A light's uid is also that of its single-light group: one node each.
    for (quint64 light : selectedLights())
        group->appendChild(light);
    EditGroupDialog editor(m_model, m_selectionEffect, group, this);
    if (ShellHooks::runModal(&editor) != QDialog::Accepted) {
        m_model->deleteGroup(uid);
        m_model->updateGroups();
    }
}

void LayoutView::moveSelectedItems(int dx, int dy)
{
    const QList<quint64> uids = selectedLights();
    // With snapping, the exact position takes each move's delta and the square shows it held,
    // truncated and snapped, so small moves add up to a jump: grid 10 and exact x 12 moved by 2
    // twice shows 10, then 20. Without snapping, the square itself moves by the delta from its
    // truncated position.
    for (quint64 uid : uids) {
        LayoutViewLight* item = m_lightItems.value(uid);
        if (!item)
            continue;
        // A position read as NaN starts the drag from 0 rather than staying NaN.
        item->m_freeX = LayoutCoordinates::finite(item->m_freeX) + dx;
        item->m_freeY = LayoutCoordinates::finite(item->m_freeY) + dy;
        if (m_snapToGrid) {
            item->setPos(double(LayoutCoordinates::snapToGrid(toScene(item->m_freeX), m_gridSpacing)),
                         double(LayoutCoordinates::snapToGrid(toScene(item->m_freeY), m_gridSpacing)));
        } else {
            const QPointF p = item->pos();
            item->setPos(double(toScene(p.x())) + dx, double(toScene(p.y())) + dy);
        }
    }
    repaint();
}

void LayoutView::restoreSelectedSquares()
{
    // Puts each selected square, and its exact position, back to the light's geometry, dropping a
    // drag or turn that was not committed.
    for (quint64 uid : selectedLights()) {
        LayoutViewLight* item = m_lightItems.value(uid);
        Light* light = m_model->getLight(uid);
        if (!item || !light)
            continue;
        const Geometry g = light->geometry();
        item->setPos(toScene(g.x), toScene(g.y));
        item->m_freeX = g.x;
        item->m_freeY = g.y;
    }
    repaint();
}

bool LayoutView::updateSelectedLightPositions()
{
    // This is the commit. If any selected square's truncated position lies outside 0 to the
    // scene's width and height, every selected square goes back to its light and false is
    // returned. Otherwise each square is snapped when snapping is on, its position is written into
    // its light with the old geometry kept for one undo step, and it is scrolled into view.
    const QList<quint64> uids = selectedLights();
    const QRectF r = m_scene->sceneRect();
    bool ok = true;
    for (quint64 uid : uids) {
        const LayoutViewLight* item = m_lightItems.value(uid);
        if (!item)
            continue;
        const QPoint p = toScene(item->pos());
        if (p.x() < 0 || p.y() < 0 || p.x() > r.width() || p.y() > r.height()) {
            ok = false;
            break;
        }
    }

    if (!ok) {
        // All or nothing.
        restoreSelectedSquares();
        return false;
    }

    auto* step = new UndoActionList;
    step->reserve(uids.size());
    for (quint64 uid : uids) {
        LayoutViewLight* item = m_lightItems.value(uid);
        Light* light = m_model->getLight(uid);
        if (!item || !light)
            continue;
        const Geometry old = light->geometry();
        if (m_snapToGrid) {
            const QPoint p = toScene(item->pos());
            item->setPos(double(LayoutCoordinates::snapToGrid(p.x(), m_gridSpacing)),
                         double(LayoutCoordinates::snapToGrid(p.y(), m_gridSpacing)));
        }
        const QPointF p = item->pos();
        item->m_freeX = p.x();
        item->m_freeY = p.y();
        // z and the orientation stay; the undo record keeps all of the old.
        Geometry moved = old;
        moved.x = p.x();
        moved.y = p.y();
        light->setGeometry(moved);
        ensureVisible(item, 50, 50);
        step->append(new UndoMoveAction(uid, old));
    }
    // The undo manager owns the step; with nobody to take it, it is freed.
    if (isSignalConnected(QMetaMethod::fromSignal(&LayoutView::addUndoActionList)))
        emit addUndoActionList(step);
    else
        deleteUndoActionList(step);
    return true;
}

void LayoutView::getSelectionCenter(double& x, double& y)
{
    // The centre of the selected squares' bounding box, with the minima starting at the scene size
    // and the maxima at 0: squares at x 100 and 300 give 200. With no square found, the scene
    // rect's centre is used.
    const QRectF r = m_scene->sceneRect();
    double minX = r.width();
    double minY = r.height();
    double maxX = 0.0;
    double maxY = 0.0;
    bool any = false;
    for (quint64 uid : selectedLights()) {
        const LayoutViewLight* item = m_lightItems.value(uid);
        if (!item)
            continue;
        any = true;
        const QPointF p = item->pos();
        minX = qMin(minX, p.x());
        minY = qMin(minY, p.y());
        maxX = qMax(maxX, p.x());
        maxY = qMax(maxY, p.y());
    }
    if (!any) {
        x = r.center().x();
        y = r.center().y();
        return;
    }
    x = minX + (maxX - minX) / 2;
    y = minY + (maxY - minY) / 2;
}

bool LayoutView::rotateSelection(double x, double y, double degrees)
{
    // Turns each selected square about (x, y). Scene y grows downward, so a positive angle turns
    // clockwise on screen: 90 degrees about (0, 0) takes (10, 0) to (0, 10). Results are rounded
    // by roundComputed, snapped if asked and committed together, so a turn that puts any square
    // off the scene is undone in full.
    const double a = degrees / 180.0 * M_PI;
    for (quint64 uid : selectedLights()) {
        LayoutViewLight* item = m_lightItems.value(uid);
        if (!item)
            continue;
        const QPointF p = item->pos();
        const double dx = p.x() - x;
        const double dy = p.y() - y;
        const double radius = std::sqrt(dx * dx + dy * dy);
        const double t = std::atan2(dy, dx) + a;
        qint64 nx = roundComputed(x + radius * std::cos(t));
        qint64 ny = roundComputed(y + radius * std::sin(t));
        if (m_snapToGrid) {
            nx = LayoutCoordinates::snapToGrid(nx, m_gridSpacing);
            ny = LayoutCoordinates::snapToGrid(ny, m_gridSpacing);
        }
        item->setPos(double(nx), double(ny));
    }
    return updateSelectedLightPositions();
}

void LayoutView::turnSelection(double degrees)
{
    if (selectedLights().isEmpty())
        return;
    double x = 0.0;
    double y = 0.0;
    getSelectionCenter(x, y);
    // A refused turn leaves every light where it was: the map is unchanged.
    if (rotateSelection(x, y, degrees))
        emit setDirty(true);
}

void LayoutView::handleRotateSelectionCW()
{
    turnSelection(90);
}

void LayoutView::handleRotateSelectionCCW()
{
    turnSelection(-90);
}

void LayoutView::flipSelection(Qt::Orientation axis)
{
    // Mirrors the selected squares across the middle of their span on one axis, with Vertical
    // flipping x: each v becomes low + high − v, so squares at x 10, 30 and 70 go to 70, 50 and
    // 10.
    const QList<quint64> uids = selectedLights();
    if (uids.isEmpty())
        return;
    const bool inX = axis == Qt::Vertical;
    const QRectF r = m_scene->sceneRect();
    double low = inX ? r.width() : r.height();
    double high = 0.0;
    for (quint64 uid : uids) {
        if (const LayoutViewLight* item = m_lightItems.value(uid)) {
            const double v = inX ? item->pos().x() : item->pos().y();
            low = qMin(low, v);
            high = qMax(high, v);
        }
    }
    for (quint64 uid : uids) {
        if (LayoutViewLight* item = m_lightItems.value(uid)) {
            const QPointF p = item->pos();
            if (inX)
                item->setPos(low + high - p.x(), p.y());
            else
                item->setPos(p.x(), low + high - p.y());
        }
    }
    // A mirror keeps the spacing the lights had, on the grid or not.
    const bool snap = m_snapToGrid;
    m_snapToGrid = false;
    const bool committed = updateSelectedLightPositions();
    // Snapping is restored whether the commit went through or not.
    m_snapToGrid = snap;
    if (committed)
        emit setDirty(true);
}

void LayoutView::handleFlipSelectionVertically()
{
    flipSelection(Qt::Vertical);
}

void LayoutView::handleFlipSelectionHorizontally()
{
    flipSelection(Qt::Horizontal);
}

void LayoutView::handleDeleteSelection()
{
    if (!m_model)
        return;
    // Paused for the whole command, and off at its end whatever the path.
    m_updatePaused = true;
    const QList<quint64> uids = selectedLights();
    const int n = uids.size();
    // With nothing selected no question is asked, and No leaves the map as it was.
    const bool deleting = n > 0 && confirmDeletion();
    if (deleting)
        deleteLights(uids);
    m_updatePaused = false;
    // Painted at once only when lights went; otherwise a change held back waits for the next
    // repaint.
    if (deleting)
        updateCanvas();
}

bool LayoutView::confirmDeletion()
{
    QMessageBox box(QMessageBox::Question, tr("Confirm Light Deletion"),
                    tr("Are you sure that you wish to permanently delete the selected lights?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    return box.standardButton(ShellHooks::runDialogBox(&box)) == QMessageBox::Yes;
}

void LayoutView::deleteLights(const QList<quint64>& uids)
{
    const int n = uids.size();
    WorkProgressDialog progress(tr("Deleting Lights"), tr("Cancel"), 0, n, this);
    progress.setModal(true);
    ShellHooks::showProgress(&progress);
    QCoreApplication::processEvents();
    // Progress about a hundred times at most: events are handled only then.
    const int step = qMax(1, n / 100);
    // Cancel can only come while events are handled, at these steps, so the
    // lights between two of them go to the model as one batch.
    int deleted = 0;
    while (deleted < n) {
        // Batches end on multiples of the step, and the last is cut at n. 1055 lights give step
        // 10, and the final batch of 5 ends off a multiple, so it shows no progress and handles no
        // events before setValue(n).
        const int next = qMin(n, (deleted / step + 1) * step);
        m_model->deleteLights(uids.mid(deleted, next - deleted));
        deleted = next;
        if (deleted % step == 0) {
            progress.setValue(deleted);
            QCoreApplication::processEvents();
        }
        // Lights after the batch where Cancel was seen stay in the map.
        if (progress.wasCanceled())
            break;
    }
    progress.setValue(n);
    // Also after Cancel: the lights left turn black and leave the effect's
    // selection, so that no view shows a selection the commands do not see.
    clearSelectionAll();
    m_selectAllLights = false;
    m_model->updateGroups();
}

// ---- Mouse and keys -------------------------------------------------------------

void LayoutView::mousePressEvent(QMouseEvent* event)
{
    // A second button while one is held: the first gesture ends as its
    // release would, and the new press starts the next.
    finishPress();
    setFocus();
    m_panning = false;
    m_zooming = false;
    m_pressedOnLight = false;
    m_squaresMoved = false;
    m_pressHeld = true;
    m_pressButton = event->button();
    // A press in the group mode is the group line's press; endGesture reads this flag to make the
    // group.
    m_pointSelectionHeld = m_interactiveGroupMode;

    // The exact scene point is kept, and the last and current points hold its half-up rounding;
    // panning replaces the last point with screen coordinates, since scrolling moves the scene
    // under the pointer.
    m_pressPos = mapToScene(event->pos());
    m_lastPoint = QPoint(roundHalfUp(m_pressPos.x()), roundHalfUp(m_pressPos.y()));
    m_currentPoint = m_lastPoint;

    if (m_interactiveGroupMode) {
        createSelectionTools();
        return;
    }
    // Ctrl+Space is the zoom tool: a left press zooms in at the pointer, or out with Alt; other
    // buttons only mark the gesture as a zoom, so its moves do nothing.
    if (m_controlDown && m_spaceDown) {
        m_zooming = true;
        if (event->button() == Qt::LeftButton) {
            if (m_altDown)
                zoomOutAt(event->pos());
            else
                zoomInAt(event->pos());
        }
        return;
    }
    if (m_spaceDown) {
        m_panning = true;
        m_lastPoint = QPoint(roundHalfUp(event->screenPos().x()), roundHalfUp(event->screenPos().y()));
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The modifiers are kept for the whole gesture; later key changes do not alter what it does.
    m_controlAtPress = modifiers & Qt::ControlModifier;
    m_altAtPress = modifiers & Qt::AltModifier;
    m_shiftAtPress = modifiers & Qt::ShiftModifier;

    // The topmost square under the press point wins; items that take no buttons are passed over.
    const QList<QGraphicsItem*> hits = m_scene->items(m_pressPos, Qt::IntersectsItemShape,
                                                      Qt::DescendingOrder, transform());
    for (QGraphicsItem* item : hits) {
        if (item->acceptedMouseButtons() == Qt::NoButton)
            continue;
        if (auto* light = dynamic_cast<LayoutViewLight*>(item)) {
            m_pressedLightUid = light->getUID();
            m_pressedOnLight = true;
            break;
        }
    }

    // With Ctrl or Shift the band works against the selection at press; otherwise it starts from
    // nothing.
    if (m_controlAtPress || m_shiftAtPress)
        m_selectionAtPress = selectedLights();
    else
        m_selectionAtPress.clear();

    // A right press off the lights does nothing more and leaves the selection for the context
    // menu.
    if (!m_pressedOnLight) {
        if (event->button() == Qt::LeftButton) {
            if (!m_controlAtPress && !m_shiftAtPress)
                clearSelectionAll();
            createSelectionTools();
            m_selectAllLights = false;
        }
        return;
    }

    const quint64 uid = m_pressedLightUid;
    const bool selected = isLightInSelection(uid);
    // Ctrl toggles the pressed light and Shift only adds it. A plain press on an unselected light
    // makes it the whole selection; on a selected one it keeps the selection, so the drag moves
    // all of it.
    if (m_controlAtPress) {
        if (selected) {
            removeFromSelection(uid);
            deselectLight(uid);
        } else {
            addToSelection(uid);
        }
    } else if (m_shiftAtPress) {
        if (!selected)
            addToSelection(uid);
    } else if (!selected) {
        clearSelectionAll();
        addToSelection(uid);
        // Shown here directly, so the square turns selected even when no effect echoes the change.
        if (LayoutViewLight* item = m_lightItems.value(uid))
            item->showSelection(true);
        enableContextMenu(true);
    }
    // A right click's menu comes from the context-menu request, which runs
    // after this press: one right click shows it once.
}

void LayoutView::mouseMoveEvent(QMouseEvent* event)
{
    // A button still down after its press was ended (a command took the
    // release) starts nothing: only a new press does.
    if (!m_pressHeld)
        return;
    if (m_panning) {
        // Panning works in screen coordinates: the bars move by how far the pointer went since the
        // last event, so the canvas follows it.
        const QPoint g(roundHalfUp(event->screenPos().x()), roundHalfUp(event->screenPos().y()));
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + m_lastPoint.x() - g.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_lastPoint.y() - g.y());
        m_lastPoint = g;
    } else if (!m_zooming) {
        const QPointF scenePoint = mapToScene(event->pos());
        m_currentPoint = QPoint(roundHalfUp(scenePoint.x()), roundHalfUp(scenePoint.y()));
        updateScrollPosition(event);
        // Taken before the tools rebuild the selection, so the rebuild sees what the previous move
        // made.
        m_selectionBeforeMove = selectedLights();
        if (m_pressedOnLight) {
            // A drag moves the selection by the change in the rounded scene point since the last
            // move; no change moves nothing and marks nothing as moved.
            const QPoint d = m_currentPoint - m_lastPoint;
            m_lastPoint = m_currentPoint;
            if (!d.isNull()) {
                m_squaresMoved = true;
                moveSelectedItems(d.x(), d.y());
            }
        } else {
            updateSelectionTools();
        }
    }
    repaint();
}

void LayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release of the press held ends its gesture; one whose press
    // was ended already, by a command or another button, does nothing.
    if (!m_pressHeld || event->button() != m_pressButton)
        return;
    endGesture(mapToScene(event->pos()), event->button(), true);
}

void LayoutView::finishPress()
{
    // Ends a held press as if released at the last pointer point: a drag is committed as on a
    // release, but a group line makes no group.
    if (!m_pressHeld)
        return;
    endGesture(QPointF(m_currentPoint), m_pressButton, false);
    repaint();
}

void LayoutView::endGesture(const QPointF& releasePos, Qt::MouseButton button, bool released)
{
    // Over before anything below can open a window, whose blocking would
    // end the gesture again.
    m_pressHeld = false;
    // Read into locals before clearing, since the branches below still need them.
    const bool pointSelection = m_pointSelectionHeld;
    const bool lightDrag = m_pressedOnLight;
    const bool squaresMoved = m_squaresMoved;
    m_pointSelectionHeld = false;
    m_pressedOnLight = false;
    m_squaresMoved = false;
    m_panning = false;
    m_zooming = false;

    m_releasePos = releasePos;
    m_lastPoint = QPoint(roundHalfUp(m_releasePos.x()), roundHalfUp(m_releasePos.y()));
    m_currentPoint = m_lastPoint;

    if (pointSelection) {
        deleteLineTools();
        m_interactiveGroupMode = false;
        // A group and its editor are the user's release, never a command's.
        if (!released)
            return;
        // The line orders every light, whatever was selected meanwhile.
        clearSelectionAll();
        calculatePointSelection(m_pressPos, m_releasePos);
        handleCreatePointGroup();
        return;
    }
    if (lightDrag) {
        // The commit test truncates the exact press-to-release distance, so a move under one unit
        // each way, such as 0.6, counts as no move and moved squares go back. A right-button drag
        // is never committed.
        const double dx = std::trunc(m_pressPos.x() - m_releasePos.x());
        const double dy = std::trunc(m_pressPos.y() - m_releasePos.y());
        if (button == Qt::LeftButton && (dx != 0 || dy != 0))
            updateSelectedLightPositions();
        else if (squaresMoved)
            // Nothing is committed: the squares show what the map holds.
            restoreSelectedSquares();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (m_altAtPress)
        deleteLineTools();
    else
        deleteSelectionRect();
}

void LayoutView::leaveInteractiveGroupMode()
{
    // Escape mid-line drops the line, makes no group and ends the press; before any press it only
    // leaves the mode.
    if (m_pointSelectionHeld) {
        // Its release then finds nothing to end.
        m_pressHeld = false;
        m_pointSelectionHeld = false;
        deleteLineTools();
    }
    m_interactiveGroupMode = false;
    repaint();
}

bool LayoutView::event(QEvent* event)
{
    // The modal window gets the release; Qt forgets the press here too.
    if (event->type() == QEvent::WindowBlocked)
        finishPress();
    return QGraphicsView::event(event);
}

void LayoutView::updateMouseCursor()
{
    // Ctrl+Space shows the zoom cursor, or the zoom-out one with Alt; Space alone shows the
    // pointing hand for panning.
    if (m_spaceDown && m_controlDown)
        setCursor(m_altDown ? m_zoomOutCursor : m_zoomInCursor);
    else if (m_spaceDown)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void LayoutView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_interactiveGroupMode)
        leaveInteractiveGroupMode();
    followHeldKey(event, true);
}

void LayoutView::keyReleaseEvent(QKeyEvent* event)
{
    followHeldKey(event, false);
}

void LayoutView::focusOutEvent(QFocusEvent* event)
{
    // A popup (a menu opened from the keyboard) takes the pointer with the
    // focus: the release goes to it.
    if (event->reason() == Qt::PopupFocusReason)
        finishPress();
    // The held keys are forgotten on any focus loss: their releases go elsewhere, and a Space
    // still thought down would pan the next press.
    releaseHeldKeys();
    QGraphicsView::focusOutEvent(event);
}

void LayoutView::changeEvent(QEvent* event)
{
    // Deactivation forgets them too, since their releases then reach another window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseHeldKeys();
    QGraphicsView::changeEvent(event);
}

void LayoutView::releaseHeldKeys()
{
    m_spaceDown = false;
    m_altDown = false;
    m_controlDown = false;
    updateMouseCursor();
}

void LayoutView::followHeldKey(QKeyEvent* event, bool down)
{
    // Never passed on: no other key does anything on the canvas.
    event->accept();
    // Auto-repeat presses and releases are skipped, so holding a key does not flip it between down
    // and up.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space)
        m_spaceDown = down;
    else if (event->key() == Qt::Key_Alt)
        m_altDown = down;
    else if (event->key() == Qt::Key_Control)
        m_controlDown = down;
    updateMouseCursor();
}
