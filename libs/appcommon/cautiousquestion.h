#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A question before a step that may do harm (replace a file, strand lights,
// share an address): Yes and No, No by default, so that a slip of the
// keyboard changes nothing. Runs through ShellHooks::runDialogBox.
class CautiousQuestion
{
public:
    CautiousQuestion() = delete;

    // True only when the user answers Yes.
    static bool ask(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
};
