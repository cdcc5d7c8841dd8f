#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;
class QTimer;
class QUdpSocket;

// The link to the other show-playback devices on the local networks: it
// broadcasts one discovery text per IPv4 network, connects to every device
// that answers within the answer window, registers itself on each
// connection, and from the end of the window on keeps telling them to pause.
// Nothing here ever waits on a peer: connections are made asynchronously.
class CommLibrary : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 SenderId = 3166485691u;
    static constexpr quint16 AnswerPort = 8081;
    static constexpr quint16 DiscoveryPort = 6775;
    static constexpr int DefaultAnswerWindowMs = 5000;
    static constexpr int DefaultPauseIntervalMs = 15000;
    static constexpr int ConnectTimeoutMs = 1000;
    static constexpr int MaxPeers = 64;

    // The two intervals are there for tests; programs use the defaults.
    explicit CommLibrary(QString name, int answerWindowMs = DefaultAnswerWindowMs,
                         int pauseIntervalMs = DefaultPauseIntervalMs);
    ~CommLibrary() override;

    void discover();
    QByteArray createDiscoveryPacket(QString ip);
    void disconnectAllControllers();

    // The addresses, as they answered, of the peers that are connected.
    QStringList connectedPeers() const;

public slots:
    void handleReadReady();
    void handlePauseControllers();

private:
    void handleAnswer(const QByteArray& datagram);
    void startConnection(const QString& address, quint16 port);
    void finishConnection(QTcpSocket* socket, const QString& address);
    void abandonConnection(QTcpSocket* socket, const QString& address);

    QUdpSocket* m_udp = nullptr;
    QString m_name;
    QTimer* m_pauseTimer = nullptr;
    QTimer* m_answerWindow = nullptr;
    QHash<QString, QTcpSocket*> m_peers;
    // Connections started but not yet up, by the address they answered with.
    QHash<QString, QTcpSocket*> m_connecting;
};
