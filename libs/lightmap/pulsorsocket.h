#pragma once

#include <QHostAddress>
#include <QUdpSocket>

#include <netinet/in.h>

#include <functional>
#include <vector>

class QNetworkAddressEntry;
struct mmsghdr;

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
    // When the send buffer is full, flushBatch waits for room, a few
    // milliseconds at most per flush, and sends the rest; a datagram still
    // refused then is dropped, counted and fails the flush.
    void beginBatch();
    bool flushBatch();

    // Datagrams of batches dropped on a full send buffer since the socket
    // was made. The first drop is logged once; later ones are only counted.
    quint64 droppedDatagrams() const { return m_droppedDatagrams; }
    // The system call that hands a batch over (sendmmsg unless replaced):
    // tests put in one that refuses, to play a full send buffer.
    using BatchSender = std::function<int(int descriptor, mmsghdr* messages, unsigned int count)>;
    void setBatchSender(BatchSender sender) { m_batchSender = std::move(sender); }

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
    // The batch through the system; false when a datagram was refused.
    bool sendBatch(int descriptor);
    // Warns, once, when the send buffer the system granted cannot hold the
    // frame about to go out: the frame's tail is then at the mercy of the
    // wait for room.
    void checkGrantedBuffer(int descriptor);

    struct Queued
    {
        size_t offset;
        int length;
        sockaddr_in destination;
    };
    bool m_batching = false;
    std::vector<char> m_batchBytes;
    std::vector<Queued> m_batch;
    BatchSender m_batchSender;
    quint64 m_droppedDatagrams = 0;
    int m_grantedSendBuffer = -1;  // read at the first batch; -1 until then
    bool m_smallBufferReported = false;
};
