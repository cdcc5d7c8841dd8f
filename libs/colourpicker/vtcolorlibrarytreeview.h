#pragma once

#include "vtcolor.h"

#include <QItemSelection>
#include <QModelIndex>
#include <QString>
#include <QTreeView>

class QMimeData;

namespace VtColorPickerLib {

// The colour library as a tree: the colour lists as raised header rows that
// open and close on a click, their colours below with swatch and name. The
// user picks, renames, deletes, copies, pastes, drags, drops, filters and
// exports colours here; every change goes through the library model, which
// saves the user lists itself.
class VtColorLibraryTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit VtColorLibraryTreeView(QWidget* parent = nullptr);
    ~VtColorLibraryTreeView() override;

    // Every list takes its stored expansion state.
    void restoreModelSettings();
    static void saveExpansionState(const QString& listName, bool expanded);
    static QString expansionKey(const QString& listName);
    // Hides the rows below parent (and the lists) that do not match the
    // filter, by name or vendor id, ignoring case.
    void hideRows(const QModelIndex& parent, const QString& filter);
    // Adds the colours of the data to the list of target (or target itself).
    // Without allowSameList a colour from that very list ends the batch.
    void addColorsFromMimeData(const QMimeData* data, QModelIndex target, bool allowSameList);

    // The row rules for the rows below topLeft: hidden, explicit and unnamed
    // rows are not shown, lists span both columns, the filter applies.
    using QTreeView::dataChanged;
    virtual void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QModelIndex pressedIndex() const { return m_pressedIndex; }

    // A colour row whose value could not be read: it is shown as such and
    // never handed to the picker.
    static bool isUnreadableColour(const QModelIndex& index);
    QString filterText() const { return m_filterText; }

signals:
    void colorItemClicked(const VtColor& color, const QString& uid);
    void selectionChangedSignal(const QItemSelection& selected, const QItemSelection& deselected);
    void showed();

public slots:
    void handleFilterChanged(const QString& text);
    void handleExportRequest();
    void handleDragDestroyed(QObject* drag);
    void handleCustomContextMenuRequested(const QPoint& pt);
    void handleContextMenuRenameEvent();
    void handleContextMenuCopyEvent();
    void handleContextMenuPasteEvent();
    void handleContextMenuDeleteEvent();
    void handleUpDownEvent(QKeyEvent* event);
    void handleAddedColorToList(QModelIndex& listIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

protected slots:
    void showEvent(QShowEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // Tells the user, once, of a user colour file the library moved aside.
    void tellSetAside();
    QModelIndexList selectedInColumnZero() const;
    bool hiddenByRowRules(const QModelIndex& index) const;
    // colorItemClicked for a colour row, unless its colour cannot be read.
    void pickColour(const VtColor& colour, const QString& id);
    void filterRows(const QModelIndex& parent, const QString& filter);
    void expandList(const QModelIndex& list);
    static bool hasColourData(const QMimeData* data);

    QModelIndex m_pressedIndex;
    QString m_filterText;
};

} // namespace VtColorPickerLib
