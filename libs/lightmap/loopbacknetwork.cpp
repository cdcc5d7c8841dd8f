/*
 * Keeps protocol traffic on loopback by pointing the Pulsor default broadcast at the loopback
 * broadcast address and replacing the interface source with one fixed loopback record.
 * confineIfRequested does this only when the environment variable asks for it.
 */
#include "loopbacknetwork.h"

#include "networkinterfaces.h"
#include "pulsorsocket.h"

#include <QByteArray>
#include <QHostAddress>

void LoopbackNetwork::confine()
{
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));

    NetworkInterfaceRecord loopback;
    loopback.name = QStringLiteral("lo");
    loopback.loopback = true;
    loopback.entries.append({QHostAddress(QHostAddress::LocalHost),
                             QHostAddress(QStringLiteral("255.0.0.0")),
                             QHostAddress(QStringLiteral("127.255.255.255"))});
    const QVector<NetworkInterfaceRecord> interfaces{loopback};
    // The lambda captures the list by value, so every later query returns this same single
    // interface.
    NetworkInterfaces::setSource([interfaces] { return interfaces; });
}

bool LoopbackNetwork::confineIfRequested()
{
    const QByteArray value = qgetenv(EnvironmentVariable);
    if (value.isEmpty() || value == "0")
        return false;
    confine();
    return true;
}
