/*
 * Keeps three 8-bit channel values in step with three rows of slider, spin box and percent label,
 * each row reached by index through row(). A colour set by code fills all three rows while the
 * controls' signals are blocked, so nothing is emitted. A user change in one row is copied into
 * that row's other controls, again with signals blocked, and then one opaque colour built from all
 * three stored channels is emitted.
 */
#include "rgbsliderswidget.h"

#include "percenttext.h"
#include "ui_rgbsliderswidget.h"

namespace VtColorPickerLib {

RgbSlidersWidget::RgbSlidersWidget(QWidget* parent)
    : ColorSlidersWidget(parent)
    , m_ui(new ::Ui::RgbSlidersWidget)
{
    m_ui->setupUi(this);
    connect(m_ui->redSlider, &QSlider::valueChanged, this, &RgbSlidersWidget::onRedSliderChanged);
    connect(m_ui->greenSlider, &QSlider::valueChanged, this, &RgbSlidersWidget::onGreenSliderChanged);
    connect(m_ui->blueSlider, &QSlider::valueChanged, this, &RgbSlidersWidget::onBlueSliderChanged);
    connect(m_ui->redSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RgbSlidersWidget::onRedSpinBoxChanged);
    connect(m_ui->greenSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RgbSlidersWidget::onGreenSpinBoxChanged);
    connect(m_ui->blueSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &RgbSlidersWidget::onBlueSpinBoxChanged);
    // Starts the rows at opaque white, matching the fields' initial 255; it goes through setColor,
    // so the constructor emits nothing.
    setColor(VtColor::fromRgb8(255, 255, 255, 255, ColorUtils::ProfileGenericRgb));
}

RgbSlidersWidget::~RgbSlidersWidget()
{
    delete m_ui;
}

// Indices 0 and 1 are red and green; every other index, negative ones included, falls to blue.
RgbSlidersWidget::Row RgbSlidersWidget::row(int index)
{
    switch (index) {
    case 0:
        return {m_ui->redSlider, m_ui->redSpinBox, m_ui->redPercentLabel, &m_red};
    case 1:
        return {m_ui->greenSlider, m_ui->greenSpinBox, m_ui->greenPercentLabel, &m_green};
    default:
        return {m_ui->blueSlider, m_ui->blueSpinBox, m_ui->bluePercentLabel, &m_blue};
    }
}

void RgbSlidersWidget::setColor(VtColor color)
{
    // Blocked so that filling the spin boxes and sliders does not call back into userChange and
    // emit a colour that code set.
    blockInternalSignals(true);
    // qRound rounds halves away from zero: a red of exactly 0.5 shows 128.
    m_red = qRound(color.redF() * 255.0);
    m_green = qRound(color.greenF() * 255.0);
    m_blue = qRound(color.blueF() * 255.0);
    for (int i = 0; i < 3; ++i)
        row(i).spinBox->setValue(*row(i).field);
    for (int i = 0; i < 3; ++i)
        row(i).slider->setValue(*row(i).field);
    for (int i = 0; i < 3; ++i)
        row(i).percentLabel->setText(getPercentString(*row(i).field));
    blockInternalSignals(false);
}

void RgbSlidersWidget::eventColorChanged()
{
    // Built from the stored fields, not read from the controls, so the two unchanged channels come
    // from the last setColor or user change; alpha is always 255.
    emit colorChanged(VtColor::fromRgb8(m_red, m_green, m_blue, 255, ColorUtils::ProfileGenericRgb));
}

void RgbSlidersWidget::blockInternalSignals(bool block)
{
    // Covers both the slider and the spin box of every row, because each one's valueChanged is
    // connected to a handler; the labels have no connected signal.
    for (int i = 0; i < 3; ++i) {
        row(i).slider->blockSignals(block);
        row(i).spinBox->blockSignals(block);
    }
}

QString RgbSlidersWidget::getPercentString(int value)
{
    return percentText(value, 255);
}

void RgbSlidersWidget::userChange(int index, int value)
{
    // The control the user moved is set again to the same value; blocking keeps its twin's
    // valueChanged from re-entering here and emitting a second time.
    const Row r = row(index);
    blockInternalSignals(true);
    r.slider->setValue(value);
    r.spinBox->setValue(value);
    r.percentLabel->setText(getPercentString(value));
    *r.field = value;
    blockInternalSignals(false);
    // Emitted after unblocking, once per user change, even when the value equals the one already
    // held.
    eventColorChanged();
}

// Each of the six handlers only passes its row index: 0 for red, 1 for green, 2 for blue.
void RgbSlidersWidget::onRedSliderChanged(int value)
{
    userChange(0, value);
}

void RgbSlidersWidget::onGreenSliderChanged(int value)
{
    userChange(1, value);
}

void RgbSlidersWidget::onBlueSliderChanged(int value)
{
    userChange(2, value);
}

void RgbSlidersWidget::onRedSpinBoxChanged(int value)
{
    userChange(0, value);
}

void RgbSlidersWidget::onGreenSpinBoxChanged(int value)
{
    userChange(1, value);
}

void RgbSlidersWidget::onBlueSpinBoxChanged(int value)
{
    userChange(2, value);
}

} // namespace VtColorPickerLib
