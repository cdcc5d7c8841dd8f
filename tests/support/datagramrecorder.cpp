/*
 * Collects UDP datagrams from one socket into m_datagrams. readyRead drains the socket, and every
 * wait also drains it on each poll, so a check does not depend on readyRead having run first.
 */
#include "datagramrecorder.h"

#include <QNetworkDatagram>
#include <QTest>

DatagramRecorder::DatagramRecorder(QObject* parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &DatagramRecorder::drain);
}

bool DatagramRecorder::bind(const QHostAddress& address, quint16 port)
{
    return m_socket.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

void DatagramRecorder::drain()
{
    while (m_socket.hasPendingDatagrams()) {
        // 65536 bytes is more than any UDP payload, so no datagram is cut short.
        const QNetworkDatagram d = m_socket.receiveDatagram(65536);
        // A failed read ends this drain; datagrams already read stay stored.
        if (!d.isValid())
            break;
        m_datagrams.append({d.data(), d.senderAddress(), quint16(d.senderPort()), d.destinationAddress()});
    }
}

bool DatagramRecorder::waitFor(int count, int timeoutMs)
{
    return waitUntil([&] { return m_datagrams.size() >= count; }, timeoutMs);
}

bool DatagramRecorder::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Drains once before waiting and again inside every poll of qWaitFor, so done() always sees
    // what is pending.
    drain();
    return QTest::qWaitFor([&] {
        drain();
        return done();
    }, timeoutMs);
}

void DatagramRecorder::settle(int ms)
{
    QTest::qWait(ms);
    // The final drain stores anything still pending after the wait.
    drain();
}
