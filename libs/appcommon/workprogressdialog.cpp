#include "workprogressdialog.h"

#include <QKeyEvent>
#include <QPushButton>

WorkProgressDialog::WorkProgressDialog(QWidget* parent, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags)
{
    keepButtonsFromKeys();
}

WorkProgressDialog::WorkProgressDialog(const QString& labelText, const QString& cancelButtonText, int minimum,
                                       int maximum, QWidget* parent, Qt::WindowFlags flags)
    : QProgressDialog(labelText, cancelButtonText, minimum, maximum, parent, flags)
{
    keepButtonsFromKeys();
}

void WorkProgressDialog::showEvent(QShowEvent* event)
{
    // Again here: a Cancel text set after construction makes a new button.
    keepButtonsFromKeys();
    QProgressDialog::showEvent(event);
}

void WorkProgressDialog::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press no button here, whichever one the toolkit
    // would take for the default.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QProgressDialog::keyPressEvent(event);
}

void WorkProgressDialog::keepButtonsFromKeys()
{
    // Without the focus, Space and Return never reach a button; without
    // being a default button, Return is not passed to one either.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setDefault(false);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
}
