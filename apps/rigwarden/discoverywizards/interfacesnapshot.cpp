/*
 * Saves an interface's record and each of its lights' uid and settings at construction; restore
 * writes them back onto the map's interface of that uid.
 */
#include "interfacesnapshot.h"

#include "mapmodel.h"

#include <QSet>

InterfaceSnapshot::InterfaceSnapshot(MapModel* model, quint64 uid) : m_model(model), m_uid(uid)
{
    const Controller* controller = model->getController(uid);
    if (!controller)
        return;
    m_taken = true;
    m_record = controller->record();
    for (const Light* light : controller->getAllLights())
        m_lights.append(qMakePair(light->uid(), light->settings()));
}

void InterfaceSnapshot::restore() const
{
    // An interface that was absent when the snapshot was taken, or has left the map since, leaves
    // nothing to restore.
    Controller* controller = m_taken ? m_model->getController(m_uid) : nullptr;
    if (!controller)
        return;
    const QList<quint64> uids = controller->getLights();
    // Held as a set so that each saved light's membership test is a lookup.
    const QSet<quint64> listed(uids.cbegin(), uids.cend());
    for (const auto& saved : m_lights) {
        Light* light = m_model->getLight(saved.first);
        if (light && light->controllerUID() == m_uid && listed.contains(saved.first))
            light->restoreSettings(saved.second);
    }
    controller->restoreRecord(m_record);
}
