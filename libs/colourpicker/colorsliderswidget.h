#pragma once

#include "vtcolor.h"

#include <QWidget>

namespace VtColorPickerLib {

// Base of the slider groups that edit one colour (RGB, HSB). A colour shown
// by setColor emits nothing; only a user change emits colorChanged, so a page
// can push a colour into all its editors without echoes.
class ColorSlidersWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSlidersWidget(QWidget* parent = nullptr);

    virtual void setColor(VtColor color) = 0;

signals:
    void colorChanged(VtColor color);
};

} // namespace VtColorPickerLib
