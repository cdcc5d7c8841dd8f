/*
 * Binds the "Custom Rainbow" form to its effect, showing the effect's colour entries as table rows
 * of colour, hold and fade. The constructor fills the table with signals blocked and only then
 * connects, so loading writes nothing back. Row n always stands for entry n: a new entry is
 * appended to both, and a deletion removes the same index from both. Hold and fade edits arrive
 * through cellChanged, and retyped text the table would not report arrives through the delegate's
 * commitData. Colours are picked by double-clicking a colour cell, and the effect's cycle time is
 * mirrored into a label.
 */
#include "customrainbowwidget.h"

#include "customrainboweffect.h"
#include "effectform.h"
#include "vtcolorpickerutils.h"

#include "ui_customrainbowwidget.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

namespace {

constexpr int ColorColumn = 0;
constexpr int HoldColumn = 1;
constexpr int FadeColumn = 2;
// Every table column gets the same width, in pixels.
constexpr int ColumnWidth = 45;

// One runner shared by every widget; while it is empty, the menu runs with exec.
CustomRainbowWidget::MenuRunner& menuRunner()
{
    static CustomRainbowWidget::MenuRunner runner;
    return runner;
}

CustomRainbowEffect* rainbow(Effect* effect)
{
    return static_cast<CustomRainbowEffect*>(effect);
}

QBrush screenBrush(const VtColor& color)
{
    // The cell shows the colour as the picker would draw it on screen.
    return QBrush(VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(color));
}

} // namespace

// Replaces the runner for every widget, open ones included.
void CustomRainbowWidget::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

CustomRainbowWidget::CustomRainbowWidget(Effect* effect, MapModel* model, QWidget* parent)
    : QWidget(parent, Qt::WindowStaysOnTopHint)
    , m_ui(new Ui_CustomRainbowWidget)
{
    m_ui->setupUi(this);
    Q_CHECK_PTR(effect);
    m_effect = effect;
    Q_CHECK_PTR(model);
    m_model = model;

    // Right clicks raise customContextMenuRequested instead of a default menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_popupMenu = new QMenu(tr("Popup Menu"), this);
    m_deleteAction = new QAction(tr("Delete"), this);
    connect(m_deleteAction, &QAction::triggered, this, &CustomRainbowWidget::handleDeleteColor);
    m_popupMenu->addAction(m_deleteAction);
    connect(this, &QWidget::customContextMenuRequested, this, &CustomRainbowWidget::handleCustomContextMenuRequested);

    // Load first, then connect: loading writes nothing back.
    QTableWidget* table = m_ui->m_colorTable;
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnWidth(column, ColumnWidth);
    setGroupOffset(rainbow(m_effect)->getGroupOffset());
    // The entries stay the effect's; the rows only show their values.
    const QList<colorEntry*> entries = rainbow(m_effect)->getColorEntryList();
    for (colorEntry* entry : entries)
        insertColorEntry(entry);

    connect(table, &QTableWidget::itemDoubleClicked, this, &CustomRainbowWidget::handleTableDoubleClicked);
    connect(table, &QTableWidget::cellChanged, this, &CustomRainbowWidget::handleEntryChanged);
    // The delegate reports every committed edit, unchanged text included, which cellChanged does
    // not.
    connect(table->itemDelegate(), &QAbstractItemDelegate::commitData, this,
            &CustomRainbowWidget::handleCellCommitted);
    connect(m_ui->m_newColorButton, &QPushButton::clicked, this, &CustomRainbowWidget::handleNewEntryClicked);
    connect(m_ui->m_groupOffsetEdit, &QLineEdit::textChanged, this, &CustomRainbowWidget::handleGroupOffsetChanged);
    // Cycle time comes from the effect, not the form, so the label follows it.
    connect(m_effect, &Effect::cycleTimeChanged, this, &CustomRainbowWidget::handleCycleTimeChanged);
}

CustomRainbowWidget::~CustomRainbowWidget()
{
    m_effect = nullptr;
    // A cell editor still open commits as the table goes, after this class
    // is gone: not to us.
    m_ui->m_colorTable->itemDelegate()->disconnect(this);
    // The table's own signals are cut too, so no change reaches a slot once the form is gone.
    m_ui->m_colorTable->disconnect(this);
    delete m_ui;
}

QTableWidget* CustomRainbowWidget::table() const
{
    return m_ui->m_colorTable;
}

void CustomRainbowWidget::setGroupOffset(double seconds)
{
    // Three significant digits, as in the hold and fade cells.
    m_ui->m_groupOffsetEdit->setText(EffectForm::formatNumber(seconds, 3));
}

void CustomRainbowWidget::insertColorEntry(colorEntry* entry)
{
    if (!entry)
        return;
    QTableWidget* table = m_ui->m_colorTable;
    // Blocked so that filling the new row raises no cellChanged and writes nothing to the effect.
    const QSignalBlocker blocker(table);
    const int row = table->rowCount();
    table->insertRow(row);
    auto* colour = new QTableWidgetItem;
    // Enabled but neither editable nor selectable; the colour changes only through the dialog.
    colour->setFlags(Qt::ItemIsEnabled);
    colour->setBackground(screenBrush(entry->color));
    table->setItem(row, ColorColumn, colour);
    table->setItem(row, HoldColumn, new QTableWidgetItem(EffectForm::formatNumber(entry->duration, 3)));
    table->setItem(row, FadeColumn, new QTableWidgetItem(EffectForm::formatNumber(entry->fade, 3)));
}

void CustomRainbowWidget::paintColorCell(int row, const VtColor& color)
{
    if (QTableWidgetItem* item = m_ui->m_colorTable->item(row, ColorColumn))
        item->setBackground(screenBrush(color));
}

void CustomRainbowWidget::handleTableDoubleClicked(QTableWidgetItem* item)
{
    // Only a colour cell of this table opens the dialog.
    if (!item || item->tableWidget() != m_ui->m_colorTable || item->column() != ColorColumn || !m_effect)
        return;
    // The row is held only while the dialog runs; once it returns, -1 makes any later colour a
    // no-op.
    m_editedRow = item->row();
    const EffectForm::ColourDialogOptions options =
        EffectForm::mapDialogOptions(rainbow(m_effect)->getColorEntryItemColor(m_editedRow), m_model, m_effect);
    // A dialog not accepted hands the saved colour to the live slot, which
    // puts back the entry's colour and its cell.
    EffectForm::runColourDialog(options, [this](const VtColor& c) { handleGotNewColor(c); });
    m_editedRow = -1;
}

void CustomRainbowWidget::handleGotNewColor(VtColor color)
{
    if (m_editedRow < 0 || !m_effect)
        return;
    // Blocked so the repaint raises no cellChanged.
    const QSignalBlocker blocker(m_ui->m_colorTable);
    paintColorCell(m_editedRow, color);
    rainbow(m_effect)->setColorEntryItemColor(m_editedRow, color);
}

void CustomRainbowWidget::handleEntryChanged(int row, int column)
{
    if (!m_effect)
        return;
    const QTableWidgetItem* item = m_ui->m_colorTable->item(row, column);
    if (!item)
        return;
    const double seconds = EffectForm::readDouble(item->text());
    // The colour column falls through both tests and writes nothing.
    if (column == HoldColumn)
        rainbow(m_effect)->setColorEntryItemDuration(row, seconds);
    else if (column == FadeColumn)
        rainbow(m_effect)->setColorEntryItemFade(row, seconds);
}

void CustomRainbowWidget::handleCellCommitted(QWidget* editor)
{
    // Digits typed as the cell showed them (3 significant digits) are the
    // user's value too, as in the show editor's time boxes, but the table
    // reports no change of a text typed as it was. The table has taken the
    // text by now; the entry gets it when it holds another value.
    auto* typed = qobject_cast<QLineEdit*>(editor);
    // An editor the user did not type into brings no value.
    if (!typed || !typed->isModified() || !m_effect)
        return;
    const QModelIndex cell = m_ui->m_colorTable->currentIndex();
    const int row = cell.row();
    const CustomRainbowEffect* target = rainbow(m_effect);
    // The current row must still match an entry; a row out of range is ignored.
    if (row < 0 || row >= target->getColorEntryList().size())
        return;
    double held = 0.0;
    if (cell.column() == HoldColumn)
        held = target->getColorEntryItemDuration(row);
    else if (cell.column() == FadeColumn)
        held = target->getColorEntryItemFade(row);
    else
        return;
    // Written only when the text differs from the stored number: an entry holding 1.23456 shows
    // "1.23", and typing "1.23" again writes 1.23, though the table saw no change.
    if (EffectForm::readDouble(typed->text()) != held)
        handleEntryChanged(row, cell.column());
}

void CustomRainbowWidget::handleNewEntryClicked()
{
    if (!m_effect)
        return;
    // A new entry starts red and opaque, with a one-second hold and a half-second fade.
    auto* entry = new colorEntry;
    entry->color = VtColor(Qt::red);
    entry->transparency = 0.0;
    entry->white = 0;
    entry->duration = 1.0;
    entry->fade = 0.5;
    // The row is appended before the entry, so both land at the same index.
    insertColorEntry(entry);
    // The effect owns it from here on.
    rainbow(m_effect)->addColorEntryItem(entry);
}

void CustomRainbowWidget::handleGroupOffsetChanged(QString text)
{
    if (m_effect)
        rainbow(m_effect)->setGroupOffset(EffectForm::readDouble(text));
}

void CustomRainbowWidget::handleCustomContextMenuRequested(QPoint pos)
{
    const QPoint global = mapToGlobal(pos);
    // A set runner replaces exec, for example to show the menu without blocking.
    if (menuRunner())
        menuRunner()(m_popupMenu, global);
    else
        m_popupMenu->exec(global);
}

void CustomRainbowWidget::handleDeleteColor()
{
    const int row = m_ui->m_colorTable->currentRow();
    if (row < 0 || !m_effect)
        return;
    // The same index leaves the effect and the table, so row n still stands for entry n.
    rainbow(m_effect)->removeColorEntryItem(row);
    m_ui->m_colorTable->removeRow(row);
}

void CustomRainbowWidget::handleCycleTimeChanged(uint milliseconds)
{
    // Milliseconds shown as seconds with three decimals: 2500 reads "2.500".
    m_ui->m_cycleTimeLabel->setText(QString::number(milliseconds / 1000.0, 'f', 3));
}
