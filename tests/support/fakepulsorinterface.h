#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <QVector>

// A simulated Pulsor interface on loopback for tests. It listens on UDP 6038
// of its own address 127.0.0.N for unicast requests and on 0.0.0.0:6038 for
// broadcasts (sharing the port, so several can run in one test), answers the
// discovery, port, device-variable, blink-scan, memory-read and RDM GET
// requests from its configuration, and replies from 127.0.0.N to the
// request's sender. Every request it receives is logged.
class FakePulsorInterface : public QObject
{
    Q_OBJECT

public:
    struct Port
    {
        quint8 number = 1;
        quint8 type = 1;
        QVector<quint32> serials;  // the lights on the port
    };

    struct RdmResponder
    {
        quint8 port = 1;
        quint64 uid = 0;
        quint16 protocolVersion = 0x0100;
        quint16 deviceModel = 0;
        quint16 productCategory = 0;
        quint32 softwareVersion = 0;
        quint16 footprint = 0;
        quint16 startAddress = 1;
        QByteArray modelDescription;
        QHash<quint16, QByteArray> parameters;  // further parameter data by pid
    };

    struct Config
    {
        QHostAddress address = QHostAddress(QStringLiteral("127.0.0.2"));
        quint64 serial = 0;  // the low 32 bits below protocol version 3
        QByteArray mac = QByteArray(6, '\0');
        quint16 protocolVersion = 2;  // 3 answers discovery with a 64-bit serial
        quint32 universe = 0;
        QByteArray versionText;
        QByteArray idText;
        QVector<Port> ports;
        QVector<RdmResponder> rdmResponders;
        QHash<quint16, quint32> deviceVariables;  // an unknown id reads 0
    };

    struct Request
    {
        quint16 type = 0;
        QByteArray bytes;
        QHostAddress sender;
        quint16 senderPort = 0;
        bool broadcast = false;
    };

    explicit FakePulsorInterface(const Config& config, QObject* parent = nullptr);

    // Binds both sockets; false when either bind fails.
    bool start();

    Config& config() { return m_config; }
    void setMemoryByte(quint32 serial, quint16 address, quint8 value);
    // A silent interface logs requests but answers none.
    void setSilent(bool silent) { m_silent = silent; }

    // Sends a datagram as it is, from 127.0.0.N:6038.
    bool sendRaw(const QByteArray& datagram, const QHostAddress& to, quint16 port);

    const QVector<Request>& requests() const { return m_requests; }
    QVector<Request> requestsOfType(quint16 type) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until count requests are logged in all.
    bool waitForRequests(int count, int timeoutMs = 3000);

signals:
    void requestReceived(quint16 type);

private:
    void readSocket(QUdpSocket* socket, bool broadcastSocket);
    void answer(const Request& request);
    void answerRdm(const Request& request);
    void reply(const Request& request, const QByteArray& datagram);
    quint32 ownIp() const { return m_config.address.toIPv4Address(); }

    Config m_config;
    QHash<quint64, quint8> m_memory;  // key: serial << 16 | address
    bool m_silent = false;
    QUdpSocket m_unicast;
    QUdpSocket m_broadcast;
    QVector<Request> m_requests;
};
