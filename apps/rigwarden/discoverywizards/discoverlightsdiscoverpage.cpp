#include "discoverlightsdiscoverpage.h"

#include "controller.h"
#include "ui_discoverlightsdiscoverpage.h"

DiscoverLightsDiscoverPage::DiscoverLightsDiscoverPage(QWidget* parent)
    : QWizardPage(parent), m_ui(std::make_unique<Ui::DiscoverLightsDiscoverPage>())
{
    m_ui->setupUi(this);
    connect(m_ui->m_discoverButton, &QPushButton::clicked, this, &DiscoverLightsDiscoverPage::startDiscovery);
}

DiscoverLightsDiscoverPage::~DiscoverLightsDiscoverPage() = default;

void DiscoverLightsDiscoverPage::initializePage()
{
    // Moving forward onto the page discovers at once, unless a discovery runs.
    if (!m_ui->m_controllerNameLabel->text().isEmpty() && m_ui->m_discoverButton->isEnabled())
        emit startDiscovery();
}

bool DiscoverLightsDiscoverPage::isComplete() const
{
    return m_complete;
}

bool DiscoverLightsDiscoverPage::validatePage()
{
    emit startRead();
    return true;
}

void DiscoverLightsDiscoverPage::handleSelectedControllerChanged(Controller* c)
{
    if (c)
        m_ui->m_controllerNameLabel->setText(c->name());
}

void DiscoverLightsDiscoverPage::handleDiscoveryStarting()
{
    m_complete = false;
    m_ui->m_discoverButton->setEnabled(false);
    m_ui->m_lightCountLabel->setText(QStringLiteral("0"));
    emit completeChanged();
}

void DiscoverLightsDiscoverPage::handleDiscoveryComplete()
{
    m_complete = true;
    m_ui->m_discoverButton->setEnabled(true);
    emit completeChanged();
}

void DiscoverLightsDiscoverPage::addToCount(int delta)
{
    const int count = m_ui->m_lightCountLabel->text().toInt();
    m_ui->m_lightCountLabel->setText(QString::number(count + delta));
}

void DiscoverLightsDiscoverPage::handleDiscoveredLight(Light* l)
{
    if (!l)
        return;
    addToCount(1);
    emit completeChanged();
}

void DiscoverLightsDiscoverPage::handleDiscoveredLights(QList<Light*>& list)
{
    addToCount(list.size());
    emit completeChanged();
}

void DiscoverLightsDiscoverPage::handleRemoveLight(Light* l)
{
    if (l)
        addToCount(-1);
}
