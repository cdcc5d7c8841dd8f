#pragma once

#include <QProgressDialog>
#include <QString>

class QKeyEvent;
class QShowEvent;

// The progress window of a long work. It comes up under the hands of a user
// who may still be typing for the window that started the work: a second
// Return, Enter or Space meant for that window's OK must not press this
// window's Cancel. So its buttons take no keyboard focus and none is a
// default button, and Return and Enter stop here; only a click on Cancel, or
// Escape, cancels. Everything else is the toolkit's progress dialog.
class WorkProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    explicit WorkProgressDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    WorkProgressDialog(const QString& labelText, const QString& cancelButtonText, int minimum, int maximum,
                       QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepButtonsFromKeys();
};
