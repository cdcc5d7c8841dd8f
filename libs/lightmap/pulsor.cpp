/*
 * Builds and sends the UDP request datagrams of a lighting-control protocol, and decodes the
 * replies into Qt signals. Each send method fills a stack or heap buffer with the PulsorWire
 * helpers (header first, then fields at fixed offsets) and passes it to unicast or broadcast.
 * Those two go through the single PulsorSocket this object owns, so with no socket every send ends
 * in false. Replies come in through checkSocket, which hands each datagram to decodeReply; that
 * checks the header and magic, dispatches on the type, and counts and logs every reply it refuses
 * through dropReply. The constructor and setInterface each broadcast a burst of port-out syncs.
 */
#include "pulsor.h"

#include "lightmaplogging.h"
#include "pulsorsocket.h"
#include "pulsorwire.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QtEndian>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace PulsorWire;

// Debug is below the category's QtInfoMsg threshold, so the dropped-reply messages from dropReply
// stay hidden until this category is enabled at debug level.
Q_LOGGING_CATEGORY(lcPulsorReplies, "lightmap.pulsor.replies", QtInfoMsg)

namespace {

const char VersionText[] = "2.4.2";
// The number of PortOutSync datagrams sent back to back by broadcastSyncBurst.
constexpr int SyncBurst = 5;
// The longest time resetSocket blocks while the old socket finishes disconnecting.
constexpr int DisconnectWaitMs = 30000;
// The largest UDP payload an IPv4 datagram can carry; arraySetRequest refuses any request bigger
// than this.
constexpr int MaxUdpPayload = 65507;

// The program's RDM source UID, kept as the two hexadecimal texts it is
// known by: manufacturer id (4 digits) and device id (8 digits).
const char RdmManufacturerText[] = "5674";
const char RdmDeviceText[] = "7E21D0C4";

struct RdmSourceUid
{
    quint16 manufacturer;
    quint32 device;
};

// The two texts are parsed once, on first use, and shared by every getRDM call after that.
const RdmSourceUid& rdmSourceUid()
{
    static const RdmSourceUid uid = [] {
        const QString text = QLatin1String(RdmManufacturerText) + QLatin1String(RdmDeviceText);
        // The first four hexadecimal digits become the 16-bit manufacturer and the rest become the
        // 32-bit device. A parse failure yields 0 because no ok flag is checked.
        return RdmSourceUid{text.left(4).toUShort(nullptr, 16), text.mid(4).toUInt(nullptr, 16)};
    }();
    return uid;
}

// An address text converted as inet_addr does: network order; false for
// texts it refuses, "255.255.255.255" included (its value is the error value).
bool toNetworkAddress(const char* text, quint32* networkOrder)
{
    // A null text is refused before inet_addr ever sees it.
    if (!text)
        return false;
    // inet_addr returns the address in network byte order. Callers keep it as stored bytes, or
    // pass it through qFromBigEndian or qFromLittleEndian before using it.
    const in_addr_t value = inet_addr(text);
    if (value == INADDR_NONE)
        return false;
    *networkOrder = quint32(value);
    return true;
}

// The number of DMX bytes to send, or -1 when nothing may be sent.
int dmxLength(const void* data, qint64 length, bool* cut)
{
    *cut = false;
    // A null data pointer is allowed only for an empty frame. For example, length 0 with null data
    // gives 0, while length 3 with null data gives -1.
    if (length < 0 || (length > 0 && !data))
        return -1;
    // Oversized frames are cut rather than refused. For example, 600 bytes give MaxDmxData and set
    // *cut. The callers still send the cut frame but report false.
    if (length > MaxDmxData) {
        qCDebug(lcLightmap, "Truncating: DMX data length exceed 512");
        *cut = true;
        return MaxDmxData;
    }
    return int(length);
}

void putMaskedMac(uchar* p, int offset, const char* mac)
{
    // Only the first four of the six MAC bytes are read; they are XORed with SetAddressMask and
    // stored through putU32.
    putU32(p, offset, getU32(reinterpret_cast<const uchar*>(mac), 0) ^ SetAddressMask);
}

// The head of the serial commands of DMX out: port, command, and the serial
// number last byte first.
void putSerialCommand(uchar* p, uchar port, quint32 command, const uchar* serial)
{
    // A serial command is a DmxOut packet whose selector field holds the command code instead of a
    // universe.
    putHeader(p, Type::DmxOut, 0);
    p[DmxOut::Port] = port;
    putU32(p, DmxOut::Selector, command);
    // Reverses the byte order: p[Serial] gets serial[SerialSize - 1], and p[Serial + SerialSize -
    // 1] gets serial[0].
    for (int i = 0; i < DmxOut::SerialSize; ++i)
        p[DmxOut::Serial + i] = serial[DmxOut::SerialSize - 1 - i];
}

// A zeroed set-array request of count values of width bytes, its header,
// id and count written; empty when it would not fit a datagram.
std::vector<uchar> arraySetRequest(quint16 type, ushort id, int count, int width)
{
    // The product is taken in qint64 so that a huge count cannot overflow int before it is
    // compared with the datagram limit.
    const qint64 size = ArraySet::Values + width * qint64(count) + ArraySet::Trailer;
    // Callers read an empty vector as failure and send nothing.
    if (size > MaxUdpPayload)
        return {};
    // Zero-filling covers the trailer and any values the caller leaves unwritten.
    std::vector<uchar> p(size_t(size), 0);
    putHeader(p.data(), type, 0);
    putU16(p.data(), ArraySet::Id, id);
    putU16(p.data(), ArraySet::Count, quint16(count));
    return p;
}

} // namespace

// Constructing the object already puts traffic on the network, because the sync burst goes out as
// soon as the socket exists.
Pulsor::Pulsor(QObject* parent)
    : QObject(parent)
{
    createSocket();
    // Both connections use the default AutoConnection. A signal emitted on another thread is
    // therefore delivered as a queued call in this object's thread, and the socket is used only
    // there.
    connect(this, &Pulsor::requestSyncPacket, this, &Pulsor::handleSyncPacketRequest);
    connect(this, &Pulsor::requestSendPortOut, this, &Pulsor::handleSendPortOutRequest);
    broadcastSyncBurst();
}

Pulsor::~Pulsor() = default;

QString Pulsor::getVersion()
{
    return QString::fromLatin1(VersionText);
}

void Pulsor::createSocket()
{
    // The socket is parented to this object, so it is deleted with it unless resetSocket replaces
    // it first.
    m_socket = new PulsorSocket(this);
    // Every readyRead drains all pending datagrams through checkSocket.
    connect(m_socket, &QUdpSocket::readyRead, this, &Pulsor::checkSocket);
}

void Pulsor::broadcastSyncBurst()
{
    for (int i = 0; i < SyncBurst; ++i)
        sendPortOutSync();
}

bool Pulsor::setInterface(const QNetworkAddressEntry& entry)
{
    if (!m_socket)
        return false;
    // The sync burst goes out whether or not binding succeeded; only the return value reports the
    // bind.
    const bool bound = m_socket->setInterface(entry);
    broadcastSyncBurst();
    return bound;
}

// With no socket the three outputs are left exactly as the caller passed them.
void Pulsor::getInterface(QHostAddress& address, unsigned int& netmask, QHostAddress& broadcast) const
{
    if (!m_socket)
        return;
    address = m_socket->interfaceAddress();
    netmask = m_socket->netmask();
    broadcast = m_socket->broadcastAddress();
}

void Pulsor::resetSocket()
{
    // The old socket is cleared in steps: disconnect from the host, wait if it is still connected,
    // then sever all its signal connections.
    if (PulsorSocket* old = m_socket) {
        old->disconnectFromHost();
        if (old->state() != QAbstractSocket::UnconnectedState)
            old->waitForDisconnected(DisconnectWaitMs);
        // Drops every connection from the old socket's signals, so a readyRead still queued for it
        // cannot reach checkSocket.
        old->disconnect();
        // deleteLater rather than delete, because resetSocket may be running inside a call that
        // came from the old socket's own signal.
        old->deleteLater();
        m_socket = nullptr;
    }
    // The new socket is not bound to any interface and no sync burst is sent, unlike setInterface.
    createSocket();
}

void Pulsor::beginBatch()
{
    if (m_socket)
        m_socket->beginBatch();
}

bool Pulsor::flushBatch()
{
    // With no socket there is nothing to flush, and that counts as success.
    return !m_socket || m_socket->flushBatch();
}

void Pulsor::createHeader(void* buffer, ushort type, uint value)
{
    // A null buffer is ignored silently.
    if (buffer)
        putHeader(static_cast<uchar*>(buffer), type, value);
}

bool Pulsor::unicast(const char* address, const uchar* datagram, int length)
{
    // The text address goes to the socket unchecked; the methods that validate addresses do so
    // before calling here.
    return m_socket && m_socket->sendPacket(address, reinterpret_cast<const char*>(datagram), length);
}

bool Pulsor::broadcast(const uchar* datagram, int length)
{
    return m_socket && m_socket->sendBroadcastPacket(reinterpret_cast<const char*>(datagram), length);
}

// ---- discovery and addressing --------------------------------------------

bool Pulsor::formDiscoverAddress(const char* target, quint32* networkOrder) const
{
    // Returns false on an address inet_addr refuses, or when there is no socket.
    quint32 targetValue;
    if (!toNetworkAddress(target, &targetValue) || !m_socket)
        return false;
    // Network part from our interface, host part from the target; with no
    // interface chosen the mask is 0 and the target goes unchanged.
    const quint32 t = qFromBigEndian(targetValue);
    const quint32 local = m_socket->interfaceAddress().toIPv4Address();
    const quint32 mask = m_socket->netmask();
    const quint32 rebased = (local & mask) | (t & ~mask);
    // The rebased address may still come out as all ones, for instance with target x.x.x.255 under
    // a /24 mask. That value is refused here as well.
    if (rebased == INADDR_NONE)
        return false;
    *networkOrder = qToBigEndian(rebased);
    return true;
}

bool Pulsor::sendDiscover(const char* target)
{
    quint32 address;
    if (!formDiscoverAddress(target, &address))
        return false;
    uchar p[ShortRequest::Size] = {};
    putHeader(p, Type::Discover, 0);
    // The datagram is broadcast, but it names the rebased target address inside the packet.
    putNetworkAddress(p, ShortRequest::Address, address);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendDiscoverNDU(const char* target, const char* destination)
{
    // The destination is parsed only to check it; the datagram is sent to it as text, and it
    // carries the rebased target.
    quint32 address, unused;
    if (!toNetworkAddress(destination, &unused) || !formDiscoverAddress(target, &address))
        return false;
    uchar p[ShortRequest::Size] = {};
    putHeader(p, Type::Discover, 0);
    putNetworkAddress(p, ShortRequest::Address, address);
    return unicast(destination, p, sizeof p);
}

// Unlike sendDiscover, the target is placed in the packet as given and is not rebased onto the
// interface's network.
bool Pulsor::sendDiscoverEO(const char* address)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    uchar p[ShortRequest::Size] = {};
    putHeader(p, Type::DiscoverEo, 0);
    putNetworkAddress(p, ShortRequest::Address, target);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendSetIP(const char* mac, const char* address)
{
    quint32 newAddress;
    // The MAC is not checked beyond null; exactly six bytes are read from it.
    if (!mac || !toNetworkAddress(address, &newAddress))
        return false;
    uchar p[SetIp::Size] = {};
    putHeader(p, Type::SetIp, 0);
    putU32(p, SetIp::Guard, SetAddressGuardB);
    // The device is picked out by this MAC inside a broadcast datagram, not by the address it is
    // sent to.
    std::memcpy(p + SetIp::Mac, mac, 6);
    putNetworkAddress(p, SetIp::NewAddress, newAddress);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendSetMAC(const char* mac, uint value)
{
    if (!mac)
        return false;
    uchar p[SetMac::Size] = {};
    putHeader(p, Type::SetMac, 0);
    putU32(p, SetMac::Guard, SetAddressGuardA);
    // The masked copy and the plain copy come from the same MAC.
    putMaskedMac(p, SetMac::MaskedMac, mac);
    std::memcpy(p + SetMac::Mac, mac, 6);
    putU32(p, SetMac::Value, value);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendSetMAC2(const char* first, const char* second, uint value)
{
    if (!first || !second)
        return false;
    uchar p[SetMac2::Size] = {};
    putHeader(p, Type::SetMac2, 0);
    putU32(p, SetMac2::Guard, SetAddressGuardA);
    // The masked copy is made from the second MAC, not the first.
    putMaskedMac(p, SetMac2::MaskedMac, second);
    std::memcpy(p + SetMac2::Second, second, 6);
    std::memcpy(p + SetMac2::First, first, 6);
    putU32(p, SetMac2::Value, value);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendSetMACIPSN(const char* first, const char* second, const char* address, uint value)
{
    quint32 target;
    if (!first || !second || !toNetworkAddress(address, &target))
        return false;
    uchar p[SetMacIpSn::Size] = {};
    putHeader(p, Type::SetMacIpSn, 0);
    putU32(p, SetMacIpSn::Guard, SetAddressGuardA);
    // As in sendSetMAC2, the mask applies to the second MAC.
    putMaskedMac(p, SetMacIpSn::MaskedMac, second);
    std::memcpy(p + SetMacIpSn::Second, second, 6);
    std::memcpy(p + SetMacIpSn::First, first, 6);
    putU32(p, SetMacIpSn::Value, value);
    putNetworkAddress(p, SetMacIpSn::Address, target);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendSetUniverse(const char* address, uint universe)
{
    quint32 target;
    // The parsed value only validates the address; the datagram carries just the guard and the
    // universe.
    if (!toNetworkAddress(address, &target))
        return false;
    uchar p[SetUniverse::Size] = {};
    putHeader(p, Type::SetUniverse, 0);
    putU32(p, SetUniverse::Guard, SetAddressGuardB);
    putU32(p, SetUniverse::Universe, universe);
    return unicast(address, p, sizeof p);
}

bool Pulsor::sendSetID(const char* address, const char* text)
{
    quint32 target;
    if (!text || !toNetworkAddress(address, &target))
        return false;
    // Texts longer than MaxTextLength are cut without notice.
    const int length = int(strnlen(text, SetId::MaxTextLength));
    // The extra zeroed byte guarantees the NUL that follows the text even at maximum length.
    uchar p[SetId::Text + SetId::MaxTextLength + 1] = {};
    putHeader(p, Type::SetId, 0);
    putU32(p, SetId::Guard, SetAddressGuardB);
    std::memcpy(p + SetId::Text, text, size_t(length));
    // The send length counts the NUL. For example, "Stage" gives SetId::Text + 6 bytes.
    return unicast(address, p, SetId::Text + length + 1);
}

bool Pulsor::sendDiscoverPorts(const char* address)
{
    return sendShortRequest(address, Type::DiscoverPorts, true, 0);
}

// targetAtValue selects where the packet puts its one argument: the target address in the header's
// value field, or id at ShortRequest::Id.
bool Pulsor::sendShortRequest(const char* address, ushort type, bool targetAtValue, ushort id)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    uchar p[ShortRequest::Size] = {};
    putHeader(p, type, 0);
    if (targetAtValue)
        putNetworkAddress(p, Header::Value, target);
    else
        putU16(p, ShortRequest::Id, id);
    return unicast(address, p, sizeof p);
}

// ---- DMX out ---------------------------------------------------------------

bool Pulsor::sendDmxOut(const char* address, bool isBroadcast, uint sequence, uint selector, uchar startCode,
                        ushort timerVal, const uchar* data, int length)
{
    // One worker behind the four DMX-frame overloads; the broadcast flag decides whether address
    // is used at all.
    bool cut;
    const int n = dmxLength(data, length, &cut);
    if (n < 0)
        return false;
    uchar p[SendBufferSize];
    // Only the fixed part before the data is zeroed; bytes beyond DmxOut::Data + n are never sent,
    // so they stay uninitialised.
    std::memset(p, 0, DmxOut::Data);
    putHeader(p, Type::DmxOut, sequence);
    putU16(p, DmxOut::TimerValue, timerVal);
    putU32(p, DmxOut::Selector, selector);
    p[DmxOut::StartCode] = startCode;
    if (n > 0)
        std::memcpy(p + DmxOut::Data, data, size_t(n));
    // The datagram ends right after the data, so a 24-byte frame is sent as DmxOut::Data + 24
    // bytes.
    const bool sent = isBroadcast ? broadcast(p, DmxOut::Data + n) : unicast(address, p, DmxOut::Data + n);
    // A cut frame has gone out but is still reported as false.
    return sent && !cut;
}

bool Pulsor::sendDMXFrame(const char* address, uchar startCode, ushort timerVal, const uchar* data, int length)
{
    // Without a universe the selector is DmxOut::AnyUniverse and the sequence is 0.
    return sendDmxOut(address, false, 0, DmxOut::AnyUniverse, startCode, timerVal, data, length);
}

bool Pulsor::sendDMXFrame(const char* address, uint universe, uchar startCode, ushort timerVal, const uchar* data,
                          int length)
{
    return sendDmxOut(address, false, 0, universe, startCode, timerVal, data, length);
}

bool Pulsor::sendDMXFrame(const char* address, uint universe, uchar startCode, ushort timerVal, const uchar* data,
                          int length, uint sequence)
{
    return sendDmxOut(address, false, sequence, universe, startCode, timerVal, data, length);
}

bool Pulsor::sendDMXFrame(uint universe, uchar startCode, ushort timerVal, const uchar* data, int length)
{
    // The only DMX-frame overload that broadcasts; the address is null and unused.
    return sendDmxOut(nullptr, true, 0, universe, startCode, timerVal, data, length);
}

// The port form of DMX out puts the data at DmxOut::PortData instead of DmxOut::Data, and has no
// selector, start code or timer.
bool Pulsor::sendDMXFrame(const char* address, uchar port, const uchar* data, int length)
{
    bool cut;
    const int n = dmxLength(data, length, &cut);
    if (n < 0)
        return false;
    uchar p[SendBufferSize];
    std::memset(p, 0, DmxOut::Prefix);
    putHeader(p, Type::DmxOut, 0);
    p[DmxOut::Port] = port;
    if (n > 0)
        std::memcpy(p + DmxOut::PortData, data, size_t(n));
    return unicast(address, p, DmxOut::PortData + n) && !cut;
}

bool Pulsor::sendDMXFrame(const char* address, uchar port, const uchar* serial, const uchar* argument)
{
    if (!serial || !argument)
        return false;
    // The serial and argument arrays must hold at least DmxOut::SerialSize and
    // DmxOut::ArgumentSize bytes, because those counts are read without checks.
    uchar p[DmxOut::SerialArgumentSize] = {};
    putSerialCommand(p, port, DmxOut::SerialArgument, serial);
    std::memcpy(p + DmxOut::Argument, argument, DmxOut::ArgumentSize);
    return unicast(address, p, sizeof p);
}

bool Pulsor::sendDMXFrame(const char* address, uchar port, const uchar* serial, uint value)
{
    if (!serial)
        return false;
    uchar p[DmxOut::SerialValueSize] = {};
    putSerialCommand(p, port, DmxOut::SerialValue, serial);
    // Only the low 16 bits of value are sent.
    putU16(p, DmxOut::Argument, quint16(value));
    return unicast(address, p, sizeof p);
}

bool Pulsor::sendBERefresh(const char* address, uchar port)
{
    // A refresh is a DmxOut packet for the port with only the Refresh selector and no data.
    uchar p[DmxOut::RefreshSize] = {};
    putHeader(p, Type::DmxOut, 0);
    p[DmxOut::Port] = port;
    putU32(p, DmxOut::Selector, DmxOut::Refresh);
    return unicast(address, p, sizeof p);
}

// ---- port out, syncs, device variables -----------------------------------

bool Pulsor::sendPortOutPacket(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                               const unsigned char* data)
{
    bool cut;
    // len is widened before dmxLength, so a uint above INT_MAX is truncated to MaxDmxData and not
    // read as negative.
    const int n = dmxLength(data, qint64(len), &cut);
    if (n < 0)
        return false;
    uchar p[SendBufferSize];
    std::memset(p, 0, PortOut::Data);
    putHeader(p, Type::PortOut, 0);
    putU32(p, PortOut::Universe, uni);
    p[PortOut::PortNumber] = port;
    putU16(p, PortOut::Flags, quint16(flags));
    // The length field holds the count actually sent, not the requested len.
    putU16(p, PortOut::DataLength, quint16(n));
    putU16(p, PortOut::StartCode, quint16(startcode));
    if (n > 0)
        std::memcpy(p + PortOut::Data, data, size_t(n));
    // A null ip selects broadcast; only the universe-only sendPortOut overload passes null.
    const bool sent = ip ? unicast(ip, p, PortOut::Data + n) : broadcast(p, PortOut::Data + n);
    return sent && !cut;
}

bool Pulsor::sendPortOut(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                         const unsigned char* data)
{
    // A null ip is refused here, so this overload never falls through to broadcast.
    if (!ip)
        return false;
    return sendPortOutPacket(ip, uni, port, flags, len, startcode, data);
}

bool Pulsor::sendPortOut(uint uni, uchar port, uint flags, uint len, uint startcode, const unsigned char* data)
{
    return sendPortOutPacket(nullptr, uni, port, flags, len, startcode, data);
}

bool Pulsor::sendPortOutSync()
{
    // A short request with only the header set, sent to the whole subnet.
    uchar p[ShortRequest::Size] = {};
    putHeader(p, Type::PortOutSync, 0);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendDMXTimerSync()
{
    uchar p[ShortRequest::Size] = {};
    putHeader(p, Type::DmxTimerSync, 0);
    return broadcast(p, sizeof p);
}

bool Pulsor::sendSetValue(const char* address, ushort id, uint value)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    uchar p[SetValue::Size] = {};
    putHeader(p, Type::SetValue, 0);
    // The target address goes in the header's value field, as in sendShortRequest with
    // targetAtValue.
    putNetworkAddress(p, Header::Value, target);
    putU16(p, SetValue::Id, id);
    putU32(p, SetValue::Value, value);
    return unicast(address, p, sizeof p);
}

bool Pulsor::getValue(const char* address, ushort id)
{
    // Unlike sendSetValue, the address is not validated here and is not written into the packet.
    uchar p[ShortRequest::Size] = {};
    putHeader(p, Type::GetValue, 0);
    putU16(p, ShortRequest::Id, id);
    return unicast(address, p, sizeof p);
}

// ---- arrays ---------------------------------------------------------------

bool Pulsor::getArray(const char* address, ushort id)
{
    return sendShortRequest(address, Type::GetArray, false, id);
}

bool Pulsor::getByteArray(const char* address, ushort id)
{
    return sendShortRequest(address, Type::GetByteArray, false, id);
}

bool Pulsor::setArray(const char* address, ushort id, const QVector<uint>& values)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    // Each value is written as four bytes; a request too big for one datagram returns false before
    // anything is sent.
    std::vector<uchar> p = arraySetRequest(Type::SetArray, id, values.size(), 4);
    if (p.empty())
        return false;
    for (int i = 0; i < values.size(); ++i)
        putU32(p.data(), ArraySet::Values + 4 * i, values.at(i));
    return unicast(address, p.data(), int(p.size()));
}

bool Pulsor::setByteArray(const char* address, ushort id, const QVector<uchar>& values)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    std::vector<uchar> p = arraySetRequest(Type::SetByteArray, id, values.size(), 1);
    if (p.empty())
        return false;
    if (!values.isEmpty())
        std::memcpy(p.data() + ArraySet::Values, values.constData(), size_t(values.size()));
    return unicast(address, p.data(), int(p.size()));
}

// ---- blink scans and memory reads ------------------------------------------

bool Pulsor::sendBlinkScan(const char* address)
{
    return sendShortRequest(address, Type::BlinkScan, true, 0);
}

bool Pulsor::sendBlinkScan2(const char* address)
{
    return sendShortRequest(address, Type::BlinkScan2, true, 0);
}

// A shared builder for the memory reads; the caller chooses the packet type and what goes in the
// header's value field.
bool Pulsor::sendMemoryRead(const char* address, ushort type, uint value, uint serial, ushort memoryAddress)
{
    uchar p[MemoryRead::Size] = {};
    putHeader(p, type, value);
    putU32(p, MemoryRead::Serial, serial);
    putU16(p, MemoryRead::Address, memoryAddress);
    return unicast(address, p, sizeof p);
}

bool Pulsor::sendBlinkEERead(const char* address, uint serial, uchar memoryAddress)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    // The target goes at 8 in network order, like every other packet address.
    return sendMemoryRead(address, Type::MemoryRead, qFromLittleEndian(target), serial, memoryAddress);
}

bool Pulsor::getBlinkEERead(const char* address, uint serial, ushort memoryAddress)
{
    return sendMemoryRead(address, Type::MemoryRead, 0, serial, memoryAddress);
}

bool Pulsor::getBlinkEERead(const char* address, uint serial, uchar pixel, uchar token)
{
    // The pixel number is the high byte and the token is the low byte. For example, pixel 3 and
    // token 7 give 775, which decodeMemoryRead splits back into 3 and 7.
    return sendMemoryRead(address, Type::MemoryRead, 0, serial, ushort(pixel * 256 + token));
}

bool Pulsor::getExtPromByte(const char* address, uint serial, ushort token)
{
    return sendMemoryRead(address, Type::ExtPromRead, 0, serial, token);
}

// ---- RDM --------------------------------------------------------------------

bool Pulsor::getRDM(const char* address, quint64 uid, ushort pid)
{
    quint32 target;
    if (!toNetworkAddress(address, &target))
        return false;
    uchar p[Rdm::RequestSize] = {};
    // RDM requests carry their own protocol version in the header, as a fourth argument.
    putHeader(p, Type::RdmGet, 0, RdmProtocolVersion);
    uchar* m = p + Rdm::Message;
    m[Rdm::StartCode] = Rdm::StartCodeValue;
    m[Rdm::SubStartCode] = Rdm::SubStartCodeValue;
    // With no parameter data, the message length equals the header size, which is also where the
    // checksum is placed.
    m[Rdm::MessageLength] = Rdm::MessageHeaderSize;
    // The 48-bit UID is split as in its text form: bits 47 to 32 are the manufacturer and the low
    // 32 bits are the device. For example, 0x00001234000000AB gives manufacturer 0x1234 and device
    // 0xAB.
    putU16BE(m, Rdm::DestinationManufacturer, quint16(uid >> 32));
    putU32BE(m, Rdm::DestinationDevice, quint32(uid));
    putU16BE(m, Rdm::SourceManufacturer, rdmSourceUid().manufacturer);
    putU32BE(m, Rdm::SourceDevice, rdmSourceUid().device);
    m[Rdm::TransactionNumber] = 0;
    m[Rdm::PortIdOrResponseType] = Rdm::RequestPortId;
    m[Rdm::MessageCount] = 0;
    putU16BE(m, Rdm::SubDevice, 0);
    m[Rdm::CommandClass] = Rdm::GetCommand;
    putU16BE(m, Rdm::ParameterId, pid);
    m[Rdm::ParameterDataLength] = 0;
    quint16 checksum = 0;
    // The checksum is the 16-bit wrapping sum of every message byte before it. It is stored
    // big-endian right after the message, as handleRDMGetReply expects of replies.
    for (int i = 0; i < Rdm::MessageHeaderSize; ++i)
        checksum = quint16(checksum + m[i]);
    putU16BE(m, Rdm::MessageHeaderSize, checksum);
    return unicast(address, p, sizeof p);
}

// ---- slots ------------------------------------------------------------------

void Pulsor::handleSyncPacketRequest()
{
    // Requests that arrive while there is no socket are dropped without sending.
    if (m_socket)
        sendPortOutSync();
}

void Pulsor::handleSendPortOutRequest(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                                      const unsigned char* data)
{
    // A null ip makes sendPortOut return false, so queued requests without an address send
    // nothing.
    if (m_socket)
        sendPortOut(ip, uni, port, flags, len, startcode, data);
}

void Pulsor::checkSocket()
{
    char buffer[ReceiveBufferSize];
    QHostAddress sender;
    int received = 0;
    // Reads until readPacket reports nothing more. The socket is checked again on each pass, and
    // toIPv4Address gives 0 for a sender that is not IPv4.
    while (m_socket && m_socket->readPacket(buffer, sizeof buffer, &sender, nullptr, &received))
        decodeReply(buffer, received, sender.toIPv4Address());
}

// ---- replies ------------------------------------------------------------------

void Pulsor::dropReply(ushort type, int length, uint senderIp, const char* reason)
{
    // The counter grows for every refused reply, whether or not its log line is enabled.
    ++m_droppedReplies;
    // senderIp is in host order, so 0xC0A80114 prints as 192.168.1.20.
    qCDebug(lcPulsorReplies, "dropped reply type 0x%04x, %d bytes, from %u.%u.%u.%u: %s", type, length,
            senderIp >> 24, (senderIp >> 16) & 0xFF, (senderIp >> 8) & 0xFF, senderIp & 0xFF, reason);
}

void Pulsor::decodeReply(const char* data, int length, uint senderIp)
{
    const uchar* p = reinterpret_cast<const uchar*>(data);
    // Type 0 is logged because no type can be read from a datagram this short.
    if (!p || length < Header::Size) {
        dropReply(0, length, senderIp, "shorter than a header");
        return;
    }
    // The type is read before the magic check so that a reply with the wrong magic can still be
    // logged with its type.
    const ushort type = getU16(p, Header::Type);
    if (getU32(p, Header::Magic) != Magic) {
        dropReply(type, length, senderIp, "wrong magic");
        return;
    }

    bool ok = true;
    switch (type) {
    case Type::DiscoverReply:
    case Type::DiscoverEoReply:
        ok = decodeDiscover(p, length, type);
        break;
    case Type::DiscoverReplyV3:
        ok = decodeDiscoverV3(p, length);
        break;
    case Type::DiscoverPortsReply:
        ok = decodePorts(p, length);
        break;
    case Type::GetValueReply:
        // Reply types without their own decode method are checked only against their minimum size
        // before fields are read.
        ok = length >= GetValueReply::MinimumSize;
        if (ok)
            emit signalDeviceVariableReply(senderIp, getU16(p, GetValueReply::Id), getU32(p, GetValueReply::Value));
        break;
    case Type::GetArrayReply:
        ok = decodeArray(p, length, senderIp, false);
        break;
    case Type::GetByteArrayReply:
        ok = decodeArray(p, length, senderIp, true);
        break;
    case Type::BlinkScanReply:
        ok = length >= BlinkScanReply::MinimumSize;
        if (ok)
            emit signalBlinkScanResponse(getNetworkAddress(p, BlinkScanReply::Ip), getU32(p, BlinkScanReply::Serial));
        break;
    case Type::MemoryReadReply:
        ok = decodeMemoryRead(p, length, senderIp);
        break;
    case Type::BeBlinkScanReply:
        ok = length >= BeBlinkScanReply::MinimumSize;
        if (ok) {
            uchar serial[BeBlinkScanReply::SerialSize];
            // Stored last byte first, so serial[0] is the byte at SerialFirst + SerialSize - 1,
            // the reverse of putSerialCommand.
            for (int i = 0; i < BeBlinkScanReply::SerialSize; ++i)
                serial[i] = p[BeBlinkScanReply::SerialFirst + BeBlinkScanReply::SerialSize - 1 - i];
            emit signalBEBlinkScanResponse(getNetworkAddress(p, BeBlinkScanReply::Ip), p[BeBlinkScanReply::Port],
                                           serial);
        }
        break;
    case Type::CaScanReply:
        ok = length >= CaScanReply::MinimumSize;
        if (ok)
            emit signalCAScanResponse(getNetworkAddress(p, CaScanReply::Ip), p[CaScanReply::Port1],
                                      p[CaScanReply::Port2]);
        break;
    case Type::BlinkScan2Reply:
        ok = decodeBlinkScan2(p, length);
        break;
    case Type::ExtPromReadReply:
        ok = length >= MemoryReadReply::MinimumSize;
        if (ok)
            emit signalExtPromTokenReadResponse(senderIp, getU32(p, MemoryReadReply::Serial),
                                                getU16(p, MemoryReadReply::Address), p[MemoryReadReply::Byte]);
        break;
    case Type::RdmGetReply:
        // RDM replies log their own, more specific reasons, so they bypass the common drop below.
        handleRDMGetReply(senderIp, data, length);
        return;
    default:
        // Unknown types are ignored without being counted as dropped.
        return;  // not a reply of this client
    }
    if (!ok)
        dropReply(type, length, senderIp, "fields beyond the datagram");
}

namespace {

// The text at offset, up to its NUL, keeping at most 511 characters.
// Returns the offset of that NUL, or -1 when the datagram ends before it:
// the reply was cut.
int copyText(const uchar* p, int length, int offset, char* out)
{
    // Counting goes on past the buffer limit, so the returned offset is always the real NUL even
    // when the copy was cut.
    int n = 0;
    while (offset + n < length && p[offset + n] != 0) {
        if (n < TextBufferSize - 1)
            out[n] = char(p[offset + n]);
        ++n;
    }
    // out is always NUL-terminated. Example: a 600-character text keeps its first TextBufferSize -
    // 1 characters and returns offset + 600.
    out[std::min(n, TextBufferSize - 1)] = '\0';
    return offset + n < length ? offset + n : -1;
}

// The version text, then the id text after the version text's own NUL
// (wherever a long version text was cut off). False when the reply ends
// before the id text's NUL.
bool copyTexts(const uchar* p, int length, int offset, char* version, char* id)
{
    const int end = copyText(p, length, offset, version);
    // The id text starts one byte past the version text's NUL. A reply that ends inside either
    // text fails as a whole.
    return end >= 0 && copyText(p, length, end + 1, id) >= 0;
}

} // namespace

bool Pulsor::decodeDiscover(const uchar* p, int length, ushort type)
{
    if (length < DiscoverReply::MinimumSize)
        return false;
    char mac[DiscoverReply::MacSize];
    // The MAC is raw bytes, not a text, so the signal's buffer is not NUL-terminated.
    std::memcpy(mac, p + DiscoverReply::Mac, sizeof mac);
    char version[TextBufferSize];
    char id[TextBufferSize];
    if (!copyTexts(p, length, DiscoverReply::Texts, version, id))
        return false;
    const uint ip = getNetworkAddress(p, DiscoverReply::Ip);
    const uint serial = getU32(p, DiscoverReply::Serial);
    // The protocol number comes from the reply's Version field; the version text is separate.
    const ushort protocol = getU16(p, DiscoverReply::Version);
    const uint universe = getU32(p, DiscoverReply::Universe);
    // Both discover reply types share one layout and differ only in the signal they raise.
    if (type == Type::DiscoverReply)
        emit signalDiscoverResponse(mac, ip, serial, protocol, universe, version, id);
    else
        emit signalDiscoverEOResponse(mac, ip, serial, protocol, universe, version, id);
    return true;
}

bool Pulsor::decodeDiscoverV3(const uchar* p, int length)
{
    if (length < DiscoverReplyV3::MinimumSize)
        return false;
    char mac[DiscoverReply::MacSize];
    std::memcpy(mac, p + DiscoverReplyV3::Mac, sizeof mac);
    char version[TextBufferSize];
    char id[TextBufferSize];
    if (!copyTexts(p, length, DiscoverReplyV3::Texts, version, id))
        return false;
    // The V3 form reads a 64-bit serial where the older form reads 32 bits.
    emit signalDiscoverResponseV3(mac, getNetworkAddress(p, DiscoverReplyV3::Ip), getU64(p, DiscoverReplyV3::Serial),
                                  getU16(p, DiscoverReplyV3::Version), getU32(p, DiscoverReplyV3::Universe), version,
                                  id);
    return true;
}

bool Pulsor::decodePorts(const uchar* p, int length)
{
    if (length < PortsReply::MinimumSize)
        return false;
    // The count is a single byte, so at most 255 entries, which always fit the 256-slot arrays
    // below.
    const int count = p[PortsReply::Count];
    // Example: 3 entries need PortsReply::Entries + 3 * EntrySize bytes; a reply one byte short is
    // refused before any entry is read.
    if (PortsReply::Entries + count * PortsReply::EntrySize > length)
        return false;
    uchar numbers[256];
    uchar types[256];
    for (int i = 0; i < count; ++i) {
        const int entry = PortsReply::Entries + i * PortsReply::EntrySize;
        numbers[i] = p[entry + PortsReply::EntryNumber];
        types[i] = p[entry + PortsReply::EntryType];
    }
    emit signalDiscoverPortsResponse(getNetworkAddress(p, PortsReply::Ip), uchar(count), numbers, types);
    return true;
}

bool Pulsor::decodeArray(const uchar* p, int length, uint senderIp, bool bytes)
{
    if (length < ArrayReply::MinimumSize)
        return false;
    // With at most 65535 values of four bytes, the size check below cannot overflow int.
    const int count = getU16(p, ArrayReply::Count);
    const int width = bytes ? 1 : 4;
    if (ArrayReply::Values + count * width > length)
        return false;
    const uint id = getU16(p, ArrayReply::Id);
    if (bytes) {
        // Byte arrays are copied as a block, while word arrays are read value by value through
        // getU32.
        QVector<quint8> values(count);
        if (count > 0)
            std::memcpy(values.data(), p + ArrayReply::Values, size_t(count));
        emit signalGetByteArrayReply(senderIp, id, values);
    } else {
        QVector<quint32> values(count);
        for (int i = 0; i < count; ++i)
            values[i] = getU32(p, ArrayReply::Values + 4 * i);
        emit signalGetArrayReply(senderIp, id, values);
    }
    return true;
}

bool Pulsor::decodeMemoryRead(const uchar* p, int length, uint senderIp)
{
    if (length < MemoryReadReply::MinimumSize)
        return false;
    const uint serial = getU32(p, MemoryReadReply::Serial);
    const int address = getU16(p, MemoryReadReply::Address);
    const uchar value = p[MemoryReadReply::Byte];
    // Addresses are sorted into ranges: EEPROM bytes, then pixel/token pairs, then a reserved
    // range, then telemetry.
    if (address <= MemoryReadReply::LastEepromAddress)
        emit signalBlinkEEReadResponse(senderIp, serial, uchar(address), value);
    else if (address <= MemoryReadReply::LastPixelTokenAddress)
        emit signalPixelTokenByteReadResponse(senderIp, serial, uchar(address / 256), uchar(address % 256), value);
    else if (address > MemoryReadReply::LastReservedAddress)
        emit signalTelemetryByteReadResponse(senderIp, serial, ushort(address), value);
    // 2560 to 2815: reserved, nothing to report.
    return true;
}

bool Pulsor::decodeBlinkScan2(const uchar* p, int length)
{
    using namespace BlinkScan2Reply;
    if (length < MinimumSize)
        return false;
    const int count = p[Count];

    // Walk the whole reply first, so that a bad entry anywhere gives no signal.
    struct Entry
    {
        uchar port;
        uchar kind;
        uchar length;
        int body;
    };
    // Every kept entry comes from one pass of a loop bounded by the one-byte count, so 256 slots
    // always suffice.
    Entry entries[256];
    int found = 0;
    int pos = Entries;
    for (int i = 0; i < count; ++i) {
        if (pos + HeadSize > length)
            return false;
        const Entry e{p[pos + HeadPort], p[pos + HeadKind], p[pos + HeadLength], pos + HeadSize};
        if (e.kind == KindSerials || e.kind == KindCaSerials) {
            // Example: a length of 10 gives 3 values covering 12 bytes, and the next entry starts
            // 12 bytes after the body.
            const int values = (e.length + 3) / 4;  // a partial value is read whole
            if (e.body + 4 * values > length)
                return false;
            entries[found++] = e;
            pos = e.body + 4 * values;
        } else if (e.kind == KindRdmLong || e.kind == KindRdmShort) {
            const int size = e.kind == KindRdmLong ? RdmLongSize : RdmShortSize;
            // The number of RDM UIDs is taken from the reply's entry count, not from the entry's
            // length byte.
            if (e.body + count * size > length)
                return false;
            entries[found++] = e;
            break;  // takes the rest of the reply
        } else {
            // Only the entry head is skipped, so a following entry is looked for right after it.
            pos = e.body;  // unknown kinds have no body
        }
    }

    const uint ip = getNetworkAddress(p, Ip);
    for (int i = 0; i < found; ++i) {
        const Entry& e = entries[i];
        if (e.kind == KindSerials || e.kind == KindCaSerials) {
            // The vector holds the rounded-up number of values, while the count passed with it is
            // length / 4 rounded down. A length of 10 gives 3 values but a count of 2.
            QVector<quint64> serials((e.length + 3) / 4);
            for (int v = 0; v < serials.size(); ++v)
                serials[v] = getU32(p, e.body + 4 * v);
            if (e.kind == KindSerials)
                emit signalBlinkScan2SNResponse(ip, e.port, uchar(e.length / 4), serials);
            else
                emit signalBlinkScan2CAResponse(ip, e.port, uchar(e.length / 4), serials);
        } else {
            // Builds one 48-bit UID per entry from the manufacturer and device fields, with the
            // manufacturer above bit 32.
            QVector<quint64> uids(count);
            for (int u = 0; u < count; ++u) {
                quint64 device, manufacturer;
                // Long entries start their device field two bytes in; short entries start at
                // offset 0. Both read it through the same getU32 and getU16 helpers as the rest of
                // the reply.
                if (e.kind == KindRdmLong) {
                    const int at = e.body + u * RdmLongSize;
                    device = getU32(p, at + 2);
                    manufacturer = getU16(p, at + 6);
                } else {
                    const int at = e.body + u * RdmShortSize;
                    device = getU32(p, at);
                    manufacturer = getU16(p, at + 4);
                }
                uids[u] = (manufacturer << 32) | device;
            }
            emit signalBlinkScan2PulsorRDMResponse(ip, e.port, uids);
        }
    }
    return true;
}

namespace {

// The value text of an RDM parameter, or false when the data is too short
// for what the parameter's text needs.
bool rdmValueText(quint16 pid, const uchar* data, int size, QString* text)
{
    switch (pid) {
    case Rdm::PidDeviceInfo:
        // Example: model 0x0102, category 0x0509 and footprint 24 give "D.0102-P.0509-F.0024"; the
        // footprint is printed in decimal.
        if (size < Rdm::InfoMinimumSize)
            return false;
        *text = QString::asprintf("D.%04x-P.%04x-F.%04u", uint(getU16BE(data, Rdm::InfoDeviceModel)),
                                  uint(getU16BE(data, Rdm::InfoProductCategory)),
                                  uint(getU16BE(data, Rdm::InfoFootprint)));
        return true;
    case Rdm::PidDeviceModelDescription: {
        // The description ends at its first NUL, or at the end of the data if there is none. Empty
        // data gives an empty text.
        const void* nul = std::memchr(data, 0, size_t(size));
        const int n = nul ? int(static_cast<const uchar*>(nul) - data) : size;
        *text = QString::fromLatin1(reinterpret_cast<const char*>(data), n).trimmed();
        return true;
    }
    case Rdm::PidDimmingCurve:
    case Rdm::PidResolution:
    case Rdm::PidDimmingCurve2:
    case Rdm::PidColorControlMode:
    case Rdm::PidLedChemistry:
    case Rdm::PidDimmingCurve3:
        // These parameters report their first data byte in decimal; any further bytes are ignored.
        if (size < 1)
            return false;
        *text = QString::number(data[0]);
        return true;
    default:
        // Empty data gives an empty text and counts as success.
        if (size == 0) {
            text->clear();
            return true;
        }
        if (size < 2)
            return false;
        *text = QString::number(getU16BE(data, 0));
        return true;
    }
}

} // namespace

void Pulsor::handleRDMGetReply(uint ip, const char* buffer, int length)
{
    const uchar* p = reinterpret_cast<const uchar*>(buffer);
    const char* reason = nullptr;
    const uchar* m = p + Rdm::Message;
    // This may be negative when the datagram ends before the message starts; the first check below
    // catches that.
    const int available = length - Rdm::Message;
    int messageLength = 0;
    // Checks run in order, and only the first failing reason is kept and logged.
    if (!p || available < Rdm::MessageHeaderSize) {
        reason = "RDM message cut short";
    } else if (m[Rdm::StartCode] != Rdm::StartCodeValue || m[Rdm::SubStartCode] != Rdm::SubStartCodeValue) {
        reason = "not an RDM message";
    } else {
        messageLength = m[Rdm::MessageLength];
        // Example: with 4 bytes of parameter data the length byte must equal MessageHeaderSize +
        // 4, and MessageHeaderSize + 6 bytes must be available, counting the checksum.
        if (messageLength != Rdm::MessageHeaderSize + m[Rdm::ParameterDataLength])
            reason = "RDM message length disagrees with its data length";
        else if (messageLength + Rdm::ChecksumSize > available)
            reason = "RDM message cut short";
    }
    if (!reason) {
        quint16 sum = 0;
        // The sum covers the whole message, header and parameter data, using the same 16-bit wrap
        // as getRDM.
        for (int i = 0; i < messageLength; ++i)
            sum = quint16(sum + m[i]);
        if (sum != getU16BE(m, messageLength))
            reason = "RDM checksum wrong";
        else if (m[Rdm::PortIdOrResponseType] != Rdm::ResponseAck)
            reason = "RDM response is not an ACK";
        else if (m[Rdm::CommandClass] != Rdm::GetCommandResponse)
            reason = "RDM response is not a GET response";
    }
    QString value;
    // The parameter id is read only from a message that passed every check.
    const quint16 pid = reason ? 0 : getU16BE(m, Rdm::ParameterId);
    if (!reason && !rdmValueText(pid, m + Rdm::ParameterData, m[Rdm::ParameterDataLength], &value))
        reason = "RDM parameter data too short";
    if (reason) {
        dropReply(Type::RdmGetReply, length, ip, reason);
        return;
    }
    // The UID is the responder's source UID from the reply, built as manufacturer above bit 32 and
    // device below.
    const qulonglong uid = (qulonglong(getU16BE(m, Rdm::SourceManufacturer)) << 32) | getU32BE(m, Rdm::SourceDevice);
    emit signalRDMGetReply(ip, uid, pid, value);
}
