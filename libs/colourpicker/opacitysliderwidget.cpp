/*
 * Keeps a slider, a spin box and a percent label showing one opacity value, and turns a user's
 * edit of either control into one opacityChanged signal. Both controls feed userChange, which
 * copies the value into the other control while their signals are blocked, so the copy does not
 * call back into userChange. setOpacity does the same copying but emits nothing.
 */
#include "opacitysliderwidget.h"

#include "percenttext.h"
#include "ui_opacitysliderwidget.h"

namespace VtColorPickerLib {

OpacitySliderWidget::OpacitySliderWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::OpacitySliderWidget)
{
    m_ui->setupUi(this);
    connect(m_ui->opacitySlider, &QSlider::valueChanged, this, &OpacitySliderWidget::onOpacitySliderChanged);
    connect(m_ui->opacitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &OpacitySliderWidget::onOpacitySpinBoxChanged);
    // Starts fully opaque. No signal is sent, because setOpacity never emits.
    setOpacity(255);
}

OpacitySliderWidget::~OpacitySliderWidget()
{
    delete m_ui;
}

void OpacitySliderWidget::setOpacity(int opacity)
{
    blockInternalSignals(true);
    m_opacity = opacity;
    m_ui->opacitySpinBox->setValue(opacity);
    m_ui->opacitySlider->setValue(opacity);
    m_ui->opacityPercentLabel->setText(getPercentString(opacity));
    blockInternalSignals(false);
}

void OpacitySliderWidget::eventOpacityChanged()
{
    emit opacityChanged(m_opacity);
}

void OpacitySliderWidget::blockInternalSignals(bool block)
{
    m_ui->opacitySlider->blockSignals(block);
    m_ui->opacitySpinBox->blockSignals(block);
}

QString OpacitySliderWidget::getPercentString(int value)
{
    // 255 is the maximum, so a value of 128 reads "50.2%".
    return percentText(value, 255);
}

void OpacitySliderWidget::userChange(int value)
{
    blockInternalSignals(true);
    m_ui->opacitySlider->setValue(value);
    m_ui->opacitySpinBox->setValue(value);
    m_ui->opacityPercentLabel->setText(getPercentString(value));
    m_opacity = value;
    blockInternalSignals(false);
    // Emitted only after m_opacity is updated and the signals are unblocked, so a receiver that
    // calls getOpacity sees the new value.
    eventOpacityChanged();
}

void OpacitySliderWidget::onOpacitySliderChanged(int value)
{
    userChange(value);
}

void OpacitySliderWidget::onOpacitySpinBoxChanged(int value)
{
    userChange(value);
}

} // namespace VtColorPickerLib
