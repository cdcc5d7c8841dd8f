/*
 * Wraps one IPv4 UDP socket that sends Pulsor datagrams to port 6038 and reads the replies.
 * Address texts are parsed through a one-entry cache, and each datagram either goes out at once
 * or, between beginBatch and flushBatch, is appended to a byte queue with its sockaddr_in. The
 * flush hands the whole queue to sendmmsg in order. It waits a bounded time when the send buffer
 * is full, then drops and counts what is still refused. Broadcasts use the interface's subnet
 * broadcast, taken from setInterface or found on "eth0" while the address is still the limited
 * broadcast.
 */
#include "pulsorsocket.h"

#include "lightmaplogging.h"
#include "networkinterfaces.h"
#include "pulsorwire.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QNetworkAddressEntry>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {

// Requested sizes only: the system may grant less, and checkGrantedBuffer reads back what it
// granted.
constexpr int ReceiveBufferBytes = 200000;
constexpr int SendBufferBytes = 52428800;
constexpr int DisconnectWaitMs = 30000;
constexpr quint32 LimitedBroadcast = 0xFFFFFFFFu;
const char Eth0Name[] = "eth0";
// A full send buffer: how long one flush waits in all for room, and how
// often one datagram is tried again after the socket said it had room.
constexpr int FullBufferWaitMs = 5;
constexpr int RetriesPerDatagram = 3;
// What the system adds to each datagram's payload on the wire: the IPv4 and
// UDP headers.
constexpr int DatagramHeaderBytes = 28;

// Both are tested because POSIX lets EAGAIN and EWOULDBLOCK be distinct values.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until the socket can take a datagram or the deadline passes (a
// passed deadline still asks once, without waiting).
bool waitWritable(int descriptor, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{descriptor, POLLOUT, 0};
        // The remaining time is read again on every pass, so a retry after EINTR does not extend
        // the total wait; a negative remaining time is clamped to a poll that does not wait.
        const int ready = ::poll(&entry, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (entry.revents & POLLOUT);
    }
}

// A function-local static, so every socket shares one default and it is built on first use;
// setDefaultBroadcastAddress writes through this reference.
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

// Port 0 lets the system pick an ephemeral port; a failed bind is only logged, and the socket is
// still built.
PulsorSocket::PulsorSocket(QObject* parent)
    : QUdpSocket(parent)
{
    // IPv4 only: the protocol carries IPv4 addresses and nothing else.
    if (!bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        qCDebug(lcLightmap).noquote() << "PulsorSocket failed to bind to port:" << errorString();
    m_localAddress = localAddress();
    // Copied, so a later setDefaultBroadcastAddress affects only sockets constructed after it.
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
    // The old binding is dropped, and the socket is brought back to the unconnected state before
    // binding again.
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
    // strnlen stops at 64, so texts of 64 characters or more are never cached and parse into
    // m_uncachedAddress instead.
    const size_t length = strnlen(address, CachedTextSize);
    const bool cacheable = length < size_t(CachedTextSize);
    if (cacheable && !m_cachedAddress.isNull() && std::strcmp(address, m_cachedText) == 0)
        return &m_cachedAddress;
    QHostAddress& target = cacheable ? m_cachedAddress : m_uncachedAddress;
    // On a failed parse the target is cleared, so a bad text also empties the cache, and the next
    // lookup parses again. The returned pointer refers to a member and stays valid only until the
    // next resolve.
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
    return sendOrQueue(data, length, *destination);
}

bool PulsorSocket::sendOrQueue(const char* data, int length, const QHostAddress& destination)
{
    // A sockaddr_in can hold only IPv4, so other destinations bypass the queue. The queue is
    // flushed first to keep the send order, and the result is false if either part fails.
    if (!m_batching || destination.protocol() != QAbstractSocket::IPv4Protocol) {
        // What cannot be queued goes after what was.
        const bool flushed = sendQueue();
        return (writeDatagram(data, length, destination, PulsorWire::Port) >= 0) && flushed;
    }
    // An offset, not a pointer, because m_batchBytes may reallocate as later datagrams are
    // appended; sendBatch turns offsets into pointers only once the queue is complete.
    Queued queued{m_batchBytes.size(), length, sockaddr_in{}};
    queued.destination.sin_family = AF_INET;
    queued.destination.sin_port = htons(PulsorWire::Port);
    queued.destination.sin_addr.s_addr = htonl(destination.toIPv4Address());
    m_batchBytes.insert(m_batchBytes.end(), data, data + length);
    m_batch.push_back(queued);
    return true;
}

void PulsorSocket::beginBatch()
{
    m_batching = true;
}

bool PulsorSocket::flushBatch()
{
    // Cleared first, so sends after the flush go out directly.
    m_batching = false;
    return sendQueue();
}

bool PulsorSocket::sendQueue()
{
    if (m_batch.empty())
        return true;
    bool result = true;
    const int descriptor = int(socketDescriptor());
    if (descriptor < 0 || state() != QAbstractSocket::BoundState) {
        // Not bound (yet): Qt's own send binds first.
        for (const Queued& queued : m_batch) {
            // The queued address is in network order and is turned back to host order for
            // QHostAddress.
            const QHostAddress destination(ntohl(queued.destination.sin_addr.s_addr));
            result &= writeDatagram(m_batchBytes.data() + queued.offset, queued.length, destination,
                                    PulsorWire::Port)
                >= 0;
        }
    } else {
        checkGrantedBuffer(descriptor);
        result = sendBatch(descriptor);
    }
    // Emptied whatever the outcome; refused datagrams are not kept for a later flush.
    m_batch.clear();
    m_batchBytes.clear();
    return result;
}

bool PulsorSocket::sendBatch(int descriptor)
{
    const size_t count = m_batch.size();
    // Both vectors are sized once, so pointers to their elements stay valid, and each message
    // points at its Queued's destination.
    std::vector<iovec> parts(count);
    std::vector<mmsghdr> messages(count);
    for (size_t i = 0; i < count; ++i) {
        Queued& queued = m_batch[i];
        parts[i].iov_base = m_batchBytes.data() + queued.offset;
        parts[i].iov_len = size_t(queued.length);
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_name = &queued.destination;
        messages[i].msg_hdr.msg_namelen = sizeof queued.destination;
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    bool result = true;
    quint64 dropped = 0;
    // The few milliseconds of waiting start at the first full buffer.
    QDeadlineTimer deadline;
    bool waited = false;
    int retries = 0;
    size_t next = 0;
    while (next < count) {
        // sendmmsg may take fewer messages than offered; the loop resumes at the first one not
        // taken.
        const int sent = m_batchSender ? m_batchSender(descriptor, messages.data() + next, unsigned(count - next))
                                       : ::sendmmsg(descriptor, messages.data() + next, unsigned(count - next), 0);
        // errno is captured at once, before any later call can change it.
        const int error = sent < 0 ? errno : 0;
        if (sent > 0) {
            next += size_t(sent);
            // Progress resets the retry count, so each datagram gets its own retries.
            retries = 0;
            continue;
        }
        if (error == EINTR)
            continue;
        // A full send buffer: once the link has taken some of it, the rest
        // goes. Skipping on would lose whole interfaces, the same ones
        // every frame.
        if (wouldBlock(error)) {
            // The deadline starts once per flush, so all full-buffer waits of one flush share the
            // same 5 ms.
            if (!waited) {
                deadline.setRemainingTime(FullBufferWaitMs, Qt::PreciseTimer);
                waited = true;
            }
            // A datagram refused with EAGAIN is waited for and retried up to 3 times. On a fourth
            // refusal, or when no room appears before the deadline, it is counted as dropped and
            // skipped.
            if (retries < RetriesPerDatagram && waitWritable(descriptor, deadline)) {
                ++retries;
                continue;
            }
            ++dropped;
        }
        // The datagram at next is refused; the rest may still go.
        result = false;
        retries = 0;
        ++next;
    }
    if (dropped > 0) {
        // m_droppedDatagrams is zero only before the first drop, so the warning appears once per
        // socket.
        if (m_droppedDatagrams == 0)
            qCWarning(lcLightmap).noquote()
                << QStringLiteral("Pulsor output: the send buffer stayed full; %1 of %2 datagrams of a frame were "
                                  "dropped (further drops are counted, not logged)")
                       .arg(dropped)
                       .arg(count);
        m_droppedDatagrams += dropped;
    }
    return result;
}

void PulsorSocket::checkGrantedBuffer(int descriptor)
{
    if (m_smallBufferReported)
        return;
    // Read once and kept; a failed getsockopt stores 0, which turns the check off.
    if (m_grantedSendBuffer < 0) {
        int granted = 0;
        socklen_t size = sizeof granted;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &granted, &size) != 0)
            granted = 0;
        m_grantedSendBuffer = granted;
    }
    // The payloads lie end to end in the batch's bytes.
    const qint64 frameBytes = qint64(m_batchBytes.size()) + qint64(m_batch.size()) * DatagramHeaderBytes;
    if (m_grantedSendBuffer <= 0 || frameBytes <= m_grantedSendBuffer)
        return;
    m_smallBufferReported = true;
    qCWarning(lcLightmap).noquote()
        << QStringLiteral("Pulsor output: the system granted a send buffer of %1 bytes, less than one frame of %2 "
                          "bytes; frames may lose datagrams (raise net.core.wmem_max)")
               .arg(m_grantedSendBuffer)
               .arg(frameBytes);
}

QHostAddress PulsorSocket::chooseBroadcastAddress()
{
    // Once a subnet broadcast is adopted, later calls return here without scanning the interfaces.
    if (!isLimitedBroadcast(m_broadcastAddress))
        return m_broadcastAddress;
    const QVector<NetworkInterfaceRecord> interfaces = NetworkInterfaces::all();
    for (const NetworkInterfaceRecord& iface : interfaces) {
        if (!iface.up || iface.loopback)
            continue;
        // Only the first IPv4 entry of each up, non-loopback interface is looked at. It is adopted
        // only when the interface is "eth0"; otherwise the address stays limited and the scan
        // repeats on the next broadcast.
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
    // A null broadcast address, such as one taken from an entry that had none, sends nothing.
    if (destination.isNull())
        return false;
    return sendOrQueue(data, length, destination);
}

bool PulsorSocket::readPacket(char* buffer, int maxLength, QHostAddress* sender, unsigned short* port,
                              int* received)
{
    // With nothing pending, false is returned before the arguments are checked.
    if (!hasPendingDatagrams())
        return false;
    if (!buffer || maxLength < 0)
        return false;
    // Returns the number of bytes stored, which is at most maxLength when the datagram is cut.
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
