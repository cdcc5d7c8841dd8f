#pragma once

#include <QDialog>

#include <functional>

class MapModel;
class QButtonGroup;
class QPoint;
class QProgressDialog;
class Ui_CloneInterface;

// "Clone Interface": copies one interface of the map with all its lights
// into a row, a column or a grid of new interfaces, laid out below every
// light the map holds. Each copy is named after the interface and its place
// number; the layout canvas is held back while a copy is made and redrawn
// once after it.
class CloneInterface : public QDialog
{
    Q_OBJECT

public:
    // Sees the progress dialog of each OK before the first copy; tests read
    // and press its Cancel through it. Empty by default: the toolkit decides
    // when the progress dialog shows.
    using ProgressHook = std::function<void(QProgressDialog* progress)>;
    static void setProgressHook(ProgressHook hook);

    CloneInterface(quint64 controllerUid, MapModel* model, QWidget* parent);
    ~CloneInterface() override;

    quint64 controllerUid() const { return m_controllerUid; }
    MapModel* model() const { return m_mapModel; }

public slots:
    virtual void handleOrderSelected();
    virtual void handleOkSelected();

signals:
    void pauseUpdate(bool paused);
    void updateNow();

private:
    void reportMissingInterface();
    // The places row after row, each copy at origin + (column, row) * step;
    // ends the dialog.
    void runCopies(QProgressDialog& progress, int rows, int columns, bool hole, const QString& sourceName,
                   const QPoint& origin, const QPoint& step);

    quint64 m_controllerUid;
    MapModel* m_mapModel;
    QButtonGroup* m_orderGroup;
    Ui_CloneInterface* ui;
    bool m_cloning = false;
};
