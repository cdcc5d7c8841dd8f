/*
 * Keeps the chained light lists reported during discovery, owning their lights until the page is
 * destroyed, and always lets the wizard finish.
 */
#include "discoverlightslightpage.h"

#include "light.h"
#include "ui_discoverlightslightpage.h"

DiscoverLightsLightPage::DiscoverLightsLightPage(MapModel* model, QWidget* parent)
    : QWizardPage(parent), m_ui(std::make_unique<Ui::DiscoverLightsLightPage>()), m_model(model)
{
    m_ui->setupUi(this);
    setFinalPage(true);
}

DiscoverLightsLightPage::~DiscoverLightsLightPage()
{
    // Deletes every light in every kept list, so the lights must not be owned elsewhere.
    for (const QList<Light*>& list : qAsConst(m_lists))
        qDeleteAll(list);
}

bool DiscoverLightsLightPage::validatePage()
{
    return true;
}

void DiscoverLightsLightPage::handleSelectedControllerChanged(Controller* c)
{
    // A null controller is ignored and the previous one is kept.
    if (c)
        m_controller = c;
}

void DiscoverLightsLightPage::handleDiscoveredLights(QList<Light*>& list)
{
    // Empty lists are not kept.
    if (!list.isEmpty())
        m_lists.append(list);
}

void DiscoverLightsLightPage::handleDiscoveryStarting()
{
    // A new discovery only makes the wizard ask the page again whether it is complete.
    emit completeChanged();
}
