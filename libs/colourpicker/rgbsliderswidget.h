#pragma once

#include "colorsliderswidget.h"

namespace Ui {
class RgbSlidersWidget;
}

class QLabel;
class QSlider;
class QSpinBox;

namespace VtColorPickerLib {

// Red, green and blue rows of slider, spin box and percent label (0..255).
// A user change emits an opaque RGB colour of profile 0.
class RgbSlidersWidget : public ColorSlidersWidget
{
    Q_OBJECT

public:
    explicit RgbSlidersWidget(QWidget* parent = nullptr);
    ~RgbSlidersWidget() override;

    // Shows the colour's red, green and blue rounded to 8 bits; emits nothing.
    void setColor(VtColor color) override;
    void eventColorChanged();
    void blockInternalSignals(bool block);
    static QString getPercentString(int value);

public slots:
    void onRedSliderChanged(int value);
    void onGreenSliderChanged(int value);
    void onBlueSliderChanged(int value);
    void onRedSpinBoxChanged(int value);
    void onGreenSpinBoxChanged(int value);
    void onBlueSpinBoxChanged(int value);

private:
    struct Row
    {
        QSlider* slider;
        QSpinBox* spinBox;
        QLabel* percentLabel;
        int* field;
    };
    Row row(int index);
    // The user moved one row's slider (or typed into its spin box).
    void userChange(int index, int value);

    ::Ui::RgbSlidersWidget* m_ui;
    int m_red = 255;
    int m_green = 255;
    int m_blue = 255;
};

} // namespace VtColorPickerLib
