#include "discoverlightswizard.h"

#include "controller.h"
#include "discoverlightscontrollerpage.h"
#include "discoverlightsdiscoverpage.h"
#include "discoverlightslightpage.h"
#include "discoverlightsreadpage.h"
#include "discoveryengine.h"
#include "discoverytimings.h"
#include "interfacesnapshot.h"
#include "light.h"
#include "mapchangecheck.h"
#include "mapmodel.h"
#include "shellhooks.h"
#include "workprogressdialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>

DiscoverLightsWizard::DiscoverLightsWizard(MapModel* model, EffectEngine* engine, SelectionEffect* selection,
                                           QWidget* parent)
    : QWizard(parent), m_model(model), m_effectEngine(engine), m_selection(selection)
{
    m_savedSim = model->getSim();
    m_mapCheck = std::make_unique<MapChangeCheck>(model);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent) {
        const QPoint centre = parent->window()->frameGeometry().center();
        setGeometry(QRect(centre - QPoint(368, 235), centre + QPoint(368, 235)));
    }
    m_engine = new DiscoveryEngine(model, engine);
    m_controllerPage = new DiscoverLightsControllerPage(model, nullptr);
    m_discoverPage = new DiscoverLightsDiscoverPage(nullptr);
    m_lightPage = new DiscoverLightsLightPage(model, nullptr);
    m_readPage = new DiscoverLightsReadPage(model, nullptr);
    setPage(ControllerPageId, m_controllerPage);
    setPage(DiscoverPageId, m_discoverPage);
    setPage(LightPageId, m_lightPage);
    setPage(ReadPageId, m_readPage);
    // Every page keeps its id; the discover page chooses the one that follows it.
    m_discoverPage->setFollowingPages(ReadPageId, LightPageId);

    connect(m_controllerPage, &DiscoverLightsControllerPage::controllerSelectionChanged, this,
            &DiscoverLightsWizard::handleControllerSelectionChanged);
    connect(m_discoverPage, &DiscoverLightsDiscoverPage::startDiscovery, this,
            &DiscoverLightsWizard::handleDiscoveryStarting);
    connect(m_discoverPage, &DiscoverLightsDiscoverPage::startRead, this, &DiscoverLightsWizard::handleReadStarting);
    connect(this, &QDialog::rejected, this, &DiscoverLightsWizard::cancelButtonClicked);
    connect(this, &QDialog::accepted, this, &DiscoverLightsWizard::keepOnlyWhatFinishKeeps);
    connect(m_readPage, &DiscoverLightsReadPage::aboutToPlace, this, [this] {
        m_placedByRead = true;
        applyReplacements();
    });
    connect(m_engine, &DiscoveryEngine::readFailed, this, &DiscoverLightsWizard::readFailedFor);
    // Finds are heard all along, so that one that comes when no discovery
    // of its interface runs is freed rather than lost.
    connect(m_engine, &DiscoveryEngine::discoveredLight, this, &DiscoverLightsWizard::handleDiscoveredLight);
    connect(m_engine, &DiscoveryEngine::discoveredLights, this, &DiscoverLightsWizard::handleDiscoveredLights);
    setWizardStyle(QWizard::ModernStyle);
    keepKeysOffBackAndCancel();
}

void DiscoverLightsWizard::keepKeysOffBackAndCancel()
{
    // The discovery and the read disable Next and Finish while they run, and
    // the focus falls to Back or Cancel: a Return or Space meant for the way
    // on would then go back and discover again, or drop what was found. So
    // these two take no keyboard focus and no Return; a click, Escape or the
    // Back button's shortcut still reach them.
    for (const WizardButton which : {BackButton, CancelButton}) {
        QAbstractButton* wizardButton = button(which);
        wizardButton->setFocusPolicy(Qt::NoFocus);
        if (auto* push = qobject_cast<QPushButton*>(wizardButton))
            push->setAutoDefault(false);
    }
}

DiscoverLightsWizard::~DiscoverLightsWizard()
{
    // Closing in any way gives the frames back to the interfaces.
    if (m_reading)
        m_model->setSim(m_savedSim);
    delete m_engine;  // restores the effect engine's pause state
    m_engine = nullptr;
    qDeleteAll(m_replacements);
    m_replacements.clear();
    // The pages in the wizard are its children; opened on the discover page,
    // it took the interface page out.
    if (!pageIds().contains(ControllerPageId))
        delete m_controllerPage;
}

void DiscoverLightsWizard::selectController(Controller* c)
{
    m_controller = c;
    m_discoverPage->handleSelectedControllerChanged(c);
    m_lightPage->handleSelectedControllerChanged(c);
    m_readPage->handleSelectedControllerChanged(c);
}

void DiscoverLightsWizard::jumpToDiscover(qulonglong uid)
{
    m_jumpTarget = uid;
    Controller* c = m_model->getController(uid);
    if (!c)
        return;
    selectController(c);
    removePage(ControllerPageId);
    m_controllerPage->setParent(nullptr);
}

void DiscoverLightsWizard::handleControllerSelectionChanged(Controller* c)
{
    if (!c)
        return;
    // A discovery belongs to the interface it runs on: another choice ends
    // it, and moving on discovers the new one.
    if (c != m_controller && isDiscovering()) {
        stopDiscovery();
        m_discoverPage->handleDiscoveryComplete();
    }
    selectController(c);
}

void DiscoverLightsWizard::handleDiscoveryStarting()
{
    // A discovery during the read would take the lights being read away.
    if (!m_controller || m_reading)
        return;
    stopDiscovery();
    // The discovery the user leaves keeps nothing in the map: its lights
    // were neither named and placed nor laid out.
    removeAddedLights();
    dropPendingReplacements();
    m_discovered.clear();
    m_discoverPage->handleDiscoveryStarting();
    m_readPage->handleDiscoveryStarting();
    m_lightPage->handleDiscoveryStarting();
    m_portCountdown = m_controller->getPortCount();
    const DiscoveryTimings& timings = DiscoveryTimings::current();
    m_timerInterval = m_controller->isGlintra() ? timings.glintraLightWindowMs : timings.lightWindowMs;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_timerInterval);
    connect(m_timer, &QTimer::timeout, this, &DiscoverLightsWizard::handleDiscoveryComplete);
    m_timer->start();
    takeInterfaceAsItWas(m_controller->uid());
    m_engine->discoverLights(m_controller);
}

void DiscoverLightsWizard::stopDiscovery()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void DiscoverLightsWizard::handleDiscoveryComplete()
{
    stopDiscovery();
    m_discoverPage->handleDiscoveryComplete();
    if (m_controller && m_engine && m_engine->isTimedOut(m_controller->getSerialNumber()))
        showError(tr("Failed to read interface data for %1").arg(m_controller->getSerialNumber(), 0, 16));
}

bool DiscoverLightsWizard::isOfThisDiscovery(const Light* light) const
{
    return m_timer && m_controller && light->controllerUID() == m_controller->uid();
}

void DiscoverLightsWizard::discardStray(Light* light)
{
    const quint64 uid = light->uid();
    if (m_engine && m_engine->getDiscoveredLight(uid) == light)
        m_engine->deleteDiscoveredLight(uid);
    else
        delete light;
}

void DiscoverLightsWizard::handleDiscoveredLight(Light* l)
{
    if (l && !isOfThisDiscovery(l)) {
        // A late answer: after the discovery window, or to a scan of an
        // interface the user has left.
        discardStray(l);
        return;
    }
    if (!m_timer)
        return;
    m_timer->stop();
    if (l && !m_discovered.contains(l->uid())) {
        const quint64 uid = l->uid();
        m_discovered.insert(uid, l);
        if (m_model->getLight(uid)) {
            // The map's light stays until Finish; Cancel must not lose it.
            m_replacements.insert(uid, l);
        } else {
            if (m_model->addLight(l))
                m_added.insert(uid, l);
            if (m_controller)
                m_controller->addLight(uid);
        }
        m_discoverPage->handleDiscoveredLight(l);
        m_readPage->handleDiscoveredLight(l);
    }
    m_timer->start(m_timerInterval);
}

void DiscoverLightsWizard::handleDiscoveredLights(QList<Light*>& list)
{
    if (!list.isEmpty() && list.first() && !isOfThisDiscovery(list.first())) {
        for (Light* light : qAsConst(list)) {
            if (light)
                discardStray(light);
        }
        return;
    }
    if (!m_timer)
        return;
    m_timer->stop();
    if (!list.isEmpty()) {
        m_discoverPage->handleDiscoveredLights(list);
        m_lightPage->handleDiscoveredLights(list);
    }
    if (m_portCountdown > 0)
        --m_portCountdown;
    if (m_portCountdown == 0)
        m_timerInterval = 0;
    m_timer->start(m_timerInterval);
}

void DiscoverLightsWizard::handleReadStarting()
{
    if (m_discoverPage->nextId() != ReadPageId)
        return;
    handleReadAddressesStarting();
}

void DiscoverLightsWizard::handleReadAddressesStarting()
{
    if (m_reading)
        return;
    m_readPage->handleReadAddressesStarting();
    const int n = m_discovered.size();
    m_addresses.clear();
    m_failedReads.clear();
    m_readLights.clear();
    m_pendingReads = m_discovered.keys();
    m_savedSim = m_model->getSim();
    m_model->setSim(true);
    m_reading = true;
    connect(m_engine, &DiscoveryEngine::lightDataReadComplete, this,
            &DiscoverLightsWizard::handleLightDataQueryComplete, Qt::UniqueConnection);
    m_progress = new WorkProgressDialog(tr("Reading Existing Addresses..."), tr("Cancel"), 0, n, this);
    // The read lets events through: modal over the wizard, the progress
    // keeps Back, Discover Lights and Cancel from pulling the lights being
    // read away; its own Cancel ends the read.
    m_progress->setWindowModality(Qt::WindowModal);
    connect(m_progress, &QProgressDialog::canceled, this, &DiscoverLightsWizard::handleProgressDialogCanceled);
    m_progress->show();
    QMetaObject::invokeMethod(this, &DiscoverLightsWizard::queryLightData, Qt::QueuedConnection);
}

void DiscoverLightsWizard::readFailedFor(qulonglong serial)
{
    if (!m_reading || !m_readingUid)
        return;
    Light* light = m_discovered.value(m_readingUid);
    if (light && light->serialNumber() == serial && !m_failedReads.contains(m_readingUid))
        m_failedReads.append(m_readingUid);
}

void DiscoverLightsWizard::handleLightDataQueryComplete(qulonglong lid)
{
    if (!m_reading || !m_readingUid)
        return;
    Light* light = m_discovered.value(m_readingUid);
    if (lid != m_readingUid && !(light && light->serialNumber() == lid))
        return;  // not the light being read, or a late duplicate
    if (!m_failedReads.contains(m_readingUid))
        m_readLights.insert(m_readingUid);
    m_readingUid = 0;
    QMetaObject::invokeMethod(this, &DiscoverLightsWizard::queryLightData, Qt::QueuedConnection);
}

void DiscoverLightsWizard::queryLightData()
{
    if (!m_reading || m_readingUid)
        return;
    while (!m_pendingReads.isEmpty()) {
        const quint64 uid = m_pendingReads.takeFirst();
        Light* light = m_discovered.value(uid);
        Controller* controller = light ? m_model->getController(light->controllerUID()) : nullptr;
        if (!controller && light && m_controller && light->controllerUID() == m_controller->uid())
            controller = m_controller;
        if (!light || !controller) {
            m_failedReads.append(uid);
            if (m_progress)
                m_progress->setValue(m_progress->value() + 1);
            continue;
        }
        m_readingUid = uid;
        if (!m_engine->getLightData(light, controller->getIPAddress())) {
            m_readingUid = 0;
            finishLightDataRead(false);
            showError(tr("Failed to read light data for %1").arg(uid, 0, 16));
            return;
        }
        if (m_progress)
            m_progress->setValue(qMax(0, m_progress->value()) + 1);
        return;
    }

    // Every light read: drop the ones that are not fixtures, then check the
    // addresses of the rest.
    const QMap<quint64, Light*> discovered = m_discovered;
    for (auto it = discovered.cbegin(); it != discovered.cend(); ++it) {
        Light* light = it.value();
        // Unread, it says nothing of the device; the map keeps its light.
        if (isUnreadReplacement(it.key()))
            continue;
        if (!light->isFixture()) {
            m_discovered.remove(it.key());
            m_discoverPage->handleRemoveLight(light);
            m_readPage->handleRemoveLight(light);
            if (Light* pending = m_replacements.take(it.key())) {
                // Only the pending light goes; the map's light stays.
                if (m_engine->getDiscoveredLight(it.key()) == pending)
                    m_engine->deleteDiscoveredLight(it.key());
                else
                    delete pending;
            } else if (m_model->getLight(it.key()) == light) {
                m_added.remove(it.key());
                m_model->deleteLight(it.key());
            }
            continue;
        }
        m_addresses.insert(qMakePair(light->portNumber(), light->channel()));
    }
    const bool failed = !m_failedReads.isEmpty();
    finishLightDataRead(!failed && m_addresses.size() == m_discovered.size());
    if (failed) {
        QStringList lines;
        for (quint64 uid : qAsConst(m_failedReads)) {
            // A light that answered with an impossible value says why.
            const QString reason = m_engine ? m_engine->readFailureReason(uid) : QString();
            lines << tr("Failed to read light data for %1").arg(uid, 0, 16)
                         + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
        }
        const QString kept = keptLightsText();
        if (!kept.isEmpty())
            lines << QString() << kept;
        showError(lines.join(QLatin1Char('\n')));
    }
}

bool DiscoverLightsWizard::isUnreadReplacement(quint64 uid) const
{
    return m_replacements.contains(uid) && !m_readLights.contains(uid);
}

QString DiscoverLightsWizard::keptLightsText() const
{
    QStringList names;
    for (auto it = m_replacements.cbegin(); it != m_replacements.cend(); ++it) {
        if (!isUnreadReplacement(it.key()))
            continue;
        const Light* own = m_model->getLight(it.key());
        names << QStringLiteral("%1 (%2)").arg(own ? own->name() : QString()).arg(it.key(), 0, 16);
    }
    if (names.isEmpty())
        return QString();
    std::sort(names.begin(), names.end());
    return tr("These lights of the map were not read and keep their earlier data: %1.")
        .arg(names.join(QStringLiteral(", ")));
}

void DiscoverLightsWizard::finishLightDataRead(bool unique)
{
    if (m_engine)
        disconnect(m_engine, &DiscoveryEngine::lightDataReadComplete, this,
                   &DiscoverLightsWizard::handleLightDataQueryComplete);
    if (m_progress) {
        m_progress->setValue(m_progress->maximum());
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    m_pendingReads.clear();
    m_readingUid = 0;
    m_readPage->handleReadAddressesCompleted(unique);
    m_readPage->showKeptLights(keptLightsText());
    m_model->setSim(m_savedSim);
    m_reading = false;
}

void DiscoverLightsWizard::handleProgressDialogCanceled()
{
    if (m_reading)
        finishLightDataRead(false);
}

void DiscoverLightsWizard::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, this);
    ShellHooks::runDialogBox(&box);
}

void DiscoverLightsWizard::dropPendingReplacements()
{
    const QList<quint64> uids = m_replacements.keys();
    for (quint64 uid : uids)
        dropReplacement(uid);
}

void DiscoverLightsWizard::dropReplacement(quint64 uid)
{
    Light* pending = m_replacements.take(uid);
    if (!pending)
        return;
    m_discovered.remove(uid);
    m_readPage->handleRemoveLight(pending);
    if (m_engine && m_engine->getDiscoveredLight(uid) == pending)
        m_engine->deleteDiscoveredLight(uid);
    else
        delete pending;
}

void DiscoverLightsWizard::applyReplacements()
{
    // The found light takes the map light's place, in every group too: a
    // discovery run again over an installation keeps the groups it has.
    // A light that was not read would bring no address or settings: the
    // map keeps its own light, as it was.
    const QList<quint64> uids = m_replacements.keys();
    for (quint64 uid : uids) {
        if (isUnreadReplacement(uid)) {
            dropReplacement(uid);
            continue;
        }
        Light* light = m_replacements.take(uid);
        m_model->replaceLight(light);
        m_replacedOn.insert(light->controllerUID());
        // A light an earlier discovery of this wizard added is replaced by
        // its newer find.
        if (m_added.contains(uid))
            m_added.insert(uid, light);
        if (m_controller)
            m_controller->addLight(uid);
    }
}

bool DiscoverLightsWizard::changedMap() const
{
    return m_mapCheck->changed();
}

void DiscoverLightsWizard::takeInterfaceAsItWas(quint64 uid)
{
    for (const auto& before : m_interfacesBefore) {
        if (before->uid() == uid)
            return;
    }
    m_interfacesBefore.push_back(std::make_unique<InterfaceSnapshot>(m_model, uid));
}

void DiscoverLightsWizard::putBackInterfaces(const QSet<quint64>& kept)
{
    for (const auto& before : m_interfacesBefore) {
        if (!kept.contains(before->uid()))
            before->restore();
    }
}

void DiscoverLightsWizard::endDiscoveryEngine()
{
    if (m_reading)
        finishLightDataRead(false);
    stopDiscovery();
    delete m_engine;
    m_engine = nullptr;
}

void DiscoverLightsWizard::keepOnlyWhatFinishKeeps()
{
    endDiscoveryEngine();
    // Single lights that Finish did not name and place (found beside
    // chained lists, whose page was the last) would stay unread.
    if (!m_placedByRead)
        removeAddedLights();
    // The replies an interface gave stay with the lights found on it; an
    // interface whose found lights all stayed out (a string dialog
    // cancelled) is as it was.
    QSet<quint64> kept = m_replacedOn;
    for (const Light* light : qAsConst(m_added))
        kept.insert(light->controllerUID());
    if (m_controller && m_lightPage->addedLights())
        kept.insert(m_controller->uid());
    putBackInterfaces(kept);
}

void DiscoverLightsWizard::cancelButtonClicked()
{
    // The read and the engine end first, so that no late reply reaches a
    // light deleted or an interface put back below.
    endDiscoveryEngine();
    qDeleteAll(m_replacements);
    for (auto it = m_replacements.cbegin(); it != m_replacements.cend(); ++it)
        m_discovered.remove(it.key());
    m_replacements.clear();
    // Only the latest discovery's lights are in the map: each discovery
    // takes the one before's out as it starts.
    m_added.clear();
    removeDiscoveredLights();
    putBackInterfaces({});
}

void DiscoverLightsWizard::removeAddedLights()
{
    const QList<quint64> uids = m_added.keys();
    QList<quint64> inMap;
    for (quint64 uid : uids) {
        if (m_model->getLight(uid) == m_added.value(uid))
            inMap << uid;
    }
    m_added.clear();
    if (inMap.isEmpty())
        return;
    m_model->deleteLights(inMap);
    m_model->updateGroups();
}

void DiscoverLightsWizard::removeDiscoveredLights()
{
    WorkProgressDialog progress(tr("Cleaning Up..."), tr("Cancel"), 0, m_discovered.size());
    int done = 0;
    for (auto it = m_discovered.cbegin(); it != m_discovered.cend(); ++it) {
        if (m_model->getLight(it.key()) == it.value())
            m_model->deleteLight(it.key());
        progress.setValue(++done);
    }
    m_discovered.clear();
    m_model->updateGroups();
    progress.setValue(progress.maximum());
}
