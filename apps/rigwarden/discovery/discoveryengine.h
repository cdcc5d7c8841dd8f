#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStack>
#include <QString>
#include <QStringList>
#include <QVector>

class Controller;
class DeviceDictionary;
class EffectEngine;
class Light;
class MapModel;
class Pulsor;
class PropertyMapper;
class QNetworkAddressEntry;
class QTimer;

// The object through which every discovering window talks to the
// installation: it sends the discovery, port, scan and read requests through
// a Pulsor client of its own, turns the replies into new Controller and Light
// records and reports each step by a signal. While it lives the effect engine
// is paused.
//
// Ownership: the records it makes belong to whoever receives the signal that
// announces them; the engine only points at them and deletes one only in
// deleteDiscoveredLight. Its client is the one the PulsorKeeper shares among
// all engines: the controllers found keep sending through it after the
// engine is gone.
//
// Replies are outside input: each is checked against what was asked (the
// interface scanned, the scan outstanding, the request outstanding for the
// light or interface) and dropped when it does not fit; a repeat of a reply
// already taken changes nothing. Scan, port and device-variable replies go
// by their address to the interface scanned there last, or found there when
// none was scanned. One scan makes at most a port's worth of lights
// (MaxLightsPerPort) per port of the interface.
//
// Reads go one request at a time per light or interface; each outstanding
// request has its own timer and is sent at most DiscoveryTimings::maxSends
// times before the read is given up (readFailed, then lightDataReadComplete).
// A value that cannot be a DMX address fails the read the same way.
class DiscoveryEngine : public QObject
{
    Q_OBJECT

public:
    DiscoveryEngine(MapModel* model, EffectEngine* effectEngine);
    ~DiscoveryEngine() override;

    bool setInterface(QNetworkAddressEntry* entry);
    void discoverControllers();
    void discoverPorts(Controller* controller);
    void discoverLights(Controller* controller);
    bool getLightData(Light* light, const QString& ip);

    Controller* getDiscoveredController(quint64 uid) const;
    Light* getDiscoveredLight(quint64 uid) const;
    void deleteDiscoveredLight(quint64 uid);
    // Drops every trace of the controller, so that it may be freed; a late
    // reply from its address then finds nothing.
    void forgetController(Controller* controller);

    // True for a serial (of a light or an interface) whose read was given
    // up, until its next read starts.
    bool isTimedOut(quint64 serial) const;
    // Why the serial's last read failed; empty when it went unanswered.
    QString readFailureReason(quint64 serial) const;
    static bool isTrunkorEthernet(quint32 serial);
    // A port's channels: no port can hold more lights.
    static constexpr int MaxLightsPerPort = 512;

    bool readPropertyData(const QString& name, const QString& text, Light* light);

    // The property names the engine reads from devices, in a fixed order.
    static const QStringList& propertyNames();

public slots:
    void handlePulsorDiscoverResponse(char* mac, uint ip, uint sn, ushort ver, uint uni, char* verstring,
                                      char* idstring);
    void handlePulsorDiscoverV3Response(char* mac, uint ip, qulonglong sn, ushort ver, uint uni, char* verstring,
                                        char* idstring);
    void handleDiscoverPortsResponse(uint ip, uchar portcount, uchar* portnums, uchar* porttypes);
    void handleBlinkScanResponse(uint ip, uint sn);
    void handleCAScanResponse(uint ip, uchar port1, uchar port2);
    void handleBlinkScan2SNResponse(uint ip, uchar portNum, uchar snCount, QVector<quint64> sn);
    void handleBlinkScan2CAResponse(uint ip, uchar portNum, uchar fixtureCount, QVector<quint64> snCountPerPort);
    void handleBlinkEEReadResponse(uint ip, uint sn, uchar addr, uchar b);
    void handleDeviceVariableReply(uint ip, ushort addr, uint value);
    void handleBlinkScan2PulsorRDMResponse(uint ip, uchar portNum, QVector<quint64> uids);
    void handleRDMGetReply(uint ip, qulonglong sn, ushort pid, QString value);
    void handleTimeout();

signals:
    void discoveredController(Controller* c);
    void discoveredPorts(qulonglong uid, uint portCount);
    void discoveredLight(Light* l);
    void discoveredLights(QList<Light*>& list);
    void lightDataReadComplete(qulonglong lightId);
    void readFailed(qulonglong serial);

private:
    enum class RequestKind { EERead, PulsorRDMGet, PulsorGet };

    // The one outstanding read request of a light or an interface.
    struct TimedRequest
    {
        RequestKind kind = RequestKind::EERead;
        QString ip;
        quint64 serial = 0;
        quint16 readAddress = 0;
        int sends = 0;
        bool deferred = false;  // waiting out the RDM pause, not yet sent
        bool forInterface = false;
        QTimer* timer = nullptr;
    };

    // A light scan outstanding: what its replies have made so far.
    struct LightScan
    {
        int portCount = 1;
        QSet<quint64> serials;                 // single lights taken
        QHash<int, int> lightsPerPort;         // by the light's port index
        QHash<int, QSet<QVector<quint64>>> chainEntries;  // chain entries taken, by port index
        bool chainScanTaken = false;           // the one chain-scan reply of a version 1 interface
    };

    // The scan of the interface at ip, when one is outstanding and the
    // interface is registered; null otherwise.
    LightScan* scanOf(uint ip);
    static bool roomForLights(const LightScan& scan, int port, quint64 count);
    void failRead(quint64 serial, const QString& reason);

    void handleDiscoverResponse(const char* mac, uint ip, quint64 sn, ushort ver, uint uni, const char* verstring,
                                const char* idstring);
    Light* makeLight(quint64 uid, quint64 serial, quint64 controllerUid, int port);
    void enterLight(Light* light);
    void completeChainList(QList<Light*>& list, quint64 serial, const QString& ip);
    void requestNextControllerToken(quint64 serial);
    // Ends the interface's device-variable reads and frees the chain lists
    // held for them.
    void endInterfaceReads(quint64 serial);
    void announceHeldLists(quint64 serial);

    void pendingStep(quint64 serial, const QString& token, RequestKind kind, bool applied, bool answered);
    void armRequest(RequestKind kind, bool forInterface, const QString& ip, quint64 serial, quint16 readAddress,
                    int delayMs);
    bool sendRequest(TimedRequest& request);
    void dropRequest(QHash<quint64, TimedRequest>& table, quint64 serial);
    bool answers(quint64 serial, quint16 readAddress) const;
    void giveUp(TimedRequest request);
    static QString takeFirstToken(QSet<QString>& tokens);
    static QString kindText(RequestKind kind);

    bool m_wasPaused = false;
    EffectEngine* m_effectEngine = nullptr;
    Pulsor* m_pulsor = nullptr;
    MapModel* m_mapModel = nullptr;
    QHash<quint32, Controller*> m_controllersByIp;
    PropertyMapper* m_propertyMapper = nullptr;
    DeviceDictionary* m_deviceDictionary = nullptr;
    QStringList m_propertyNames;
    QHash<quint64, QSet<QString>> m_pendingLightTokens;
    QHash<quint64, QSet<QString>> m_pendingControllerTokens;
    QHash<quint64, QStack<QList<Light*>>> m_heldLightLists;
    QHash<quint64, QMap<QString, quint32>> m_controllerTokenValues;
    QHash<quint64, Light*> m_lightsByUid;
    QHash<quint64, Controller*> m_controllersByUid;

    QHash<quint64, TimedRequest> m_lightRequests;       // by light serial
    QHash<quint64, TimedRequest> m_controllerRequests;  // by interface serial
    QHash<quint64, QString> m_readAddresses;            // the interface each light read was started with
    QHash<quint64, QString> m_interfaceAddresses;       // by interface serial, for its token reads
    bool m_lastSendOk = false;
    QSet<quint64> m_timedOut;
    QHash<quint64, QString> m_failureReasons;  // by serial, for reads failed on a bad value
    QHash<quint64, quint8> m_dmxHighBytes;     // by serial: memory byte 0x40 until 0x41 arrives
    QHash<quint32, LightScan> m_scans;  // by interface address
};
