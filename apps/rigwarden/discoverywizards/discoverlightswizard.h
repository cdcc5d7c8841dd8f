#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QWizard>

#include <memory>
#include <vector>

class Controller;
class DiscoveryEngine;
class DiscoverLightsControllerPage;
class DiscoverLightsDiscoverPage;
class DiscoverLightsLightPage;
class DiscoverLightsReadPage;
class EffectEngine;
class InterfaceSnapshot;
class Light;
class MapChangeCheck;
class MapModel;
class QProgressDialog;
class QTimer;
class SelectionEffect;

// Finds the lights behind one interface of the map, reads their DMX
// addresses one light at a time, and on Finish names and places them.
// Single lights join the map as they are found; a found light whose uid the
// map already holds waits as a pending replacement until Finish, so that
// Cancel never loses the map's own light. Finish replaces only the map
// lights whose replacement was read; the others keep their data, and the
// wizard names them when the read ends. A new discovery, on the same
// interface or another, takes the last one's lights out of the map again, so
// the map holds only what the latest discovery found, and Next leads to the
// page its finds need. Finish keeps only lights that the read page named and
// placed or a string dialog laid out. Cancel, Escape and the close button
// take back every light the wizard put into the map, and put back every
// interface a discovery ran on, whose replies were recorded on it: the map
// is as it was. Finish keeps an interface's replies only where it keeps
// lights found on it.
class DiscoverLightsWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId { ControllerPageId = 0, DiscoverPageId = 1, LightPageId = 2, ReadPageId = 3 };

    DiscoverLightsWizard(MapModel* model, EffectEngine* engine, SelectionEffect* selection, QWidget* parent);
    ~DiscoverLightsWizard() override;

    void jumpToDiscover(qulonglong uid);

    MapModel* model() const { return m_model; }
    EffectEngine* engine() const { return m_effectEngine; }
    SelectionEffect* selection() const { return m_selection; }
    quint64 jumpTarget() const { return m_jumpTarget; }
    Controller* selectedController() const { return m_controller; }
    DiscoveryEngine* discoveryEngine() const { return m_engine; }
    bool isDiscovering() const { return m_timer != nullptr; }
    int discoveryWindowMs() const { return m_timerInterval; }
    bool isReading() const { return m_reading; }
    int discoveredCount() const { return m_discovered.size(); }
    DiscoverLightsControllerPage* controllerPage() const { return m_controllerPage; }
    DiscoverLightsDiscoverPage* discoverPage() const { return m_discoverPage; }
    DiscoverLightsLightPage* lightPage() const { return m_lightPage; }
    DiscoverLightsReadPage* readPage() const { return m_readPage; }
    // Whether the map holds anything else than when the wizard opened.
    bool changedMap() const;

public slots:
    void handleControllerSelectionChanged(Controller* c);
    void handleDiscoveryStarting();
    void handleDiscoveryComplete();
    void handleDiscoveredLight(Light* l);
    void handleDiscoveredLights(QList<Light*>& list);
    void handleReadStarting();
    void handleReadAddressesStarting();
    void handleLightDataQueryComplete(qulonglong lid);
    void handleProgressDialogCanceled();
    void cancelButtonClicked();

private:
    // Back and Cancel out of the way of the keys meant for Next and Finish.
    void keepKeysOffBackAndCancel();
    void selectController(Controller* c);
    void removeDiscoveredLights();
    void queryLightData();
    void finishLightDataRead(bool unique);
    // Whether a find belongs to the discovery running now: from its
    // interface, within its window.
    bool isOfThisDiscovery(const Light* light) const;
    // Frees a find that the wizard does not take.
    void discardStray(Light* light);
    // Takes out of the map the lights that earlier discoveries put there.
    void removeAddedLights();
    void stopDiscovery();
    void dropPendingReplacements();
    // The pending light goes; the map's light of that uid stays.
    void dropReplacement(quint64 uid);
    void applyReplacements();
    // Finish: the interfaces it keeps no found light on go back as they were.
    void keepOnlyWhatFinishKeeps();
    // Before an interface's first discovery in this wizard.
    void takeInterfaceAsItWas(quint64 uid);
    // Every interface a discovery ran on but those in kept.
    void putBackInterfaces(const QSet<quint64>& kept);
    // Ends the engine, so that no late reply writes onto what is put back.
    void endDiscoveryEngine();
    // A found light that would replace a map light but was not read.
    bool isUnreadReplacement(quint64 uid) const;
    // Names the map lights that keep their data for want of a read; empty
    // when there are none.
    QString keptLightsText() const;
    void showError(const QString& text);
    void readFailedFor(qulonglong serial);

    MapModel* m_model;
    EffectEngine* m_effectEngine;
    SelectionEffect* m_selection;
    DiscoveryEngine* m_engine = nullptr;
    DiscoverLightsControllerPage* m_controllerPage = nullptr;
    DiscoverLightsDiscoverPage* m_discoverPage = nullptr;
    DiscoverLightsLightPage* m_lightPage = nullptr;
    DiscoverLightsReadPage* m_readPage = nullptr;
    Controller* m_controller = nullptr;
    quint64 m_jumpTarget = 0;
    QTimer* m_timer = nullptr;
    int m_timerInterval = 0;
    uint m_portCountdown = 0;
    QMap<quint64, Light*> m_discovered;
    // Put into the map by the latest discovery, and still there.
    QHash<quint64, Light*> m_added;
    QSet<quint64> m_replacedOn;  // interfaces on which Finish replaced lights
    std::unique_ptr<MapChangeCheck> m_mapCheck;
    std::vector<std::unique_ptr<InterfaceSnapshot>> m_interfacesBefore;
    QHash<quint64, Light*> m_replacements;  // owned until Finish applies them
    QList<quint64> m_pendingReads;
    QSet<QPair<uchar, int>> m_addresses;
    QList<quint64> m_failedReads;
    QSet<quint64> m_readLights;  // read completely by the current read
    quint64 m_readingUid = 0;
    bool m_reading = false;
    bool m_placedByRead = false;  // the read page's Finish named and placed the lights
    bool m_savedSim = false;
    QProgressDialog* m_progress = nullptr;
};
