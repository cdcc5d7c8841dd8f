#pragma once

#include "colorsliderswidget.h"

namespace Ui {
class HsbSlidersWidget;
}

class QLabel;
class QSlider;
class QSpinBox;

namespace VtColorPickerLib {

// Hue (0..359 degrees), saturation and brightness (0..255) rows. The hue
// field keeps -1 for an achromatic colour while its controls show 0, so a
// grey stays a grey when only its saturation or brightness is changed.
class HsbSlidersWidget : public ColorSlidersWidget
{
    Q_OBJECT

public:
    explicit HsbSlidersWidget(QWidget* parent = nullptr);
    ~HsbSlidersWidget() override;

    // Shows the colour's HSV form; emits nothing.
    void setColor(VtColor color) override;
    VtColor getColor() const;
    void eventColorChanged();
    void blockInternalSignals(bool block);
    static QString getPercentString(int value);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int brightness() const { return m_brightness; }

public slots:
    void onHueSliderChanged(int value);
    void onSaturationSliderChanged(int value);
    void onBrightnessSliderChanged(int value);
    void onHueSpinBoxChanged(int value);
    void onSaturationSpinBoxChanged(int value);
    void onBrightnessSpinBoxChanged(int value);

private:
    struct Row
    {
        QSlider* slider;
        QSpinBox* spinBox;
        QLabel* percentLabel; // none for the hue row
        int* field;
    };
    Row row(int index);
    void userChange(int index, int value);

    ::Ui::HsbSlidersWidget* m_ui;
    int m_hue = 0;
    int m_saturation = 255;
    int m_brightness = 255;
};

} // namespace VtColorPickerLib
