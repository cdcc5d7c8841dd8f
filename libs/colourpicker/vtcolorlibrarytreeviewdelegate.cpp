/*
 * Paints the library tree's list rows in column 0 as raised push buttons, with a branch indicator
 * and a centred name elided in the middle, and leaves colour rows and other columns to the base
 * delegate. Colours that the view reports as unreadable are set in italics with the disabled text
 * colour. The stored view supplies the style, selection and open state used in painting. Editors
 * take the parent's full width, and list names are centred.
 */
#include "vtcolorlibrarytreeviewdelegate.h"

#include "vtcolorlibrary.h"
#include "vtcolorlibrarytreeview.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTreeView>

namespace VtColorPickerLib {

VtColorLibraryTreeViewDelegate::VtColorLibraryTreeViewDelegate(QTreeView* view, QWidget* parent)
    : QStyledItemDelegate(parent), m_view(view)
{
}

QRect VtColorLibraryTreeViewDelegate::branchIndicatorRect(const QRect& row)
{
    // For example, a row at (0,0) of 200×20 puts the indicator at x 4, y (20−9)/2 = 5, size 9×9.
    return QRect(row.left() + BranchLeft, row.top() + (row.height() - BranchSize) / 2, BranchSize, BranchSize);
}

QRect VtColorLibraryTreeViewDelegate::textRect(const QRect& row)
{
    // For the same 200-pixel row the text starts at x 18 and is 200−18−4 = 178 wide.
    return QRect(row.left() + TextLeft, row.top(), row.width() - TextLeft - TextRight, row.height());
}

void VtColorLibraryTreeViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    if (index.column() != 0 || !library->isListIndex(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    QStyle* style = m_view->style();

    QStyleOptionButton button;
    button.rect = option.rect;
    button.palette = option.palette;
    button.features = QStyleOptionButton::None;
    // The focus flag is dropped so no focus frame is drawn, and every list button is drawn raised.
    button.state = (option.state & ~QStyle::State_HasFocus) | QStyle::State_Raised;
    // A selected list is drawn as a button that is switched on.
    if (m_view->selectionModel() && m_view->selectionModel()->selectedIndexes().contains(index))
        button.state |= QStyle::State_On;
    style->drawControl(QStyle::CE_PushButton, &button, painter, m_view);

    // The indicator appears only for lists that hold colours, and it is drawn open while the list
    // is expanded.
    if (library->rowCount(index) > 0) {
        QStyleOption branch;
        branch.rect = branchIndicatorRect(option.rect);
        branch.palette = option.palette;
        branch.state = QStyle::State_Children;
        if (m_view->isExpanded(index))
            branch.state |= QStyle::State_Open;
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, m_view);
    }

    const QRect text = textRect(option.rect);
    const QString name =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
    if (library->isUserListIndex(index))
        style->drawItemPixmap(painter, text, Qt::AlignLeft, QPixmap(QStringLiteral(":/images/userIcon.png")));
    // The name is drawn greyed while the view is disabled.
    style->drawItemText(painter, text, Qt::AlignHCenter | Qt::AlignVCenter, option.palette, m_view->isEnabled(),
                        name);
    painter->restore();
}

void VtColorLibraryTreeViewDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!VtColorLibraryTreeView::isUnreadableColour(index))
        return;
    option->font.setItalic(true);
    // The normal text brush is replaced by the palette's disabled text brush.
    option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::Disabled, QPalette::Text));
}

QSize VtColorLibraryTreeViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Each row gets 2 extra pixels of width and height over the base size.
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2, 2);
}

QWidget* VtColorLibraryTreeViewDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (!editor)
        return editor;
    if (parent)
        editor->setFixedWidth(parent->width());
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Only rows with children, meaning lists that hold colours, get a centred editor, to match
    // their painted name.
    if (line && VtColorLibrary::Instance()->rowCount(index) > 0)
        line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return editor;
}

} // namespace VtColorPickerLib
