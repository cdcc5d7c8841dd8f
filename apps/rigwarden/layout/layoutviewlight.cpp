/*
 * Builds a light's square item and switches its fill between two brushes, red while selected and
 * black otherwise; the constructor adds the item to the scene when one is given.
 */
#include "layoutviewlight.h"

#include "light.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>

namespace {

const QBrush& squareBrush(bool selected)
{
    // The function-local statics are built once, on first use, and then every square shares the
    // same two brushes.
    static const QBrush red(Qt::red, Qt::SolidPattern);
    static const QBrush black(Qt::black, Qt::SolidPattern);
    return selected ? red : black;
}

} // namespace

LayoutViewLight::LayoutViewLight(QGraphicsScene* scene, quint64 uid, Light* light)
    : QGraphicsRectItem(0, 0, Side, Side), m_uid(uid), m_light(light)
{
    setPen(Qt::NoPen);
    setBrush(squareBrush(false));
    setToolTip(light ? light->name() : QString());
    if (scene)
        scene->addItem(this);
}

LayoutViewLight::~LayoutViewLight() = default;

void LayoutViewLight::showSelection(bool selected)
{
    setBrush(squareBrush(selected));
}
