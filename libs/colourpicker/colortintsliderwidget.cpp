/*
 * Keeps a tint slider and a hidden spin box in step, and converts between the slider's scale and
 * tint units from ColorScreenRepresentation. A user change on either control reaches
 * onTintPickerWidgetTintChanged or on_colorTintSpinBox_valueChanged. That handler mirrors the
 * value into the other control with internal signals blocked, then calls eventColorTintChanged to
 * convert, store and emit it. setColorTint goes the other way: it scales tint units onto the
 * slider and emits nothing. The slider's background is a vertical three-stop gradient, rebuilt
 * from the stored colour temperature and intensity whenever either changes.
 */
#include "colortintsliderwidget.h"

#include "colorscreenrepresentation.h"
#include "sliderselectorgeometry.h"
#include "tintpickerwidget.h"
#include "ui_colortintsliderwidget.h"

#include <QLinearGradient>

#include <cmath>

namespace VtColorPickerLib {

namespace Geometry = SliderSelectorGeometry;

ColorTintSliderWidget::ColorTintSliderWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ::Ui::ColorTintSliderWidget)
{
    m_ui->setupUi(this);
    m_ui->colorTintSpinBox->hide();
    const QColor grey(Qt::darkGray);
    m_ui->tintPickerWidget->setStyleSheet(
        QStringLiteral("color: rgb(%1, %2, %3)").arg(grey.red()).arg(grey.green()).arg(grey.blue()));
    // Narrowing the form's range clamps the spin box; that is no user edit.
    blockInternalSignals(true);
    // The default -10..10 lives only in the members until this call pushes it into both controls.
    setTintRange(m_sliderMinimum, m_sliderMaximum);
    blockInternalSignals(false);
    // Plain white at full intensity until a colour temperature is set.
    setGradientBackground(m_ui->tintPickerWidget, Qt::white, Qt::white, Qt::white, 1.0);
    m_ui->colorTintSpinBox->setSingleStep(1);
    connect(m_ui->tintPickerWidget, &TintPickerWidget::tintChanged, this,
            &ColorTintSliderWidget::onTintPickerWidgetTintChanged);
}

ColorTintSliderWidget::~ColorTintSliderWidget()
{
    delete m_ui;
}

TintPickerWidget* ColorTintSliderWidget::slider() const
{
    return m_ui->tintPickerWidget;
}

void ColorTintSliderWidget::setTintRange(int minimum, int maximum)
{
    m_sliderMinimum = minimum;
    m_sliderMaximum = maximum;
    m_ui->colorTintSpinBox->setRange(minimum, maximum);
    m_ui->tintPickerWidget->setRange(minimum, maximum);
}

void ColorTintSliderWidget::setColorTint(int tint)
{
    blockInternalSignals(true);
    m_colorTint = tint;
    // Negative tints are scaled by the slider maximum and getMaxTint as well, and the result is
    // rounded half up. For example, with a maximum of 50, a tint of half getMaxTint gives 25.
    const int value =
        int(std::floor(m_sliderMaximum * double(tint) / ColorScreenRepresentation::getMaxTint() + 0.5));
    // Both setters run with signals blocked, so neither control's handler fires and
    // colorTintChanged is not emitted.
    m_ui->colorTintSpinBox->setValue(value);
    m_ui->tintPickerWidget->setTint(value);
    blockInternalSignals(false);
}

void ColorTintSliderWidget::setColorTemp(int cct)
{
    setColorTempAndIntensity(cct, m_intensity);
}

void ColorTintSliderWidget::setColorTempAndIntensity(int cct, double intensity)
{
    m_colorTemp = cct;
    const ColorScreenRepresentation* model = ColorScreenRepresentation::instance();
    // The top stop is the largest tint valid at this temperature rather than getMaxTint; the
    // bottom stop uses getMinTint, and the middle stays white.
    const QColor top = model->getColorForCCTTint(cct, model->getMaxValidTintForCCT(cct));
    const QColor bottom = model->getColorForCCTTint(cct, ColorScreenRepresentation::getMinTint());
    setGradientBackground(m_ui->tintPickerWidget, top, Qt::white, bottom, intensity);
}

void ColorTintSliderWidget::setIntensity(double intensity)
{
    m_intensity = intensity;
    // setColorTempAndIntensity does not store the intensity; only this method does, so a later
    // setColorTemp reuses this value.
    setColorTempAndIntensity(m_colorTemp, intensity);
}

void ColorTintSliderWidget::blockInternalSignals(bool block)
{
    // Both controls are blocked because each handler writes into the other control, which would
    // otherwise call back into this widget.
    m_ui->colorTintSpinBox->blockSignals(block);
    m_ui->tintPickerWidget->blockSignals(block);
}

void ColorTintSliderWidget::eventColorTintChanged(int value)
{
    int tint = 0;
    // Zero and negative values take the minimum's side; a value of 0 gives tint 0 either way. For
    // example, on -50..50 a value of -25 gives half of getMinTint, and 50 gives getMaxTint.
    if (value < 1) {
        // A zero bound would divide by zero, so the tint stays 0 in that case.
        if (m_sliderMinimum != 0)
            tint = int(std::floor(ColorScreenRepresentation::getMinTint() * (double(value) / m_sliderMinimum) + 0.5));
    } else if (m_sliderMaximum != 0) {
        tint = int(std::floor(ColorScreenRepresentation::getMaxTint() * (double(value) / m_sliderMaximum) + 0.5));
    }
    m_colorTint = tint;
    emit colorTintChanged(tint);
}

void ColorTintSliderWidget::setGradientBackground(TintPickerWidget* slider, QColor top, QColor middle,
                                                  QColor bottom, double intensity)
{
    // Object bounding mode makes 0..1 span the slider's own rectangle, so the gradient runs top to
    // bottom at any size.
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setStops(getGradientStops(top, middle, bottom, intensity));
    slider->setGradient(gradient);
}

QGradientStops ColorTintSliderWidget::getGradientStops(QColor top, QColor middle, QColor bottom,
                                                       double intensity)
{
    return {getGradientStop(0.0, top, intensity), getGradientStop(0.5, middle, intensity),
            getGradientStop(1.0, bottom, intensity)};
}

QGradientStop ColorTintSliderWidget::getGradientStop(double position, QColor colour, double intensity)
{
    // Each stop colour is darkened by the same intensity through SliderSelectorGeometry.
    return {position, Geometry::scaledByIntensity(colour, intensity)};
}

void ColorTintSliderWidget::onTintPickerWidgetTintChanged(int tint)
{
    blockInternalSignals(true);
    // The slider is set back to its own value, and the spin box is given the same value, while
    // both are blocked.
    m_ui->tintPickerWidget->setTint(tint);
    m_ui->colorTintSpinBox->setValue(tint);
    blockInternalSignals(false);
    eventColorTintChanged(tint);
}

void ColorTintSliderWidget::on_colorTintSpinBox_valueChanged(int value)
{
    blockInternalSignals(true);
    // Only the slider needs the value; the spin box already holds it.
    m_ui->tintPickerWidget->setTint(value);
    blockInternalSignals(false);
    eventColorTintChanged(value);
}

} // namespace VtColorPickerLib
