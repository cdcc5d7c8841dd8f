/*
 * Matches the interfaces and lights found on the network against those already in the map and
 * copies the found settings into the map's records. A sync runs in two timed phases: an interface
 * window in which found interfaces are paired by IP address or serial number and their ports read,
 * then a light window per paired interface that has lights. That light window is followed by a
 * short pause and one light-data read at a time. All per-interface work is tracked in the pending,
 * timer, pause and reading tables, and the sync ends from the event loop once all of them are
 * empty. Cancel or closing the dialog takes the same cleanup path but skips the results.
 */
#include "syncinterface.h"

#include "cataloguenames.h"
#include "controller.h"
#include "devicedictionary.h"
#include "discoveryengine.h"
#include "discoverytimings.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "rigwardenlogging.h"
#include "shellhooks.h"
#include "syncwarning.h"
#include "workprogressdialog.h"
#include "ui_syncinterface.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QtDebug>

#include <new>

namespace {

// Name of the dynamic property on each light-window timer that carries its interface's uid, read
// back in handleDiscoveryComplete.
const char* const ControllerUidProperty = "cid";

// A null model or parent makes construction throw std::bad_alloc before the QDialog base is built.
QWidget* checkedParent(MapModel* model, QWidget* parent)
{
    if (!model || !parent)
        throw std::bad_alloc();
    return parent;
}

// Used by the constructor overload that takes a plain QWidget, so that overload throws on every
// call and no dialog is built through it.
[[noreturn]] QWidget* refusedParent()
{
    throw std::bad_alloc();
}

// Six bytes from "aa:bb:cc:dd:ee:ff"; missing or unreadable parts are 0.
void macBytes(const QString& text, char bytes[6])
{
    // For example "aa:bb" gives 0xaa, 0xbb, 0, 0, 0, 0, and a part such as "zz" that does not
    // parse as hex gives 0.
    const QStringList parts = text.split(QLatin1Char(':'));
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint value = i < parts.size() ? parts.at(i).toUInt(&ok, 16) : 0;
        bytes[i] = char(ok ? value & 0xFF : 0);
    }
}

// Keeps a light listed once even when it clashes with several others.
void append(QList<Light*>& list, Light* light)
{
    if (!list.contains(light))
        list.append(light);
}

} // namespace

// Takes the map's interface set from the LightView. A null parent gives an empty set and then
// throws through checkedParent.
SyncInterface::SyncInterface(MapModel* model, EffectEngine* engine, LightView* parent)
    : SyncInterface(model, engine, parent ? parent->getControllers() : QSet<Controller*>(), parent)
{
}

SyncInterface::SyncInterface(MapModel*, EffectEngine*, QWidget*)
    : QDialog(refusedParent())
{
}

// The interface set is copied here; it is only turned into lookup keys when a sync starts, because
// the key kind depends on the radio button chosen then.
SyncInterface::SyncInterface(MapModel* model, EffectEngine* engine, const QSet<Controller*>& mapInterfaces,
                             QWidget* parent)
    : QDialog(checkedParent(model, parent)),
      ui(new Ui_SyncInterface),
      m_mapModel(model),
      m_effectEngine(engine),
      m_deviceDictionary(DeviceDictionary::getInstance()),
      m_mapInterfaces(mapInterfaces)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The engine is deleted explicitly in the destructor, so its teardown runs before the ui it
    // may still be reporting to.
    m_engine = new DiscoveryEngine(model, engine);
    m_engine->setParent(this);
    // Every interface the engine reports is ours to free, also one that
    // answers after the interface window or after the sync.
    connect(m_engine, &DiscoveryEngine::discoveredController, this, &SyncInterface::keepDiscoveredController);
    // Connected before handleDiscoveredController exists as a slot, so keepDiscoveredController
    // runs first for each report; both insert into a QSet, so a controller is held once.
    connect(ui->m_syncButton, &QPushButton::clicked, this, &SyncInterface::handleSyncButtonClicked);
}

SyncInterface::~SyncInterface()
{
    // Closed while a sync runs: its records go as after Cancel.
    if (m_running && !m_ended) {
        // Set before cleanup so that any handler reached during teardown returns at once.
        m_ended = true;
        cleanupNetworkSync();
    }
    // The engine puts the effect engine's pause state back.
    delete m_engine;
    m_engine = nullptr;
    delete ui;
}

QString SyncInterface::syncLightName(const QString& interfaceName, const QString& prefix, uint port,
                                     uint lightNumber)
{
    // For example interface "Bar", prefix "A", port 0, light 4 gives "Bar A Light 01-005". Port
    // and light are shown one-based, padded to two and three digits.
    return interfaceName + (prefix.isEmpty() ? QString() : QLatin1Char(' ') + prefix) + QStringLiteral(" Light ")
        + QStringLiteral("%1").arg(port + 1, 2, 10, QLatin1Char('0')) + QLatin1Char('-')
        + QStringLiteral("%1").arg(lightNumber + 1, 3, 10, QLatin1Char('0'));
}

QString SyncInterface::controllerKey(const Controller* controller) const
{
    // Address mode pairs interfaces by IP address text; serial mode pairs them by serial number
    // written in decimal.
    return m_syncOnAddress ? controller->getIPAddress() : QString::number(controller->getSerialNumber());
}

quint64 SyncInterface::lightKey(const Light* light) const
{
    // The light's counterpart of controllerKey: its channel in address mode, its serial number
    // otherwise.
    return m_syncOnAddress ? quint64(light->channel()) : light->serialNumber();
}

bool SyncInterface::isCompactFixture(const Controller* controller) const
{
    // False without a device dictionary; otherwise a case-insensitive substring test on the
    // catalogue's device name.
    return m_deviceDictionary
        && m_deviceDictionary->getDeviceName(controller->getSerialNumber())
               .contains(CatalogueNames::CompactFixtureFamily, Qt::CaseInsensitive);
}

bool SyncInterface::isSupply(const Controller* controller) const
{
    // Compiled once on first use and shared by every dialog.
    static const QRegularExpression pattern(CatalogueNames::SupplyPattern);
    return m_deviceDictionary
        && pattern.match(m_deviceDictionary->getDeviceName(controller->getSerialNumber())).hasMatch();
}

// ---- Interface phase ---------------------------------------------------------------------------

void SyncInterface::handleSyncButtonClicked()
{
    // A second click during a running sync is ignored.
    if (m_running)
        return;
    m_running = true;
    // The mode is fixed here: every key built later (controllers, lights, takePartner) depends on
    // it, so the mode buttons are disabled until the dialog closes.
    m_syncOnAddress = !ui->m_serialRadioButton->isChecked();
    ui->m_syncButton->setEnabled(false);
    ui->m_dmxRadioButton->setEnabled(false);
    ui->m_serialRadioButton->setEnabled(false);

    m_progress = new WorkProgressDialog(tr("Syncing in Progress"), tr("Cancel"), 0, 0, this);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
    ShellHooks::showProgress(m_progress);
    // Lets the progress dialog paint before discovery starts sending.
    QCoreApplication::processEvents();
    syncControllers();
}

void SyncInterface::syncControllers()
{
    m_interfaceTimer = new QTimer(this);
    m_interfaceTimer->setSingleShot(true);
    m_interfaceTimer->setInterval(DiscoveryTimings::current().syncInterfaceWindowMs);
    // Must follow the mode choice above, since the map's keys depend on it.
    populateExistingControllerMap();

    if (m_progress)
        connect(m_progress, &QProgressDialog::canceled, this, &SyncInterface::handleCancelClicked);
    connect(m_interfaceTimer, &QTimer::timeout, this, &SyncInterface::handleControllerDiscoveryTimeout);
    connect(m_engine, &DiscoveryEngine::discoveredController, this, &SyncInterface::handleDiscoveredController);
    connect(m_engine, &DiscoveryEngine::readFailed, this, &SyncInterface::handleReadFailed);

    // The window starts before discovery so that replies arriving at once still fall inside it.
    m_interfaceTimer->start();
    m_engine->discoverControllers();
}

void SyncInterface::populateExistingControllerMap()
{
    m_existingControllers.clear();
    for (Controller* controller : qAsConst(m_mapInterfaces))
        if (controller)
            m_existingControllers.insert(controllerKey(controller), controller);
}

void SyncInterface::keepDiscoveredController(Controller* c)
{
    if (!c)
        return;
    // After the sync has ended nobody else will free it, so the engine forgets it and it is
    // deleted here.
    if (m_ended) {
        m_engine->forgetController(c);
        delete c;
        return;
    }
    m_discoveredControllers.insert(c);
}

void SyncInterface::handleDiscoveredController(Controller* c)
{
    if (!c || m_ended)
        return;
    m_discoveredControllers.insert(c);
    // An interface with no counterpart in the map is only held for freeing at cleanup.
    Controller* p = m_existingControllers.value(controllerKey(c));
    if (!p)
        return;
    // Maps the found interface's uid to the map interface's uid; takePartner and
    // handleDiscoveredPorts look the map side up through it.
    m_uidMap.insert(c->uid(), p->uid());
    p->setName(c->name());
    p->setSerialNumber(c->getSerialNumber());
    p->setUniverseNumber(c->getUniverseNumber());
    p->setIPAddress(QHostAddress(c->getIPAddress()));
    p->setVersion(c->getVersion());
    char mac[6];
    macBytes(c->getMacString(), mac);
    p->setMacAddress(mac);
    p->setVersionString(c->getRawVersionString());
    p->setIdString(c->getIdString());

    // Only interfaces that already have lights in the map get a light window.
    if (!p->getLights().isEmpty())
        m_lightScanQueue.insert(c);
    if (!m_matchedControllers.contains(p))
        m_matchedControllers.append(p);

    // This runs once per paired interface; UniqueConnection keeps one connection however many are
    // paired.
    connect(m_engine, &DiscoveryEngine::discoveredPorts, this, &SyncInterface::handleDiscoveredPorts,
            Qt::UniqueConnection);
    m_engine->discoverPorts(c);
}

void SyncInterface::handleDiscoveredPorts(qulonglong uid, uint portCount)
{
    Controller* c = m_engine->getDiscoveredController(uid);
    if (!c || !m_uidMap.contains(uid))
        return;
    Controller* p = m_mapModel->getController(m_uidMap.value(uid));
    if (!p)
        return;
    // The reported count is narrowed to uchar, and the copy loop is bounded also by the ports the
    // found interface holds.
    const uchar count = uchar(portCount);
    p->setPortCount(count);
    for (unsigned int i = 0; i < count && i < c->getPortCount(); ++i) {
        p->setPortNumber(i, c->getPortNumber(i));
        p->setPortType(i, c->getPortType(i));
    }
    // The output finds a light's port through the redirect: renumbered
    // ports must be found at once, not after the map is loaded again.
    p->buildPortRedirect();
}

void SyncInterface::handleControllerDiscoveryTimeout()
{
    // Ends the interface phase: interfaces and port reports after the window are not paired,
    // though keepDiscoveredController still holds them for freeing.
    disconnect(m_engine, &DiscoveryEngine::discoveredController, this,
               &SyncInterface::handleDiscoveredController);
    if (m_interfaceTimer)
        disconnect(m_interfaceTimer, &QTimer::timeout, this, &SyncInterface::handleControllerDiscoveryTimeout);
    disconnect(m_engine, &DiscoveryEngine::discoveredPorts, this, &SyncInterface::handleDiscoveredPorts);
    syncLights();
}

// ---- Light phase -------------------------------------------------------------------------------

void SyncInterface::syncLights()
{
    // No paired interface with lights: the sync can end straight away.
    if (m_lightScanQueue.isEmpty()) {
        endWhenDone();
        return;
    }
    populateExistingLightsMap();
    connect(m_engine, &DiscoveryEngine::discoveredLight, this, &SyncInterface::handleDiscoveredLight);
    connect(m_engine, &DiscoveryEngine::discoveredLights, this, &SyncInterface::handleDiscoveredLights);
    connect(m_engine, &DiscoveryEngine::lightDataReadComplete, this,
            &SyncInterface::handleLightDataReadComplete);

    // Iterates a copy because each interface is removed from the queue inside the loop.
    const QSet<Controller*> queue = m_lightScanQueue;
    for (Controller* c : queue) {
        m_lightScanQueue.remove(c);
        auto* timer = new QTimer(this);
        timer->setProperty(ControllerUidProperty, QVariant::fromValue<qulonglong>(c->uid()));
        connect(timer, &QTimer::timeout, this, &SyncInterface::handleDiscoveryComplete);
        m_lightTimers.insert(c->uid(), timer);
        // These interfaces report lights once per port. The countdown lets handleDiscoveredLights
        // close the window early after the last port instead of waiting for the timer.
        if (c->isGlintra())
            m_portCountdown.insert(c->uid(), c->getPortCount());
        timer->setSingleShot(true);
        timer->start(DiscoveryTimings::current().syncLightWindowMs);
        m_engine->discoverLights(c);
    }
}

void SyncInterface::populateExistingLightsMap()
{
    // Map lights keyed first by map interface uid and port, then by lightKey, so a found light is
    // paired only within its own port.
    m_existingLights.clear();
    QSet<Controller*> seen;
    for (Controller* controller : qAsConst(m_existingControllers)) {
        // The same controller may be stored under two keys; seen keeps it from being scanned
        // twice.
        if (!controller || seen.contains(controller))
            continue;
        seen.insert(controller);
        // Compact fixtures are left out here because pairCompactChain pairs them by position
        // instead.
        if (isCompactFixture(controller))
            continue;
        QSet<quint64> lightsSeen;
        for (quint64 uid : controller->getLights()) {
            if (lightsSeen.contains(uid))
                continue;
            lightsSeen.insert(uid);
            if (Light* light = m_mapModel->getLight(uid))
                m_existingLights[PortKey(controller->uid(), light->portNumber())].insert(lightKey(light), light);
        }
    }
}

Light* SyncInterface::takePartner(const Light* discovered)
{
    // An interface missing from m_uidMap gives uid 0, which normally matches no entry.
    const PortKey key(m_uidMap.value(discovered->controllerUID(), 0), discovered->portNumber());
    auto entry = m_existingLights.find(key);
    if (entry == m_existingLights.end())
        return nullptr;
    // Removed on pairing, so each map light takes at most one found light; emptied port entries
    // are erased.
    Light* partner = entry->take(lightKey(discovered));
    if (entry->isEmpty())
        m_existingLights.erase(entry);
    return partner;
}

void SyncInterface::handleDiscoveredLight(Light* light)
{
    if (!light || m_ended)
        return;
    const quint64 uid = light->controllerUID();
    // Pending lights are grouped by the uid of the interface that reported them.
    auto set = m_pendingLights.find(uid);
    if (set == m_pendingLights.end()) {
        set = m_pendingLights.insert(uid, QSet<Light*>());
    } else {
        qCDebug(lcRigwarden) << "inserting light in sync : " << light->serialNumber();
    }
    // The same light reported again: the engine now holds the newer record,
    // so the older one is freed and only the newer is read.
    for (auto it = set->begin(); it != set->end(); ++it) {
        if ((*it)->uid() == light->uid() && *it != light) {
            Light* older = *it;
            set->erase(it);
            delete older;
            break;
        }
    }
    set->insert(light);

    // Found after its interface's window has closed: read it rather than
    // wait for a read that nothing would start.
    if (!m_lightTimers.contains(uid) && !m_pauseTimers.contains(uid) && !m_reading.contains(uid))
        QTimer::singleShot(0, this, [this, uid] { readNextLightData(uid); });
}

void SyncInterface::handleDiscoveredLights(QList<Light*>& lights)
{
    if (!m_ended && !lights.isEmpty() && lights.first()) {
        const quint64 uid = lights.first()->controllerUID();
        Controller* discovered = m_engine->getDiscoveredController(uid);

        auto countdown = m_portCountdown.find(uid);
        if (countdown != m_portCountdown.end()) {
            // For example a count of 3 goes 2, then 1, then 0 on the third report, which closes
            // the window and starts the read pause. A count already at 0 ends on the first report.
            const quint32 left = *countdown > 0 ? *countdown - 1 : 0;
            if (left == 0) {
                m_portCountdown.erase(countdown);
                closeLightWindow(uid, true);
            } else {
                *countdown = left;
            }
        }

        if (discovered && isCompactFixture(discovered))
            pairCompactChain(discovered, lights);
        else
            pairChain(discovered, lights);
    }
    // Called even for an empty or ignored report, since this report may have emptied the last
    // table.
    endWhenDone();
}

void SyncInterface::pairChain(Controller* discovered, QList<Light*>& lights)
{
    Q_UNUSED(discovered)
    const QList<Light*> list = lights;
    for (Light* light : list) {
        if (!light)
            continue;
        if (Light* partner = takePartner(light))
            partner->copySyncProperties(light);
        // A chain's lights are paired from the report alone and then discarded, whether paired or
        // not.
        m_engine->deleteDiscoveredLight(light->uid());
    }
}

void SyncInterface::pairCompactChain(Controller* discovered, QList<Light*>& lights)
{
    const QList<Light*> list = lights;
    Controller* mapController = m_mapModel->getController(discovered->uid());
    const QList<quint64> mapLights = mapController ? mapController->getLights() : QList<quint64>();
    const int n = list.size();
    // Pairing by position only works when the counts agree; otherwise nothing is copied.
    if (mapController && n == mapLights.size()) {
        const int start = int(discovered->getDMXStartAddress());
        for (int i = 0; i < n; ++i) {
            Light* light = list.at(i);
            if (!light)
                continue;
            // Found lights come in reverse of the map's order. Channels are zero-based from the
            // one-based start address: start 1 with 3 channels each gives 0, 3, 6.
            if (Light* partner = m_mapModel->getLight(mapLights.at(n - 1 - i))) {
                partner->copySyncProperties(light);
                partner->setChannel(i * partner->getChannelCount() + start - 1);
            }
        }
    }
    // Paired or not, the list's lights are not kept.
    for (Light* light : list)
        if (light)
            m_engine->deleteDiscoveredLight(light->uid());
}

void SyncInterface::closeLightWindow(quint64 uid, bool readAfterPause)
{
    // A window already closed (timer gone) makes this a no-op, so the countdown and the timer
    // cannot both start a pause.
    QTimer* timer = m_lightTimers.take(uid);
    if (!timer)
        return;
    disconnect(timer, &QTimer::timeout, this, &SyncInterface::handleDiscoveryComplete);
    timer->stop();
    if (readAfterPause && !m_pendingLights.value(uid).isEmpty())
        startReadPause(uid);
}

void SyncInterface::startReadPause(quint64 uid)
{
    // One pause per interface at a time; a second request while one runs is dropped.
    if (m_pauseTimers.contains(uid))
        return;
    auto* pause = new QTimer(this);
    pause->setSingleShot(true);
    m_pauseTimers.insert(uid, pause);
    // The lambda removes its own table entry before reading, because readNextLightData refuses to
    // run while a pause is listed.
    connect(pause, &QTimer::timeout, this, [this, uid, pause] {
        m_pauseTimers.remove(uid);
        pause->deleteLater();
        if (!m_ended)
            readNextLightData(uid);
    });
    pause->start(DiscoveryTimings::current().syncReadPauseMs);
}

void SyncInterface::handleDiscoveryComplete()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    // Without a sender the uid falls back to 0.
    const quint64 uid = timer ? timer->property(ControllerUidProperty).toULongLong() : 0;
    if (timer) {
        m_lightTimers.remove(uid);
        disconnect(timer, &QTimer::timeout, this, &SyncInterface::handleDiscoveryComplete);
    }
    // The pause starts even when no lights are pending; the read that follows then finds nothing
    // left and can end the sync.
    startReadPause(uid);
}

void SyncInterface::readNextLightData(quint64 uid)
{
    if (m_ended)
        return;
    // Checked first, so the last pause or read finishing is what ends the sync.
    if (nothingLeft()) {
        endWhenDone();
        return;
    }
    // Reads go one at a time per interface and never while its window or pause is still open.
    if (m_reading.contains(uid) || m_pauseTimers.contains(uid) || m_lightTimers.contains(uid))
        return;
    auto set = m_pendingLights.find(uid);
    if (set == m_pendingLights.end() || set->isEmpty())
        return;
    Light* light = *set->begin();
    qCDebug(lcRigwarden) << "Sync next serial : " << light->serialNumber();
    Controller* c = m_engine->getDiscoveredController(uid);
    // Marked before the request, so a completion arriving during getLightData is recognised as
    // this read.
    m_reading.insert(uid, light->uid());
    if (!c || !m_engine->getLightData(light, c->getIPAddress())) {
        // Nothing can be asked of it: it counts as a failed read.
        m_reading.remove(uid);
        set->remove(light);
        if (set->isEmpty())
            m_pendingLights.erase(set);
        if (!m_failedLights.contains(light->uid()))
            m_failedLights.append(light->uid());
        m_engine->deleteDiscoveredLight(light->uid());
        // Moves on to the next pending light through the event loop, as a completed read would.
        QTimer::singleShot(0, this, [this, uid] { readNextLightData(uid); });
    }
}

void SyncInterface::handleLightDataReadComplete(qulonglong lightUid)
{
    if (m_ended)
        return;
    Light* light = m_engine->getDiscoveredLight(lightUid);
    if (!light)
        return;
    const quint64 uid = light->controllerUID();
    // Only the completion of the light being read moves its interface on.
    if (m_reading.value(uid, 0) != light->uid())
        return;
    m_reading.remove(uid);
    auto set = m_pendingLights.find(uid);
    if (set != m_pendingLights.end() && set->contains(light)) {
        set->remove(light);
        if (set->isEmpty())
            m_pendingLights.erase(set);
        // A timed-out light is recorded as failed and its partner is left unchanged.
        if (m_engine->isTimedOut(light->serialNumber())) {
            if (!m_failedLights.contains(light->uid()))
                m_failedLights.append(light->uid());
        } else if (Light* partner = takePartner(light)) {
            partner->copySyncProperties(light);
        }
    }
    m_engine->deleteDiscoveredLight(light->uid());
    // The next read starts from the event loop, not inside the reply handler.
    QTimer::singleShot(0, this, [this, uid] { readNextLightData(uid); });
}

void SyncInterface::handleReadFailed(qulonglong serial)
{
    // Matches by serial number among the interfaces found, and records each failing interface uid
    // once.
    for (Controller* c : qAsConst(m_discoveredControllers)) {
        if (c->getSerialNumber() == serial) {
            if (!m_failedInterfaces.contains(c->uid()))
                m_failedInterfaces.append(c->uid());
            return;
        }
    }
}

bool SyncInterface::nothingLeft() const
{
    // True only when no interface is queued, windowed, pausing or being read and no light waits
    // for a read.
    return m_pendingLights.isEmpty() && m_lightScanQueue.isEmpty() && m_lightTimers.isEmpty()
        && m_pauseTimers.isEmpty() && m_reading.isEmpty();
}

void SyncInterface::endWhenDone()
{
    // m_endQueued stops several reports that each find the tables empty from scheduling more than
    // one finish.
    if (m_ended || m_endQueued || !nothingLeft())
        return;
    // Ends from the event loop: the results may open a modal box, which
    // must not run inside the engine's reply handler.
    m_endQueued = true;
    QTimer::singleShot(0, this, &SyncInterface::finalizeNetworkSync);
}

// ---- End ---------------------------------------------------------------------------------------

void SyncInterface::finalizeNetworkSync()
{
    if (m_ended)
        return;
    // Set before cleanup so late replies are ignored. Cleanup frees the found interfaces first,
    // which is possible because the results only touch map records.
    m_ended = true;
    cleanupNetworkSync();
    updateSyncResults();
    showFailures();
    accept();
}

void SyncInterface::handleCancelClicked()
{
    if (m_ended)
        return;
    // Cancel takes the same cleanup but shows no results; changes already copied into the map
    // stay.
    m_ended = true;
    cleanupNetworkSync();
    reject();
}

void SyncInterface::cleanupNetworkSync()
{
    disconnect(m_engine, &DiscoveryEngine::discoveredLight, this, &SyncInterface::handleDiscoveredLight);
    disconnect(m_engine, &DiscoveryEngine::discoveredLights, this, &SyncInterface::handleDiscoveredLights);
    disconnect(m_engine, &DiscoveryEngine::lightDataReadComplete, this,
               &SyncInterface::handleLightDataReadComplete);
    disconnect(m_engine, &DiscoveryEngine::discoveredController, this,
               &SyncInterface::handleDiscoveredController);
    disconnect(m_engine, &DiscoveryEngine::discoveredPorts, this, &SyncInterface::handleDiscoveredPorts);
    disconnect(m_engine, &DiscoveryEngine::readFailed, this, &SyncInterface::handleReadFailed);

    if (m_interfaceTimer) {
        disconnect(m_interfaceTimer, &QTimer::timeout, this, &SyncInterface::handleControllerDiscoveryTimeout);
        // Deleted now rather than left to the parent, so a pending timeout cannot fire after
        // cleanup.
        delete m_interfaceTimer;
        m_interfaceTimer = nullptr;
    }
    for (QTimer* timer : qAsConst(m_lightTimers)) {
        disconnect(timer, &QTimer::timeout, this, &SyncInterface::handleDiscoveryComplete);
        delete timer;
    }
    m_lightTimers.clear();
    qDeleteAll(m_pauseTimers);
    m_pauseTimers.clear();

    // Lights still waiting for a read are not kept; deleting them through
    // the engine also stops any request still outstanding for them.
    for (const QSet<Light*>& set : qAsConst(m_pendingLights))
        for (Light* light : set)
            m_engine->deleteDiscoveredLight(light->uid());
    m_pendingLights.clear();
    m_reading.clear();

    // Lights that a late scan reply still brings are not kept either.
    connect(m_engine, &DiscoveryEngine::discoveredLight, this, [this](Light* light) {
        if (light)
            m_engine->deleteDiscoveredLight(light->uid());
    });
    connect(m_engine, &DiscoveryEngine::discoveredLights, this, [this](QList<Light*>& lights) {
        const QList<Light*> list = lights;
        for (Light* light : list)
            if (light)
                m_engine->deleteDiscoveredLight(light->uid());
    });

    // The engine forgets each interface first, so that a late reply finds
    // nothing to write into.
    for (Controller* c : qAsConst(m_discoveredControllers)) {
        m_engine->forgetController(c);
        delete c;
    }
    m_discoveredControllers.clear();
}

// ---- Results -----------------------------------------------------------------------------------

void SyncInterface::updateSyncResults()
{
    // Each entry pairs a map interface with the lights whose channels overlap on the same port.
    QList<QPair<Controller*, QList<Light*>>> conflicts;
    for (Controller* controller : qAsConst(m_matchedControllers)) {
        if (!controller)
            continue;
        const bool supply = isSupply(controller);
        // Light numbers are updated before naming, since syncLightName uses them.
        controller->updateLightNumbers();
        QHash<QPair<quint64, quint32>, Light*> channels;
        QList<Light*> conflicting;
        for (quint64 uid : controller->getLights()) {
            Light* light = m_mapModel->getLight(uid);
            if (!light)
                continue;
            if (supply)
                light->setSerialNumber(CatalogueNames::SupplyLightSerial);
            light->setName(syncLightName(controller->name(), light->getLightNamePrefix(), light->portNumber(),
                                          light->lightNumber()));
            const quint64 port = light->portNumber();
            const int first = light->channel();
            // Each light claims every channel it spans. A light at channel 0 with 3 channels takes
            // 0 to 2, so another starting at 2 on the same port marks both as conflicting.
            for (int channel = first; channel < first + light->getChannelCount(); ++channel) {
                const QPair<quint64, quint32> key(port, quint32(channel));
                if (Light* held = channels.value(key)) {
                    if (held != light) {
                        append(conflicting, held);
                        append(conflicting, light);
                    }
                }
                channels.insert(key, light);
            }
        }
        if (!conflicting.isEmpty())
            conflicts.append(qMakePair(controller, conflicting));
    }

    // The progress dialog is closed and deleted before the conflict box runs modally.
    if (m_progress) {
        m_progress->setValue(m_progress->maximum());
        delete m_progress;
        m_progress = nullptr;
    }

    if (!conflicts.isEmpty()) {
        QString text;
        for (const auto& entry : qAsConst(conflicts)) {
            text += entry.first->name() + QStringLiteral(" : ") + QLatin1Char('\n');
            for (Light* light : entry.second)
                text += QStringLiteral("    ") + light->name() + QLatin1Char('\n');
            text += QLatin1Char('\n');
        }
        SyncWarning warning(text, this);
        ShellHooks::runModal(&warning);
    }
}

void SyncInterface::showFailures()
{
    if (m_failedLights.isEmpty() && m_failedInterfaces.isEmpty())
        return;
    QStringList lines;
    for (quint64 uid : qAsConst(m_failedLights))
        lines << tr("Failed to read light data for %1").arg(uid, 0, 16);
    for (quint64 uid : qAsConst(m_failedInterfaces))
        lines << tr("Failed to read interface data for %1").arg(uid, 0, 16);
    QMessageBox box(QMessageBox::Warning, tr("Warning"), lines.join(QLatin1Char('\n')), QMessageBox::Ok, this);
    ShellHooks::runDialogBox(&box);
}
