/*
 * Builds CITP messages in a 512-byte stack buffer through CITPPacket and copies out the bytes
 * written.
 */
#include "citppackets.h"

#include "citppacket.h"

namespace CitpPackets {

QByteArray peerName(const QString& name)
{
    unsigned char out[512];
    // The builder gets the buffer's capacity, and only the size it reports is copied.
    const int size = CITPPacket::buildPeerNamePacket(out, sizeof out, name);
    return QByteArray(reinterpret_cast<const char*>(out), size);
}

QByteArray universeName(int index, const QString& name)
{
    unsigned char out[512];
    const int size = CITPPacket::buildUniverseNamePacket(out, sizeof out, index, name);
    return QByteArray(reinterpret_cast<const char*>(out), size);
}

} // namespace CitpPackets
