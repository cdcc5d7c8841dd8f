#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <QtGlobal>

class PulsorSocket;
class QHostAddress;
class QNetworkAddressEntry;

// Client of the Pulsor UDP protocol. Every request is one method that builds
// one datagram and hands it to the client's socket; it returns whether the
// socket took it. Unicast requests take the target's IPv4 address as text;
// broadcasts go to the socket's broadcast address. Methods that validate
// their address text refuse texts inet_addr does not accept (including
// "255.255.255.255") and send nothing. DMX-carrying requests carry at most
// 512 data bytes: longer data is cut, logged, and the call returns false.
//
// Replies arrive on the same socket; checkSocket turns each into a signal.
// Pointer arguments of the reply signals are valid only during the emission.
class Pulsor : public QObject
{
    Q_OBJECT

public:
    explicit Pulsor(QObject* parent = nullptr);
    ~Pulsor() override;

    static QString getVersion();

    bool setInterface(const QNetworkAddressEntry& entry);
    void getInterface(QHostAddress& address, unsigned int& netmask, QHostAddress& broadcast) const;
    void resetSocket();
    // Between the two, the client's datagrams are queued and then sent in
    // one system call, in order (see PulsorSocket). flushBatch answers
    // whether every queued datagram was taken.
    void beginBatch();
    bool flushBatch();
    // The sync packets a new client broadcasts; a client used again by a
    // new owner sends them once more.
    void broadcastSyncBurst();

    // Header (protocol version 1) into the first 12 bytes of buffer.
    static void createHeader(void* buffer, ushort type, uint value);
    // Kept for interface compatibility; the wire helpers do the byte order.
    static uint swapDWord(uint value) { return value; }
    static ushort swapWord(ushort value) { return value; }
    static void hostToPulsor(unsigned char*, uint) {}

    // Discovery and addressing.
    bool sendDiscover(const char* target);
    bool sendDiscoverNDU(const char* target, const char* destination);
    bool sendDiscoverEO(const char* address);
    bool sendDiscoverPorts(const char* address);
    bool sendSetIP(const char* mac, const char* address);
    bool sendSetMAC(const char* mac, uint value);
    bool sendSetMAC2(const char* first, const char* second, uint value);
    bool sendSetMACIPSN(const char* first, const char* second, const char* address, uint value);
    bool sendSetUniverse(const char* address, uint universe);
    bool sendSetID(const char* address, const char* text);

    // DMX out (type 0x0101).
    bool sendDMXFrame(const char* address, uchar startCode, ushort timerVal, const uchar* data, int length);
    bool sendDMXFrame(const char* address, uint universe, uchar startCode, ushort timerVal, const uchar* data,
                      int length);
    bool sendDMXFrame(const char* address, uint universe, uchar startCode, ushort timerVal, const uchar* data,
                      int length, uint sequence);
    bool sendDMXFrame(uint universe, uchar startCode, ushort timerVal, const uchar* data, int length);
    bool sendDMXFrame(const char* address, uchar port, const uchar* data, int length);
    bool sendDMXFrame(const char* address, uchar port, const uchar* serial, const uchar* argument);
    bool sendDMXFrame(const char* address, uchar port, const uchar* serial, uint value);
    bool sendBERefresh(const char* address, uchar port);

    // Port out, syncs and device variables.
    bool sendPortOut(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                     const unsigned char* data);
    bool sendPortOut(uint uni, uchar port, uint flags, uint len, uint startcode, const unsigned char* data);
    bool sendPortOutSync();
    bool sendDMXTimerSync();
    bool sendSetValue(const char* address, ushort id, uint value);
    bool getValue(const char* address, ushort id);

    // Arrays.
    bool getArray(const char* address, ushort id);
    bool setArray(const char* address, ushort id, const QVector<uint>& values);
    bool getByteArray(const char* address, ushort id);
    bool setByteArray(const char* address, ushort id, const QVector<uchar>& values);

    // Blink scans and memory reads.
    bool sendBlinkScan(const char* address);
    bool sendBlinkScan2(const char* address);
    bool sendBlinkEERead(const char* address, uint serial, uchar memoryAddress);
    bool getBlinkEERead(const char* address, uint serial, ushort memoryAddress);
    bool getBlinkEERead(const char* address, uint serial, uchar pixel, uchar token);
    bool getExtPromByte(const char* address, uint serial, ushort token);

    // RDM GET of one parameter from the responder uid (48 bits).
    bool getRDM(const char* address, quint64 uid, ushort pid);

    // Decodes one received datagram and emits its reply signal. A datagram
    // that fails a length or content check gives no signal and is counted;
    // a type this client does not know is ignored.
    void decodeReply(const char* data, int length, uint senderIp);
    // The RDM reply (type 0x0304) in buffer; emits signalRDMGetReply for a
    // well-formed ACK of a GET, otherwise counts the datagram as dropped.
    void handleRDMGetReply(uint ip, const char* buffer, int length);
    quint64 droppedReplyCount() const { return m_droppedReplies; }

public slots:
    void checkSocket();
    void handleSyncPacketRequest();
    void handleSendPortOutRequest(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                                  const unsigned char* data);

signals:
    void requestSyncPacket();
    void requestSendPortOut(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                            const unsigned char* data);

    void signalDiscoverResponse(char* mac, uint ip, uint sn, ushort ver, uint uni, char* verstring,
                                char* idstring);
    void signalDiscoverEOResponse(char* mac, uint ip, uint sn, ushort ver, uint uni, char* verstring,
                                  char* idstring);
    void signalDiscoverResponseV3(char* mac, uint ip, qulonglong sn, ushort ver, uint uni, char* verstring,
                                  char* idstring);
    void signalDiscoverPortsResponse(uint ip, uchar portcount, unsigned char* portnums, unsigned char* porttypes);
    void signalDeviceVariableReply(uint ip, ushort valueID, uint value);
    void signalGetArrayReply(uint ip, uint valueID, QVector<quint32>& getValues);
    void signalGetByteArrayReply(uint ip, uint valueID, QVector<quint8>& getValues);
    void signalBlinkScanResponse(uint ip, uint sn);
    void signalBlinkEEReadResponse(uint ip, uint sn, uchar addr, uchar b);
    void signalPixelTokenByteReadResponse(uint ip, uint sn, uchar pixel, uchar token, uchar byteVal);
    void signalTelemetryByteReadResponse(uint ip, uint sn, ushort telemetryID, uchar byteVal);
    void signalBEBlinkScanResponse(uint ip, uchar port, unsigned char* sn);
    void signalCAScanResponse(uint ip, uchar port1, uchar port2);
    void signalBlinkScan2SNResponse(uint ip, uchar portNum, uchar snCount, QVector<quint64> sn);
    void signalBlinkScan2CAResponse(uint ip, uchar portNum, uchar fixtureCount, QVector<quint64> sn);
    void signalBlinkScan2PulsorRDMResponse(uint ip, uchar portNum, QVector<quint64> sn);
    void signalExtPromTokenReadResponse(uint ip, uint sn, ushort token, uchar byteVal);
    void signalRDMGetReply(uint ip, qulonglong sn, ushort pid, QString value);

private:
    void createSocket();
    bool unicast(const char* address, const uchar* datagram, int length);
    bool broadcast(const uchar* datagram, int length);
    bool sendShortRequest(const char* address, ushort type, bool targetAtValue, ushort id);
    bool sendMemoryRead(const char* address, ushort type, uint value, uint serial, ushort memoryAddress);
    bool sendDmxOut(const char* address, bool isBroadcast, uint sequence, uint selector, uchar startCode,
                    ushort timerVal, const uchar* data, int length);
    bool sendPortOutPacket(const char* ip, uint uni, uchar port, uint flags, uint len, uint startcode,
                           const unsigned char* data);
    bool formDiscoverAddress(const char* target, quint32* networkOrder) const;

    // Reply decoders: false when the datagram fails a check (nothing emitted).
    bool decodeDiscover(const uchar* p, int length, ushort type);
    bool decodeDiscoverV3(const uchar* p, int length);
    bool decodePorts(const uchar* p, int length);
    bool decodeArray(const uchar* p, int length, uint senderIp, bool bytes);
    bool decodeMemoryRead(const uchar* p, int length, uint senderIp);
    bool decodeBlinkScan2(const uchar* p, int length);
    void dropReply(ushort type, int length, uint senderIp, const char* reason);

    PulsorSocket* m_socket = nullptr;
    quint64 m_droppedReplies = 0;
};
