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
// Then, on the same show: the animation form while its effect preloads a
// folder of frames (the progress dialog at mid-range) and after it, and the
// image-scroll form after Browse and after Load.
//
// And the sparkle, group sparkle, streak, sweep, fixed white and white
// cross-fade forms, each in the parameter box and alone, and the group
// sparkle form's colour dialog (Qt's own).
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
#include "flasheffect.h"
#include "flasheffectwidget.h"
#include "imageeffect.h"
#include "imagewidget.h"
#include "shellhooks.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "metawidget.h"
#include "lightsim.h"
#include "metaeffect.h"
#include "loopbacknetwork.h"
#include "scenewrightresources.h"

#include <QApplication>
#include <QColorDialog>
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
#include <QProgressDialog>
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
    // The file holds begin and end as the program writes them, so that the
    // table and the transport bar show the effect's four seconds.
    root.updateEffectTimes();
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

// A picture of w x h: a diagonal gradient turned by `turn` (0 to 1).
QImage gradientPicture(int w, int h, double turn)
{
    QImage picture(w, h, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor::fromHsvF(turn, 1, 1));
    gradient.setColorAt(1, QColor::fromHsvF(turn < 0.5 ? turn + 0.5 : turn - 0.5, 1, 1));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// A new effect of the kind on the group of the show's effect 1, added to the
// show and selected in the show editor; its form, or null.
QWidget* showNewEffect(DaroRaredodu& window, const QString& kind, int eid, Effect** made)
{
    Effect* first = window.rootEffect()->getEffect(1);
    Effect* effect = EffectFactory::effectMaker(kind, window.mapModel(), nullptr);
    if (!first || !effect)
        return nullptr;
    effect->setEid(eid);
    effect->setName(kind);
    effect->setGid(first->getGid());
    effect->setEndFixedTime(4000);
    effect->init();
    window.rootEffect()->addChild(effect);
    window.rootEffect()->updateEffectTimes();
    MetaWidget* editor = window.metaWidget();
    editor->refreshMetaWidget();
    editor->effectTable()->selectRow(editor->getRow(eid));
    settle(300);
    *made = effect;
    return editor->effectWidget();
}

// The animation form while its effect preloads twelve frames, with the
// progress dialog at mid-range, and after; then the image-scroll form after
// Browse and after Load.
bool shootAnimationAndImageForms(DaroRaredodu& window, const QDir& output)
{
    const QDir frames(output.filePath(QStringLiteral("animation_frames")));
    QDir().mkpath(frames.path());
    const int count = 12;
    for (int i = 1; i <= count; ++i)
        gradientPicture(64, 48, double(i) / count).save(frames.filePath(QStringLiteral("frame%1.png").arg(i)));

    Effect* effect = nullptr;
    auto* flashForm = qobject_cast<FlashEffectWidget*>(showNewEffect(window, QStringLiteral("Animation"), 2, &effect));
    if (!flashForm)
        return false;
    auto* flash = static_cast<FlashEffect*>(effect);
    ShellHooks::setFolderChooser(
        [&frames](QWidget*, const QString&, const QString&, QFileDialog::Options) { return frames.path(); });
    flashForm->browseButtonClicked();
    bool ok = true;
    bool midSeen = false;
    const QMetaObject::Connection mid =
        QObject::connect(flash, &FlashEffect::updateProgressDialog, [&](int value) {
            QProgressDialog* dialog = flashForm->progressDialog();
            if (value != count / 2 || !dialog)
                return;
            midSeen = true;
            settle(200);
            ok = dialog->grab().save(output.filePath(QStringLiteral("animation_preload_progress.png"))) && ok;
            ok = window.grab().save(output.filePath(QStringLiteral("mainwindow_animation_preload.png"))) && ok;
        });
    flashForm->setPreloadCheckBox(true);
    QObject::disconnect(mid);
    settle(300);
    ok = midSeen && ok;
    ok = flashForm->grab().save(output.filePath(QStringLiteral("animation_form_loaded.png"))) && ok;

    const QString picture = output.filePath(QStringLiteral("scroll_picture.png"));
    gradientPicture(40, 30, 0.6).save(picture);
    auto* imageForm = qobject_cast<ImageWidget*>(showNewEffect(window, QStringLiteral("Image Scroll"), 3, &effect));
    if (!imageForm)
        return false;
    ShellHooks::setOpenFileChooser(
        [&picture](QWidget*, const QString&, const QString&, const QString&) { return picture; });
    imageForm->handleBrowseButtonClicked();
    settle(200);
    ok = imageForm->grab().save(output.filePath(QStringLiteral("image_scroll_form_browsed.png"))) && ok;
    imageForm->handleLoadButtonClicked();
    settle(200);
    ok = imageForm->grab().save(output.filePath(QStringLiteral("image_scroll_form_loaded.png"))) && ok;
    ok = window.grab().save(output.filePath(QStringLiteral("mainwindow_image_scroll.png"))) && ok;
    ShellHooks::reset();
    return ok;
}

// Each of the sparkle, streak and white-light forms in the parameter box and
// alone, then Qt's colour dialog of the group sparkle form, grabbed once open
// and cancelled.
bool shootSparkleStreakAndWhiteForms(DaroRaredodu& window, const QDir& output)
{
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("Sparkle"), QStringLiteral("sparkle")},
                                               {QStringLiteral("Streak"), QStringLiteral("streak")},
                                               {QStringLiteral("Sweep"), QStringLiteral("sweep")},
                                               {QStringLiteral("White Fixed Color"), QStringLiteral("fixed_white")},
                                               {QStringLiteral("White Cross Fade"), QStringLiteral("white_cross_fade")},
                                               {QStringLiteral("Sparkle Group"), QStringLiteral("sparkle_group")}};
    bool ok = true;
    QWidget* form = nullptr;
    int eid = 20;
    for (const auto& kind : kinds) {
        Effect* effect = nullptr;
        form = showNewEffect(window, kind.first, eid++, &effect);
        if (!form)
            return false;
        ok = window.grab().save(output.filePath(QStringLiteral("mainwindow_") + kind.second
                                                + QStringLiteral(".png")))
             && ok;
        ok = form->grab().save(output.filePath(kind.second + QStringLiteral("_form.png"))) && ok;
    }

    // The last form shown is the group sparkle form.
    bool dialogSeen = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        settle(500);
        dialogSeen = true;
        ok = dialog->grab().save(output.filePath(QStringLiteral("sparkle_group_colour_dialog.png"))) && ok;
        dialog->reject();
    });
    watch.start();
    auto* button = form->findChild<QPushButton*>(QStringLiteral("m_fgColorButton"));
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
    } else if (!shootAnimationAndImageForms(window, output)) {
        out << "the animation or image-scroll form could not be shown\n";
        ok = false;
    } else if (!shootSparkleStreakAndWhiteForms(window, output)) {
        out << "a sparkle, streak or white-light form could not be shown\n";
        ok = false;
    }
    out << (ok ? "saved to " : "could not save all pictures to ") << output.absolutePath() << '\n';
    return ok ? 0 : 1;
}
