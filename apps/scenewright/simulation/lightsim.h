#pragma once

#include "simdialog.h"

#include <QList>
#include <QPointF>
#include <QVector>

class MapModel;
class QGraphicsScene;
class QGraphicsView;
class QHideEvent;
class QPixmap;
class QShowEvent;
class QVBoxLayout;
class SimLight;
class SimView;

// Where the lights lie and how big the scene is made for them.
struct SimExtent
{
    double left = 10000000.0;
    double right = 0.0;
    double top = 10000000.0;
    double bottom = 0.0;
    int sceneWidth = 0;
    int sceneHeight = 0;
};

// The simulation window: the map drawn flat, one disc per light over the
// map's background image, recoloured from the frame's light colours on one
// frame out of refresh count + 1. It draws the lights the map held when it
// was built and changes nothing of the map but whether the frame's screen
// colours are wanted: only while it is shown, not minimised and running.
// Hidden, minimised or paused it does no work per frame.
class LightSim : public SimDialog
{
    Q_OBJECT

public:
    // name, modal and flags are accepted and not used; the parent decides
    // whether the window stays above the main window.
    LightSim(MapModel* model, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~LightSim() override;

    // The extent grows in steps of the comparisons below, so it depends on
    // the order of the positions. A null background leaves the scene at the
    // extent.
    static SimExtent measure(const QVector<QPointF>& positions, const QPixmap& background);

    void setCanvasColor(QColor& colour);
    void pause(bool paused);
    // The next frame is drawn whatever the refresh count says: a frame run
    // alone (a seek while paused) must be seen.
    void drawNextFrame() { m_frameCounter = m_refreshCount; }

    bool isPaused() const { return m_paused; }
    int refreshCount() const { return m_refreshCount; }
    double zoom() const { return m_zoom; }
    bool fitted() const { return m_fitted; }
    SimExtent extent() const { return m_extent; }
    QGraphicsScene* scene() const { return m_scene; }
    QGraphicsView* view() const;
    const QList<SimLight*>& lights() const { return m_lights; }

signals:
    // false when the window is closed or hidden, not when it is minimised;
    // never true.
    void simStateChanged(bool on);
    // It draws frames again (shown, restored, un-paused): the frames that
    // came meanwhile it has not drawn, and the discs show an older one
    // until the next.
    void drawingResumed();

public slots:
    void updateLights();
    void zoomIn();
    void zoomOut();
    void zoomFit();
    void setRefreshCount(int count);
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyZoom();
    // Whether the frames are drawn now: shown, not minimised, not paused.
    bool drawing() const;
    // Tells the map whether effects need to work out screen colours, and
    // reports drawing again.
    void updateScreenColourDemand();

    QGraphicsScene* m_scene = nullptr;
    QVBoxLayout* m_layout = nullptr;
    SimView* m_view = nullptr;
    // Until the first setRefreshCount every second frame is drawn.
    int m_refreshCount = 1;
    int m_frameCounter = 0;
    bool m_paused = false;
    // Whether it drew frames when last looked at.
    bool m_drawing = false;
    MapModel* m_model = nullptr;
    QList<SimLight*> m_lights;
    // The view's scale times 20: 20 is 1:1.
    double m_zoom = 20.0;
    bool m_fitted = false;
    SimExtent m_extent;
};
