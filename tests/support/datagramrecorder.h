#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <QVector>

#include <functional>

// A UDP receiver for tests: binds (sharing the address, so several recorders
// and simulated interfaces can listen on one port) and keeps every datagram
// it receives with its sender and destination.
class DatagramRecorder : public QObject
{
    Q_OBJECT

public:
    struct Datagram
    {
        QByteArray bytes;
        QHostAddress sender;
        quint16 senderPort = 0;
        QHostAddress destination;  // null when the system does not tell
    };

    explicit DatagramRecorder(QObject* parent = nullptr);

    bool bind(const QHostAddress& address = QHostAddress(QHostAddress::AnyIPv4), quint16 port = 6038);
    quint16 port() const { return m_socket.localPort(); }

    // Runs the event loop until at least count datagrams are held in all, or
    // timeoutMs passes; true when they arrived.
    bool waitFor(int count, int timeoutMs = 3000);
    // Runs the event loop until done() holds for the datagrams held, or
    // timeoutMs passes; true when it held.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);
    // Runs the event loop for ms, so that late datagrams are caught.
    void settle(int ms = 100);

    const QVector<Datagram>& datagrams() const { return m_datagrams; }
    int count() const { return m_datagrams.size(); }
    void clear() { m_datagrams.clear(); }

private:
    void drain();

    QUdpSocket m_socket;
    QVector<Datagram> m_datagrams;
};
