/*
 * Runs the preferences dialog over its generated form. The spin boxes hold the frame rate and the
 * frames per simulation update, while the background colour is kept in a member that the colour
 * button changes. The caller sets the values, runs the dialog and reads them back after OK.
 */
#include "editpreferencesdialog.h"

#include "shellhooks.h"
#include "ui_editpreferencesdialog.h"

EditPreferencesDialog::EditPreferencesDialog(QWidget* parent)
    : QDialog(parent), m_form(new Ui_EditPreferencesDialog)
{
    m_form->setupUi(this);
    // Removes the title bar's context-help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The colour stays white until the caller sets one.
    m_backgroundColor = Qt::white;
    connect(m_form->buttonCancel, &QPushButton::clicked, this,
            &EditPreferencesDialog::cancelButtonClicked);
    connect(m_form->buttonOk, &QPushButton::clicked, this, &EditPreferencesDialog::okButtonClicked);
    connect(m_form->m_colorButton, &QPushButton::clicked, this,
            &EditPreferencesDialog::colorButtonClicked);
}

EditPreferencesDialog::~EditPreferencesDialog()
{
    delete m_form;
}

void EditPreferencesDialog::setFrameRate(int rate)
{
    m_form->m_frameRateSpinBox->setValue(rate);
}

int EditPreferencesDialog::getFrameRate() const
{
    return m_form->m_frameRateSpinBox->value();
}

void EditPreferencesDialog::setSimFrameRateCount(int count)
{
    m_form->m_simFrameCountSpinBox->setValue(count);
}

int EditPreferencesDialog::getSimFrameCount() const
{
    return m_form->m_simFrameCountSpinBox->value();
}

void EditPreferencesDialog::okButtonClicked()
{
    accept();
}

void EditPreferencesDialog::cancelButtonClicked()
{
    reject();
}

void EditPreferencesDialog::colorButtonClicked()
{
    const QColor chosen = ShellHooks::getColor(m_backgroundColor, this, tr("color dialog"),
                                               QColorDialog::ColorDialogOptions());
    // A cancelled dialog answers with an invalid colour.
    if (chosen.isValid())
        m_backgroundColor = chosen;
}
