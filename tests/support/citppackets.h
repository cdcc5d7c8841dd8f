#pragma once

#include <QByteArray>
#include <QString>

// Whole CITP messages as the client sends them (and as a visualiser sends
// its peer name), for comparing with what goes over the link.
namespace CitpPackets {

QByteArray peerName(const QString& name);
QByteArray universeName(int index, const QString& name);

} // namespace CitpPackets
