#include "showprogram.h"

#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "loopbacknetwork.h"
#include "scenewrightresources.h"
#include "splashscreen.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

std::function<void(DaroRaredodu&)>& windowShownHook()
{
    static std::function<void(DaroRaredodu&)> hook;
    return hook;
}

} // namespace

int ShowProgram::run(int argc, char** argv)
{
    // For a build machine without a private network namespace: keeps the
    // protocol traffic on loopback when the environment asks for it.
    LoopbackNetwork::confineIfRequested();

    // Qt reads this attribute only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication application(argc, argv);

    initScenewrightResources();

    SplashScreen splash;
    splash.show();
    splash.startSplashTimer();
    QCoreApplication::processEvents();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "%1").arg(QStringLiteral("Orvane Scenewright")));
    parser.addHelpOption();
    const QCommandLineOption mapOption(
        QStringList{QStringLiteral("m"), QStringLiteral("map")},
        QCoreApplication::translate("main", "Map File to launch with"),
        QCoreApplication::translate("main", "Map File"));
    const QCommandLineOption showOption(
        QStringList{QStringLiteral("s"), QStringLiteral("show")},
        QCoreApplication::translate("main", "Show File to launch with"),
        QCoreApplication::translate("main", "Show File"));
    const QCommandLineOption demoOption(QStringList{QStringLiteral("d"), QStringLiteral("demoMode")},
                                        QCoreApplication::translate("main", "Demo Mode"));
    parser.addOption(mapOption);
    parser.addOption(showOption);
    parser.addOption(demoOption);
    parser.process(application);

    const bool demoMode = parser.isSet(demoOption);
    const QString mapFile = parser.isSet(mapOption) ? parser.value(mapOption) : QString();
    const QString showFile = parser.isSet(showOption) ? parser.value(showOption) : QString();

    // Built now so that no window pays for it later.
    VtColorPickerLib::ColorScreenRepresentation::instance();

    DaroRaredodu window(mapFile, showFile, demoMode, nullptr, nullptr, Qt::WindowFlags());
    window.show();
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                     &QCoreApplication::quit);

    if (windowShownHook())
        windowShownHook()(window);
    return QApplication::exec();
}

void ShowProgram::setWindowShownHook(std::function<void(DaroRaredodu&)> hook)
{
    windowShownHook() = std::move(hook);
}
