/*
 * Only the constructor; subclasses supply setColor and emit colorChanged.
 */
#include "colorsliderswidget.h"

namespace VtColorPickerLib {

ColorSlidersWidget::ColorSlidersWidget(QWidget* parent)
    : QWidget(parent)
{
}

} // namespace VtColorPickerLib
