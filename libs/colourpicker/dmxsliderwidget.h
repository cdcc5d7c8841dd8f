#pragma once

#include <QWidget>

namespace Ui {
class DmxSliderWidget;
}

namespace VtColorPickerLib {

// One fixture channel: a name, a vertical slider and a spin box (0..255).
class DmxSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DmxSliderWidget(QWidget* parent = nullptr);
    ~DmxSliderWidget() override;

    void setSliderName(const QString& name);
    QString sliderName() const;
    // Shows a value without a signal.
    void setSliderValue(int value);
    int getValue() const;

signals:
    void valueChanged(int value);

public slots:
    void onSliderChanged(int value);
    void onSpinBoxChanged(int value);

private:
    void blockInternalSignals(bool block);

    ::Ui::DmxSliderWidget* m_ui;
};

} // namespace VtColorPickerLib
