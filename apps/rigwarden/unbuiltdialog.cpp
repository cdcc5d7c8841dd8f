/*
 * Builds a modal placeholder dialog titled with the given name. Its label names that dialog, and
 * its only button closes it by rejecting.
 */
#include "unbuiltdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

UnbuiltDialog::UnbuiltDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("The dialog \"%1\" is not available in this version.").arg(title), this);
    // The object name lets other code find the label with findChild.
    label->setObjectName(QStringLiteral("m_notBuiltLabel"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close is a reject role, so it raises rejected and the dialog ends with QDialog::Rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
