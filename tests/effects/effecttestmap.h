#pragma once

#include "effect.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"

#include <QColor>
#include <QDateTime>
#include <QList>

// Small maps for effect tests: lights (each with its single-light group of
// the same uid) and groups over them, and a frame driver for one effect.
namespace EffectTestMap {

inline const QDateTime T0 = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

inline QDateTime at(qint64 ms)
{
    return T0.addMSecs(ms);
}

inline QList<quint64> addLights(MapModel* model, int count)
{
    QList<quint64> uids;
    for (int i = 0; i < count; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        model->addLight(light);
        uids << light->uid();
    }
    return uids;
}

// A chase's children are groups: the lights' single-light groups serve.
inline quint64 addGroup(MapModel* model, GroupTypeEnum kind, const QList<quint64>& children)
{
    auto* group = new Group(kind, model->getUniqueID(), QStringLiteral("Group"));
    group->appendChildren(children);
    model->addGroup(group);
    return group->uid();
}

inline Light* light(MapModel* model, quint64 uid)
{
    return model->getLight(uid);
}

// Every light of the map back to the frame's start state.
inline void startFrame(MapModel* model)
{
    for (Light* l : model->getLights())
        l->resetProperties();
}

// startFrame, then an opaque red underlay at priority 0 on every light (frame
// and screen colour), for an effect drawn over it at a higher priority.
inline void startFrameOverRed(MapModel* model)
{
    startFrame(model);
    const VtColor red = VtColor::fromRgb8(255, 0, 0);
    for (Light* l : model->getLights()) {
        l->addVtColorProperty(red, 0, 0.0, 1.0);
        l->setScreenColor(QColor(255, 0, 0), 0);
    }
}

// The 8-bit red level of each light, in the order given.
inline QList<int> reds(MapModel* model, const QList<quint64>& uids)
{
    QList<int> out;
    for (quint64 uid : uids)
        out << light(model, uid)->getVtColor().red8();
    return out;
}

inline QList<int> repeated(int count, int value)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list << value;
    return list;
}

// One frame of a leaf effect on its own, active, at time ms.
inline void drawFrame(Effect& effect, qint64 ms = 0, unsigned int frameNumber = 1)
{
    startFrame(effect.getModel());
    effect.setActive(true);
    effect.updateLights(at(ms), frameNumber);
}

} // namespace EffectTestMap
