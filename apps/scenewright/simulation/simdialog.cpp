/*
 * Builds the dialog from its generated form, owns that form, and hands out the form's panel.
 */
#include "simdialog.h"

#include "ui_simdialog.h"

SimDialog::SimDialog(QWidget* parent)
    : QDialog(parent), m_form(new Ui_SimDialog)
{
    m_form->setupUi(this);
    // Drops the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

SimDialog::~SimDialog()
{
    delete m_form;
}

QFrame* SimDialog::simFrame() const
{
    return m_form->m_simFrame;
}
