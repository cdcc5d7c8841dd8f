/*
 * Shows each light of the model as a square on the scene and follows the model's signals: new,
 * changed, moved and deleted lights add, retitle, move or remove squares kept by uid in
 * m_lightItems. Positions go through LayoutCoordinates, so a non-finite or huge value still lands
 * on a whole scene unit, and the scene rect only grows to fit a light. Navigation scales the view
 * and moves the scroll bars so that the scene point under the pointer stays put. Repaints go
 * through one counter and can be held back while updates are paused.
 */
#include "layoutview.h"

#include "layoutcoordinates.h"
#include "layoutviewlight.h"
#include "light.h"
#include "mapmodel.h"
#include "selectioneffect.h"

#include <QAction>
#include <QGraphicsScene>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

using LayoutCoordinates::roundHalfUp;
using LayoutCoordinates::toScene;

namespace {

// The hot spot is the pixmap's middle, halved as integers: a 32 x 32 image gives (16, 16), a 31 x
// 31 one (15, 15).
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

    // The selection effect is optional, while the model is used here and below without a check, so
    // a model must be given.
    if (m_selectionEffect)
        connect(m_selectionEffect, &SelectionEffect::lightSelectionChanged, this,
                &LayoutView::handleLightSelectionChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_model, &MapModel::newLight, this, &LayoutView::handleNewLight);
    connect(m_model, &MapModel::updatedLight, this, &LayoutView::handleUpdatedLight);
    connect(m_model, &MapModel::updatedLightPosition, this,
            &LayoutView::handleUpdatedLightPosition);
    connect(m_model, &MapModel::deletedLight, this, &LayoutView::handleDeletedLight);
    connect(m_model, &MapModel::clearedMap, this, &LayoutView::handleClearedMap);

    // Reserving up front spares growing the containers while a large map adds its lights one by
    // one.
    m_lightItems.reserve(ReservedLights);
    m_selectedLights.reserve(ReservedLights);
    m_zoomInCursor = centredCursor(QStringLiteral(":/images/icons/zoom_in.png"));
    m_zoomOutCursor = centredCursor(QStringLiteral(":/images/icons/zoom_out.png"));

    // The menu has no parent, so the destructor deletes it; the actions are children of the view
    // and go with it.
    m_popupMenu = new QMenu(tr("Popup Menu"));
    // Each action belongs to the view and calls the given member slot when triggered.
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

    // Every selection-based action starts disabled; enableContextMenu still enables the
    // interactive group command.
    enableContextMenu(false);
}

LayoutView::~LayoutView()
{
    delete m_popupMenu;
}

// Zero or negative spacing is ignored, so the spacing used for padding and scene growth stays at
// least 1.
void LayoutView::setGridSpacing(int spacing)
{
    if (spacing >= 1)
        m_gridSpacing = spacing;
}

// ---- Following the model ---------------------------------------------------

void LayoutView::growSceneFor(const Geometry& g)
{
    // The scene grows only when a light lies past its width or height; e.g. width 100, grid 12 and
    // x 150 give a new width of int(1.1 x 150 + 12) = 177.
    const QRectF r = m_scene->sceneRect();
    const double x = LayoutCoordinates::finite(g.x);
    const double y = LayoutCoordinates::finite(g.y);
    // A non-finite coordinate is 0 by now, so it never grows the scene; a position exactly on the
    // edge does not grow it either.
    if (!(x > r.width() || y > r.height()))
        return;
    const int width = x > r.width() ? LayoutCoordinates::grownExtent(x, m_gridSpacing)
                                    : toScene(r.width());
    const int height = y > r.height() ? LayoutCoordinates::grownExtent(y, m_gridSpacing)
                                      : toScene(r.height());
    // qMax keeps any side the new extent would shrink, so the rect never gets smaller.
    m_scene->setSceneRect(0, 0, qMax(double(width), r.width()), qMax(double(height), r.height()));
}

void LayoutView::handleNewLight(quint64 uid)
{
    Light* light = m_model->getLight(uid);
    // A uid already shown is skipped, so a repeated newLight never makes a second square.
    if (light && !m_lightItems.contains(uid)) {
        const Geometry g = light->geometry();
        growSceneFor(g);
        auto* item = new LayoutViewLight(m_scene, uid, light);
        // The square sits on the truncated position while m_freeX and m_freeY keep the exact
        // double; e.g. x 12.9 shows at 12 and x -3.7 at -3.
        item->setPos(toScene(g.x), toScene(g.y));
        item->m_freeX = g.x;
        item->m_freeY = g.y;
        item->show();
        m_lightItems.insert(uid, item);
    }
    // Repaint and the dirty flag are signalled even when no square was added.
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
        // The fill follows m_selectedLights, so a rename leaves a selected square red.
        item->setBrush(m_selectedLights.contains(uid) ? Qt::red : Qt::black);
    }
    emit setDirty(true);
}

void LayoutView::handleUpdatedLightPosition(quint64 uid)
{
    Light* light = m_model->getLight(uid);
    LayoutViewLight* item = m_lightItems.value(uid);
    // A uid with no light or no square is ignored: nothing repaints and nothing is marked dirty.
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
    // take removes the entry and returns its square, or null for an unknown uid, which delete
    // ignores; destroying an item also removes it from its scene.
    delete m_lightItems.take(uid);
    emit setDirty(true);
}

void LayoutView::handleClearedMap()
{
    // Detached, the view does not react to each of thousands of deletions.
    setScene(nullptr);
    // qDeleteAll frees each square and the map is then emptied, so no pointer to a freed square
    // stays in it.
    qDeleteAll(m_lightItems);
    m_lightItems.clear();
    setScene(m_scene);
}

void LayoutView::handlePropertiesCompiled()
{
    repaint();
}

void LayoutView::updateLightPosition(quint64 uid, const Geometry& g)
{
    LayoutViewLight* item = m_lightItems.value(uid);
    if (!item)
        return;
    item->m_freeX = g.x;
    item->m_freeY = g.y;
    // The undo manager moves squares through here; a non-finite coordinate is placed at 0, and no
    // dirty signal is sent.
    item->setPos(LayoutCoordinates::finite(g.x), LayoutCoordinates::finite(g.y));
    repaint();
}

void LayoutView::repaint()
{
    // While paused, a request is dropped, not queued; nothing repaints until a later request, and
    // updateCanvas gets through regardless.
    if (!m_updatePaused)
        requestRepaint();
}

void LayoutView::requestRepaint()
{
    // m_repaintRequests counts each request that reaches the viewport.
    ++m_repaintRequests;
    viewport()->update();
}

void LayoutView::updateCanvas()
{
    requestRepaint();
}

// ---- Navigation ------------------------------------------------------------

void LayoutView::autoZoom()
{
    // An all-zero bound rect is taken as an empty map and leaves the zoom unchanged.
    const QRect b = m_model->getLightBoundRect();
    if (b.left() == 0 && b.top() == 0 && b.right() == 0 && b.bottom() == 0)
        return;
    const int g = m_gridSpacing;
    // The bounds are padded by one grid on each side; e.g. left 0, right 100 and grid 12 give left
    // -12 and width 112 + 12 + 1 = 125.
    const double left = double(b.left()) - g;
    const double top = double(b.top()) - g;
    const double right = double(b.right()) + g;
    const double bottom = double(b.bottom()) + g;
    const double width = right - left + 1;
    const double height = bottom - top + 1;
    const QRect v = viewport()->visibleRegion().boundingRect();
    // s is the scale at which the padded box fits the visible viewport; fitInView then sets the
    // final transform, keeping the aspect ratio.
    const double s = qMin(v.width() / width, v.height() / height);
    resetTransform();
    // A viewport with no visible area gives s 0, which is not applied.
    if (s > 0)
        scale(s, s);
    fitInView(QRectF(left, top, width, height), Qt::KeepAspectRatio);
}

void LayoutView::recenterCanvas(QPoint mousePoint, QPoint canvasPoint)
{
    // Scrolls so that canvasPoint, now shown at p, lands back under mousePoint; e.g. p.x 250 with
    // mousePoint.x 200 scrolls right by 50.
    const QPoint p = mapFromScene(QPointF(canvasPoint));
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + p.x() - mousePoint.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + p.y() - mousePoint.y());
}

void LayoutView::zoomIn()
{
    // Scaling can move the scroll bars, so their old values are put back afterwards.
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
    // The pointer's scene point is rounded to whole units before scaling, so that recenterCanvas
    // can bring that point back under the pointer.
    const QPointF scenePoint = mapToScene(point);
    const QPoint c(roundHalfUp(scenePoint.x()), roundHalfUp(scenePoint.y()));
    zoomIn();
    recenterCanvas(point, c);
}

void LayoutView::zoomOutAt(QPoint point)
{
    const QPointF scenePoint = mapToScene(point);
    const QPoint c(roundHalfUp(scenePoint.x()), roundHalfUp(scenePoint.y()));
    scale(ZoomOutFactor, ZoomOutFactor);
    recenterCanvas(point, c);
}

void LayoutView::wheelEvent(QWheelEvent* event)
{
    // Only Ctrl on its own zooms; any other modifier set, including none, scrolls as usual.
    if (event->modifiers() != Qt::ControlModifier) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    // angleDelta is in eighths of a degree, so a standard step of 120 gives 15; with rounding half
    // up, 4 gives 1 but -4 gives 0, and the event is dropped when both axes round to 0.
    const int dx = roundHalfUp(delta.x() / 8.0);
    const int dy = roundHalfUp(delta.y() / 8.0);
    if (dx == 0 && dy == 0)
        return;
    // Touchpads and fine wheels send small steps: the sign alone decides.
    const QPoint at(roundHalfUp(event->position().x()), roundHalfUp(event->position().y()));
    // A horizontal-only delta (dx non-zero, dy 0) is accepted without zooming.
    if (dy > 0)
        zoomInAt(at);
    else if (dy < 0)
        zoomOutAt(at);
    event->accept();
}

void LayoutView::updateScrollPosition(QMouseEvent* event)
{
    const QRect v = viewport()->visibleRegion().boundingRect();
    const int px = roundHalfUp(event->localPos().x());
    const int py = roundHalfUp(event->localPos().y());
    int dx = 0;
    // A pointer within EdgeScrollMargin of a visible edge scrolls by EdgeScrollStep toward that
    // edge; when both edge tests hold, the right or bottom one wins.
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
    // qBound keeps each value within 0..maximum, so a step at either end stops there.
    h->setValue(qBound(0, h->value() + dx, h->maximum()));
    w->setValue(qBound(0, w->value() + dy, w->maximum()));
}

// ---- Context menu ------------------------------------------------------------

void LayoutView::enableContextMenu(bool enable)
{
    // The braced list covers the seven selection-based actions; the interactive group command is
    // enabled whatever the argument.
    for (QAction* action : {m_editLightsAction, m_createGroupFromSelectionAction,
                            m_deleteSelectionAction, m_rotateCWAction, m_rotateCCWAction,
                            m_flipVerticallyAction, m_flipHorizontallyAction})
        action->setEnabled(enable);
    m_createGroupInteractivelyAction->setEnabled(true);
}

void LayoutView::handleContextMenuRequested(QPoint point)
{
    // exec blocks until the menu closes.
    m_popupMenu->exec(mapToGlobal(point));
}

// The selection tools and the layout edits come with the next layout work;
// until then the view only shows and navigates.
void LayoutView::handleLightSelectionChanged(quint64 uid, bool selected)
{
    Q_UNUSED(uid);
    Q_UNUSED(selected);
}

void LayoutView::handleEditLights() {}

void LayoutView::handleCreateGroupFromSelection() {}

void LayoutView::handleCreateGroupInteractively() {}

void LayoutView::handleDeleteSelection() {}

void LayoutView::handleRotateSelectionCW() {}

void LayoutView::handleRotateSelectionCCW() {}

void LayoutView::handleFlipSelectionVertically() {}

void LayoutView::handleFlipSelectionHorizontally() {}

void LayoutView::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
}

void LayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
}

void LayoutView::mouseMoveEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
}

void LayoutView::keyPressEvent(QKeyEvent* event)
{
    Q_UNUSED(event);
}

void LayoutView::keyReleaseEvent(QKeyEvent* event)
{
    Q_UNUSED(event);
}
