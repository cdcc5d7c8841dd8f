#pragma once

// The main() of the benchmarks that drive Rigwarden's dialogs without its
// main window (they link the program's core).
#include "loopbacknetwork.h"
#include "rigwardenresources.h"
#include "shellhooks.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QTemporaryDir>

#include <functional>

#include <benchmark/benchmark.h>

namespace RigwardenBench {

// Settings in a folder of their own, the offscreen platform unless another
// is asked for, protocol traffic on loopback, a widget application with the
// program's resources and every message box closed unanswered, then every
// registered benchmark. setUp runs once the application exists: it registers
// the benchmarks, and may prepare files in the settings folder or replace
// the dialog runner.
inline int run(int& argc, char** argv, const std::function<void(const QTemporaryDir& folder)>& setUp = {})
{
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LoopbackNetwork::confine();
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication app(argc, argv);
    initRigwardenResources();
    ShellHooks::setDialogRunner([](QMessageBox*) { return nullptr; });
    if (setUp)
        setUp(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace RigwardenBench
