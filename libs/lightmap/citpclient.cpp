/*
 * Keeps one TCP connection to a CITP peer and feeds it DMX. connectToPeer opens the socket.
 * handleConnected then sends the peer name and one universe-name message per universe before
 * marking the connection usable, after which sendData wraps each universe's buffer in a channel
 * block. Incoming bytes collect in m_received, and parseBuffered cuts them into whole messages for
 * the CITPPacket, whose peer-name signal fills m_peerName. Each loss of the socket goes through
 * dropSocket, which clears the connection state so that a later connectToPeer can start afresh.
 */
#include "citpclient.h"

#include "citppacket.h"
#include "lightmaplogging.h"

#include <QDebug>
#include <QTcpSocket>

#include <cstring>

CITPClient::CITPClient(const QString& name, const QStringList& universeNames, QObject* parent)
    : QObject(parent)
    , m_packet(new CITPPacket(this))
    , m_name(name)
    , m_universeNames(universeNames)
{
    connect(m_packet, &CITPPacket::invalidPacket, this, &CITPClient::handleInvalidPacket);
    connect(m_packet, &CITPPacket::peerNamePacket, this, &CITPClient::handlePeerNamePacket);
}

void CITPClient::connectToPeer(const QHostAddress& address, const quint16& port, const QString& type,
                               const QString& name, const QString& state)
{
    // Only one connection exists at a time: while a socket is live or pending, further calls do
    // nothing until it is dropped.
    if (!m_enabled || m_socket)
        return;
    QTcpSocket* socket = new QTcpSocket(this);
    // m_socket is set before connecting, so the handlers and the error lambda can compare against
    // it.
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &CITPClient::handleConnected);
    connect(socket, &QTcpSocket::disconnected, this, &CITPClient::handleDisconnected);
    connect(socket, &QTcpSocket::readyRead, this, &CITPClient::handleReadyRead);
    // A connection that never comes up sends no disconnected(); without this
    // the dead socket would keep every later connectToPeer from starting.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        // An error from a replaced socket, or from one that is still connected, is ignored.
        if (socket == m_socket && socket->state() == QAbstractSocket::UnconnectedState)
            dropSocket(socket);
    });
    // The earlier connection's state is reset, so that no half message from it is joined to the
    // new stream.
    m_connected = false;
    m_received.clear();
    qCDebug(lcLightmap).noquote() << "CITPClient: Connecting to (Peer location packet):" << type << name << state
                                  << QStringLiteral("%1:%2").arg(address.toString()).arg(port);
    socket->connectToHost(address, port, QIODevice::ReadWrite);
}

void CITPClient::handleConnected()
{
    if (!m_enabled)
        return;
    // The introduction is written before m_connected is set, so sendData stays silent until the
    // peer and universe names have gone out.
    sendPeerName(m_name);
    for (int i = 0; i < m_universeNames.size(); ++i)
        sendUniverseName(i, m_universeNames.at(i));
    m_connected = true;
}

void CITPClient::sendPeerName(const QString& name)
{
    unsigned char buffer[NameBufferSize];
    const int size = CITPPacket::buildPeerNamePacket(buffer, NameBufferSize, name);
    // The builder returns -1 for an unusable buffer and 0 when the name does not fit
    // NameBufferSize; both cases are reported here.
    if (size <= 0) {
        qWarning() << "CITPClient: Failed to build peer name packet";
        return;
    }
    // A short write counts as a failure, and nothing is retried.
    if (!m_socket || m_socket->write(reinterpret_cast<const char*>(buffer), size) != size)
        qWarning() << "CITPClient: Failed to send peer name packet";
}

void CITPClient::sendUniverseName(int universe, const QString& name)
{
    qCDebug(lcLightmap).noquote() << "Sending universe name:" << universe << ":" << name;
    unsigned char buffer[NameBufferSize];
    const int size = CITPPacket::buildUniverseNamePacket(buffer, NameBufferSize, universe, name);
    if (size <= 0) {
        qWarning() << "CITPClient: Failed to build universe name packet";
        return;
    }
    // As with the peer name, a missing socket or a short write is only logged.
    if (!m_socket || m_socket->write(reinterpret_cast<const char*>(buffer), size) != size)
        qWarning() << "CITPClient: Failed to send universe name packet";
}

void CITPClient::sendData(int universe, const unsigned char* data, int length, bool blind)
{
    if (!m_enabled || !m_socket || !m_connected)
        return;
    // The count field is 16 bits; a longer block would go out cut short.
    if (length < 0 || length > 0xFFFF)
        return;
    // Channels always start at 0, so data must hold the universe from its first channel.
    const int size = CITPPacket::buildChannelBlockPacket(m_sendBuffer, SendBufferSize, blind, universe, 0,
                                                         ushort(length), data);
    if (size == 0)
        return;  // more channels than the send buffer holds
    if (size < 0) {
        qWarning() << "CITPClient: Failed to build channel block packet";
        return;
    }
    if (m_socket->write(reinterpret_cast<const char*>(m_sendBuffer), size) != size)
        qWarning() << "CITPClient: Failed to send data packet";
}

void CITPClient::handleReadyRead()
{
    unsigned char chunk[ReceiveChunkSize];
    // m_socket is tested on every pass, since it may be cleared while a chunk is being handled.
    while (m_socket) {
        std::memset(chunk, 0, sizeof chunk);
        const qint64 n = m_socket->read(reinterpret_cast<char*>(chunk), ReceiveChunkSize);
        if (n < 0) {
            if (m_enabled)
                qWarning() << "CITPClient: Read datagram error";
            return;
        }
        // A read of 0 means nothing more is available for now, which ends this round.
        if (n == 0)
            return;
        if (!m_enabled) {
            // Disabled: nothing is parsed, and a half message kept from
            // before would misalign the stream later.
            m_received.clear();
            continue;
        }
        m_received.append(reinterpret_cast<const char*>(chunk), int(n));
        parseBuffered();
    }
}

// Cuts the stream into messages by the size field of each head, so that a
// message split over reads waits for its rest and several messages in one
// read are each parsed. A head that cannot start a message drops the buffer.
void CITPClient::parseBuffered()
{
    using L = CITPPacket::Layout;
    // Each pass needs at least a whole header before it can read the cookie, version and size
    // fields.
    while (m_socket && m_received.size() >= L::HeaderSize) {
        const auto* head = reinterpret_cast<const unsigned char*>(m_received.constData());
        QString reason;
        // The size is little-endian: bytes 40 00 00 00 give 64.
        const quint32 size = quint32(head[L::MessageSize]) | (quint32(head[L::MessageSize + 1]) << 8)
            | (quint32(head[L::MessageSize + 2]) << 16) | (quint32(head[L::MessageSize + 3]) << 24);
        if (std::memcmp(head + L::Cookie, "CITP", 4) != 0)
            reason = QStringLiteral("CITP Header: Invalid cookie");
        else if (head[L::VersionMajor] != 1 || head[L::VersionMinor] != 0)
            reason = QStringLiteral("CITP Header: Invalid version");
        else if (size < quint32(L::HeaderSize) || size > quint32(MaxMessageSize))
            reason = QStringLiteral("CITP Header: Wrong message size");
        if (!reason.isEmpty()) {
            m_received.clear();
            emit m_packet->invalidPacket(reason);
            return;
        }
        if (quint32(m_received.size()) < size)
            return;  // the rest is still on its way
        // The message is copied out and removed before parsing, so the buffer is already
        // consistent if the handlers run during parsePacket.
        const QByteArray message = m_received.left(int(size));
        m_received.remove(0, int(size));
        QHostAddress sender = m_socket->peerAddress();
        m_packet->parsePacket(sender, reinterpret_cast<const unsigned char*>(message.constData()),
                              message.size());
    }
}

void CITPClient::handleDisconnected()
{
    dropSocket(m_socket);
}

void CITPClient::dropSocket(QTcpSocket* socket)
{
    // Only the current socket is dropped, so late signals from a replaced socket change nothing.
    if (!socket || socket != m_socket)
        return;
    // disconnect(this) first cuts the socket's signals to this client, so nothing arrives after
    // the pointer is cleared; deleteLater keeps the socket from being deleted inside its own
    // signal.
    socket->disconnect(this);
    socket->deleteLater();
    m_socket = nullptr;
    m_connected = false;
    m_received.clear();
    m_peerName.clear();
}

void CITPClient::handlePeerNamePacket(QString& name)
{
    m_peerName = name;
}

void CITPClient::handleInvalidPacket(const QString& errorString)
{
    Q_UNUSED(errorString);
}
