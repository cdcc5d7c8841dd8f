/*
 * Lists the interfaces a DiscoveryEngine finds on the network, lets the user pick one, and on OK
 * moves the lights of the map interface being edited onto it, adding the found record to the map
 * when the map does not already hold that uid, then deleting the old interface. Refresh starts a
 * scan. Each announced record goes into m_announced; Pulsor records are listed once per uid, in
 * m_discovered with their row in m_rows, and a later port report is appended to the row's text.
 * Lights reported by scans are tracked in m_scannedLights and handed back to the engine by a
 * queued call or by the destructor. The destructor deletes the engine first, then frees the
 * announced records the map did not take.
 */
#include "associateinterfacedialog.h"

#include "controller.h"
#include "discoveryengine.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "settingsvalues.h"
#include "strandedlights.h"
#include "ui_associateinterfacedialog.h"
#include "vtitext.h"

#include <QPointer>
#include <QSet>
#include <QSettings>

namespace {

const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Rigwarden";
// getUID's result for a null list or a missing row. It is the 32-bit all-ones value, not the
// largest quint64.
constexpr quint64 NoEntry = 0xFFFFFFFFULL;

} // namespace

const QString AssociateInterfaceDialog::SETTINGS_BASE = QStringLiteral("/AssociateInterfaceDialog");
// The key is the base joined with the option,
// "/AssociateInterfaceDialog/showassociatedinterfaces". The constructor reads it and
// okButtonClicked writes it.
const QString AssociateInterfaceDialog::KEY_SHOW_ASSOCIATED_INTERFACES =
    AssociateInterfaceDialog::SETTINGS_BASE + QStringLiteral("/showassociatedinterfaces");

// Passes no follower, so nothing receives lightAssociated or controllerRemoved unless the caller
// connects them.
AssociateInterfaceDialog::AssociateInterfaceDialog(MapModel* model, EffectEngine* engine,
                                                   Controller* controller, QWidget* parent)
    : AssociateInterfaceDialog(model, engine, controller, parent, nullptr)
{
}

// The light view is both the window parent and the follower whose rows track the association.
AssociateInterfaceDialog::AssociateInterfaceDialog(MapModel* model, EffectEngine* engine,
                                                   Controller* controller, LightView* parent)
    : AssociateInterfaceDialog(model, engine, controller, parent, parent)
{
}

AssociateInterfaceDialog::AssociateInterfaceDialog(MapModel* model, EffectEngine* engine,
                                                   Controller* controller, QWidget* parent,
                                                   LightView* follower)
    : QDialog(parent, Qt::WindowStaysOnTopHint),
      m_ui(new Ui_AssociateInterfaceDialog),
      m_model(model),
      m_effectEngine(engine),
      m_controller(controller)
{
    m_ui->setupUi(this);
    // Clears the context-help button that QDialog shows by default.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Created without a parent. The destructor deletes it by hand, before the announced records it
    // may still point to.
    m_engine = new DiscoveryEngine(model, engine);
    // A null controller leaves the designed label text in place; OK then does nothing.
    if (controller)
        m_ui->m_originalNameLabel->setText(controller->name());
    {
        // Scoped so the QSettings object is destroyed right after the read. The option defaults to
        // off.
        QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
        m_ui->m_showAssociatedInterfaces->setChecked(
            SettingsValues::readBool(store, KEY_SHOW_ASSOCIATED_INTERFACES, false));
    }

    connect(m_engine, &DiscoveryEngine::discoveredController, this,
            &AssociateInterfaceDialog::handleDiscoveredController);
    connect(m_ui->buttonOk, &QPushButton::clicked, this, &AssociateInterfaceDialog::okButtonClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->m_refreshButton, &QPushButton::clicked, this,
            &AssociateInterfaceDialog::refreshButtonClicked);
    connect(m_ui->m_discoverListBox, &QListWidget::itemSelectionChanged, this,
            &AssociateInterfaceDialog::handleDiscoverSelectionChanged);
    connect(m_engine, &DiscoveryEngine::discoveredLight, this,
            &AssociateInterfaceDialog::dropScannedLight);
    // A batch of lights is handled one light at a time, so each is tracked and freed like a single
    // report.
    connect(m_engine, &DiscoveryEngine::discoveredLights, this, [this](QList<Light*>& lights) {
        for (Light* light : qAsConst(lights))
            dropScannedLight(light);
    });
    // Only the LightView constructor supplies a follower. Both signals are emitted from
    // okButtonClicked.
    if (follower) {
        connect(this, &AssociateInterfaceDialog::lightAssociated, follower,
                &LightView::associateNewLight);
        connect(this, &AssociateInterfaceDialog::controllerRemoved, follower,
                &LightView::removeController);
    }
}

AssociateInterfaceDialog::~AssociateInterfaceDialog()
{
    // A scan's lights handed over just before the dialog closed.
    for (const quint64 uid : qAsConst(m_scannedLights))
        m_engine->deleteDiscoveredLight(uid);
    // The engine goes first: it puts the pause state back and drops its
    // pointers to the records freed below.
    delete m_engine;
    m_engine = nullptr;
    // A record the map returns for its uid belongs to the model. Any other announced record,
    // whether listed or filtered out, is deleted here.
    for (Controller* c : qAsConst(m_announced))
        if (m_model->getController(c->uid()) != c)
            delete c;
    delete m_ui;
}

// Reads the uid back from the row's text: the part before the first space, in the form entryText
// writes. If the text holds no space, left(-1) yields the whole text.
quint64 AssociateInterfaceDialog::getUID(QListWidget* list, int row)
{
    const QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item)
        return NoEntry;
    const QString text = item->text();
    return vti::serialNumberToInt(text.left(text.indexOf(QLatin1Char(' '))));
}

// For example, a uid and the name "Stage" give the uid's serial text, a space, then "Stage".
// getUID relies on the uid coming first and the first space following it.
QString AssociateInterfaceDialog::entryText(quint64 uid, const QString& name)
{
    return vti::serialNumberToString(uid) + QLatin1Char(' ') + name;
}

void AssociateInterfaceDialog::dropScannedLight(Light* light)
{
    if (!light)
        return;
    const quint64 uid = light->uid();
    m_scannedLights.insert(uid);
    // The queued call runs only after the engine's emission has returned to the event loop. The
    // QPointer skips it if the dialog is gone by then.
    QPointer<AssociateInterfaceDialog> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, uid] {
            if (self)
                self->freeScannedLight(uid);
        },
        Qt::QueuedConnection);
}

void AssociateInterfaceDialog::freeScannedLight(quint64 uid)
{
    // remove() is true only once per uid, so the queued call and the destructor never both free
    // the same light. m_engine is null after the destructor has deleted it.
    if (m_scannedLights.remove(uid) && m_engine)
        m_engine->deleteDiscoveredLight(uid);
}

void AssociateInterfaceDialog::refreshButtonClicked()
{
    // Results arrive asynchronously through discoveredController and discoveredPorts.
    m_engine->discoverControllers();
}

void AssociateInterfaceDialog::handleDiscoveredController(Controller* c)
{
    if (!c)
        return;
    // Recorded before any filtering, so the destructor frees even records that are never listed.
    m_announced.append(c);
    // An interface already in the map is skipped unless the user asked to see associated
    // interfaces.
    if (m_model->getController(c->uid()) && !m_ui->m_showAssociatedInterfaces->isChecked())
        return;
    // UniqueConnection keeps repeated announcements from connecting the port handler more than
    // once.
    connect(m_engine, &DiscoveryEngine::discoveredPorts, this,
            &AssociateInterfaceDialog::handleDiscoveredPorts, Qt::UniqueConnection);
    const quint64 uid = c->uid();
    // Only Pulsor interfaces are listed, and only the first record for each uid. A later record
    // with the same uid is kept only in m_announced.
    if (c->type() == PulsorController && !m_discovered.contains(uid)) {
        m_ui->m_discoverListBox->addItem(entryText(uid, c->name()));
        m_discovered.insert(uid, c);
        // The row is the list's last index at insertion. It stays right only while entries are
        // appended and never removed or reordered.
        m_rows.insert(uid, m_ui->m_discoverListBox->count() - 1);
        if (c->getVersion() == 1)
            m_engine->discoverLights(c);
    }
    // Asked for every interface that passes the filter. handleDiscoveredPorts drops reports for
    // uids that are not listed.
    m_engine->discoverPorts(c);
}

void AssociateInterfaceDialog::handleDiscoveredPorts(qulonglong uid, uint portCount)
{
    Controller* c = m_discovered.value(uid);
    if (!c || !m_rows.contains(uid))
        return;
    QListWidgetItem* item = m_ui->m_discoverListBox->item(m_rows.value(uid));
    if (!item)
        return;
    const QString ports = portCount == 1 ? tr("(1 port)") : tr("(%1 ports)").arg(portCount);
    // Rebuilt from entryText rather than appended, so a second report replaces the port text. For
    // example, 4 ports give the entry's text followed by " (4 ports)".
    item->setText(entryText(uid, c->name()) + QLatin1Char(' ') + ports);
}

void AssociateInterfaceDialog::handleDiscoverSelectionChanged()
{
    QListWidget* list = m_ui->m_discoverListBox;
    // OK needs an entry to associate with.
    m_ui->buttonOk->setEnabled(!list->selectedItems().isEmpty());
    // The selected listed interface is told lightsOn and every other listed one lightsOff. Rows
    // whose uid maps to no record are skipped.
    for (int row = 0; row < list->count(); ++row) {
        Controller* c = m_discovered.value(getUID(list, row));
        if (!c)
            continue;
        if (list->item(row)->isSelected())
            c->lightsOn();
        else
            c->lightsOff();
    }
    m_ui->m_newNameLabel->clear();
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        // Shows the name of the first selected entry. The label stays empty when that entry has no
        // record.
        Controller* c = m_discovered.value(getUID(list, list->row(selected.first())));
        if (c)
            m_ui->m_newNameLabel->setText(c->name());
    }
}

void AssociateInterfaceDialog::okButtonClicked()
{
    QListWidget* list = m_ui->m_discoverListBox;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // m_controller is null if it was null at construction or after a completed OK, so OK then does
    // nothing.
    if (selected.isEmpty() || !m_controller)
        return;
    {
        // The option is saved once OK passes the first check, even if a later step returns without
        // associating.
        QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
        store.setValue(KEY_SHOW_ASSOCIATED_INTERFACES,
                       m_ui->m_showAssociatedInterfaces->isChecked());
    }
    const quint64 oldUid = m_controller->uid();
    const quint64 newUid = getUID(list, list->row(selected.first()));
    // The lights would move onto the interface that is then deleted.
    if (newUid == oldUid) {
        accept();
        return;
    }

    // found is true when the map does not hold the chosen uid. The discovered record must then be
    // added to the map below.
    Controller* target = m_model->getController(newUid);
    const bool found = !target;
    if (found) {
        target = m_discovered.value(newUid);
        if (!target)
            return;
    }

    // The lights the map holds move; asked about before anything changes.
    QList<Light*> lights;
    // Only uids the map resolves to a light are moved.
    const QList<quint64> lightUids = m_controller->getLights();
    for (const quint64 uid : lightUids) {
        if (Light* light = m_model->getLight(uid))
            lights.append(light);
    }
    // A No answer here returns before anything has changed.
    if (!confirmStrandedLights(target, lights))
        return;

    if (found) {
        // With the original-name option, the new record takes the old interface's name before it
        // enters the map.
        if (m_ui->m_originalNameRadioButton->isChecked())
            target->setName(m_controller->name());
        if (!m_model->addController(target)) {
            // The model freed the record it refused.
            m_announced.removeAll(target);
            m_discovered.remove(newUid);
            return;
        }
    }

    // Each light names the interface it now sits on.
    const quint64 targetUid = target->uid();
    // For each light, the old interface drops the uid and the target gains it. The signal is
    // emitted before the light's own controller uid changes and before the old interface is
    // deleted.
    for (Light* light : qAsConst(lights)) {
        const quint64 uid = light->uid();
        m_controller->removeLight(uid);
        target->addLight(uid);
        emit lightAssociated(uid, targetUid);
        light->setControllerUID(targetUid);
        // Called once per light in list order, with that light's highest channel plus one.
        target->setMaxChannel(light->getMaxChannel() + 1);
    }
    m_model->deleteController(oldUid, false);
    // Cleared so a second OK returns early and controller() no longer hands out the deleted
    // record.
    m_controller = nullptr;
    emit controllerRemoved(oldUid);
    accept();
}

bool AssociateInterfaceDialog::confirmStrandedLights(Controller* target, const QList<Light*>& lights)
{
    // Checks the lights against the ports the target reports. The message names the target.
    const StrandedLights stranded(lights, StrandedLights::portsOf(*target));
    return stranded.confirm(this, windowTitle(), tr("%1 does not have").arg(target->name()),
                            tr("Associate anyway?"));
}
