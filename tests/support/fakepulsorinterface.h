#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QUdpSocket>
#include <QVector>

class ReplyNoise;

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
        // Light counts of the chained fixtures on the port; when set, blink
        // scan 2 also answers with one kind-2 entry for the port.
        QVector<quint32> chainCounts;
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
        // Two light counts (ports 1 and 2): a blink scan is also answered
        // with one chain-scan reply (0x0206) carrying them.
        QVector<quint8> chainScanCounts;
    };

    struct Request
    {
        quint16 type = 0;
        QByteArray bytes;
        QHostAddress sender;
        quint16 senderPort = 0;
        bool broadcast = false;
        qint64 arrivalMs = 0;  // on clockMs(), when this object read it
        // When the system received it (nanoseconds of the real-time clock),
        // whatever the event loop was busy with: the time to compare when
        // requests are timed. 0 when the system gave no stamp.
        qint64 receivedNs = 0;
    };

    // One port-out (0x0108) or DMX-out (0x0101) datagram received.
    struct Frame
    {
        quint16 type = 0;
        quint16 port = 0;  // the port-out's port number; 0 for DMX out
        QByteArray data;   // the channel bytes
        QHostAddress sender;
        quint16 senderPort = 0;
    };

    explicit FakePulsorInterface(const Config& config, QObject* parent = nullptr);

    // A supply (serial 39020001, protocol version 2) with the device
    // variables its chained lights are read with, and one port of portType
    // for each entry of chains (numbered from 1), reporting those chains.
    static Config supply(const QHostAddress& address, const QByteArray& idText,
                         const QVector<QVector<quint32>>& chains, quint8 portType = 1);

    // Binds both sockets; false when either bind fails.
    bool start();

    Config& config() { return m_config; }
    void setMemoryByte(quint32 serial, quint16 address, quint8 value);
    // A silent interface logs requests but answers none.
    void setSilent(bool silent) { m_silent = silent; }
    // Answers arrive this long after their request.
    void setReplyDelay(int ms) { m_replyDelayMs = ms; }
    // Stays silent for the next k requests of the type.
    void setSilentForFirst(quint16 type, int k) { m_silentFirst[type] = k; }
    // Stays silent on memory reads and RDM GETs of the serial or uid.
    void setSilentForSerial(quint64 serial) { m_silentSerials.insert(serial); }
    // Stays silent on the next count memory reads of the address (-1: always).
    void setSilentForMemoryAddress(quint16 address, int count = -1) { m_silentMemory[address] = count; }
    // Stays silent on the next count RDM GETs of the parameter (-1: always).
    void setSilentForPid(quint16 pid, int count = -1) { m_silentPids[pid] = count; }
    // Every answer is sent twice.
    void setDuplicateReplies(bool on) { m_duplicate = on; }
    // From now on every answer goes through a noisy network driven by the
    // seed (see ReplyNoise); null when its sockets cannot be bound. The
    // noise belongs to the interface.
    ReplyNoise* addNoise(quint32 seed);
    // Answers leave from this address (the packets still name our own); a
    // null address goes back to our own. False when it cannot be bound.
    bool setReplyAddress(const QHostAddress& address);
    // Moves the interface to another loopback address while it runs; the
    // next requests are answered with the new configuration.
    bool moveTo(const QHostAddress& address);

    // Sends a datagram as it is, from 127.0.0.N:6038.
    bool sendRaw(const QByteArray& datagram, const QHostAddress& to, quint16 port);

    const QVector<Request>& requests() const { return m_requests; }
    QVector<Request> requestsOfType(quint16 type) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until count requests are logged in all.
    bool waitForRequests(int count, int timeoutMs = 3000);
    int countOfType(quint16 type) const { return requestsOfType(type).size(); }
    // The time base of Request::arrivalMs.
    static qint64 clockMs();

    // Identification log: every port-out and DMX-out received.
    const QVector<Frame>& frames() const { return m_frames; }
    void clearFrames() { m_frames.clear(); }
    // Whether the last frame for the port (port-out number, or 0 for DMX
    // out) holds 512 channels, every one equal to value.
    bool lastFrameAll(quint16 port, quint8 value) const;

signals:
    void requestReceived(quint16 type);

private:
    void readSocket(QUdpSocket* socket, bool broadcastSocket);
    // Asks the system to stamp what the socket receives.
    static void stampReceptions(QUdpSocket& socket);
    // The system's stamp of the datagram the socket read last; 0 when none.
    static qint64 lastReceptionNs(QUdpSocket& socket);
    void answer(const Request& request);
    void answerRdm(const Request& request);
    void reply(const Request& request, const QByteArray& datagram);
    void send(const QByteArray& datagram, const QHostAddress& to, quint16 port);
    bool staysSilent(const Request& request);
    void logFrame(const Request& request);
    quint32 ownIp() const { return m_config.address.toIPv4Address(); }

    Config m_config;
    QHash<quint64, quint8> m_memory;  // key: serial << 16 | address
    bool m_silent = false;
    int m_replyDelayMs = 0;
    bool m_duplicate = false;
    ReplyNoise* m_noise = nullptr;
    QHash<quint16, int> m_silentFirst;
    QSet<quint64> m_silentSerials;
    QHash<quint16, int> m_silentMemory;
    QHash<quint16, int> m_silentPids;
    QVector<Frame> m_frames;
    QUdpSocket m_otherSender;
    QUdpSocket m_unicast;
    QUdpSocket m_broadcast;
    QVector<Request> m_requests;
};
