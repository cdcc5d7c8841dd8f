/*
 * Shows one light of the map as a tree row with its name, port and DMX address in columns 0 to 2.
 * updateState copies the guarded light's values into the cells, and the getters read the light
 * first, falling back to the cell text once the light is gone. The cells show port and address one
 * higher than the light's zero-based values, and operator< sorts rows on whichever column the tree
 * sorts by.
 */
#include "lightviewlight.h"

#include "light.h"
#include "lightviewrows.h"
#include "rigwardenlogging.h"

#include <QCollator>
#include <QDebug>
#include <QIcon>
#include <QTreeWidget>

LightViewLight::LightViewLight(Light* light) : QTreeWidgetItem(LightViewRows::LightType)
{
    // One icon shared by every row: a map loads thousands.
    static const QIcon icon(LightViewRows::lightPixmap());
    setIcon(0, icon);
    // The row stays selectable but can never be dragged.
    setFlags(flags() & ~Qt::ItemIsDragEnabled);
    // A null light leaves the guarded pointer empty, so the row starts with no record and blank
    // cells.
    if (light)
        m_light = light;
    updateState();
}

LightViewLight::~LightViewLight() = default;

void LightViewLight::updateState()
{
    if (!m_light)
        return;
    setText(0, m_light->name());
    // The port is shown one-based: portNumber 0 shows as "1".
    setPortNumber(int(m_light->portNumber()) + 1);
    // The channel is shown one-based too: channel 0 shows address 1, channel 511 shows 512.
    setDMXAddress(unsigned(m_light->channel() + 1));
}

void LightViewLight::setName(const QString& name)
{
    setText(0, name);
}

QString LightViewLight::getName() const
{
    // With no record, the cell text is the only name there is.
    if (!m_light)
        return text(0);
    // A cell out of step with the light is only logged; the light's name wins.
    if (text(0) != m_light->name())
        qCDebug(lcRigwarden) << "Light - LightViewLight Name MisMatch!";
    return m_light->name();
}

void LightViewLight::setPortNumber(int port)
{
    setText(1, port < 0 ? QString() : QString::number(port));
}

int LightViewLight::getPortNumber() const
{
    // toUInt yields 0 for an empty or non-numeric cell, so a row without a record reads port 0.
    const unsigned shown = text(1).toUInt();
    if (!m_light)
        return int(shown);
    const int port = int(m_light->portNumber()) + 1;
    if (shown != unsigned(port))
        qCDebug(lcRigwarden) << "Light - LightViewLight portNumber MisMatch!";
    return port;
}

void LightViewLight::setDMXAddress(unsigned int address)
{
    setText(2, QString::number(address));
}

unsigned int LightViewLight::getDMXAddress() const
{
    const unsigned shown = text(2).toUInt();
    if (!m_light)
        return shown;
    const unsigned address = unsigned(m_light->channel() + 1);
    if (shown != address)
        qCDebug(lcRigwarden) << "Light - LightViewLight dmxAddress MisMatch!";
    return address;
}

quint64 LightViewLight::getUID() const
{
    // 0 stands for no record.
    return m_light ? m_light->uid() : 0;
}

bool LightViewLight::operator<(const QTreeWidgetItem& other) const
{
    // A row of any other type never sorts before this one.
    if (other.type() != LightViewRows::LightType)
        return false;
    const auto& light = static_cast<const LightViewLight&>(other);
    const QTreeWidget* tree = treeWidget();
    // A row not yet in a tree sorts by name.
    switch (tree ? tree->sortColumn() : 0) {
    case 0:
        return LightViewRows::collator().compare(text(0), other.text(0)) < 0;
    case 1: {
        const int port = getPortNumber();
        const int otherPort = light.getPortNumber();
        // Port first, then address: port 2 address 5 sorts before port 2 address 10.
        if (port != otherPort)
            return port < otherPort;
        return getDMXAddress() < light.getDMXAddress();
    }
    case 2:
        return getDMXAddress() < light.getDMXAddress();
    default:
        // Columns past the third give no order.
        return false;
    }
}
