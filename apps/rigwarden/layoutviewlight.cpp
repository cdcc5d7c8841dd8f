/*
 * Builds a light's square: a borderless, black, Side-unit square titled with the light's name, or
 * untitled without a light, and added to the scene when given.
 */
#include "layoutviewlight.h"

#include "light.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>

LayoutViewLight::LayoutViewLight(QGraphicsScene* scene, quint64 uid, Light* light)
    : QGraphicsRectItem(0, 0, Side, Side), m_uid(uid), m_light(light)
{
    setPen(Qt::NoPen);
    setBrush(QBrush(Qt::black, Qt::SolidPattern));
    setToolTip(light ? light->name() : QString());
    if (scene)
        scene->addItem(this);
}

LayoutViewLight::~LayoutViewLight() = default;
