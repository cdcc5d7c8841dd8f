/*
 * Lets the user pick network interfaces to add to the map. It drives its own DiscoveryEngine,
 * which discovers controllers when the wizard is built and again on Refresh. Each announced
 * Pulsor-type controller is listed once per uid, with a port count added when its ports reply
 * arrives. Selected rows have their lights switched on and the others off. Add and Remove move
 * uids between the found list and the chosen list, and only the accepted signal hands the chosen
 * records to the model.
 */
#include "discoverinterfaceswizard.h"

#include "controller.h"
#include "discoveryengine.h"
#include "mapchangecheck.h"
#include "mapmodel.h"
#include "ui_discoverinterfaces.h"
#include "vtitext.h"

DiscoverInterfacesWizard::DiscoverInterfacesWizard(MapModel* model, EffectEngine* engine, QWidget* parent)
    : QWizard(parent),
      m_ui(std::make_unique<Ui::DiscoverInterfaces>()),
      m_model(model),
      m_effectEngine(engine),
      m_mapCheck(std::make_unique<MapChangeCheck>(model))
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Given no parent, so that the destructor can delete it before the controllers it still points
    // at.
    m_engine = new DiscoveryEngine(model, engine);
    m_ui->page0->setFinalPage(true);

    connect(m_engine, &DiscoveryEngine::discoveredController, this,
            &DiscoverInterfacesWizard::handleDiscoveredController);
    connect(m_engine, &DiscoveryEngine::discoveredPorts, this, &DiscoverInterfacesWizard::handleDiscoveredPorts);
    connect(m_ui->m_refreshButton, &QPushButton::clicked, this, &DiscoverInterfacesWizard::refreshButtonClicked);
    connect(m_ui->m_addButton, &QPushButton::clicked, this, &DiscoverInterfacesWizard::addButtonClicked);
    connect(m_ui->m_discoverListBox, &QListWidget::itemSelectionChanged, this,
            &DiscoverInterfacesWizard::handleDiscoverSelectionChanged);
    connect(m_ui->m_discoverListBox, &QListWidget::doubleClicked, this,
            &DiscoverInterfacesWizard::handleDiscoverDoubleClicked);
    connect(m_ui->m_addListBox, &QListWidget::doubleClicked, this, &DiscoverInterfacesWizard::handleAddDoubleClicked);
    connect(m_ui->m_removeButton, &QPushButton::clicked, this, &DiscoverInterfacesWizard::removeButtonClicked);
    // Only Finish adds: a wizard closed any other way leaves the map as it was.
    connect(this, &QDialog::accepted, this, &DiscoverInterfacesWizard::finishButtonClicked);

    setWizardStyle(QWizard::ModernStyle);
    // Discovery starts as soon as the wizard is built; replies arrive in
    // handleDiscoveredController.
    m_engine->discoverControllers();
}

DiscoverInterfacesWizard::~DiscoverInterfacesWizard()
{
    // The engine goes first: it restores the effect engine's pause state
    // and drops its pointers to the controllers freed below.
    delete m_engine;
    m_engine = nullptr;
    // Nothing else owns a listed interface that the map did not take.
    // That covers a second record of an interface that answered again, and
    // one the map refused because its uid was taken.
    for (Controller* c : qAsConst(m_announced))
        if (m_model->getController(c->uid()) != c)
            delete c;
}

bool DiscoverInterfacesWizard::changedMap() const
{
    return m_mapCheck->changed();
}

quint64 DiscoverInterfacesWizard::getUID(QListWidgetItem* item)
{
    if (!item)
        return 0;
    const QString text = item->text();
    // The uid is the text up to the first space, as entryText writes it; with no space, indexOf
    // gives -1 and left(-1) takes the whole text.
    return vti::serialNumberToInt(text.left(text.indexOf(QLatin1Char(' '))));
}

QString DiscoverInterfacesWizard::entryText(const Controller* c)
{
    return vti::serialNumberToString(c->uid()) + QLatin1Char(' ') + c->name();
}

void DiscoverInterfacesWizard::refreshButtonClicked()
{
    m_engine->discoverControllers();
}

void DiscoverInterfacesWizard::handleDiscoveredController(Controller* c)
{
    if (!c)
        return;
    // Every record is kept here, listed or not, so the destructor can free each one the model does
    // not hold.
    m_announced.append(c);
    // A second record for a uid already listed, or a record of another type, is not listed; it
    // stays only in m_announced.
    if (c->type() == PulsorController && !m_discovered.contains(c->uid())) {
        m_ui->m_discoverListBox->addItem(entryText(c));
        m_discovered.insert(c->uid(), c);
        m_rows.insert(c->uid(), m_ui->m_discoverListBox->count() - 1);
    }
    // Ports are asked for every announced record; replies for uids not listed are dropped below.
    m_engine->discoverPorts(c);
}

void DiscoverInterfacesWizard::handleDiscoveredPorts(qulonglong uid, uint portCount)
{
    Controller* c = m_discovered.value(uid);
    if (!c || !m_rows.contains(uid))
        return;
    QListWidgetItem* item = m_ui->m_discoverListBox->item(m_rows.value(uid));
    if (!item)
        return;
    // A count of 1 gives "(1 port)" and 4 gives "(4 ports)"; the text is rebuilt from entryText,
    // so a repeated reply replaces the suffix instead of adding another.
    const QString ports = portCount == 1 ? tr("(1 port)") : tr("(%1 ports)").arg(portCount);
    item->setText(entryText(c) + QLatin1Char(' ') + ports);
}

void DiscoverInterfacesWizard::handleDiscoverSelectionChanged()
{
    QListWidget* list = m_ui->m_discoverListBox;
    const int rows = list->count();
    // Every row is visited, not only changed ones, so a row just deselected has its lights
    // switched off.
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem* item = list->item(row);
        Controller* c = m_discovered.value(getUID(item));
        if (!c)
            continue;
        if (item->isSelected())
            c->lightsOn();
        else
            c->lightsOff();
    }
}

void DiscoverInterfacesWizard::addButtonClicked()
{
    const QList<QListWidgetItem*> selected = m_ui->m_discoverListBox->selectedItems();
    for (QListWidgetItem* item : selected) {
        if (!item->isSelected())
            continue;
        Controller* c = m_discovered.value(getUID(item));
        if (!c || m_chosen.contains(c->uid()))
            continue;
        m_chosen.insert(c->uid(), c);
        m_ui->m_addListBox->addItem(entryText(c));
    }
}

void DiscoverInterfacesWizard::handleDiscoverDoubleClicked()
{
    addButtonClicked();
}

void DiscoverInterfacesWizard::removeButtonClicked()
{
    const QList<QListWidgetItem*> selected = m_ui->m_addListBox->selectedItems();
    for (QListWidgetItem* item : selected) {
        // Only the choice is dropped: the record stays in the found list and can be added again,
        // and deleting the item removes its row from the widget.
        m_chosen.remove(getUID(item));
        delete item;
    }
}

void DiscoverInterfacesWizard::handleAddDoubleClicked()
{
    removeButtonClicked();
}

void DiscoverInterfacesWizard::finishButtonClicked()
{
    for (Controller* c : qAsConst(m_chosen)) {
        if (m_model->getController(c->uid()) == c)
            continue;  // already added by an earlier close
        if (m_model->getController(c->uid())) {
            // The model frees a record it refuses: switch it off first.
            c->lightsOff();
            // Dropped from both tables so that neither the destructor nor the selection handler
            // touches it once the model has freed it.
            m_announced.removeAll(c);
            if (m_discovered.value(c->uid()) == c)
                m_discovered.remove(c->uid());
            m_model->addController(c);
            continue;
        }
        m_model->addController(c);
        // Switched off after joining, since a selection may have left its lights on.
        c->lightsOff();
    }
    // Cleared so that a later accept does not walk records the model may have freed.
    m_chosen.clear();
}
