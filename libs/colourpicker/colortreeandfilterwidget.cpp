/*
 * Builds the library panel from its form and wires it up. Filter text goes both to the tree view
 * and to a static string shared by every panel. The group buttons act on the colour library, and
 * export is enabled only while the tree reports a selection. The shared filter is applied when a
 * panel is built and again each time its tree view emits showed, so a panel made or reshown later
 * picks up text typed in another. An import remembers the chosen file's folder in QSettings as the
 * start of the next open dialog.
 */
#include "colortreeandfilterwidget.h"

#include "colortreehooks.h"
#include "filterbox.h"
#include "ui_colortreeandfilterwidget.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace VtColorPickerLib {

namespace {

// QSettings key for the last import folder; when it is absent the home folder is used.
const QString ExportDirKey = QStringLiteral("colorPickerExportDir");

} // namespace

// One string for all panels in the process; it is not saved to settings, so it lasts only for the
// run.
QString ColorTreeAndFilterWidget::m_filterText;

ColorTreeAndFilterWidget::ColorTreeAndFilterWidget(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_ColorTreeAndFilterWidget)
{
    m_ui->setupUi(this);

    // Connected before handleFilterChanged, so the tree filters first and the shared text is
    // updated after.
    connect(m_ui->treeViewFilter, &QLineEdit::textChanged, m_ui->colorTreeView,
            &VtColorLibraryTreeView::handleFilterChanged);
    connect(m_ui->treeViewFilter, &QLineEdit::textChanged, this, &ColorTreeAndFilterWidget::handleFilterChanged);
    connect(m_ui->newGroupButton, &QToolButton::clicked, this,
            &ColorTreeAndFilterWidget::handleNewGroupButtonClicked);
    connect(m_ui->loadGroupButton, &QToolButton::clicked, this, &ColorTreeAndFilterWidget::handleLoadGroupFromFile);
    connect(m_ui->exportButton, &QToolButton::clicked, this,
            &ColorTreeAndFilterWidget::handleExportSwatchesButtonClicked);
    connect(m_ui->colorTreeView, &VtColorLibraryTreeView::selectionChangedSignal, this,
            &ColorTreeAndFilterWidget::handleSelectionChanged);
    connect(m_ui->colorTreeView, &VtColorLibraryTreeView::showed, this, &ColorTreeAndFilterWidget::reloadSavedFilter);

    // Nothing is selected yet; handleSelectionChanged turns the button on.
    m_ui->exportButton->setEnabled(false);
    // Setting a saved non-empty text emits textChanged, which filters the tree through the
    // connections above.
    m_ui->treeViewFilter->setText(m_filterText);
}

ColorTreeAndFilterWidget::~ColorTreeAndFilterWidget() = default;

VtColorLibraryTreeView* ColorTreeAndFilterWidget::getTreeView() const
{
    return m_ui->colorTreeView;
}

VtWidgetsLib::FilterBox* ColorTreeAndFilterWidget::getFilterBox() const
{
    return m_ui->treeViewFilter;
}

void ColorTreeAndFilterWidget::showToolButtons()
{
    m_ui->newGroupButton->show();
    m_ui->loadGroupButton->show();
    m_ui->exportButton->show();
}

void ColorTreeAndFilterWidget::hideToolButtons()
{
    m_ui->newGroupButton->hide();
    m_ui->loadGroupButton->hide();
    m_ui->exportButton->hide();
}

void ColorTreeAndFilterWidget::handleNewGroupButtonClicked()
{
    VtColorLibrary::Instance()->createColorList(QWidget::tr("New Color Group"), true);
}

void ColorTreeAndFilterWidget::handleLoadGroupFromFile()
{
    QSettings settings;
    const QString folder = settings.value(ExportDirKey, QDir::homePath()).toString();
    const QString fileName =
        ColorTreeHooks::getOpenFileName(this, QStringLiteral("Load Color Group From File"), folder,
                                        QWidget::tr("Vt Color Files (*.vtcolors);;All Files (*.* *)"));
    // An empty name means the dialog or its hook gave no file; nothing is saved or loaded.
    if (fileName.isEmpty())
        return;
    // The folder is saved before loading, so even a failed import starts the next dialog in the
    // same place.
    settings.setValue(ExportDirKey, QFileInfo(fileName).absolutePath());
    QString reason;
    // On failure loadUserColors leaves its cause in reason, which is both logged and shown.
    if (VtColorLibrary::Instance()->loadUserColors(fileName, &reason))
        return;
    // Native separators make the path in the log and the message box appear in the platform's
    // form.
    const QString file = QDir::toNativeSeparators(fileName);
    qWarning().noquote() << QStringLiteral("ColorTreeAndFilterWidget: could not import %1: %2").arg(file, reason);
    ColorTreeHooks::warning(this, QWidget::tr("Import Failed"),
                            QWidget::tr("Unable to import file %1.\n\n%2").arg(file, reason));
}

void ColorTreeAndFilterWidget::handleExportSwatchesButtonClicked()
{
    m_ui->colorTreeView->handleExportRequest();
}

void ColorTreeAndFilterWidget::handleSelectionChanged(const QItemSelection& selected,
                                                      const QItemSelection& deselected)
{
    Q_UNUSED(deselected);
    // Only the items in selected count; the deselected items are not consulted.
    m_ui->exportButton->setEnabled(!selected.isEmpty());
}

void ColorTreeAndFilterWidget::handleFilterChanged(const QString& text)
{
    // Runs on every text change, including those made by the constructor and reloadSavedFilter.
    m_filterText = text;
}

void ColorTreeAndFilterWidget::reloadSavedFilter()
{
    // Runs whenever the tree is shown, so filter text typed in another panel since this one was
    // built is applied here.
    m_ui->treeViewFilter->setText(m_filterText);
}

} // namespace VtColorPickerLib
