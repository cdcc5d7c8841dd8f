#pragma once

#include "effecttestmap.h"
#include "geometry.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

// Lights placed on the layout, for the kinds that colour by position, and
// small image files for the image kinds.
namespace LayoutTestMap {

// One light per point, positioned before it joins the map (group bounds
// are cached per map generation).
inline QList<quint64> addLightsAt(MapModel* model, const QList<QPointF>& points)
{
    QList<quint64> uids;
    for (const QPointF& p : points) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        Geometry g;
        g.x = p.x();
        g.y = p.y();
        light->setGeometry(g);
        model->addLight(light);
        uids << light->uid();
    }
    return uids;
}

// A set of the given lights (flat array in this order).
inline quint64 addSet(MapModel* model, const QList<quint64>& lights)
{
    return EffectTestMap::addGroup(model, SynchronizedGroup, lights);
}

// The hue in whole degrees of an HSV frame colour.
inline int hueOf(const Light* light)
{
    return light->getVtColor().ct.hsv.hue / 100;
}

// Writes a PNG of the given pixels (row by row, 0xAARRGGBB) into folder.
inline bool writePng(const QString& path, int width, int height, const QList<quint32>& pixels)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixels.value(y * width + x, 0xFF000000u));
    }
    return image.save(path, "PNG");
}

// A PNG of one colour.
inline bool writeSolidPng(const QString& path, int width, int height, quint32 argb)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    return image.save(path, "PNG");
}

} // namespace LayoutTestMap
