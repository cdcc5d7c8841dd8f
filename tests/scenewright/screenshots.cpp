// Saves pictures of Scenewright's main window and of each of its four menus
// popped up, for a person to look at, and prints the window title (a bare X
// server draws no title bar). Given a map (and a show played on it for a few
// seconds of frame time), also the window with that map loaded and its
// simulation window. Settings are kept in a temporary folder and the network
// stays on loopback.
//
// Run from the build folder, inside the private network namespace:
//   bash ../scripts/netns.sh xvfb-run -a -s "-screen 0 1400x1000x24"
//       tests/scenewright/scenewright_screenshots <output folder> [map [show]]
// (QT_QPA_PLATFORM=offscreen works too, without xvfb-run.)
#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "lightsim.h"
#include "metaeffect.h"
#include "loopbacknetwork.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

void settle(int milliseconds)
{
    for (int i = 0; i < milliseconds / 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    LoopbackNetwork::confine();

    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, true);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QDir output(arguments.size() > 1 ? arguments.at(1) : QStringLiteral("."));
    QDir().mkpath(output.path());

    initScenewrightResources();
    VtColorPickerLib::ColorScreenRepresentation::instance();
    DaroRaredodu window(QString(), QString(), false);
    window.move(0, 0);
    window.show();
    settle(500);

    QTextStream out(stdout);
    out << window.windowTitle() << '\n';
    bool ok = window.grab().save(output.filePath(QStringLiteral("mainwindow.png")));

    const QStringList menus{QStringLiteral("m_fileMenu"), QStringLiteral("m_editMenu"),
                            QStringLiteral("m_simMenu"), QStringLiteral("m_helpMenu")};
    for (const QString& name : menus) {
        auto* menu = window.findChild<QMenu*>(name);
        if (!menu) {
            ok = false;
            continue;
        }
        // Opened from the menu bar, the way a user opens it.
        window.menuBar()->setActiveAction(menu->menuAction());
        settle(300);
        const QString file = output.filePath(name.mid(2) + QStringLiteral(".png"));
        ok = menu->grab().save(file) && ok;
        // The window with the menu down, as one picture.
        QPixmap both = window.grab();
        QPainter painter(&both);
        const QPoint at = menu->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
        painter.drawPixmap(at, menu->grab());
        painter.end();
        ok = both.save(output.filePath(QStringLiteral("mainwindow_") + name.mid(2)
                                       + QStringLiteral(".png")))
             && ok;
        menu->hide();
        settle(100);
    }
    if (arguments.size() > 2) {
        window.loadMap(arguments.at(2));
        LightSim* sim = window.lightSim();
        MetaEffect* show = nullptr;
        if (arguments.size() > 3 && sim) {
            // Until show files open in the window, the show plays beside its root.
            show = EffectFactory::loadShowFile(arguments.at(3), window.mapModel());
            if (show) {
                window.engine()->setPaused(true);
                show->setActive(true);
                const QDateTime start = QDateTime::currentDateTimeUtc();
                show->updateLights(start, 0);
                show->init();
                window.engine()->addEffect(show);
                for (int frame = 1; frame <= 20; ++frame)
                    window.engine()->handleTimer(start.addMSecs(250 * frame));
                window.engine()->setPaused(true);
            } else {
                ok = false;
            }
        }
        settle(300);
        ok = window.grab().save(output.filePath(QStringLiteral("mainwindow_map.png"))) && ok;
        ok = sim && sim->grab().save(output.filePath(QStringLiteral("simulation.png"))) && ok;
        if (sim) {
            sim->resize(700, 400);
            settle(300);
            ok = sim->grab().save(output.filePath(QStringLiteral("simulation_wide.png"))) && ok;
        }
        window.engine()->removeEffect(show);
        delete show;
    }
    out << (ok ? "saved to " : "could not save all pictures to ") << output.absolutePath() << '\n';
    return ok ? 0 : 1;
}
