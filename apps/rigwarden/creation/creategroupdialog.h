#pragma once

#include <QDialog>
#include <QList>

class Light;
class MapModel;
class QButtonGroup;
class QProgressDialog;
class Ui_CreateGroup;

// "Create Group from Selection": makes one new Chasing group of the lights
// selected on the layout, either in click order or re-ordered by distance
// from one of eight start directions, optionally cut into Synchronized
// subgroups, one per line across that direction.
class CreateGroupDialog : public QDialog
{
    Q_OBJECT

public:
    // The start directions, as calculateDistances takes them.
    enum StartDirection {
        StartLeft = 0,
        StartRight = 1,
        StartTop = 2,
        StartBottom = 3,
        StartTopLeft = 4,
        StartTopRight = 5,
        StartBottomLeft = 6,
        StartBottomRight = 7,
    };

    // lights in click order; selectAll marks a selection without one.
    CreateGroupDialog(MapModel* model, QList<quint64> lights, bool selectAll, QWidget* parent);
    ~CreateGroupDialog() override;

    MapModel* model() const { return m_model; }
    QList<quint64> lights() const { return m_lights; }
    bool selectAll() const { return m_selectAll; }

    // The bounds of the selection's lights that the map holds; 1000000 and
    // -1000000 (min and max) when there is none.
    void getSelectionBounds(double& minX, double& maxX, double& minY, double& maxY) const;
    // One light's distance along the direction from its reference point and
    // across it, each rounded by truncating (value + 0.5). A direction
    // outside 0-7 is taken as the Left one.
    void calculateDistances(int direction, Light* light, double& primary, double& secondary) const;

public slots:
    void handleOkButtonClicked();

private:
    struct Bounds
    {
        double minX = 1000000.0;
        double maxX = -1000000.0;
        double minY = 1000000.0;
        double maxY = -1000000.0;
    };
    Bounds selectionBounds() const;
    static void distances(int direction, const Light& light, const Bounds& bounds, double& primary,
                          double& secondary);
    int chosenDirection() const;
    // Each returns false when the user cancelled the progress; the map then
    // holds no new group.
    bool buildInClickOrder(QProgressDialog& progress, const QString& name);
    bool buildReordered(QProgressDialog& progress, const QString& name);

    Ui_CreateGroup* m_ui;
    MapModel* m_model;
    QList<quint64> m_lights;
    bool m_selectAll;
    QButtonGroup* m_orderingGroup;
};
