#include "filterbox.h"

namespace VtWidgetsLib {

FilterBox::FilterBox(QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QLineEdit::tr("Filter"));
    setClearButtonEnabled(true);
}

} // namespace VtWidgetsLib
