#pragma once

#include <QObject>
#include <QString>

class MapModel;
class QProgressDialog;

// The progress dialog of one map-model operation (load, save, clear, delete):
// made before the operation, shown modal when the model reports its start,
// and deleted when the model reports the maximum. The model's reports reach
// whichever dialog is held at the time; without one they change nothing.
// The work runs on under the dialog's event processing, so the dialog can be
// neither cancelled nor closed, and without a dialog user input waits for the
// end of the work: no other command may change the map meanwhile.
class MapProgressDialog : public QObject
{
    Q_OBJECT

public:
    enum Option {
        NoOptions = 0,
        // Non-empty progressTextChanged texts become the dialog's title.
        FollowText = 0x1,
        // A reported start processes pending events even without a dialog.
        ProcessEventsWithoutDialog = 0x2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    MapProgressDialog(MapModel* model, Options options, QObject* parent = nullptr);
    ~MapProgressDialog() override;

    // Replaces any dialog held by a new one without parent, window flags or
    // Cancel button and
    // connects the model's reports (once, however often this is called).
    void initialize();
    void remove();

    QProgressDialog* dialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void handleProgressStarted(int minimum, int maximum, QString windowText);
    void handleProgressUpdated(int current);
    void handleProgressTextChanged(QString text);

private:
    MapModel* m_model;
    Options m_options;
    QProgressDialog* m_dialog = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MapProgressDialog::Options)
