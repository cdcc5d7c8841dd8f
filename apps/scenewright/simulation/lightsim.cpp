#include "lightsim.h"

#include "geometry.h"
#include "light.h"
#include "mapmodel.h"
#include "simlight.h"
#include "simview.h"

#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHideEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room kept right of and below the lights: a disc spans x + 10 to x + 20.
constexpr double Margin = 20.0;
constexpr double ZoomStep = 0.75;
constexpr double UnitZoom = 20.0;
constexpr double ShapeSize = 10.0;

// The scene holds thousands of small discs that never move and are
// recoloured together every drawn frame (the layout canvas of the
// management program draws as many). What suits them:
// - The viewport is repainted whole: a frame recolours most discs, and
//   collecting thousands of small dirty rectangles into a region costs more
//   than painting the view once.
// - The painter state is not saved around each item and no antialiasing
//   margin is added: nothing is drawn with antialiasing.
// - The discs are drawn by the view (SimView, as a raster of device pixels
//   that a frame only recolours); as items they keep each light's colour and
//   place and paint nothing. Tried first: these settings and shared pens and
//   brushes with the discs painted as items, which left about 2
//   microseconds of painting a disc, most of it the scene's own work per
//   item.
// - No scene index. With the discs drawn by the view, what the scene still
//   does per paint is find the items to draw: the BSP index collected all
//   15,000 discs and sorted them by stacking order on every paint (about
//   4 ms), while the plain list is kept sorted and each disc without
//   contents is passed over at once. Nothing here asks the scene for the
//   items at a point; where a canvas does (selection), an index pays.
void configureForManyDiscs(QGraphicsScene* scene, QGraphicsView* view)
{
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view->setOptimizationFlags(QGraphicsView::DontSavePainterState
                               | QGraphicsView::DontAdjustForAntialiasing);
}

} // namespace

LightSim::LightSim(MapModel* model, QWidget* parent, const char* name, bool modal,
                   Qt::WindowFlags flags)
    : SimDialog(parent), m_model(model)
{
    Q_UNUSED(name);
    Q_UNUSED(modal);
    Q_UNUSED(flags);

    const QList<Light*> lights = model->getLights().values();
    QVector<QPointF> positions;
    positions.reserve(lights.size());
    for (const Light* light : lights)
        positions.append(QPointF(light->geometry().x, light->geometry().y));

    m_layout = new QVBoxLayout(simFrame());
    m_view = new SimView(simFrame());
    m_layout->addWidget(m_view);

    const QString imageFile = model->getImageFile();
    const QPixmap background(imageFile);
    m_extent = measure(positions, background);

    m_scene = new QGraphicsScene(0, 0, m_extent.sceneWidth, m_extent.sceneHeight);
    configureForManyDiscs(m_scene, m_view);
    m_view->setScene(m_scene);
    if (!imageFile.isEmpty())
        m_scene->addPixmap(background)->setPos(0, 0);

    m_lights.reserve(lights.size());
    for (Light* light : lights) {
        auto* record = new SimLight(light, m_scene, 0, ShapeSize, ShapeSize);
        // The view draws the discs in one pass (see SimView).
        record->shape()->setFlag(QGraphicsItem::ItemHasNoContents);
        m_lights.append(record);
    }
    m_view->setLights(&m_lights);
    m_scene->update();
    // Not shown yet: no screen colours until it is.
    updateScreenColourDemand();
}

QGraphicsView* LightSim::view() const
{
    return m_view;
}

LightSim::~LightSim()
{
    // Without a simulation the map goes back to its default: screen colours
    // are made.
    if (m_model)
        m_model->setScreenColoursWanted(true);
    qDeleteAll(m_lights);
    m_lights.clear();
    delete m_view;
    delete m_layout;
    delete m_scene;
}

SimExtent LightSim::measure(const QVector<QPointF>& positions, const QPixmap& background)
{
    SimExtent e;
    for (const QPointF& p : positions) {
        if (p.x() > e.right)
            e.right = p.x() + Margin;
        if (p.y() > e.bottom)
            e.bottom = p.y() + Margin;
        if (p.x() < e.left)
            e.left = p.x();
        if (p.y() < e.top)
            e.top = p.y();
    }
    double width = e.right;
    double height = e.bottom;
    if (!background.isNull()) {
        width = background.width() > e.right ? background.width() : e.right + Margin;
        height = background.height() > e.bottom ? background.height() : e.bottom + Margin;
    }
    e.sceneWidth = truncateToInt(width);
    e.sceneHeight = truncateToInt(height);
    return e;
}

void LightSim::setCanvasColor(QColor& colour)
{
    m_scene->setBackgroundBrush(QBrush(colour, Qt::SolidPattern));
}

void LightSim::pause(bool paused)
{
    m_paused = paused;
    updateScreenColourDemand();
}

bool LightSim::drawing() const
{
    return !m_paused && isVisible() && !isMinimized();
}

void LightSim::updateScreenColourDemand()
{
    // Every frame, also those the throttle skips: a frame's screen colours
    // are what the simulation shows and may be read between drawn frames.
    const bool drawingNow = drawing();
    if (m_model)
        m_model->setScreenColoursWanted(drawingNow);
    const bool resumed = drawingNow && !m_drawing;
    m_drawing = drawingNow;
    if (resumed)
        emit drawingResumed();
}

void LightSim::setRefreshCount(int count)
{
    m_refreshCount = count > 0 ? count : 1;
    m_frameCounter = 0;
}

void LightSim::updateLights()
{
    // Hidden or minimised, nothing is seen: no counting, no recolouring.
    // The first frame drawn after showing recolours every disc that changed.
    if (!drawing())
        return;
    const int counted = m_frameCounter++;
    if (counted < m_refreshCount)
        return;
    m_frameCounter = 0;
    bool changed = false;
    const QList<SimLight*>& lights = m_lights;
    const int count = lights.size();
    for (int i = 0; i < count; ++i) {
        // Records, lights and items lie apart in memory: each is asked for
        // ahead of its turn.
        if (i + 2 * Light::FramePrefetchAhead < count)
            __builtin_prefetch(lights.at(i + 2 * Light::FramePrefetchAhead));
        if (i + Light::FramePrefetchAhead < count)
            lights.at(i + Light::FramePrefetchAhead)->light()->prefetchFrameState(Light::SimulationLines);
        if (!lights.at(i)->takeFill())
            continue;
        if (!changed) {
            changed = true;
            // An item with a new brush asks the scene to redraw it, and the
            // scene would then walk all its items for the dirty ones. The
            // discs draw nothing themselves and the view repaints whole:
            // one request for the whole scene, made first, lets the scene
            // drop the thousands of item requests that follow at once.
            m_scene->update();
        }
        lights.at(i)->giveBrush();
    }
    // The discs paint nothing themselves: the view repaints them.
    if (changed)
        m_view->viewport()->update();
}

void LightSim::applyZoom()
{
    const double scale = m_zoom / UnitZoom;
    m_view->setTransform(QTransform::fromScale(scale, scale));
    m_scene->update();
}

void LightSim::zoomIn()
{
    m_zoom = m_zoom / ZoomStep;
    applyZoom();
}

void LightSim::zoomOut()
{
    m_zoom = m_zoom * ZoomStep;
    applyZoom();
}

void LightSim::zoomFit()
{
    if (m_fitted)
        return;
    const QRect visible = m_view->visibleRegion().boundingRect();
    if (visible.width() <= 0 || visible.height() <= 0)
        return; // not laid out yet: the next showing fits
    const int contentWidth = truncateToInt(m_extent.right + m_extent.left + Margin);
    const int contentHeight = truncateToInt(m_extent.bottom + m_extent.top + Margin);
    // Without lights, or with lights left of or above the origin, there is
    // nothing sensible to divide by: the view stays at 1:1.
    if (!m_lights.isEmpty() && contentWidth > 0 && contentHeight > 0) {
        const double zoom = std::min(visible.width() * UnitZoom / contentWidth,
                                     visible.height() * UnitZoom / contentHeight);
        if (std::isfinite(zoom) && zoom > 0.0) {
            m_zoom = zoom;
            applyZoom();
            // A background larger than the lights' area would otherwise
            // leave the view wherever it stood, possibly off the lights.
            m_view->centerOn(contentWidth / 2.0, contentHeight / 2.0);
        }
    }
    m_fitted = true;
}

void LightSim::showEvent(QShowEvent* event)
{
    Q_UNUSED(event);
    zoomFit();
    updateScreenColourDemand();
}

void LightSim::hideEvent(QHideEvent* event)
{
    updateScreenColourDemand();
    // The window system hides a window it minimises (with its owner, too),
    // and shows it again when restored: that is no wish to stop the
    // simulation. Closing it, Escape and the main window's switch hide it
    // from within.
    if (!event->spontaneous())
        emit simStateChanged(false);
}

void LightSim::changeEvent(QEvent* event)
{
    SimDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateScreenColourDemand();
}
