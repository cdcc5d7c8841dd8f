#pragma once

#include <QDialog>

class Effect;
class MapModel;
class QPixmap;
class QTableWidgetItem;
class Ui_GroupPicker;

// The modal dialog in which the user picks the group one effect plays on.
// Every row the user clicks is written into the effect at once, so a playing
// show shows the choice straight away; putting the former group back after
// a cancel is the caller's job.
class GroupPicker : public QDialog
{
    Q_OBJECT

public:
    GroupPicker(MapModel* model, Effect* effect, QWidget* parent = nullptr);
    ~GroupPicker() override;

    // Refills the table from the map's groups: chase groups and other kinds,
    // synchronized groups only while the box is checked, never single-light
    // groups. Selects the first row without touching the effect.
    void populateList();

    // Type icons, made once per process by the first picker.
    static QPixmap* m_syncPixmap;
    static QPixmap* m_chasePixmap;
    static QPixmap* m_emptyPixmap;
    static bool m_createdPixmaps;

public slots:
    void handleOkButtonClicked();
    void handleClicked(QTableWidgetItem* item);
    void handleDoubleClicked(QTableWidgetItem* item);
    void handleSyncClicked();

private:
    static void createPixmaps();
    // Stores the uid of the item's row in the effect and re-initialises it.
    void chooseRow(int row);

    Ui_GroupPicker* m_ui;
    MapModel* m_model;
    Effect* m_effect;
};
