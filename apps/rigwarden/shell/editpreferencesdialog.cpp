/*
 * Shows the preference values in a generated form: each setter writes one spin box or check box,
 * and each getter reads it back. OK or Cancel closes the dialog as accepted or rejected. Canvas
 * sizes arrive unsigned and are held to int's maximum before they reach their spin boxes, so any
 * getter returns what its widget holds after its own clamping.
 */
#include "editpreferencesdialog.h"

#include "ui_editpreferencesdialog.h"

#include <QtGlobal>

#include <limits>

namespace {

// A canvas size above int's range still lands on the spin box's maximum.
int toSpinValue(unsigned int value)
{
    // e.g. 3000000000 comes out as 2147483647; values already in range pass unchanged.
    return int(qMin(value, unsigned(std::numeric_limits<int>::max())));
}

} // namespace

EditPreferencesDialog::EditPreferencesDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_EditPreferencesDialog)
{
    m_ui->setupUi(this);
    // Clears the flag for the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->buttonOk, &QPushButton::clicked, this, &EditPreferencesDialog::okButtonClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this,
            &EditPreferencesDialog::cancelButtonClicked);
}

EditPreferencesDialog::~EditPreferencesDialog()
{
    // The form was allocated in the constructor and belongs to the dialog alone.
    delete m_ui;
}

void EditPreferencesDialog::okButtonClicked()
{
    accept();
}

void EditPreferencesDialog::cancelButtonClicked()
{
    reject();
}

void EditPreferencesDialog::setFrameRate(int rate)
{
    // A spin box clamps a value outside its range, so getFrameRate can return something other than
    // what was set.
    m_ui->m_frameRateSpinBox->setValue(rate);
}

int EditPreferencesDialog::getFrameRate() const
{
    return m_ui->m_frameRateSpinBox->value();
}

void EditPreferencesDialog::setCanvasWidth(unsigned int width)
{
    // The setter takes unsigned but the getter returns int, so a value too large for int reads
    // back as the clamped one.
    m_ui->m_canvasWidthSpinBox->setValue(toSpinValue(width));
}

int EditPreferencesDialog::getCanvasWidth() const
{
    return m_ui->m_canvasWidthSpinBox->value();
}

void EditPreferencesDialog::setCanvasHeight(unsigned int height)
{
    m_ui->m_canvasHeightSpinBox->setValue(toSpinValue(height));
}

int EditPreferencesDialog::getCanvasHeight() const
{
    return m_ui->m_canvasHeightSpinBox->value();
}

void EditPreferencesDialog::setGridSpacing(int spacing)
{
    m_ui->m_gridSizeSpinBox->setValue(spacing);
}

int EditPreferencesDialog::getGridSpacing() const
{
    return m_ui->m_gridSizeSpinBox->value();
}

void EditPreferencesDialog::setRecentMapsEnabled(bool enabled)
{
    // The check box and the count spin box are independent; the count reads back unchanged whether
    // or not the box is checked.
    m_ui->m_recentMapsCheckBox->setChecked(enabled);
}

bool EditPreferencesDialog::getRecentMapsEnabled() const
{
    return m_ui->m_recentMapsCheckBox->isChecked();
}

void EditPreferencesDialog::setNumRecentMaps(int count)
{
    m_ui->m_recentMapsSpinBox->setValue(count);
}

int EditPreferencesDialog::getNumRecentMaps() const
{
    return m_ui->m_recentMapsSpinBox->value();
}
