/*
 * Keeps a slider, a spin box and a percent label showing one intensity value. setIntensity is for
 * code: it blocks both controls' signals while it writes them and emits nothing. A user edit in
 * either control goes through userChange, which mirrors the value to the other control under the
 * same block and then emits intensityChanged once.
 */
#include "intensitysliderwidget.h"

#include "percenttext.h"
#include "ui_intensitysliderwidget.h"

namespace VtColorPickerLib {

IntensitySliderWidget::IntensitySliderWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::IntensitySliderWidget)
{
    // The ranges are set before the connections below, so the range changes cannot reach the
    // slots.
    m_ui->setupUi(this);
    m_minimum = 0;
    m_maximum = 255;
    m_ui->intensitySpinBox->setRange(0, 255);
    m_ui->intensitySlider->setRange(0, 255);
    connect(m_ui->intensitySlider, &QSlider::valueChanged, this, &IntensitySliderWidget::onIntensitySliderChanged);
    connect(m_ui->intensitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &IntensitySliderWidget::onIntensitySpinBoxChanged);
    // This fills the label for the starting value as well.
    setIntensity(255);
}

IntensitySliderWidget::~IntensitySliderWidget()
{
    delete m_ui;
}

void IntensitySliderWidget::setIntensityRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_ui->intensitySpinBox->setRange(minimum, maximum);
    m_ui->intensitySlider->setRange(minimum, maximum);
}

void IntensitySliderWidget::setIntensity(int intensity)
{
    // Without the block, setting one control would fire the other's slot and emit a change.
    blockInternalSignals(true);
    m_intensity = intensity;
    m_ui->intensitySpinBox->setValue(intensity);
    m_ui->intensitySlider->setValue(intensity);
    m_ui->intensityPercentLabel->setText(getPercentString(intensity));
    blockInternalSignals(false);
}

void IntensitySliderWidget::eventIntensityChanged()
{
    emit intensityChanged(m_intensity);
}

void IntensitySliderWidget::blockInternalSignals(bool block)
{
    m_ui->intensitySlider->blockSignals(block);
    m_ui->intensitySpinBox->blockSignals(block);
}

QString IntensitySliderWidget::getPercentString(int value) const
{
    // Example: 128 of a maximum of 255 gives about half.
    return percentText(value, m_maximum);
}

void IntensitySliderWidget::userChange(int value)
{
    blockInternalSignals(true);
    m_ui->intensitySlider->setValue(value);
    m_ui->intensitySpinBox->setValue(value);
    m_ui->intensityPercentLabel->setText(getPercentString(value));
    // m_intensity is stored before the signal, so receivers calling getIntensity see the new
    // value.
    m_intensity = value;
    blockInternalSignals(false);
    // The signal is emitted after unblocking, exactly once per user edit.
    eventIntensityChanged();
}

void IntensitySliderWidget::onIntensitySliderChanged(int value)
{
    userChange(value);
}

void IntensitySliderWidget::onIntensitySpinBoxChanged(int value)
{
    userChange(value);
}

} // namespace VtColorPickerLib
