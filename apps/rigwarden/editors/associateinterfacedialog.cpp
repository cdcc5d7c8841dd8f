#include "associateinterfacedialog.h"

#include "controller.h"
#include "discoveryengine.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "settingsvalues.h"
#include "ui_associateinterfacedialog.h"
#include "vtitext.h"

#include <QPointer>
#include <QSettings>

namespace {

const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Rigwarden";
constexpr quint64 NoEntry = 0xFFFFFFFFULL;

qint32 lowKey(quint64 uid)
{
    return qint32(quint32(uid & 0xFFFFFFFFULL));
}

} // namespace

const QString AssociateInterfaceDialog::SETTINGS_BASE = QStringLiteral("/AssociateInterfaceDialog");
const QString AssociateInterfaceDialog::KEY_SHOW_ASSOCIATED_INTERFACES =
    AssociateInterfaceDialog::SETTINGS_BASE + QStringLiteral("/showassociatedinterfaces");

AssociateInterfaceDialog::AssociateInterfaceDialog(MapModel* model, EffectEngine* engine,
                                                   Controller* controller, QWidget* parent)
    : AssociateInterfaceDialog(model, engine, controller, parent, nullptr)
{
}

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
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_engine = new DiscoveryEngine(model, engine);
    if (controller)
        m_ui->m_originalNameLabel->setText(controller->name());
    {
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
    connect(m_engine, &DiscoveryEngine::discoveredLights, this, [this](QList<Light*>& lights) {
        for (Light* light : qAsConst(lights))
            dropScannedLight(light);
    });
    if (follower) {
        connect(this, &AssociateInterfaceDialog::lightAssociated, follower,
                &LightView::associateNewLight);
        connect(this, &AssociateInterfaceDialog::controllerRemoved, follower,
                &LightView::removeController);
    }
}

AssociateInterfaceDialog::~AssociateInterfaceDialog()
{
    // The engine goes first: it puts the pause state back and drops its
    // pointers to the records freed below.
    delete m_engine;
    m_engine = nullptr;
    for (Controller* c : qAsConst(m_announced))
        if (m_model->getController(c->uid()) != c)
            delete c;
    delete m_ui;
}

quint64 AssociateInterfaceDialog::getUID(QListWidget* list, int row)
{
    const QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item)
        return NoEntry;
    const QString text = item->text();
    return vti::serialNumberToInt(text.left(text.indexOf(QLatin1Char(' '))));
}

QString AssociateInterfaceDialog::entryText(quint64 uid, const QString& name)
{
    return vti::serialNumberToString(uid) + QLatin1Char(' ') + name;
}

void AssociateInterfaceDialog::dropScannedLight(Light* light)
{
    if (!light)
        return;
    const quint64 uid = light->uid();
    QPointer<AssociateInterfaceDialog> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, uid] {
            if (self && self->m_engine)
                self->m_engine->deleteDiscoveredLight(uid);
        },
        Qt::QueuedConnection);
}

void AssociateInterfaceDialog::refreshButtonClicked()
{
    m_engine->discoverControllers();
}

void AssociateInterfaceDialog::handleDiscoveredController(Controller* c)
{
    if (!c)
        return;
    m_announced.append(c);
    if (m_model->getController(c->uid()) && !m_ui->m_showAssociatedInterfaces->isChecked())
        return;
    connect(m_engine, &DiscoveryEngine::discoveredPorts, this,
            &AssociateInterfaceDialog::handleDiscoveredPorts, Qt::UniqueConnection);
    const qint32 key = lowKey(c->uid());
    if (c->type() == PulsorController && !m_discovered.contains(key)) {
        m_ui->m_discoverListBox->addItem(entryText(c->uid(), c->name()));
        m_discovered.insert(key, c);
        m_rows.insert(key, m_ui->m_discoverListBox->count() - 1);
        if (c->getVersion() == 1)
            m_engine->discoverLights(c);
    }
    m_engine->discoverPorts(c);
}

void AssociateInterfaceDialog::handleDiscoveredPorts(qulonglong uid, uint portCount)
{
    const qint32 key = lowKey(uid);
    Controller* c = m_discovered.value(key);
    if (!c || !m_rows.contains(key))
        return;
    QListWidgetItem* item = m_ui->m_discoverListBox->item(m_rows.value(key));
    if (!item)
        return;
    const QString ports = portCount == 1 ? tr("(1 port)") : tr("(%1 ports)").arg(portCount);
    item->setText(entryText(uid, c->name()) + QLatin1Char(' ') + ports);
}

void AssociateInterfaceDialog::handleDiscoverSelectionChanged()
{
    QListWidget* list = m_ui->m_discoverListBox;
    // OK needs an entry to associate with.
    m_ui->buttonOk->setEnabled(!list->selectedItems().isEmpty());
    for (int row = 0; row < list->count(); ++row) {
        Controller* c = m_discovered.value(lowKey(getUID(list, row)));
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
        Controller* c = m_discovered.value(lowKey(getUID(list, list->row(selected.first()))));
        if (c)
            m_ui->m_newNameLabel->setText(c->name());
    }
}

void AssociateInterfaceDialog::okButtonClicked()
{
    QListWidget* list = m_ui->m_discoverListBox;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty() || !m_controller)
        return;
    {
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

    Controller* target = m_model->getController(newUid);
    if (!target) {
        target = m_discovered.value(lowKey(newUid));
        if (!target)
            return;
        if (m_ui->m_originalNameRadioButton->isChecked())
            target->setName(m_controller->name());
        if (!m_model->addController(target)) {
            // The model freed the record it refused.
            m_announced.removeAll(target);
            m_discovered.remove(lowKey(newUid));
            return;
        }
    }

    const QList<quint64> lights = m_controller->getLights();
    for (const quint64 uid : lights) {
        Light* light = m_model->getLight(uid);
        if (!light)
            continue;
        m_controller->removeLight(uid);
        target->addLight(uid);
        emit lightAssociated(uid, target->uid());
        light->setControllerUID(newUid);
        target->setMaxChannel(light->getMaxChannel() + 1);
    }
    m_model->deleteController(oldUid, false);
    m_controller = nullptr;
    emit controllerRemoved(oldUid);
    accept();
}
