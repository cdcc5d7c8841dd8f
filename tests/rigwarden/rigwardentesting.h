#pragma once

#include "rezoriza.h"
#include "shellhooks.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>

// Helpers for tests of Rigwarden's main window and views.
namespace RigwardenTesting {

inline QString dataPath(const QString& name)
{
    return QStringLiteral(RIGWARDEN_TEST_DATA "/") + name;
}

// What a message box looked like when it was run.
struct BoxSeen
{
    QString title;
    QString text;
    QString details; // the detailed text
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Every box run goes into seen; answer picks the button by its standard
// value (NoButton: the box's only button, or none when it has several).
inline void recordBoxes(QList<BoxSeen>& seen,
                        QMessageBox::StandardButton answer = QMessageBox::NoButton)
{
    ShellHooks::setDialogRunner([&seen, answer](QMessageBox* box) -> QAbstractButton* {
        BoxSeen record;
        record.title = box->windowTitle();
        record.text = box->text();
        record.details = box->detailedText();
        record.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            record.buttons << button->text();
        if (box->defaultButton())
            record.defaultButton = box->defaultButton()->text();
        seen << record;
        if (answer != QMessageBox::NoButton)
            return box->button(answer);
        return box->buttons().size() == 1 ? box->buttons().first() : nullptr;
    });
}

// Every program dialog run goes into seen (by class name); act runs inside
// its exec and gives its result (Rejected when not given).
inline void recordDialogs(QStringList& seen, std::function<int(QDialog*)> act = {})
{
    ShellHooks::setModalRunner([&seen, act](QDialog* dialog) {
        seen << QString::fromLatin1(dialog->metaObject()->className());
        return act ? act(dialog) : int(QDialog::Rejected);
    });
}

inline std::unique_ptr<RezoRiza> newWindow()
{
    return std::make_unique<RezoRiza>();
}

} // namespace RigwardenTesting
