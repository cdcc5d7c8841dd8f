#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

class CITPPacket;
class QTcpSocket;

// Mirrors the light output to a visualiser over one TCP connection: on
// connecting it announces its peer name and the universe names, then sends
// each port's DMX buffer as a channel block whenever it is asked to.
class CITPClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int SendBufferSize = 1024;
    static constexpr int ReceiveChunkSize = 1024;
    static constexpr int NameBufferSize = 2048;
    // A head announcing more than this is taken for a broken stream.
    static constexpr int MaxMessageSize = 65535;

    CITPClient(const QString& name, const QStringList& universeNames, QObject* parent = nullptr);

    void connectToPeer(const QHostAddress& address, const quint16& port, const QString& type,
                       const QString& name, const QString& state);

    void sendPeerName(const QString& name);
    void sendUniverseName(int universe, const QString& name);
    void sendData(int universe, const unsigned char* data, int length, bool blind);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    // The visualiser's name from its PNam message; empty when not known.
    QString peerName() const { return m_peerName; }
    // True once the introduction has gone out on the current connection.
    bool isConnected() const { return m_connected && m_socket; }

public slots:
    void handleConnected();
    void handleReadyRead();
    void handleDisconnected();
    void handlePeerNamePacket(QString& name);
    void handleInvalidPacket(const QString& errorString);

private:
    void parseBuffered();
    void dropSocket(QTcpSocket* socket);

    bool m_enabled = true;
    bool m_connected = false;
    CITPPacket* m_packet = nullptr;
    QTcpSocket* m_socket = nullptr;
    QString m_name;
    QStringList m_universeNames;
    QString m_peerName;
    unsigned char m_sendBuffer[SendBufferSize] = {};
    // Bytes received but not yet cut into whole messages.
    QByteArray m_received;
};
