#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace VtColorPickerLib {

// Paints the library tree's list rows as raised push buttons with a branch
// indicator, the list's name elided in the middle and, for user lists, the
// user icon; colours are painted as usual (swatch and name), those that
// cannot be read greyed.
class VtColorLibraryTreeViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    VtColorLibraryTreeViewDelegate(QTreeView* view, QWidget* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    // A colour whose value cannot be read shows its name greyed and slanted.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

public:
    // Geometry of a list row's parts.
    static QRect branchIndicatorRect(const QRect& row);
    static QRect textRect(const QRect& row);

    static constexpr int BranchSize = 9;
    static constexpr int BranchLeft = 4;
    static constexpr int TextLeft = 18;
    static constexpr int TextRight = 4;

private:
    QTreeView* m_view;
};

} // namespace VtColorPickerLib
