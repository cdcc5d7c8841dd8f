#pragma once

#include "vtcolor.h"

#include <QWidget>

#include <functional>

class Effect;
class MapModel;
class QAction;
class QMenu;
class QTableWidget;
class QTableWidgetItem;
class Ui_CustomRainbowWidget;
struct colorEntry;

// The parameter form of a "Custom Rainbow" effect: a table that mirrors the
// effect's colour entries row for row (a colour cell, then Hold and Fade in
// seconds), "New Color" to append an entry, a popup menu to delete one, the
// light-to-light offset, and a label that follows the effect's cycle length.
// A double click on a colour cell chooses that entry's colour live in the
// "Select Color" dialog. The entries are the effect's: the form hands a new
// one over at once and reads them back by index.
class CustomRainbowWidget : public QWidget
{
    Q_OBJECT

public:
    // Runs the popup menu at a screen position; the default is QMenu::exec.
    // Tests replace it to pick an action without a modal loop; an empty
    // runner restores the default.
    using MenuRunner = std::function<void(QMenu* menu, const QPoint& globalPos)>;
    static void setMenuRunner(MenuRunner runner);

    CustomRainbowWidget(Effect* effect, MapModel* model, QWidget* parent = nullptr);
    ~CustomRainbowWidget() override;

    void setGroupOffset(double seconds);
    // Appends a row for the entry; filling it writes nothing back.
    void insertColorEntry(colorEntry* entry);

    QTableWidget* table() const;
    QMenu* popupMenu() const { return m_popupMenu; }
    int editedRow() const { return m_editedRow; }

signals:
    void propertyChanged(QString, QString);

public slots:
    void handleTableDoubleClicked(QTableWidgetItem* item);
    void handleGotNewColor(VtColor color);
    void handleEntryChanged(int row, int column);
    void handleNewEntryClicked();
    void handleGroupOffsetChanged(QString text);
    void handleCustomContextMenuRequested(QPoint pos);
    void handleDeleteColor();
    void handleCycleTimeChanged(uint milliseconds);

private:
    void paintColorCell(int row, const VtColor& color);
    // A cell's editor has handed its text to the table.
    void handleCellCommitted(QWidget* editor);

    Ui_CustomRainbowWidget* m_ui;
    Effect* m_effect = nullptr;
    MapModel* m_model = nullptr;
    QMenu* m_popupMenu = nullptr;
    QAction* m_deleteAction = nullptr;
    // The entry whose colour dialog is open; -1 at all other times.
    int m_editedRow = -1;
};
