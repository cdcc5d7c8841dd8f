#pragma once

#include <QWidget>

namespace Ui {
class IntensitySliderWidget;
}

namespace VtColorPickerLib {

// The picker's intensity row. Its range is set by the owner (0..255 at
// start); the percent label shows the value's share of the maximum.
class IntensitySliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit IntensitySliderWidget(QWidget* parent = nullptr);
    ~IntensitySliderWidget() override;

    // Not blocked: a range that excludes the current value moves the controls
    // to the nearest bound, and that is reported like a user change.
    void setIntensityRange(int minimum, int maximum);
    void setIntensity(int intensity);
    int getIntensity() const { return m_intensity; }
    void eventIntensityChanged();
    void blockInternalSignals(bool block);
    // 0.0% while the maximum is 0 or less.
    QString getPercentString(int value) const;

signals:
    void intensityChanged(int intensity);

public slots:
    void onIntensitySliderChanged(int value);
    void onIntensitySpinBoxChanged(int value);

private:
    void userChange(int value);

    ::Ui::IntensitySliderWidget* m_ui;
    int m_intensity = 255;
    int m_minimum = 0;
    int m_maximum = 255;
};

} // namespace VtColorPickerLib
