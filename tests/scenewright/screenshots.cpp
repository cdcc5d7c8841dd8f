// Saves pictures of Scenewright's main window and of each of its four menus
// popped up, for a person to look at, and prints the window title (a bare X
// server draws no title bar). Given a map (and a show played on it for a few
// seconds of frame time), also the window with that map loaded and its
// simulation window. Settings are kept in a temporary folder and the network
// stays on loopback.
//
// Always also: a show of one "Fixed Color" effect on a group whose lights
// have two fixture profiles (the map and show are saved beside the pictures),
// the window with the effect's form in the parameter box, the form alone,
// and the "Select Color" dialog opened from its "Choose Color" button, also
// with its fixture-channel picker showing the group's profiles.
//
// Run from the build folder, inside the private network namespace:
//   bash ../scripts/netns.sh xvfb-run -a -s "-screen 0 1400x1000x24"
//       tests/scenewright/scenewright_screenshots <output folder> [map [show]]
// (QT_QPA_PLATFORM=offscreen works too, without xvfb-run.)
#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "fixedcoloreffect.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "metawidget.h"
#include "lightsim.h"
#include "metaeffect.h"
#include "loopbacknetwork.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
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

// A map whose one group holds a wash light with Tintlock (profile 5) and a
// graze light without (profile 7), and a show of one "Fixed Color" effect
// on it, both written by the program's own classes.
bool writeTwoProfileShow(const QString& mapFile, const QString& showFile)
{
    MapModel map;
    MapModel* model = &map;
    QList<quint64> uids;
    const struct
    {
        quint64 serial;
        uint chemistry;
        uint controlMode;
        double x;
    } lights[] = {{0x70120001u, 1, 2, 0}, {0x70010001u, 0, 0, 24}};
    for (const auto& spec : lights) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        light->setSerialNumber(spec.serial);
        light->setLedChemistry(spec.chemistry);
        light->setColorControlMode(spec.controlMode);
        light->recomputeLightConfiguration();
        Geometry g;
        g.x = spec.x;
        light->setGeometry(g);
        model->addLight(light);
        uids << light->uid();
    }
    auto* group = new Group(SynchronizedGroup, model->getUniqueID(), QStringLiteral("Wash and Graze"));
    group->appendChildren(uids);
    model->addGroup(group);
    if (!model->saveToFile(mapFile))
        return false;

    MetaEffect root(model, 0, nullptr);
    Effect* effect = EffectFactory::effectMaker(QStringLiteral("Fixed Color"), model, nullptr);
    effect->setEid(1);
    effect->setName(QStringLiteral("Wash"));
    effect->setGid(group->uid());
    effect->setEndFixedTime(4000);
    static_cast<FixedColorEffect*>(effect)->setColor(VtColor::fromRgb8(40, 160, 220));
    effect->init();
    root.addChild(effect);
    QString text;
    QTextStream stream(&text);
    root.save(stream);
    stream.flush();
    QFile file(showFile);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The fixed-colour form in the show editor's parameter box, then its colour
// dialog, grabbed once open and cancelled.
bool shootFixedColourForm(DaroRaredodu& window, const QDir& output)
{
    const QString mapFile = output.filePath(QStringLiteral("two_profiles.map"));
    const QString showFile = output.filePath(QStringLiteral("fixed_colour.sho"));
    if (!writeTwoProfileShow(mapFile, showFile))
        return false;
    window.loadMap(mapFile);
    window.loadShow(showFile);
    MetaWidget* editor = window.metaWidget();
    editor->effectTable()->selectRow(editor->getRow(1));
    settle(300);
    QWidget* form = editor->effectWidget();
    if (!form)
        return false;
    bool ok = window.grab().save(output.filePath(QStringLiteral("mainwindow_fixedcolor.png")));
    ok = form->grab().save(output.filePath(QStringLiteral("fixedcolor_form.png"))) && ok;

    bool dialogSeen = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        settle(700);
        dialogSeen = true;
        ok = dialog->grab().save(output.filePath(QStringLiteral("colour_dialog.png"))) && ok;
        // The fixture-channel picker, where the group's two profiles are offered.
        if (auto* channels = dialog->findChild<QToolButton*>(QStringLiteral("showNChannelPickerButton"))) {
            channels->click();
            settle(500);
            ok = dialog->grab().save(output.filePath(QStringLiteral("colour_dialog_profiles.png"))) && ok;
        } else {
            ok = false;
        }
        dialog->reject();
    });
    watch.start();
    auto* button = form->findChild<QPushButton*>(QStringLiteral("m_startColorButton"));
    if (!button)
        return false;
    button->click();
    return ok && dialogSeen;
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
    if (!shootFixedColourForm(window, output)) {
        out << "the fixed-colour form or its colour dialog could not be shown\n";
        ok = false;
    }
    out << (ok ? "saved to " : "could not save all pictures to ") << output.absolutePath() << '\n';
    return ok ? 0 : 1;
}
