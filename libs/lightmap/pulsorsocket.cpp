#include "pulsorsocket.h"

#include "lightmaplogging.h"
#include "networkinterfaces.h"
#include "pulsorwire.h"

#include <QDebug>
#include <QNetworkAddressEntry>

#include <cstring>

namespace {

constexpr int ReceiveBufferBytes = 200000;
constexpr int SendBufferBytes = 52428800;
constexpr int DisconnectWaitMs = 30000;
constexpr quint32 LimitedBroadcast = 0xFFFFFFFFu;
const char Eth0Name[] = "eth0";

QHostAddress& defaultBroadcast()
{
    static QHostAddress address(QHostAddress::Broadcast);
    return address;
}

bool isLimitedBroadcast(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol
        && address.toIPv4Address() == LimitedBroadcast;
}

} // namespace

PulsorSocket::PulsorSocket(QObject* parent)
    : QUdpSocket(parent)
{
    // IPv4 only: the protocol carries IPv4 addresses and nothing else.
    if (!bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        qCDebug(lcLightmap).noquote() << "PulsorSocket failed to bind to port:" << errorString();
    m_localAddress = localAddress();
    m_broadcastAddress = defaultBroadcast();
    m_netmask = 0;
    setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
    setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, SendBufferBytes);
}

bool PulsorSocket::setInterface(const QNetworkAddressEntry& entry)
{
    // Qt would bind a null address as "any": an entry without an IPv4
    // address is refused before the socket is touched.
    if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) {
        qCDebug(lcLightmap, "bind failed: the entry has no IPv4 address");
        return false;
    }
    disconnectFromHost();
    if (state() != QAbstractSocket::UnconnectedState)
        waitForDisconnected(DisconnectWaitMs);
    if (!bind(entry.ip(), 0)) {
        qCDebug(lcLightmap).noquote() << "bind failed:" << errorString();
        return false;
    }
    m_broadcastAddress = entry.broadcast();
    m_localAddress = entry.ip();
    const quint32 netmask = entry.netmask().toIPv4Address();
    if (m_broadcastAddress == m_localAddress)
        m_broadcastAddress = QHostAddress(m_localAddress.toIPv4Address() | ~netmask);
    m_netmask = netmask;
    return true;
}

const QHostAddress* PulsorSocket::resolve(const char* address)
{
    const size_t length = strnlen(address, CachedTextSize);
    const bool cacheable = length < size_t(CachedTextSize);
    if (cacheable && !m_cachedAddress.isNull() && std::strcmp(address, m_cachedText) == 0)
        return &m_cachedAddress;
    QHostAddress& target = cacheable ? m_cachedAddress : m_uncachedAddress;
    if (!target.setAddress(QString::fromLatin1(address))) {
        target.clear();
        return nullptr;
    }
    if (cacheable)
        std::memcpy(m_cachedText, address, length + 1);
    return &target;
}

bool PulsorSocket::sendPacket(const char* address, const char* data, int length)
{
    if (!address || length < 0 || (!data && length > 0))
        return false;
    const QHostAddress* destination = resolve(address);
    if (!destination)
        return false;
    return writeDatagram(data, length, *destination, PulsorWire::Port) >= 0;
}

QHostAddress PulsorSocket::chooseBroadcastAddress()
{
    if (!isLimitedBroadcast(m_broadcastAddress))
        return m_broadcastAddress;
    const QVector<NetworkInterfaceRecord> interfaces = NetworkInterfaces::all();
    for (const NetworkInterfaceRecord& iface : interfaces) {
        if (!iface.up || iface.loopback)
            continue;
        for (const NetworkAddressRecord& entry : iface.entries) {
            if (entry.ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (iface.name == QLatin1String(Eth0Name)) {
                const quint32 ip = entry.ip.toIPv4Address();
                m_localAddress = entry.ip;
                m_broadcastAddress = QHostAddress(ip | ~entry.netmask.toIPv4Address());
            }
            break;
        }
    }
    return m_broadcastAddress;
}

bool PulsorSocket::sendBroadcastPacket(const char* data, int length)
{
    if (length < 0 || (!data && length > 0))
        return false;
    const QHostAddress destination = chooseBroadcastAddress();
    if (destination.isNull())
        return false;
    return writeDatagram(data, length, destination, PulsorWire::Port) >= 0;
}

bool PulsorSocket::readPacket(char* buffer, int maxLength, QHostAddress* sender, unsigned short* port,
                              int* received)
{
    if (!hasPendingDatagrams())
        return false;
    if (!buffer || maxLength < 0)
        return false;
    const qint64 read = readDatagram(buffer, maxLength, sender, port);
    if (read < 0)
        return false;
    if (received)
        *received = int(read);
    return true;
}

void PulsorSocket::setDefaultBroadcastAddress(const QHostAddress& address)
{
    defaultBroadcast() = address;
}

QHostAddress PulsorSocket::defaultBroadcastAddress()
{
    return defaultBroadcast();
}
