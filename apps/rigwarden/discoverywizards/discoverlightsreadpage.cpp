/*
 * Collects the lights of the current discovery, shows the address verdict of the wizard's read,
 * and on Finish places, numbers and names them. Finish emits aboutToPlace, measures the map's
 * bounds, sorts the lights by port and channel, and then walks them: each goes into one column, a
 * grid step below the one before, and gets a name that avoids those of the map's other lights.
 * isComplete is false from the start of a read until its result arrives.
 */
#include "discoverlightsreadpage.h"

#include "controller.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "settingsvalues.h"
#include "shellhooks.h"
#include "workprogressdialog.h"
#include "ui_discoverlightsreadpage.h"

#include <QCoreApplication>
#include <QMap>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSet>
#include <QSettings>

#include <algorithm>

namespace {
const int MinGrid = 12;
}

DiscoverLightsReadPage::DiscoverLightsReadPage(MapModel* model, QWidget* parent)
    : QWizardPage(parent), m_ui(std::make_unique<Ui::DiscoverLightsReadPage>()), m_model(model)
{
    m_ui->setupUi(this);
    setFinalPage(true);
    QSettings store{QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")};
    // The stored grid is clamped from below: a stored 8 gives 12, and a stored 20 stays 20.
    m_grid = qMax(MinGrid, SettingsValues::readInt(store, QStringLiteral("/grid"), MinGrid));
}

DiscoverLightsReadPage::~DiscoverLightsReadPage() = default;

bool DiscoverLightsReadPage::isComplete() const
{
    return m_complete;
}

void DiscoverLightsReadPage::handleSelectedControllerChanged(Controller* c)
{
    if (c)
        m_controller = c;
}

void DiscoverLightsReadPage::handleDiscoveryStarting()
{
    // The page only lists the lights; it deletes none.
    m_lights.clear();
}

void DiscoverLightsReadPage::handleDiscoveredLight(Light* l)
{
    if (l)
        m_lights.append(l);
}

void DiscoverLightsReadPage::handleRemoveLight(Light* l)
{
    if (l)
        m_lights.removeOne(l);
}

void DiscoverLightsReadPage::handleReadAddressesStarting()
{
    m_ui->m_uniqueLabel->clear();
    m_complete = false;
    emit completeChanged();
}

void DiscoverLightsReadPage::handleReadAddressesCompleted(bool unique)
{
    m_ui->m_uniqueLabel->setText(
        unique ? tr("The lights are uniquely addressed.")
               : tr("The lights are NOT uniquely addressed.\nUse Tagwell Pro to assign them unique addresses."));
    // Finish is allowed even when the addresses are not unique.
    m_complete = true;
    emit completeChanged();
}

void DiscoverLightsReadPage::showKeptLights(const QString& text)
{
    if (!text.isEmpty())
        m_ui->m_uniqueLabel->setText(m_ui->m_uniqueLabel->text() + QStringLiteral("\n\n") + text);
}

void DiscoverLightsReadPage::sortLights()
{
    // Ports in ascending order, channels ascending within a port, lights of
    // one (port, channel) in the order found; numbers run on across ports.
    QMap<int, QMap<int, QList<Light*>>> byPort;
    // QMap keeps ports and channels ascending. For example, lights at (port 1, ch 5), (0, 9) and
    // (0, 2) are numbered 0 for (0, 2), 1 for (0, 9) and 2 for (1, 5).
    for (Light* light : qAsConst(m_lights))
        byPort[light->portNumber()][light->channel()].append(light);
    QList<Light*> sorted;
    uint number = 0;
    for (const QMap<int, QList<Light*>>& channels : qAsConst(byPort))
        for (const QList<Light*>& group : channels)
            for (Light* light : group) {
                sorted.append(light);
                light->setLightNumber(number++);
            }
    m_lights = sorted;
}

QString DiscoverLightsReadPage::lightName(const QString& interfaceName, const QString& prefix, int port, uint number)
{
    QString name = interfaceName;
    if (!prefix.isEmpty())
        name += QLatin1Char(' ') + prefix;
    // For example, interface "Rig" with prefix "Wash", port 0 and number 4 gives "Rig Wash Light
    // 01-005". The widths are minimums, so larger numbers are not cut.
    return name + QStringLiteral(" Light ") + QStringLiteral("%1").arg(port + 1, 2, 10, QLatin1Char('0'))
           + QLatin1Char('-') + QStringLiteral("%1").arg(qulonglong(number) + 1, 3, 10, QLatin1Char('0'));
}

QSet<QString> DiscoverLightsReadPage::namesInUse() const
{
    // The lights about to be named are left out by uid, so their present names do not block them.
    QSet<quint64> named;
    for (const Light* light : m_lights)
        named.insert(light->uid());
    QSet<QString> names;
    const QHash<quint64, Light*> lights = m_model->getLights();
    for (auto it = lights.cbegin(); it != lights.cend(); ++it) {
        if (!named.contains(it.key()) && it.value())
            names.insert(it.value()->name());
    }
    return names;
}

bool DiscoverLightsReadPage::validatePage()
{
    // Returning false keeps the wizard open.
    if (!m_controller) {
        QMessageBox box(QMessageBox::Critical, tr("Error"), tr("Unable to find selected controller in map."),
                        QMessageBox::Ok, this);
        ShellHooks::runDialogBox(&box);
        return false;
    }
    // Emitted before the bounds and the names are taken, so whatever its receivers change in the
    // map is reflected in both.
    emit aboutToPlace();
    WorkProgressDialog progress(tr("Setting Names and Positions..."), tr("Cancel"), 0, m_lights.size());
    const QRect bounds = m_model->getLightBoundRect();
    sortLights();
    // With a right edge of 99 and a grid of 12, the column sits at x = 124 and starts at top + 24,
    // and each later light is 12 lower.
    const double x = bounds.right() + 1 + 2 * m_grid;
    double y = bounds.top() + 2 * m_grid;
    const QString interfaceName = m_controller->name();
    const QSet<QString> taken = namesInUse();
    // Numbers whose names are taken are passed over; the rest run on.
    uint skipped = 0;
    int done = 0;
    for (Light* light : qAsConst(m_lights)) {
        Geometry geometry = light->geometry();
        geometry.x = x;
        geometry.y = y;
        geometry.z = 0.0;
        light->setGeometry(geometry);
        const QString prefix = light->getLightNamePrefix();
        uint number = light->lightNumber() + skipped;
        while (taken.contains(lightName(interfaceName, prefix, light->portNumber(), number))) {
            ++number;
            ++skipped;
        }
        light->setLightNumber(number);
        const QString name = lightName(interfaceName, prefix, light->portNumber(), number);
        light->setName(name);
        // A light's own group takes the same name.
        if (Group* group = m_model->ownGroupOf(light->uid()))
            group->setName(name);
        y += m_grid;
        progress.setValue(++done);
    }
    // Brings the progress to its end even when there are no lights.
    progress.setValue(progress.maximum());
    return true;
}
