#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QVector>

#include <functional>

// A noisy network between a simulated interface and its client, driven by a
// seed so that a failure can be replayed. Each reply may be repeated (also
// from another source port of the interface's own address), held back so
// that later ones overtake it, cut short, and mixed with made-up datagrams:
// garbage, stale replays, cut copies, replies about devices nobody has, and
// replays from another address. A reply that the client asks for again when
// it goes unanswered (reads) may also be lost or come too late; every other
// reply arrives whole at least once, in time.
class ReplyNoise : public QObject
{
    Q_OBJECT

public:
    struct Odds
    {
        int repeatPercent = 30;
        int cutPercent = 30;
        int lostPercent = 10;  // of replies the client asks for again
        int latePercent = 5;   // of the same: sent after lateMs
        int maxDelayMs = 20;
        int lateMs = 150;
        int madeUpPerReply = 2;
    };

    using Sender = std::function<void(const QByteArray& datagram, const QHostAddress& to, quint16 port)>;

    // own: the interface's address; send: sends from the interface's port.
    ReplyNoise(quint32 seed, const QHostAddress& own, Sender send, QObject* parent = nullptr);

    // Binds the sockets of the other source port and the other address.
    bool start();
    void setOdds(const Odds& odds) { m_odds = odds; }

    // Sends a reply to a request of the type through the noise.
    void deliver(quint16 requestType, const QByteArray& datagram, const QHostAddress& to, quint16 port);
    // Sends count made-up datagrams to the client at once.
    void inject(const QHostAddress& to, quint16 port, int count);
    int madeUpCount() const { return m_madeUp; }

    // Whether a reply to a request of the type may go missing: the client
    // asks for it again.
    static bool isAskedAgain(quint16 requestType);

private:
    enum class From { Own, OtherPort, OtherAddress };

    void later(int ms, const QByteArray& datagram, const QHostAddress& to, quint16 port, From from);
    void sendNow(const QByteArray& datagram, const QHostAddress& to, quint16 port, From from);
    QByteArray madeUp(From* from);
    QByteArray cut(const QByteArray& datagram);
    int delay();
    bool chance(int percent);

    QRandomGenerator m_random;
    QHostAddress m_own;
    Sender m_send;
    Odds m_odds;
    QUdpSocket m_otherPort;
    QUdpSocket m_otherAddress;
    QVector<QByteArray> m_history;  // the last replies sent, for replays
    int m_madeUp = 0;
};
