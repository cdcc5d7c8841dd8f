/*
 * Listens on a loopback port the system picks, keeps the bytes that arrive on the latest
 * connection, writes back to it, and splits the kept bytes into whole messages by the size in each
 * 20-byte head.
 */
#include "fakevisualiser.h"

#include <QHostAddress>
#include <QtEndian>

FakeVisualiser::FakeVisualiser()
{
    m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++connections;
            // A new connection replaces peer and empties received; older sockets stay open, but
            // their reads are dropped by the s == peer check.
            peer = s;
            received.clear();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                if (s == peer)
                    received += s->readAll();
            });
        }
    });
}

void FakeVisualiser::send(const QByteArray& bytes)
{
    peer->write(bytes);
    peer->flush();
}

QList<QByteArray> FakeVisualiser::messages() const
{
    // The message size is the little-endian 32-bit field at offset 8.
    constexpr int SizeOffset = 8;
    constexpr int HeadSize = 20;
    QList<QByteArray> cut;
    int at = 0;
    while (received.size() - at >= HeadSize) {
        const quint32 size = qFromLittleEndian<quint32>(received.constData() + at + SizeOffset);
        // A size under the head, or past the bytes held, ends the cut.
        if (size < HeadSize || size > quint32(received.size() - at))
            break;
        cut << received.mid(at, int(size));
        at += int(size);
    }
    return cut;
}
