#pragma once

#include <QStyledItemDelegate>

// The editor of a table cell that holds a number: a spin box over every
// value the show can hold there, showing the cell's number to its last
// digit and committing the box's value, never its text. A Return without
// typing thus puts back exactly what the cell held.
class NumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Kind {
        // An unsigned 32-bit count, 0 to 4,294,967,295 (priorities).
        Unsigned32,
        // Seconds to the millisecond, three decimals, of any sign and size:
        // what the show cannot hold is for the table to refuse (starts, ends).
        Seconds
    };

    explicit NumberCellDelegate(Kind kind, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // An Unsigned32 cell gets an unsigned number, a Seconds cell a double.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    Kind m_kind;
};
