#pragma once

#include <QHostAddress>
#include <QUdpSocket>

#include <netinet/in.h>

#include <vector>

class QNetworkAddressEntry;

// The UDP socket of one Pulsor client: bound to an ephemeral port, it sends
// one datagram at a time to UDP 6038 of an address text or of the broadcast
// address, and reads the replies that come back to its own port.
class PulsorSocket : public QUdpSocket
{
    Q_OBJECT

public:
    explicit PulsorSocket(QObject* parent = nullptr);

    // Rebinds to the entry's address and takes its netmask and broadcast
    // address. False, with the old fields kept, when the bind fails.
    bool setInterface(const QNetworkAddressEntry& entry);

    bool sendPacket(const char* address, const char* data, int length);
    bool sendBroadcastPacket(const char* data, int length);

    // Between beginBatch and flushBatch the two sends above queue their
    // datagrams (answering true), and flushBatch hands the queue to the
    // system in one call, in order: a frame of many datagrams then costs
    // one system call instead of one each. flushBatch answers whether every
    // queued datagram was taken; one that is refused does not stop the rest.
    void beginBatch();
    bool flushBatch();

    // False when nothing is pending. A datagram longer than maxLength is cut.
    // received, when given, gets the number of bytes stored in buffer.
    bool readPacket(char* buffer, int maxLength, QHostAddress* sender, unsigned short* port,
                    int* received = nullptr);

    // Where the next broadcast goes. While the broadcast address is still the
    // limited broadcast, looks for an up, non-loopback interface named "eth0"
    // and, if found, adopts its subnet broadcast address.
    QHostAddress chooseBroadcastAddress();

    QHostAddress interfaceAddress() const { return m_localAddress; }
    QHostAddress broadcastAddress() const { return m_broadcastAddress; }
    quint32 netmask() const { return m_netmask; }

    // The broadcast address every new socket starts with (255.255.255.255
    // unless changed; tests set a loopback broadcast before making clients).
    static void setDefaultBroadcastAddress(const QHostAddress& address);
    static QHostAddress defaultBroadcastAddress();

private:
    // The parsed address text, or null when the text is not an address.
    const QHostAddress* resolve(const char* address);

    QHostAddress m_localAddress;
    QHostAddress m_broadcastAddress;
    quint32 m_netmask = 0;

    // Light output sends every packet of a frame to the same few address
    // texts; parsing (and allocating) once per change keeps sends cheap.
    static constexpr int CachedTextSize = 64;
    char m_cachedText[CachedTextSize] = {};
    QHostAddress m_cachedAddress;
    QHostAddress m_uncachedAddress;

    // Sends at once, or queues while batching (IPv4 destinations only).
    bool sendOrQueue(const char* data, int length, const QHostAddress& destination);
    // The queue out, in order; batching goes on as it was.
    bool sendQueue();

    struct Queued
    {
        size_t offset;
        int length;
        sockaddr_in destination;
    };
    bool m_batching = false;
    std::vector<char> m_batchBytes;
    std::vector<Queued> m_batch;
};
