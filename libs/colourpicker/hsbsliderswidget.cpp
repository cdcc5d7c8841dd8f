/*
 * Shows a colour as hue, saturation and brightness, each with a slider and a spin box kept in
 * step, and shows saturation and brightness also as percentages. The row function reaches the
 * three rows by index and pairs each row's controls with the int field holding its value. getColor
 * builds the colour from those fields alone. A change in any control runs userChange, which copies
 * the value into the other control with signals blocked and then emits colorChanged once; setColor
 * fills everything with signals blocked and emits nothing.
 */
#include "hsbsliderswidget.h"

#include "percenttext.h"
#include "ui_hsbsliderswidget.h"

namespace VtColorPickerLib {

HsbSlidersWidget::HsbSlidersWidget(QWidget* parent)
    : ColorSlidersWidget(parent)
    , m_ui(new ::Ui::HsbSlidersWidget)
{
    m_ui->setupUi(this);
    m_ui->hueSpinBox->setSuffix(QString(QChar(0x00B0)));
    connect(m_ui->hueSlider, &QSlider::valueChanged, this, &HsbSlidersWidget::onHueSliderChanged);
    connect(m_ui->saturationSlider, &QSlider::valueChanged, this, &HsbSlidersWidget::onSaturationSliderChanged);
    connect(m_ui->brightnessSlider, &QSlider::valueChanged, this, &HsbSlidersWidget::onBrightnessSliderChanged);
    connect(m_ui->hueSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &HsbSlidersWidget::onHueSpinBoxChanged);
    connect(m_ui->saturationSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &HsbSlidersWidget::onSaturationSpinBoxChanged);
    connect(m_ui->brightnessSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &HsbSlidersWidget::onBrightnessSpinBoxChanged);
    // Starts opaque at hue 0 with full saturation and brightness, so the controls show a colour
    // before any caller sets one.
    setColor(VtColor::fromHsv8(0, 255, 255, 255, ColorUtils::ProfileGenericRgb));
}

HsbSlidersWidget::~HsbSlidersWidget()
{
    delete m_ui;
}

HsbSlidersWidget::Row HsbSlidersWidget::row(int index)
{
    switch (index) {
    case 0:
        // Hue has no percent label; userChange checks for the null pointer.
        return {m_ui->hueSlider, m_ui->hueSpinBox, nullptr, &m_hue};
    case 1:
        return {m_ui->saturationSlider, m_ui->saturationSpinBox, m_ui->saturationPercentLabel, &m_saturation};
    // Any index other than 0 or 1 selects brightness.
    default:
        return {m_ui->brightnessSlider, m_ui->brightnessSpinBox, m_ui->brightnessPercentLabel, &m_brightness};
    }
}

void HsbSlidersWidget::setColor(VtColor color)
{
    blockInternalSignals(true);
    const VtColor hsv = color.toHsv16();
    m_hue = hsv.hue8();
    // Fractions are scaled to 0..255 and rounded: 0.5 gives qRound(127.5) = 128.
    m_saturation = qRound(hsv.saturationF() * 255.0);
    m_brightness = qRound(hsv.valueF() * 255.0);
    // An achromatic hue (-1) shows as 0; the field keeps -1.
    const int shownHue = qMax(0, m_hue);
    m_ui->hueSpinBox->setValue(shownHue);
    m_ui->saturationSpinBox->setValue(m_saturation);
    m_ui->brightnessSpinBox->setValue(m_brightness);
    m_ui->saturationPercentLabel->setText(getPercentString(m_saturation));
    m_ui->brightnessPercentLabel->setText(getPercentString(m_brightness));
    m_ui->hueSlider->setValue(shownHue);
    m_ui->saturationSlider->setValue(m_saturation);
    m_ui->brightnessSlider->setValue(m_brightness);
    blockInternalSignals(false);
}

VtColor HsbSlidersWidget::getColor() const
{
    // A hue of -1 left by an achromatic colour is passed into the colour unchanged.
    return VtColor::fromHsv8(m_hue, m_saturation, m_brightness, 255, ColorUtils::ProfileGenericRgb);
}

void HsbSlidersWidget::eventColorChanged()
{
    emit colorChanged(getColor());
}

void HsbSlidersWidget::blockInternalSignals(bool block)
{
    for (int i = 0; i < 3; ++i) {
        row(i).slider->blockSignals(block);
        row(i).spinBox->blockSignals(block);
    }
}

QString HsbSlidersWidget::getPercentString(int value)
{
    // Percent of the full 255 scale.
    return percentText(value, 255);
}

void HsbSlidersWidget::userChange(int index, int value)
{
    const Row r = row(index);
    // Blocking keeps the second control's change from running userChange again; the field then
    // takes the new value, so a user edit of hue also replaces a stored -1.
    blockInternalSignals(true);
    r.slider->setValue(value);
    r.spinBox->setValue(value);
    if (r.percentLabel)
        r.percentLabel->setText(getPercentString(value));
    *r.field = value;
    blockInternalSignals(false);
    eventColorChanged();
}

void HsbSlidersWidget::onHueSliderChanged(int value)
{
    userChange(0, value);
}

void HsbSlidersWidget::onSaturationSliderChanged(int value)
{
    userChange(1, value);
}

void HsbSlidersWidget::onBrightnessSliderChanged(int value)
{
    userChange(2, value);
}

void HsbSlidersWidget::onHueSpinBoxChanged(int value)
{
    userChange(0, value);
}

void HsbSlidersWidget::onSaturationSpinBoxChanged(int value)
{
    userChange(1, value);
}

void HsbSlidersWidget::onBrightnessSpinBoxChanged(int value)
{
    userChange(2, value);
}

} // namespace VtColorPickerLib
