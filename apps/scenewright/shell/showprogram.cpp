/*
 * Starts the program in a fixed order. A session holds the application object, then come the
 * resource bundles and the splash, the command line, the colour-screen model and the main window.
 * The window's event loop gives the exit code. The window-shown hook is stored through the session
 * for the main window's type.
 */
#include "showprogram.h"

#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "programsession.h"
#include "scenewrightresources.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

int ShowProgram::run(int argc, char** argv)
{
    // This comes first because the parser below processes the command line against the session's
    // application object.
    ProgramSession session(argc, argv);

    // Every bundle, the splash picture among them, before the splash.
    initScenewrightResources();
    session.showSplash();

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
    parser.process(session.application());

    const bool demoMode = parser.isSet(demoOption);
    // An absent option leaves a null string, which the window does not load.
    const QString mapFile = parser.isSet(mapOption) ? parser.value(mapOption) : QString();
    const QString showFile = parser.isSet(showOption) ? parser.value(showOption) : QString();

    // Built now so that no window pays for it later.
    VtColorPickerLib::ColorScreenRepresentation::instance();

    // The window lives in this stack frame until the event loop returns.
    DaroRaredodu window(mapFile, showFile, demoMode, nullptr, nullptr, Qt::WindowFlags());
    return session.exec(window);
}

void ShowProgram::setWindowShownHook(std::function<void(DaroRaredodu&)> hook)
{
    ProgramSession::WindowShownHook<DaroRaredodu>::set(std::move(hook));
}
