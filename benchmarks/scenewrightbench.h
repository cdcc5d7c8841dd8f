#pragma once

// The main() of the benchmarks that drive the show program's main window
// (they link the program's core; the library benchmarks use benchsupport.h).
#include "colorscreenrepresentation.h"
#include "loopbacknetwork.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace ScenewrightBench {

// Settings in a folder of their own, protocol traffic on loopback, a widget
// application with the program's resources and colour screen, then every
// benchmark; files points at a scratch folder while they run.
inline int runWithFiles(int& argc, char** argv, QTemporaryDir*& files)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    LoopbackNetwork::confine();
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication app(argc, argv);
    initScenewrightResources();
    VtColorPickerLib::ColorScreenRepresentation::instance();
    QTemporaryDir scratch;
    files = &scratch;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    files = nullptr;
    return 0;
}

} // namespace ScenewrightBench
