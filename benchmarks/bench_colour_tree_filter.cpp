/*
 * Times one change of the colour panel's filter text over a library seeded with 5000 named colours
 * spread over 20 lists. main moves settings into a temporary home, starts the application and
 * resources, and fills the library once before any benchmark runs, so every round filters the same
 * content. Each round first sets the opposite text untimed, then times setting the measured text
 * plus the event processing it triggers.
 */
#include <benchmark/benchmark.h>

#include "colortreeandfilterwidget.h"
#include "colorthumbnail.h"
#include "colourpickerresources.h"
#include "filterbox.h"
#include "vtcolorlibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int ListCount = 20;
constexpr int ColourCount = 5000;

void fillLibrary()
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    library->setThumbnailGenerator(VtColorPickerLib::ColorThumbnail::iconFromColor);
    const QStringList words = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                               QStringLiteral("Amber"), QStringLiteral("White")};
    for (int i = 0; i < ColourCount; ++i) {
        // Channels step by 1, 7 and 13 modulo 256 and names cycle through the five words with the
        // index appended, e.g. i = 6 gives RGB (6, 42, 78), name "Green6" and list "List 6".
        const VtColor colour = VtColor::fromRgb8(i % 256, (i * 7) % 256, (i * 13) % 256);
        library->createColorWithName(colour, words.at(i % words.size()) + QString::number(i), QString(),
                                     QStringLiteral("List %1").arg(i % ListCount), QString());
    }
}

// One filter change each: "re", then "". Target: under 100 ms per change.
void BM_FilterChange(benchmark::State& state)
{
    VtColorPickerLib::ColorTreeAndFilterWidget panel;
    panel.resize(364, 510);
    panel.show();
    QCoreApplication::processEvents();
    // Arg 1 measures narrowing to "re", Arg 0 measures clearing back to the empty filter.
    const QString text = state.range(0) ? QStringLiteral("re") : QString();
    for (auto _ : state) {
        state.PauseTiming();
        // Setting the opposite text first makes each timed change a real change rather than a
        // repeat of the current text.
        panel.getFilterBox()->setText(state.range(0) ? QString() : QStringLiteral("re"));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        panel.getFilterBox()->setText(text);
        // Processing events here keeps the work queued by the text change inside the timed span.
        QCoreApplication::processEvents();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_FilterChange)->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Settings and the user file stay in a temporary home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    initColourPickerResources();
    fillLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
