#pragma once

#include <QGraphicsRectItem>
#include <QString>

class Light;
class QGraphicsScene;

// One light's square on the layout: 6 x 6 scene units with its top-left
// corner at the light's position, no pen, black (red while selected). It
// remembers the light's position before truncation and snapping, which a
// drag accumulates. The scene owns it; the model owns the light.
class LayoutViewLight : public QGraphicsRectItem
{
public:
    static constexpr int Side = 6;
    static constexpr int Rtti = 4001;

    // Adds itself to the scene.
    LayoutViewLight(QGraphicsScene* scene, quint64 uid, Light* light);
    ~LayoutViewLight() override;

    virtual int rtti() const { return Rtti; }

    quint64 getUID() const { return m_uid; }
    Light* getLight() const { return m_light; }
    // The caller passes the light's current name.
    void updateToolTip(const QString& name) { setToolTip(name); }
    // Red while selected, black otherwise. The two brushes are shared, so
    // that setting the brush a square already has costs a pointer compare.
    void showSelection(bool selected);

    double m_freeX = 0.0;
    double m_freeY = 0.0;

private:
    quint64 m_uid;
    Light* m_light;
};
