// The picker's custom-painted colour selectors, offscreen.

#include "hsbspectrumwidget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using VtColorPickerLib::HsbSpectrumWidget;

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

} // namespace

BENCHMARK(BM_GradientSelectorPaint)->Name("gradient_selector_paint")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
