#pragma once

#include <QGradientStops>
#include <QWidget>

namespace Ui {
class ColorTempSliderWidget;
}

namespace VtColorPickerLib {

class CCTPickerWidget;

// The white page's colour temperature control: the CCT slider (and a
// hidden spin box). Keeps the CCT in whole steps of the white picker's step
// (10 K) and darkens the slider's black-body gradient with the intensity.
class ColorTempSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorTempSliderWidget(QWidget* parent = nullptr);
    ~ColorTempSliderWidget() override;

    void setRange(int minimum, int maximum);
    // Stored as given (not limited); the slider shows it within its range.
    // Emits nothing.
    void setColorTemp(int colorTemp);
    void setColorTempInternal(int colorTemp);
    int getColorTemp() const { return m_colorTemp; }
    void blockInternalSignals(bool block);
    void eventColorTempChanged();
    void setIntensity(double intensity);
    static void setGradientBackground(CCTPickerWidget* slider, double intensity);
    // The black-body gradient's stops, each colour's value scaled by the
    // intensity (black at 0).
    static QGradientStops getGradientStops(double intensity);

    CCTPickerWidget* slider() const;

signals:
    void colorTempChanged(int colorTemp);

public slots:
    void onCCTPickerWidgetTintChanged(int cct);
    void on_colorTempSpinBox_valueChanged(int value);

private:
    ::Ui::ColorTempSliderWidget* m_ui;
    int m_colorTemp = 4000;
    int m_minimum = 0;
    int m_maximum = 0;
    double m_intensity = 1.0;
};

} // namespace VtColorPickerLib
