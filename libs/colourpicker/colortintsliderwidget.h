#pragma once

#include <QColor>
#include <QGradientStops>
#include <QWidget>

namespace Ui {
class ColorTintSliderWidget;
}

namespace VtColorPickerLib {

class TintPickerWidget;

// The white page's tint control: a "Tint" label over the tint slider (and a
// hidden spin box). The slider works in a small range (-50..50 on the white
// page); the widget converts to and from the tint units -32767..32767 and
// paints the slider with the tints of the current colour temperature.
class ColorTintSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColorTintSliderWidget(QWidget* parent = nullptr);
    ~ColorTintSliderWidget() override;

    void setTintRange(int minimum, int maximum);
    // In tint units; shown on the slider's scale; emits nothing.
    void setColorTint(int tint);
    int getColorTint() const { return m_colorTint; }
    // Uses the intensity stored by setIntensity, not the one last passed to
    // setColorTempAndIntensity.
    void setColorTemp(int cct);
    void setColorTempAndIntensity(int cct, double intensity);
    void setIntensity(double intensity);
    void blockInternalSignals(bool block);
    // Converts a slider value to tint units, stores and emits it. A range
    // bound of 0 on the value's side gives tint 0.
    void eventColorTintChanged(int value);
    static void setGradientBackground(TintPickerWidget* slider, QColor top, QColor middle, QColor bottom,
                                      double intensity);
    static QGradientStops getGradientStops(QColor top, QColor middle, QColor bottom, double intensity);
    static QGradientStop getGradientStop(double position, QColor colour, double intensity);

    TintPickerWidget* slider() const;

signals:
    void colorTintChanged(int tint);

public slots:
    void onTintPickerWidgetTintChanged(int tint);
    void on_colorTintSpinBox_valueChanged(int value);

private:
    ::Ui::ColorTintSliderWidget* m_ui;
    int m_colorTint = 0;
    int m_colorTemp = 0;
    int m_sliderMinimum = -10;
    int m_sliderMaximum = 10;
    double m_intensity = 1.0;
};

} // namespace VtColorPickerLib
