// The picker's custom-painted colour selectors, offscreen.

#include "blackbodycurvewidget.h"
#include "cctutils.h"
#include "colorscreenrepresentation.h"
#include "colourpickerresources.h"
#include "hsbspectrumwidget.h"
#include "hsbspectrumzoomwidget.h"
#include "rgbpickerwidget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using VtColorPickerLib::BlackBodyCurveWidget;
using VtColorPickerLib::ColorScreenRepresentation;
using VtColorPickerLib::HsbSpectrumWidget;
using VtColorPickerLib::HsbSpectrumZoomWidget;
using VtColorPickerLib::RgbPickerWidget;

// One repaint of a 400 x 300 spectrum (360-stop hue gradient, saturation
// gradient, brightness overlay and the zoom-area outline) into an image.
void BM_GradientSelectorPaint(benchmark::State& state)
{
    HsbSpectrumWidget spectrum;
    spectrum.setStepSize(14);
    spectrum.resize(400, 300);
    spectrum.reloadImages();
    spectrum.setHsb(0.3, 0.6, 0.8);
    spectrum.setZoomArea(QRectF(0.2, 0.3, 0.25, 0.25));
    spectrum.setZoomAreaIndicationEnabled(true);
    QImage image(spectrum.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        spectrum.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Building one selector: the copy of the 1600 x 1206 picture with the
// gamut edge, the black-body locus and the iso lines drawn on it.
void BM_BlackBodySelectorConstruction(benchmark::State& state)
{
    ColorScreenRepresentation::instance();
    for (auto _ : state) {
        BlackBodyCurveWidget widget;
        benchmark::DoNotOptimize(widget.pickerImage());
    }
}

// A resize to 600 x 450: the shown picture is scaled again.
void BM_BlackBodySelectorResize(benchmark::State& state)
{
    BlackBodyCurveWidget widget;
    bool large = false;
    for (auto _ : state) {
        state.PauseTiming();
        widget.resize(large ? 400 : 600, large ? 302 : 450);
        widget.createScaledScreenImage();
        large = !large;
        state.ResumeTiming();
        widget.resize(600, 450);
        widget.createScaledScreenImage();
        benchmark::DoNotOptimize(widget.screenImage().constBits());
    }
}

// One left-button drag step across the valid area's edge (the point outside
// snaps to the nearest valid pixel) and the repaint that follows.
void BM_BlackBodySelectorDragStep(benchmark::State& state)
{
    BlackBodyCurveWidget widget;
    widget.resize(600, 450);
    widget.createScaledScreenImage();
    widget.setHighlightEnabled(false);
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(2500, 0, x, y);
    const QPoint inside = widget.getScreenPointFromxy(x, y);
    // Greener than the valid area allows at 2500 K.
    CCTUtils::getxyFromCCTAndTint(2500, 32767, x, y);
    const QPoint outside = widget.getScreenPointFromxy(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    bool out = false;
    for (auto _ : state) {
        out = !out;
        QMouseEvent move(QEvent::MouseMove, out ? outside : inside, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// One repaint of a 1,200 x 300 zoom grid (83 x 19 squares) into an image.
void BM_ZoomGridPaint(benchmark::State& state)
{
    HsbSpectrumZoomWidget grid;
    grid.resize(1200, 300);
    grid.setColor(VtColor::fromHsv8(200, 140, 220));
    grid.setSelectedSquareXOffset(3);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A left-button move over the spectrum of a shown 1,055 x 381 page, and the
// repaints it causes: the page pushes the colour into its four other editors.
void BM_RgbPageSpectrumDrag(benchmark::State& state)
{
    RgbPickerWidget page;
    page.resize(1055, 381);
    page.show();
    QCoreApplication::processEvents();
    auto* spectrum = page.findChild<HsbSpectrumWidget*>(QStringLiteral("hsbSpectrumWidget"));
    spectrum->setEditingEnabled(true);
    const QRect border = spectrum->getImageBorder();
    int step = 0;
    for (auto _ : state) {
        // Back and forth along a diagonal of 100 positions.
        const int i = step % 200 < 100 ? step % 100 : 99 - step % 100;
        ++step;
        const QPoint point(border.left() + border.width() * i / 100, border.top() + border.height() * i / 100);
        QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(spectrum, &move);
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_RgbPageSpectrumDrag)->Name("rgb_page_spectrum_drag")->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomGridPaint)->Name("zoom_grid_paint")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GradientSelectorPaint)->Name("gradient_selector_paint")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlackBodySelectorConstruction)->Name("black_body_selector/construction")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackBodySelectorResize)->Name("black_body_selector/resize_600x450")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackBodySelectorDragStep)->Name("black_body_selector/drag_step")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initColourPickerResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
