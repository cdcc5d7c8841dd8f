/*
 * Lists the map's interfaces as rows and treats the highlighted row as the chosen interface,
 * announcing it to the wizard and holding Next back until one is chosen. Every way a selection
 * changes ends in handleHighlightChanged, which hands the first highlighted row to
 * handleControllerSelectionChanged; that recovers the serial from the row text and looks the
 * interface up in the model. A double-click does the same and then moves the wizard on. m_chosen
 * stays NoneChosen until a row is highlighted.
 */
#include "discoverlightscontrollerpage.h"

#include "controller.h"
#include "mapmodel.h"
#include "ui_discoverlightscontrollerpage.h"
#include "vtitext.h"

#include <QWizard>

DiscoverLightsControllerPage::DiscoverLightsControllerPage(MapModel* model, QWidget* parent)
    : QWizardPage(parent), m_ui(std::make_unique<Ui::controllerPage>()), m_model(model)
{
    m_ui->setupUi(this);
    // The highlighted row is the chosen one, however it was reached (click,
    // arrow keys, typing the start of its text): the next page must never
    // show one interface and scan another.
    connect(m_ui->m_interfaceListBox, &QListWidget::itemSelectionChanged, this,
            &DiscoverLightsControllerPage::handleHighlightChanged);
    connect(m_ui->m_interfaceListBox, &QListWidget::itemDoubleClicked, this,
            &DiscoverLightsControllerPage::handleControllerDoubleClicked);
    populateControllerList();
}

DiscoverLightsControllerPage::~DiscoverLightsControllerPage() = default;

void DiscoverLightsControllerPage::populateControllerList()
{
    // Clearing first lets a repeat call rebuild the list rather than append duplicate rows.
    m_ui->m_interfaceListBox->clear();
    // Without a model the list stays empty, so nothing can be highlighted and isComplete stays
    // false.
    if (!m_model)
        return;
    const QHash<quint64, Controller*> controllers = m_model->getControllers();
    for (Controller* c : controllers)
        if (c)
            m_ui->m_interfaceListBox->addItem(vti::serialNumberToString(c->uid()) + QLatin1Char(' ') + c->name());
}

bool DiscoverLightsControllerPage::isComplete() const
{
    return m_chosen != NoneChosen;
}

void DiscoverLightsControllerPage::handleControllerSelectionChanged(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString text = item->text();
    // With no space in the text, indexOf gives -1 and left(-1) returns the whole text.
    m_chosen = vti::serialNumberToInt(text.left(text.indexOf(QLatin1Char(' '))));
    // m_chosen is already updated here even when the model does not know the serial; the signals
    // go out only for a known interface.
    if (Controller* c = m_model->getController(m_chosen)) {
        emit controllerSelectionChanged(c);
        emit completeChanged();
    }
}

void DiscoverLightsControllerPage::handleControllerDoubleClicked(QListWidgetItem* item)
{
    // Choosing first means the page Next leads to already has the interface.
    handleControllerSelectionChanged(item);
    if (wizard())
        wizard()->next();
}

void DiscoverLightsControllerPage::handleHighlightChanged()
{
    const QList<QListWidgetItem*> highlighted = m_ui->m_interfaceListBox->selectedItems();
    if (!highlighted.isEmpty()) {
        handleControllerSelectionChanged(highlighted.first());
        return;
    }
    // An empty selection disables Next again.
    m_chosen = NoneChosen;
    emit completeChanged();
}
