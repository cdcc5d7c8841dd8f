#include "managementprogram.h"

#include "loopbacknetwork.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "splashscreen.h"

#include <QApplication>

namespace {

std::function<void(RezoRiza&)>& windowShownHook()
{
    static std::function<void(RezoRiza&)> hook;
    return hook;
}

} // namespace

int ManagementProgram::run(int argc, char** argv)
{
    // For a build machine without a private network namespace: keeps the
    // protocol traffic on loopback when the environment asks for it.
    LoopbackNetwork::confineIfRequested();

    // Qt reads this attribute only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication application(argc, argv);

    initRigwardenOwnResources();
    SplashScreen splash;
    splash.show();
    splash.startSplashTimer();
    QCoreApplication::processEvents();

    initRigwardenLibraryResources();

    RezoRiza window(nullptr, nullptr, Qt::WindowFlags());
    window.show();
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                     &QCoreApplication::quit);

    if (windowShownHook())
        windowShownHook()(window);
    return QApplication::exec();
}

void ManagementProgram::setWindowShownHook(std::function<void(RezoRiza&)> hook)
{
    windowShownHook() = std::move(hook);
}
