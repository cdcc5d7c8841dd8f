/*
 * Simulates one Pulsor network interface over UDP for tests. One socket is bound to the
 * interface's own address and one to the wildcard address, both on the protocol port. readSocket
 * turns each datagram into a Request with arrival times, logs it and any output frame, and emits
 * requestReceived. Unless a silence rule applies, it then calls answer, which builds replies with
 * PulsorPackets from the Config. Each reply goes through reply, which hands it to a ReplyNoise or
 * sends it once or twice, at once or after a delay, through send, which prefers a separately bound
 * reply socket.
 */
#include "fakepulsorinterface.h"

#include "pulsorpackets.h"
#include "pulsorwire.h"
#include "replynoise.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <ctime>

using namespace PulsorWire;

namespace {

constexpr int MaxSerialsPerEntry = 63;  // the entry length is one byte

const uchar* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const uchar*>(a.constData());
}

} // namespace

// Builds a ready-made config: a fixed serial, protocol 2 and four device variables, plus one port
// per chain list numbered from 1. For example, chains {{5},{2,3}} give ports 1 and 2 with those
// chain counts.
FakePulsorInterface::Config FakePulsorInterface::supply(const QHostAddress& address,
                                                        const QByteArray& idText,
                                                        const QVector<QVector<quint32>>& chains,
                                                        quint8 portType)
{
    Config config;
    config.address = address;
    config.serial = 0x39020001;
    config.protocolVersion = 2;
    config.idText = idText;
    for (int i = 0; i < chains.size(); ++i) {
        Port port;
        port.number = quint8(i + 1);
        port.type = portType;
        port.chainCounts = chains[i];
        config.ports.append(port);
    }
    config.deviceVariables = {{100, 1}, {101, 0}, {102, 0}, {72, 40}};
    return config;
}

FakePulsorInterface::FakePulsorInterface(const Config& config, QObject* parent)
    : QObject(parent)
    , m_config(config)
{
    // Each socket gets its own lambda so readSocket knows whether the datagram came in on the
    // wildcard socket.
    connect(&m_unicast, &QUdpSocket::readyRead, this, [this] { readSocket(&m_unicast, false); });
    connect(&m_broadcast, &QUdpSocket::readyRead, this, [this] { readSocket(&m_broadcast, true); });
}

bool FakePulsorInterface::start()
{
    const auto mode = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    // Both sockets share the port with other fakes and recorders; the wildcard socket is there to
    // catch broadcasts.
    if (!m_unicast.bind(m_config.address, PulsorWire::Port, mode)
        || !m_broadcast.bind(QHostAddress(QHostAddress::AnyIPv4), PulsorWire::Port, mode))
        return false;
    stampReceptions(m_unicast);
    stampReceptions(m_broadcast);
    return true;
}

void FakePulsorInterface::stampReceptions(QUdpSocket& socket)
{
    // The first ask switches the socket's stamps on (and finds none yet).
    // Asked this way, the stamp travels beside the datagram, not in the
    // control data Qt reads with it.
    lastReceptionNs(socket);
}

qint64 FakePulsorInterface::lastReceptionNs(QUdpSocket& socket)
{
    timespec stamp{};
    // SIOCGSTAMPNS reads the kernel receive time of the socket's last packet. Any failure,
    // including no stamped packet yet, gives 0.
    if (::ioctl(int(socket.socketDescriptor()), SIOCGSTAMPNS, &stamp) != 0)
        return 0;
    // Seconds and nanoseconds combine into one nanosecond count, e.g. 2 s and 500 ns give
    // 2000000500.
    return qint64(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
}

void FakePulsorInterface::setMemoryByte(quint32 serial, quint16 address, quint8 value)
{
    // Serial and address pack into one key, with the serial above bit 16 and the address in the
    // low 16 bits. For example, serial 0xD0001 and address 65 give 0xD00010041.
    m_memory.insert((quint64(serial) << 16) | address, value);
}

qint64 FakePulsorInterface::clockMs()
{
    // One clock serves every fake in the process and starts on first use, so arrivalMs values of
    // different interfaces can be compared.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool FakePulsorInterface::setReplyAddress(const QHostAddress& address)
{
    // Any earlier reply socket is closed first. A null address leaves none, so send falls back to
    // the unicast socket.
    m_otherSender.close();
    if (address.isNull())
        return true;
    // Port 0 lets the system pick a free port, so replies leave from this address on some other
    // port.
    return m_otherSender.bind(address, 0);
}

bool FakePulsorInterface::moveTo(const QHostAddress& address)
{
    // Only the address-bound socket moves; the wildcard socket stays bound. If the rebind fails,
    // m_config.address already holds the new address.
    m_unicast.close();
    m_config.address = address;
    const auto mode = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    if (!m_unicast.bind(m_config.address, PulsorWire::Port, mode))
        return false;
    stampReceptions(m_unicast);
    return true;
}

bool FakePulsorInterface::lastFrameAll(quint16 port, quint8 value) const
{
    // Searches backwards for the newest frame of this port and ignores older ones.
    for (int i = m_frames.size() - 1; i >= 0; --i) {
        const Frame& f = m_frames.at(i);
        if (f.port != port)
            continue;
        // A frame of any length other than MaxDmxData gives false, e.g. 24 channels all at 255.
        if (f.data.size() != MaxDmxData)
            return false;
        for (char c : f.data)
            if (quint8(c) != value)
                return false;
        return true;
    }
    // A port with no logged frame gives false.
    return false;
}

void FakePulsorInterface::logFrame(const Request& request)
{
    const uchar* p = bytesOf(request.bytes);
    Frame f;
    f.type = request.type;
    f.sender = request.sender;
    f.senderPort = request.senderPort;
    // Frames too short to hold their header are not logged. The data length field bounds the copy,
    // and mid stops at the datagram's end if the field claims more.
    if (request.type == Type::PortOut && request.bytes.size() >= PortOut::Data) {
        f.port = getU16(p, PortOut::PortNumber);
        f.data = request.bytes.mid(PortOut::Data, getU16(p, PortOut::DataLength));
    } else if (request.type == Type::DmxOut && request.bytes.size() >= DmxOut::Data) {
        // DMX out carries no port number, so the frame keeps its default port and takes every byte
        // after the header.
        f.data = request.bytes.mid(DmxOut::Data);
    } else {
        return;
    }
    m_frames.append(f);
}

bool FakePulsorInterface::staysSilent(const Request& request)
{
    if (m_silent)
        return true;
    // A counter of 0 is spent and lets the request through. A positive one is decremented and
    // mutes. A negative one mutes forever. For example, 2 mutes two matching requests and -1 mutes
    // all of them.
    auto countDown = [](QHash<quint16, int>& table, quint16 key) {
        const auto it = table.find(key);
        if (it == table.end() || *it == 0)
            return false;
        if (*it > 0)
            --*it;
        return true;
    };
    // The per-type counter comes first; when it mutes, the memory and RDM counters below are not
    // consumed.
    if (countDown(m_silentFirst, request.type))
        return true;
    const uchar* p = bytesOf(request.bytes);
    if (request.type == Type::MemoryRead && request.bytes.size() >= MemoryRead::Size) {
        // A muted serial mutes without using up a memory-address count.
        if (m_silentSerials.contains(getU32(p, MemoryRead::Serial)))
            return true;
        return countDown(m_silentMemory, getU16(p, MemoryRead::Address));
    }
    if (request.type == Type::RdmGet && request.bytes.size() >= Rdm::RequestSize) {
        const uchar* m = p + Rdm::Message;
        // The UID is the big-endian 16-bit manufacturer above the 32-bit device, e.g. 0x7FF6 and
        // 0x00000011 give 0x7FF600000011.
        const quint64 uid =
            (quint64(getU16BE(m, Rdm::DestinationManufacturer)) << 32) | getU32BE(m, Rdm::DestinationDevice);
        // m_silentSerials is checked against both memory-read serials and RDM destination UIDs.
        if (m_silentSerials.contains(uid))
            return true;
        return countDown(m_silentPids, getU16BE(m, Rdm::ParameterId));
    }
    return false;
}

bool FakePulsorInterface::sendRaw(const QByteArray& datagram, const QHostAddress& to, quint16 port)
{
    // Always sends from the address-bound socket, even when a reply socket is bound; true only
    // when the whole datagram was written.
    return m_unicast.writeDatagram(datagram, to, port) == datagram.size();
}

QVector<FakePulsorInterface::Request> FakePulsorInterface::requestsOfType(quint16 type) const
{
    QVector<Request> found;
    for (const Request& r : m_requests)
        if (r.type == type)
            found.append(r);
    return found;
}

bool FakePulsorInterface::waitForRequests(int count, int timeoutMs)
{
    // Counts every logged request of every type since the last clear.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakePulsorInterface::readSocket(QUdpSocket* socket, bool broadcastSocket)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket->receiveDatagram(65536);
        if (!d.isValid())
            break;
        // Read right after receiveDatagram, while this datagram is still the socket's last
        // received packet.
        const qint64 receivedNs = lastReceptionNs(*socket);
        // The wildcard socket also catches unicasts to 127.0.0.x addresses
        // that no fake owns; only broadcasts are ours there.
        const QHostAddress to = d.destinationAddress();
        if (broadcastSocket && !to.isNull() && (to.toIPv4Address() & 0xFF) != 0xFF)
            continue;
        Request r;
        r.bytes = d.data();
        // A datagram too short for a header gets type 0 but is still logged and signalled.
        r.type = r.bytes.size() >= Header::Size ? getU16(bytesOf(r.bytes), Header::Type) : 0;
        r.sender = d.senderAddress();
        r.senderPort = quint16(d.senderPort());
        r.broadcast = broadcastSocket;
        r.arrivalMs = clockMs();
        r.receivedNs = receivedNs;
        m_requests.append(r);
        logFrame(r);
        // Slots may clear m_requests here, as FakeInstallation::print does. r is a local copy, so
        // answer still has the request.
        emit requestReceived(r.type);
        if (!staysSilent(r))
            answer(r);
    }
}

ReplyNoise* FakePulsorInterface::addNoise(quint32 seed)
{
    // Replaces any earlier noise; if the new one cannot start, none is kept and null is returned.
    delete m_noise;
    m_noise = new ReplyNoise(
        seed, m_config.address,
        [this](const QByteArray& datagram, const QHostAddress& to, quint16 port) { send(datagram, to, port); }, this);
    if (!m_noise->start()) {
        delete m_noise;
        m_noise = nullptr;
    }
    return m_noise;
}

void FakePulsorInterface::reply(const Request& request, const QByteArray& datagram)
{
    // With noise set, delay and duplication are not applied here.
    if (m_noise) {
        m_noise->deliver(request.type, datagram, request.sender, request.senderPort);
        return;
    }
    const int copies = m_duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (m_replyDelayMs > 0) {
            const QHostAddress to = request.sender;
            const quint16 port = request.senderPort;
            // The lambda holds copies of the datagram and destination, so they do not depend on
            // the request still existing when the timer fires. The timer is tied to this object.
            QTimer::singleShot(m_replyDelayMs, this, [this, datagram, to, port] { send(datagram, to, port); });
        } else {
            send(datagram, request.sender, request.senderPort);
        }
    }
}

void FakePulsorInterface::send(const QByteArray& datagram, const QHostAddress& to, quint16 port)
{
    // A bound reply socket wins; otherwise replies leave from the interface's own address.
    QUdpSocket& socket = m_otherSender.state() == QAbstractSocket::BoundState ? m_otherSender : m_unicast;
    socket.writeDatagram(datagram, to, port);
}

void FakePulsorInterface::answer(const Request& request)
{
    const QByteArray& in = request.bytes;
    const uchar* p = bytesOf(in);
    // Datagrams shorter than a short request, or with the wrong magic, get no answer, though they
    // were already logged.
    if (in.size() < ShortRequest::Size || getU32(p, Header::Magic) != Magic)
        return;

    switch (request.type) {
    case Type::Discover:
        // Version 3 and up get the V3 reply with the full serial; older versions get the serial
        // cut to 32 bits.
        if (m_config.protocolVersion >= 3)
            reply(request, PulsorPackets::discoverReplyV3(ownIp(), m_config.mac, m_config.protocolVersion,
                                                          m_config.serial, m_config.universe, m_config.versionText,
                                                          m_config.idText));
        else
            reply(request, PulsorPackets::discoverReply(Type::DiscoverReply, ownIp(), m_config.mac,
                                                        m_config.protocolVersion, quint32(m_config.serial),
                                                        m_config.universe, m_config.versionText, m_config.idText));
        break;
    case Type::DiscoverPorts: {
        QVector<QPair<quint8, quint8>> ports;
        for (const Port& port : qAsConst(m_config.ports))
            ports.append({port.number, port.type});
        reply(request, PulsorPackets::portsReply(ownIp(), ports));
        break;
    }
    case Type::GetValue: {
        const quint16 id = getU16(p, ShortRequest::Id);
        // An unknown variable id is answered with 0 rather than silence.
        reply(request, PulsorPackets::deviceVariableReply(id, m_config.deviceVariables.value(id, 0)));
        break;
    }
    case Type::BlinkScan:
        for (const Port& port : qAsConst(m_config.ports))
            for (quint32 serial : port.serials)
                reply(request, PulsorPackets::blinkScanReply(ownIp(), serial));
        // The chain scan reply is sent only when exactly two counts are configured.
        if (m_config.chainScanCounts.size() == 2)
            reply(request, PulsorPackets::caScanReply(ownIp(), m_config.chainScanCounts.at(0),
                                                      m_config.chainScanCounts.at(1)));
        break;
    case Type::MemoryRead: {
        // Memory reads too short to hold their fields are ignored.
        if (in.size() < MemoryRead::Size)
            return;
        const quint32 serial = getU32(p, MemoryRead::Serial);
        const quint16 address = getU16(p, MemoryRead::Address);
        const auto found = m_memory.constFind((quint64(serial) << 16) | address);
        // An address with no stored byte gets no reply.
        if (found != m_memory.constEnd())
            reply(request, PulsorPackets::memoryReadReply(Type::MemoryReadReply, serial, address, *found));
        break;
    }
    case Type::BlinkScan2: {
        // One reply of serial entries for all ports; one reply per port with
        // RDM lights, since a kind-4 entry takes the reply's count as its own.
        QVector<PulsorPackets::BlinkEntry> entries;
        for (const Port& port : qAsConst(m_config.ports)) {
            int from = 0;
            do {  // every port has an entry, a port without lights an empty one
                entries.append(PulsorPackets::serialEntry(port.number, BlinkScan2Reply::KindSerials,
                                                          port.serials.mid(from, MaxSerialsPerEntry)));
                from += MaxSerialsPerEntry;
            } while (from < port.serials.size());
        }
        // Chain counts form a separate kind of entry after all serial entries, only for ports that
        // have any.
        for (const Port& port : qAsConst(m_config.ports))
            if (!port.chainCounts.isEmpty())
                entries.append(PulsorPackets::serialEntry(port.number, BlinkScan2Reply::KindCaSerials,
                                                          port.chainCounts));
        // The client reads at most ReceiveBufferSize bytes of a datagram, so
        // a long list goes out in several replies, each of whole entries.
        QVector<PulsorPackets::BlinkEntry> batch;
        // batchSize starts at the reply's fixed part and grows by each entry's head and body.
        int batchSize = BlinkScan2Reply::Entries;
        for (const PulsorPackets::BlinkEntry& entry : qAsConst(entries)) {
            const int entrySize = BlinkScan2Reply::HeadSize + entry.body.size();
            // A batch is sent before an entry that would push it past ReceiveBufferSize, or once
            // it holds 255 entries, since the count is one byte. An oversized entry still goes
            // out, alone in a fresh batch.
            if (!batch.isEmpty() && (batchSize + entrySize > ReceiveBufferSize || batch.size() == 255)) {
                reply(request, PulsorPackets::blinkScan2Reply(ownIp(), quint8(batch.size()), batch));
                batch.clear();
                batchSize = BlinkScan2Reply::Entries;
            }
            batch.append(entry);
            batchSize += entrySize;
        }
        if (!batch.isEmpty())
            reply(request, PulsorPackets::blinkScan2Reply(ownIp(), quint8(batch.size()), batch));
        QHash<quint8, QVector<quint64>> rdmByPort;
        // portOrder keeps ports in the order their first responder appears, since QHash iteration
        // has no set order.
        QVector<quint8> portOrder;
        for (const RdmResponder& r : qAsConst(m_config.rdmResponders)) {
            if (!rdmByPort.contains(r.port))
                portOrder.append(r.port);
            rdmByPort[r.port].append(r.uid);
        }
        for (quint8 port : qAsConst(portOrder)) {
            // At most 255 UIDs per port are reported, as the reply count is one byte.
            const QVector<quint64> uids = rdmByPort.value(port).mid(0, 255);
            reply(request, PulsorPackets::blinkScan2Reply(ownIp(), quint8(uids.size()),
                                                          {PulsorPackets::rdmEntry(port, uids)}));
        }
        break;
    }
    case Type::RdmGet:
        answerRdm(request);
        break;
    default:
        break;
    }
}

void FakePulsorInterface::answerRdm(const Request& request)
{
    const QByteArray& in = request.bytes;
    if (in.size() < Rdm::RequestSize)
        return;
    const uchar* m = bytesOf(in) + Rdm::Message;
    // Only GET commands with the RDM start code are answered.
    if (m[Rdm::StartCode] != Rdm::StartCodeValue || m[Rdm::CommandClass] != Rdm::GetCommand)
        return;
    const quint64 destination =
        (quint64(getU16BE(m, Rdm::DestinationManufacturer)) << 32) | getU32BE(m, Rdm::DestinationDevice);
    // The reply goes back to this source UID with the request's transaction number.
    const quint64 source = (quint64(getU16BE(m, Rdm::SourceManufacturer)) << 32) | getU32BE(m, Rdm::SourceDevice);
    const quint8 transaction = m[Rdm::TransactionNumber];
    const quint16 pid = getU16BE(m, Rdm::ParameterId);

    // The first responder with the destination UID answers; an unmatched UID gets no reply.
    for (const RdmResponder& r : qAsConst(m_config.rdmResponders)) {
        if (r.uid != destination)
            continue;
        QByteArray data;
        bool known = true;
        // DEVICE_INFO is always built from fields, so a parameters entry for that PID is never
        // used. With no description configured, a parameters entry for the description PID is
        // used.
        if (pid == Rdm::PidDeviceInfo)
            data = PulsorPackets::deviceInfo(r.protocolVersion, r.deviceModel, r.productCategory, r.softwareVersion,
                                             r.footprint, r.startAddress);
        else if (pid == Rdm::PidDeviceModelDescription && !r.modelDescription.isNull())
            data = r.modelDescription;
        else if (r.parameters.contains(pid))
            data = r.parameters.value(pid);
        else
            known = false;
        if (known)
            reply(request, PulsorPackets::rdmReply(r.uid, source, transaction, Rdm::ResponseAck,
                                                   Rdm::GetCommandResponse, pid, data));
        else  // NACK, reason NR_UNKNOWN_PID
            reply(request, PulsorPackets::rdmReply(r.uid, source, transaction, Rdm::ResponseNack,
                                                   Rdm::GetCommandResponse, pid, QByteArray(2, '\0')));
        // Returning here means that only the first of several responders with the same UID
        // answers.
        return;
    }
}
