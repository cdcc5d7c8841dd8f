/*
 * Builds the overlap warning dialog: the given text goes read-only into its text box, and OK
 * accepts the dialog.
 */
#include "syncwarning.h"

#include "ui_syncwarning.h"

SyncWarning::SyncWarning(const QString& text, QWidget* parent)
    : QDialog(parent), ui(new Ui_SyncWarning)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->m_textEdit->appendPlainText(text);
    ui->m_textEdit->setReadOnly(true);
    connect(ui->m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

SyncWarning::~SyncWarning()
{
    delete ui;
}
