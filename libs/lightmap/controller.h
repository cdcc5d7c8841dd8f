#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class MapModel;
class Pulsor;
class QDomElement;

// The kind of an interface.
enum ControllerTypeEnum : int {
    PulsorController = 2,    // sent to at its IP address
    BroadcastController = 3, // sent to by broadcast
};

// One lighting interface of the map: a network device with output ports,
// each driving a chain of lights on its own DMX universe.
class Controller : public QObject
{
    Q_OBJECT

public:
    Controller(ControllerTypeEnum kind, Pulsor* client = nullptr, QDomElement* element = nullptr);
    ~Controller() override;

    bool setMap(MapModel* map);
    MapModel* map() const { return m_map; }

    quint64 uid() const { return m_uid; }
    void setUID(quint64 uid) { m_uid = uid; }
    ControllerTypeEnum type() const { return m_kind; }
    QString getIPAddress() const;
    QString getNetworkAdapter() const { return m_networkAdapter; }

    QList<quint64> getLights() const { return m_lightUids; }

public slots:
    bool addLight(qulonglong uid);
    bool removeLight(qulonglong uid);
    bool updateLights();

signals:
    void updatedController(qulonglong uid);
    void msg(QString s);

private:
    QList<quint64> m_lightUids;
    ControllerTypeEnum m_kind;
    quint64 m_uid = 4294967295ULL;
    MapModel* m_map = nullptr;
    QString m_ipText = QStringLiteral("0.0.0.0");
    Pulsor* m_client = nullptr;
    QString m_networkAdapter = QStringLiteral("0.0.0.0");
};
