#pragma once

#include <QDialog>
#include <QPointer>

class QEvent;
class QObject;
class QWidget;

// The about box: the program's splash picture with the version and legal
// lines along its bottom. One per process, shown again on every request;
// a click anywhere closes it.
class AboutDialog : public QDialog
{
public:
    // Shows the one about box, creating it as a child of parent on the first
    // call; later calls ignore parent and bring the same box to the front.
    static void doShow(QWidget* parent);

    // The one about box; null until the first doShow. Guarded, so it reads
    // null again (and the next doShow builds a new box) once its parent is gone.
    static QPointer<AboutDialog> s_aboutDialog;

    explicit AboutDialog(QWidget* parent);
    ~AboutDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
