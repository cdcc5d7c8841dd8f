/*
 * Asks a Yes/No question with No as the default button, and counts only an explicit Yes.
 */
#include "cautiousquestion.h"

#include "shellhooks.h"

bool CautiousQuestion::ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    // A null button from the runner maps to NoButton, which counts as No.
    return box.standardButton(ShellHooks::runDialogBox(&box)) == QMessageBox::Yes;
}
