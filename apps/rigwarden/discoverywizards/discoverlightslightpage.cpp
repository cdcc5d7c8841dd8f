#include "discoverlightslightpage.h"

#include "controller.h"
#include "createstringdialog.h"
#include "light.h"
#include "mapmodel.h"
#include "shellhooks.h"
#include "ui_discoverlightslightpage.h"

#include <QMessageBox>
#include <QSet>

DiscoverLightsLightPage::DiscoverLightsLightPage(MapModel* model, QWidget* parent)
    : QWizardPage(parent), m_ui(std::make_unique<Ui::DiscoverLightsLightPage>()), m_model(model)
{
    m_ui->setupUi(this);
    setFinalPage(true);
}

DiscoverLightsLightPage::~DiscoverLightsLightPage()
{
    freeUnplacedLights();
}

void DiscoverLightsLightPage::freeUnplacedLights()
{
    // Nothing else owns a listed light that no string dialog put into the
    // map: a cancelled port, the rest of a cancelled run, a replaced list.
    QSet<Light*> freed;
    for (Light* light : qAsConst(m_received)) {
        if (!light || freed.contains(light))
            continue;
        if (m_model && m_model->getLight(light->uid()) == light)
            continue;
        freed.insert(light);
        delete light;
    }
    m_received.clear();
    m_ports.clear();
}

void DiscoverLightsLightPage::handleSelectedControllerChanged(Controller* c)
{
    if (!c)
        return;
    m_controller = c;
    m_ui->m_foundGlintraLightsLabel->setText(tr("Found 0 Lights on 0 Ports."));
}

void DiscoverLightsLightPage::handleDiscoveryStarting()
{
    // The lights of earlier lists stay in m_received until the page goes.
    m_lightCount = 0;
    m_ports.clear();
    emit completeChanged();
}

void DiscoverLightsLightPage::handleDiscoveredLights(QList<Light*>& list)
{
    if (list.isEmpty())
        return;
    m_received.append(list);
    m_lightCount += list.size();
    if (Light* first = list.first())
        m_ports.insert(first->portNumber(), list);
    if (!m_controller)
        return;
    const int ports = m_ports.size();
    m_ui->m_foundGlintraLightsLabel->setText(ports == 1 ? tr("Found %1 Lights on %2 Port.").arg(m_lightCount).arg(ports)
                                                        : tr("Found %1 Lights on %2 Ports.").arg(m_lightCount).arg(ports));
    emit completeChanged();
}

bool DiscoverLightsLightPage::validatePage()
{
    if (m_lightCount == 0 || m_ports.isEmpty())
        return true;
    // A dialog cancelled, or one whose lights the map holds already, adds nothing.
    const int lightsBefore = m_model ? m_model->getLights().size() : 0;
    for (auto it = m_ports.cbegin(); it != m_ports.cend(); ++it) {
        const QList<Light*>& lights = it.value();
        if (lights.isEmpty())
            continue;
        if (!m_controller) {
            QMessageBox box(QMessageBox::Critical, tr("Error"), tr("Unable to find selected controller in map."),
                            QMessageBox::Ok, this);
            ShellHooks::runDialogBox(&box);
            return false;
        }
        // Whether the user added or cancelled, the next port follows.
        CreateStringDialog dialog(m_model, wizard() ? static_cast<QWidget*>(wizard()) : this);
        dialog.setLights(lights);
        dialog.setController(m_controller->uid());
        dialog.setBaseDmxAddress(int(m_controller->getDMXStartAddress()));
        dialog.setTitleBar(tr("Found %1 lights on port %2").arg(lights.size()).arg(it.key() + 1));
        ShellHooks::runModal(&dialog);
    }
    m_ports.clear();
    m_addedLights = m_addedLights || (m_model && m_model->getLights().size() != lightsBefore);
    return true;
}
