#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A visualiser stand-in: accepts connections on a loopback port and keeps
// what arrives on the latest one.
class FakeVisualiser : public QObject
{
public:
    FakeVisualiser();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    void send(const QByteArray& bytes);

    // The whole messages received so far, cut by the size in their heads;
    // a trailing part message stays out.
    QList<QByteArray> messages() const;

    int connections = 0;
    QPointer<QTcpSocket> peer;
    QByteArray received;

private:
    QTcpServer m_server;
};
