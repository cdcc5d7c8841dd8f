/*
 * Ties the CCT slider and the hidden spin box to one stored temperature, m_colorTemp. Setters
 * called by code block both children's signals while updating them, so only the two user slots
 * emit colorTempChanged. They emit once, after both children show the new value. The slider's
 * gradient comes from the ColorScreenRepresentation singleton and is rebuilt with darkened stops
 * whenever the intensity changes.
 */
#include "colortempsliderwidget.h"

#include "cctpickerwidget.h"
#include "colorscreenrepresentation.h"
#include "sliderselectorgeometry.h"
#include "ui_colortempsliderwidget.h"

#include <QLinearGradient>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

ColorTempSliderWidget::ColorTempSliderWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::ColorTempSliderWidget)
{
    m_ui->setupUi(this);
    m_ui->cctSpinBoxFrame->hide();
    // Blocked because setupUi already connected the spin box slot, and a range change that moves
    // its value would otherwise emit colorTempChanged during construction.
    blockInternalSignals(true);
    setRange(ColorScreenRepresentation::getMinCCT(), ColorScreenRepresentation::getMaxCCT());
    blockInternalSignals(false);
    const int step = ColorScreenRepresentation::getCCTStepSize();
    m_ui->colorTempSpinBox->setSingleStep(step);
    m_ui->cctPickerWidget->setStep(step);
    m_ui->cctPickerWidget->setIntensity(1.0);
    setGradientBackground(m_ui->cctPickerWidget, 1.0);
    // Connected last, so the setup calls above cannot reach the slot.
    connect(m_ui->cctPickerWidget, &CCTPickerWidget::cctChanged, this,
            &ColorTempSliderWidget::onCCTPickerWidgetTintChanged);
}

ColorTempSliderWidget::~ColorTempSliderWidget()
{
    // m_ui is a raw pointer owned by this widget.
    delete m_ui;
}

CCTPickerWidget* ColorTempSliderWidget::slider() const
{
    return m_ui->cctPickerWidget;
}

void ColorTempSliderWidget::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_ui->colorTempSpinBox->setRange(minimum, maximum);
    m_ui->cctPickerWidget->setRange(minimum, maximum);
}

void ColorTempSliderWidget::setColorTemp(int colorTemp)
{
    // Both children are blocked so that their setValue and setCCT calls do not re-enter the slots
    // below.
    blockInternalSignals(true);
    setColorTempInternal(colorTemp);
    blockInternalSignals(false);
}

void ColorTempSliderWidget::setColorTempInternal(int colorTemp)
{
    m_colorTemp = colorTemp;
    m_ui->colorTempSpinBox->setValue(colorTemp);
    m_ui->cctPickerWidget->setCCT(colorTemp);
}

void ColorTempSliderWidget::blockInternalSignals(bool block)
{
    m_ui->colorTempSpinBox->blockSignals(block);
    m_ui->cctPickerWidget->blockSignals(block);
}

void ColorTempSliderWidget::eventColorTempChanged()
{
    emit colorTempChanged(m_colorTemp);
}

void ColorTempSliderWidget::setIntensity(double intensity)
{
    m_intensity = intensity;
    m_ui->cctPickerWidget->setIntensity(intensity);
    setGradientBackground(m_ui->cctPickerWidget, intensity);
}

void ColorTempSliderWidget::setGradientBackground(CCTPickerWidget* slider, double intensity)
{
    QLinearGradient gradient(0.0, 0.0, 1.0, 0.0);
    // In bounding-box mode 0 to 1 spans the slider's width, so the gradient stretches when the
    // slider is resized.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setStops(getGradientStops(intensity));
    slider->setGradient(gradient);
}

QGradientStops ColorTempSliderWidget::getGradientStops(double intensity)
{
    // Works on a copy of the stops; the shared gradient is left unchanged.
    QGradientStops stops = ColorScreenRepresentation::instance()->getBBCGradient().stops();
    for (QGradientStop& stop : stops)
        stop.second = Geometry::scaledByIntensity(stop.second, intensity);
    return stops;
}

void ColorTempSliderWidget::onCCTPickerWidgetTintChanged(int cct)
{
    const int step = ColorScreenRepresentation::getCCTStepSize();
    blockInternalSignals(true);
    // Integer division snaps down to a whole step. For example, with a step of 10, 4567 becomes
    // 4560.
    setColorTempInternal(cct / step * step);
    blockInternalSignals(false);
    emit colorTempChanged(m_colorTemp);
}

void ColorTempSliderWidget::on_colorTempSpinBox_valueChanged(int value)
{
    blockInternalSignals(true);
    setColorTempInternal(value);
    blockInternalSignals(false);
    // The spin box value is stored without snapping. Only its single step matches the slider's
    // step.
    emit colorTempChanged(m_colorTemp);
}

} // namespace VtColorPickerLib
