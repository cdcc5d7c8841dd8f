/*
 * Times VtColorLibrary::loadUserColors on a generated user file of 2,000 colours. While timing is
 * paused, each iteration resets the library singleton, writes the XML file into the application
 * support directory and takes a fresh instance. Only the load itself falls inside the manual
 * timer. main sets HOME and the test mode of QStandardPaths before the application is created.
 */
#include <benchmark/benchmark.h>

#include "colourpickerresources.h"
#include "vtcolorlibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int ListCount = 10;
constexpr int ColoursPerList = 200;

// A user file of 2,000 colours in 10 user lists; half of each list's names
// are the same, so every other colour is numbered on load.
void writeUserFile()
{
    QByteArray xml = "<ColorLibraryList>\n";
    for (int list = 0; list < ListCount; ++list) {
        xml += " <ColorLibrary name=\"List " + QByteArray::number(list) + "\" isUserLibrary=\"1\">\n";
        for (int i = 0; i < ColoursPerList; ++i) {
            // Odd positions get "Colour i", while every even position is named "Same", so each
            // list holds 100 colours with that one name.
            const QByteArray name = i % 2 ? "Colour " + QByteArray::number(i) : QByteArray("Same");
            const QByteArray value = VtColor::fromRgb8(i % 256, list * 20, 7).aName().toLatin1();
            // The uid is built from the list and the position, e.g. {3-17}, so no two colours in
            // the file share a uid.
            xml += "  <Color name=\"" + name + "\" uid=\"{" + QByteArray::number(list) + "-" +
                   QByteArray::number(i) + "}\" value=\"" + value + "\" originatingPreset=\"\" colorId=\"\"/>\n";
        }
        xml += " </ColorLibrary>\n";
    }
    xml += "</ColorLibraryList>\n";
    // The directory may not exist yet in the temporary home, so mkpath creates it before the file
    // is opened.
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    QFile file(VtColorLibrary::applicationSupportDir() + QStringLiteral("/userColors.xml"));
    // Truncate makes each iteration start from a freshly written file rather than appending to the
    // last one.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(xml);
}

// Target: under 1 s.
void BM_LoadUserFile2000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        VtColorLibrary::cleanup();
        writeUserFile();
        VtColorLibrary* library = VtColorLibrary::Instance();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        library->loadUserColors(QString());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_LoadUserFile2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The user file goes to a temporary home, never the real one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    initColourPickerResources();
    // Debug messages are dropped so they don't flood the output; all other message types go to
    // stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
