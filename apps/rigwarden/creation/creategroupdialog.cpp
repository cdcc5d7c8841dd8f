/*
 * Turns the selected light uids into a chasing group, either in the order they were clicked or
 * reordered from a chosen edge or corner of the selection. Reordering measures each light along
 * and across the start direction, stable-sorts the lights, and splits them into lines of equal
 * distance along it, each line optionally becoming a synchronized subgroup. Both builders run
 * under a window-modal progress dialog, checking its Cancel every few lights, and the dialog
 * accepts when a builder reports success. Only lights the map still holds count toward the bounds.
 */
#include "creategroupdialog.h"

#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "shellhooks.h"
#include "sorthelper.h"
#include "workprogressdialog.h"
#include "ui_creategroupdialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Whole layout units: truncation of (value + 0.5) toward zero, so -1.2
// gives 0 and -1.7 gives -1.
double roundedDistance(double value)
{
    return std::trunc(value + 0.5);
}

} // namespace

CreateGroupDialog::CreateGroupDialog(MapModel* model, QList<quint64> lights, bool selectAll,
                                     QWidget* parent)
    : QDialog(parent), m_ui(new Ui_CreateGroup), m_model(model), m_lights(lights),
      m_selectAll(selectAll), m_orderingGroup(nullptr)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The two ordering boxes exclude each other.
    m_orderingGroup = new QButtonGroup(this);
    m_orderingGroup->setExclusive(true);
    m_orderingGroup->addButton(m_ui->m_cbKeepClickOrder);
    m_orderingGroup->addButton(m_ui->m_cbReorderLights);

    // The start buttons are enabled only while reordering is checked, and follow it from then on.
    m_ui->m_startButtonGroup->setEnabled(m_ui->m_cbReorderLights->isChecked());
    connect(m_ui->m_cbReorderLights, &QCheckBox::toggled, m_ui->m_startButtonGroup,
            &QWidget::setEnabled);
    connect(m_ui->buttonOk, &QPushButton::clicked, this, &CreateGroupDialog::handleOkButtonClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CreateGroupDialog::~CreateGroupDialog()
{
    delete m_ui;
}

CreateGroupDialog::Bounds CreateGroupDialog::selectionBounds() const
{
    Bounds bounds;
    if (!m_model)
        return bounds;
    for (quint64 uid : m_lights) {
        const Light* light = m_model->getLight(uid);
        // Uids the map no longer holds do not widen the bounds.
        if (!light)
            continue;
        const Geometry position = light->geometry();
        bounds.minX = std::min(bounds.minX, position.x);
        bounds.maxX = std::max(bounds.maxX, position.x);
        bounds.minY = std::min(bounds.minY, position.y);
        bounds.maxY = std::max(bounds.maxY, position.y);
    }
    return bounds;
}

void CreateGroupDialog::getSelectionBounds(double& minX, double& maxX, double& minY,
                                           double& maxY) const
{
    const Bounds bounds = selectionBounds();
    minX = bounds.minX;
    maxX = bounds.maxX;
    minY = bounds.minY;
    maxY = bounds.maxY;
}

void CreateGroupDialog::calculateDistances(int direction, Light* light, double& primary,
                                           double& secondary) const
{
    // A null light measures as 0 along and 0 across.
    if (!light) {
        primary = 0.0;
        secondary = 0.0;
        return;
    }
    distances(direction, *light, selectionBounds(), primary, secondary);
}

void CreateGroupDialog::distances(int direction, const Light& light, const Bounds& bounds,
                                  double& primary, double& secondary)
{
    const double midX = (bounds.minX + bounds.maxX) * 0.5;
    const double midY = (bounds.minY + bounds.maxY) * 0.5;
    double theta = 0.0;
    // The reference point lies on the side where the order starts: for StartLeft, the middle of
    // the left edge.
    double refX = bounds.minX;
    double refY = midY;
    switch (direction) {
    case StartRight:
        theta = Pi;
        refX = bounds.maxX;
        refY = midY;
        break;
    case StartTop:
        theta = Pi / 2.0;
        refX = midX;
        refY = bounds.minY;
        break;
    case StartBottom:
        theta = 3.0 * Pi / 2.0;
        refX = midX;
        refY = bounds.maxY;
        break;
    case StartTopLeft:
        theta = Pi / 4.0;
        refX = bounds.minX;
        refY = bounds.minY;
        break;
    case StartTopRight:
        theta = 3.0 * Pi / 4.0;
        refX = bounds.maxX;
        refY = bounds.minY;
        break;
    case StartBottomLeft:
        theta = 7.0 * Pi / 4.0;
        refX = bounds.minX;
        refY = bounds.maxY;
        break;
    case StartBottomRight:
        theta = 5.0 * Pi / 4.0;
        refX = bounds.maxX;
        refY = bounds.maxY;
        break;
    default: // Left, and any index outside the eight
        break;
    }
    const Geometry position = light.geometry();
    const double dx = position.x - refX;
    const double dy = position.y - refY;
    const double r = std::sqrt(dx * dx + dy * dy);
    // r * cos(theta - angle) equals dx * cos(theta) + dy * sin(theta), the distance along the
    // start direction, and r * sin gives dx * sin(theta) - dy * cos(theta) across it. StartLeft
    // with bounds x 0..100, y 0..40 uses the point (0, 20), so a light at (30, 10) gets primary 30
    // and secondary 10.
    const double a = theta - std::atan2(dy, dx);
    primary = roundedDistance(r * std::cos(a));
    secondary = roundedDistance(r * std::sin(a));
}

int CreateGroupDialog::chosenDirection() const
{
    // Select-all always reorders, so keeping the click order there means starting from the top.
    if (m_selectAll && m_ui->m_cbKeepClickOrder->isChecked())
        return StartTop;
    const QList<QPair<QRadioButton*, int>> buttons{
        {m_ui->m_startTopRadioButton, StartTop},
        {m_ui->m_startRightRadioButton, StartRight},
        {m_ui->m_startBottomRightRadioButton, StartBottomRight},
        {m_ui->m_startLeftRadioButton, StartLeft},
        {m_ui->m_startBottomRadioButton, StartBottom},
        {m_ui->m_startTopLeftRadioButton, StartTopLeft},
        {m_ui->m_startTopRightRadioButton, StartTopRight},
        {m_ui->m_startBottomLeftRadioButton, StartBottomLeft},
    };
    for (const auto& button : buttons) {
        if (button.first->isChecked())
            return button.second;
    }
    // No start button checked gives StartLeft.
    return StartLeft;
}

void CreateGroupDialog::handleOkButtonClicked()
{
    QString name = m_ui->m_nameLineEdit->text();
    // An empty name falls back to "Default Group".
    if (name.isEmpty())
        name = QStringLiteral("Default Group");
    if (!m_model) {
        reject();
        return;
    }

    WorkProgressDialog progress(tr("Building groups..."), tr("Cancel"), 0, m_lights.size(), this);
    progress.setWindowModality(Qt::WindowModal);
    ShellHooks::showProgress(&progress);
    QCoreApplication::processEvents();

    // Click order is kept only when asked for and the lights are not a select-all.
    const bool built = m_ui->m_cbKeepClickOrder->isChecked() && !m_selectAll
                           ? buildInClickOrder(progress, name)
                           : buildReordered(progress, name);
    progress.close();
    if (built)
        accept();
    else
        reject();
}

bool CreateGroupDialog::buildInClickOrder(QProgressDialog& progress, const QString& name)
{
    const int n = m_lights.size();
    progress.setMaximum(n);
    // Progress and Cancel are checked every n / 100 lights: 250 lights check at 2, 4, 6…; fewer
    // than 200 check at every light.
    const int step = std::max(1, n / 100);
    // Filled before the map gets it, so that a Cancel leaves no partial
    // group behind; the map then announces it once, with its children.
    auto group = std::make_unique<Group>(ChasingGroup, m_model->getUniqueID(), name);
    // Uids the map lacks are appended all the same.
    for (int i = 1; i <= n; ++i) {
        group->appendChild(m_lights.at(i - 1));
        if (i % step != 0)
            continue;
        progress.setValue(i);
        QCoreApplication::processEvents();
        // On Cancel the unique_ptr deletes the unfinished group and the dialog rejects.
        if (progress.wasCanceled())
            return false;
    }
    // The map takes the finished group.
    m_model->addGroup(group.release());
    return true;
}

bool CreateGroupDialog::buildReordered(QProgressDialog& progress, const QString& name)
{
    const int n = m_lights.size();
    // Twice n steps: measuring covers 1..n and line splitting n + 1..2n, with a check every n / 50
    // lights.
    progress.setMaximum(2 * n);
    const int step = std::max(1, n / 50);
    const int direction = chosenDirection();
    const bool subgroups = m_ui->m_subgroupCheckBox->isChecked();
    // Once per OK: the bounds do not change while the lights are measured.
    const Bounds bounds = selectionBounds();

    // Stops for a cancel seen at a progress step.
    auto stepDone = [&progress, step](int i) {
        if (i % step != 0)
            return true;
        progress.setValue(i);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };

    std::vector<SortHelper> records;
    records.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const quint64 uid = m_lights.at(i - 1);
        // Lights gone from the map get no record and so join no line.
        if (const Light* light = m_model->getLight(uid)) {
            double primary = 0.0;
            double secondary = 0.0;
            distances(direction, *light, bounds, primary, secondary);
            records.emplace_back(primary, secondary, uid);
        }
        if (!stepDone(i))
            return false;
    }
    // Stable: lights equal in both distances keep their click order.
    std::stable_sort(records.begin(), records.end());

    QList<QList<quint64>> lines;
    // The isEmpty test starts the first line whatever this start value is.
    double previous = -1000000.0;
    // Line splitting goes on counting from n, the second half of the progress range.
    int i = n;
    for (const SortHelper& record : records) {
        // A new line starts whenever the rounded primary distance changes: sorted primaries 0, 0,
        // 12, 12, 24 give lines of 2, 2 and 1.
        if (lines.isEmpty() || record.a != previous) {
            lines.append(QList<quint64>());
            previous = record.a;
        }
        lines.last().append(record.uid);
        if (!stepDone(++i))
            return false;
    }

    // From here on the groups are made whole: Cancel is no longer heard.
    auto* group = new Group(ChasingGroup, m_model->getUniqueID(), name);
    // A group the map refuses still counts as built, so the dialog accepts with no group made.
    if (!m_model->addGroup(group))
        return true;
    int number = 1;
    for (const QList<quint64>& line : lines) {
        Group* target = group;
        // Each line becomes "<name> Subgroup k", k counting only subgroups the map accepted; a
        // refused subgroup drops its line's lights.
        if (subgroups) {
            auto* subgroup = new Group(SynchronizedGroup, m_model->getUniqueID(),
                                       name + QStringLiteral(" Subgroup ") + QString::number(number));
            const quint64 uid = subgroup->uid();
            if (!m_model->addGroup(subgroup))
                continue;
            group->appendChild(uid);
            ++number;
            target = subgroup;
        }
        for (quint64 uid : line) {
            // Lights removed from the map since they were measured are left out.
            if (m_model->getLight(uid))
                target->appendChild(uid);
        }
    }
    return true;
}
