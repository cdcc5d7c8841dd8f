#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class Controller;
class DeviceDictionary;
class DiscoveryEngine;
class EffectEngine;
class Light;
class LightView;
class MapModel;
class QProgressDialog;
class QTimer;
class Ui_SyncInterface;

// "Network Sync": brings a saved map back into line with the installation.
// Interfaces found on the network are paired with the light view's
// interfaces by IP address or serial number and give them their data and
// ports; their lights are then found, read and paired with the map's lights
// by port and first channel (or serial). At the end the paired interfaces'
// lights are renumbered and renamed and overlapping channels are reported.
// Nothing is added to the map or removed from it.
//
// All network work goes through a discovery engine of the dialog's own,
// which keeps the effect engine paused while the dialog lives. Replies only
// ever queue the next step, so the window stays responsive and a sync ends
// exactly once, by its end test or by Cancel.
class SyncInterface : public QDialog
{
    Q_OBJECT

public:
    // The light view opens the sync and gives it the interfaces it shows
    // (a null entry is skipped); model must be given.
    SyncInterface(MapModel* model, EffectEngine* engine, LightView* parent);
    // Any other parent is refused, as a missing model is: the constructor
    // throws std::bad_alloc.
    SyncInterface(MapModel* model, EffectEngine* engine, QWidget* parent);
    ~SyncInterface() override;

    // The name a sync gives a light: "North Light 01-005", or with the
    // prefix "Bay" "North Bay Light 01-005"; port and number count from 0.
    static QString syncLightName(const QString& interfaceName, const QString& prefix, uint port,
                                 uint lightNumber);

    MapModel* model() const { return m_mapModel; }
    EffectEngine* engine() const { return m_effectEngine; }

public slots:
    void handleSyncButtonClicked();
    void handleCancelClicked();
    void handleDiscoveredController(Controller* discoveredController);
    void handleDiscoveredPorts(qulonglong uid, uint portCount);
    void handleControllerDiscoveryTimeout();
    void handleDiscoveredLight(Light* light);
    void handleDiscoveredLights(QList<Light*>& lights);
    void handleDiscoveryComplete();
    void handleLightDataReadComplete(qulonglong uid);

private:
    using PortKey = QPair<quint64, quint32>;

    SyncInterface(MapModel* model, EffectEngine* engine, const QSet<Controller*>& mapInterfaces,
                  QWidget* parent);

    void syncControllers();
    void populateExistingControllerMap();
    void cleanupNetworkSync();
    void finalizeNetworkSync();
    void syncLights();
    void populateExistingLightsMap();
    void readNextLightData(quint64 uid);
    void updateSyncResults();

    QString controllerKey(const Controller* controller) const;
    quint64 lightKey(const Light* light) const;
    bool isCompactFixture(const Controller* controller) const;
    bool isSupply(const Controller* controller) const;
    // Takes the map light that the discovered light pairs with out of the
    // existing-lights table; null when there is none.
    Light* takePartner(const Light* discovered);
    void pairChain(Controller* discovered, QList<Light*>& lights);
    void pairCompactChain(Controller* discovered, QList<Light*>& lights);
    // Ends the interface's light window; its reads follow after the pause
    // when it has lights waiting.
    void closeLightWindow(quint64 uid, bool readAfterPause);
    void startReadPause(quint64 uid);
    bool nothingLeft() const;
    void endWhenDone();
    void handleReadFailed(qulonglong serial);
    void keepDiscoveredController(Controller* c);
    void showFailures();

    Ui_SyncInterface* ui;
    bool m_syncOnAddress = true;
    QHash<PortKey, QHash<quint64, Light*>> m_existingLights;
    QHash<quint64, QSet<Light*>> m_pendingLights;
    QTimer* m_interfaceTimer = nullptr;
    QHash<quint64, QTimer*> m_lightTimers;
    QHash<quint64, quint32> m_portCountdown;
    QHash<QString, Controller*> m_existingControllers;
    QSet<Controller*> m_lightScanQueue;
    // Insertion order keeps the results and the warning in a stable order.
    QList<Controller*> m_matchedControllers;
    QSet<Controller*> m_discoveredControllers;
    QHash<quint64, quint64> m_uidMap;
    DiscoveryEngine* m_engine = nullptr;
    QProgressDialog* m_progress = nullptr;
    MapModel* m_mapModel;
    EffectEngine* m_effectEngine;
    DeviceDictionary* m_deviceDictionary;
    // The interfaces the light view showed when it opened the sync.
    QSet<Controller*> m_mapInterfaces;

    // The pause between an interface's light window and its reads.
    QHash<quint64, QTimer*> m_pauseTimers;
    // The light being read on each interface.
    QHash<quint64, quint64> m_reading;
    QList<quint64> m_failedLights;
    QList<quint64> m_failedInterfaces;
    bool m_running = false;
    bool m_ended = false;
    bool m_endQueued = false;
};
