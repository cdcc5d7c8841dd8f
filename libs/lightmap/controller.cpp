#include "controller.h"

#include "mapmodel.h"

Controller::Controller(ControllerTypeEnum kind, Pulsor* client, QDomElement* element)
    : m_kind(kind)
    , m_client(client)
{
    Q_UNUSED(element);
}

Controller::~Controller() = default;

bool Controller::setMap(MapModel* map)
{
    if (!map)
        return false;
    m_map = map;
    connect(this, &Controller::updatedController, map, &MapModel::updatedController);
    connect(this, &Controller::msg, map, &MapModel::msg);
    return true;
}

QString Controller::getIPAddress() const
{
    return m_ipText.isEmpty() ? QStringLiteral("0.0.0.0") : m_ipText;
}

bool Controller::addLight(qulonglong uid)
{
    if (!m_lightUids.contains(uid))
        m_lightUids.prepend(uid);
    emit updatedController(m_uid);
    return true;
}

bool Controller::removeLight(qulonglong uid)
{
    m_lightUids.removeOne(uid);
    emit updatedController(m_uid);
    return true;
}

bool Controller::updateLights()
{
    // Frame output is not built yet: nothing is sent.
    return false;
}
