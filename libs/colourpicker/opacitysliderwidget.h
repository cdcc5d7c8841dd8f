#pragma once

#include <QWidget>

namespace Ui {
class OpacitySliderWidget;
}

namespace VtColorPickerLib {

// The picker's opacity row (0..255). setOpacity shows a value without a
// signal; a user change emits opacityChanged.
class OpacitySliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OpacitySliderWidget(QWidget* parent = nullptr);
    ~OpacitySliderWidget() override;

    void setOpacity(int opacity);
    int getOpacity() const { return m_opacity; }
    void eventOpacityChanged();
    void blockInternalSignals(bool block);
    static QString getPercentString(int value);

signals:
    void opacityChanged(int opacity);

public slots:
    void onOpacitySliderChanged(int value);
    void onOpacitySpinBoxChanged(int value);

private:
    void userChange(int value);

    ::Ui::OpacitySliderWidget* m_ui;
    int m_opacity = 255;
};

} // namespace VtColorPickerLib
