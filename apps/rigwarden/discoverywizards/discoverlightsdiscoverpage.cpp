/*
 * Drives the discovery page. Entering the page or pressing Discover emits startDiscovery, and the
 * wizard's calls to handleDiscoveryStarting, the find handlers and handleDiscoveryComplete set
 * m_complete, the button state and a light count kept in a label. Each find also records whether
 * it was a single light or a list, so that nextId leads to the page that the latest find needs.
 * Leaving with Next emits startRead.
 */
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

// The name label stays empty until an interface is chosen, and the button is disabled from
// handleDiscoveryStarting until handleDiscoveryComplete, so it marks a running discovery.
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
    // The page never refuses Next; startRead is emitted on every press.
    emit startRead();
    return true;
}

void DiscoverLightsDiscoverPage::setFollowingPages(int afterSingleLights, int afterChainedLists)
{
    m_afterSingleLights = afterSingleLights;
    m_afterChainedLists = afterChainedLists;
}

int DiscoverLightsDiscoverPage::nextId() const
{
    // Chosen here rather than by moving pages while this one is shown: the
    // wizard works its buttons out from the following page when a page is
    // entered, and this page always has one.
    if (m_afterChainedLists < 0)
        return QWizardPage::nextId();
    // After setFollowingPages(3, 2), a single light as the latest find gives 3, and a list or no
    // find gives 2.
    return m_singleLightsLast ? m_afterSingleLights : m_afterChainedLists;
}

void DiscoverLightsDiscoverPage::handleSelectedControllerChanged(Controller* c)
{
    if (c)
        m_ui->m_controllerNameLabel->setText(c->name());
}

void DiscoverLightsDiscoverPage::handleDiscoveryStarting()
{
    m_complete = false;
    // A new discovery that finds nothing leads to the chained lists' page.
    m_singleLightsLast = false;
    m_ui->m_discoverButton->setEnabled(false);
    // The count lives only in this label; addToCount reads it back from here.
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
    // Text that is not a number reads as 0.
    const int count = m_ui->m_lightCountLabel->text().toInt();
    m_ui->m_lightCountLabel->setText(QString::number(count + delta));
}

void DiscoverLightsDiscoverPage::handleDiscoveredLight(Light* l)
{
    if (!l)
        return;
    m_singleLightsLast = true;
    addToCount(1);
    emit completeChanged();
}

void DiscoverLightsDiscoverPage::handleDiscoveredLights(QList<Light*>& list)
{
    // An empty list leaves the flag as it was and adds zero.
    if (!list.isEmpty())
        m_singleLightsLast = false;
    addToCount(list.size());
    emit completeChanged();
}

void DiscoverLightsDiscoverPage::handleRemoveLight(Light* l)
{
    // Only lowers the count; nothing keeps it from going below zero.
    if (l)
        addToCount(-1);
}
