#pragma once

#include "controller.h"
#include "light.h"

#include <QList>
#include <QPair>

class MapModel;

// An interface of the map and its lights as they stood before a light
// discovery wrote onto them: the interface's replies are recorded on its
// record as they come, and a new resolution moves its lights' channels. A
// discovery that is left without keeping what it found puts them back.
class InterfaceSnapshot
{
public:
    // Nothing is taken when the map has no interface of that uid.
    InterfaceSnapshot(MapModel* model, quint64 uid);

    quint64 uid() const { return m_uid; }

    // The record, and the settings of each light it listed then and lists
    // still: a light that has left it since is no longer its to put back.
    void restore() const;

private:
    MapModel* m_model;
    quint64 m_uid;
    bool m_taken = false;
    Controller::Record m_record;
    QList<QPair<quint64, Light::Settings>> m_lights;
};
