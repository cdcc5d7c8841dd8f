/*
 * Gives a table view a spin-box editor for number cells. createEditor builds either a whole-number
 * box or a three-decimal box, depending on the delegate's kind. setEditorData loads the cell's
 * number into the box, and setModelData commits the box's value. For Unsigned32 cells that value
 * is rounded and clamped to an unsigned number first. An editor that is not a QDoubleSpinBox falls
 * back to the base delegate's handling.
 */
#include "numbercelldelegate.h"

#include <QDoubleSpinBox>

#include <cfloat>
#include <cmath>

namespace {

// The largest unsigned 32-bit value; it is the top of an Unsigned32 box's range and the bound on
// the value committed.
constexpr double LargestUnsigned32 = 4294967295.0;

// Whole numbers from 0 up: a minus sign is refused as it is typed, as a
// box of unsigned numbers does, rather than taken and dropped on Return.
class CountSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& position) const override
    {
        // Both the locale's minus sign and the ASCII hyphen are refused, so "-5" is Invalid
        // whatever the locale.
        if (text.contains(locale().negativeSign()) || text.contains(QLatin1Char('-')))
            return QValidator::Invalid;
        return QDoubleSpinBox::validate(text, position);
    }
};

} // namespace

NumberCellDelegate::NumberCellDelegate(Kind kind, QObject* parent)
    : QStyledItemDelegate(parent), m_kind(kind)
{
}

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    QDoubleSpinBox* box = nullptr;
    if (m_kind == Unsigned32) {
        box = new CountSpinBox(parent);
        box->setDecimals(0);
        box->setRange(0.0, LargestUnsigned32);
    } else {
        box = new QDoubleSpinBox(parent);
        box->setDecimals(3);
        box->setRange(-DBL_MAX, DBL_MAX);
    }
    // As the view's own number editors are.
    box->setFrame(false);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return box;
}

void NumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QDoubleSpinBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    bool ok = false;
    const double value = index.data(Qt::EditRole).toDouble(&ok);
    // A cell whose data does not convert to a number, or converts to NaN or infinity, opens the
    // box at 0.
    box->setValue(ok && std::isfinite(value) ? value : 0.0);
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const
{
    auto* box = qobject_cast<QDoubleSpinBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Parses any text typed but not yet taken into value(), so the commit holds what was typed.
    box->interpretText();
    const double value = box->value();
    // For example, 2.6 rounds to 3 and -1 bounds to 0; bounding before the uint cast keeps the
    // cast in range.
    if (m_kind == Unsigned32)
        model->setData(index, uint(qBound(0.0, std::round(value), LargestUnsigned32)), Qt::EditRole);
    else
        model->setData(index, value, Qt::EditRole);
}
