// Saves pictures of Rigwarden's main window and of each of its six menus
// popped up, for a person to look at, and prints the window title (a bare X
// server draws no title bar). Given a map file (examples/example.map), also
// the window with that map opened: the layout fitted and three steps closer,
// a light dragged with snap on, before and after, the Edit menu with Undo
// enabled after that move, the whole map flipped vertically, the tree
// expanded and its two context menus, and the light editor on
// one light and on all lights of the first interface, the layout on a
// background picture and page 1 of the layout printed to a PDF file (turned
// into a picture by pdftoppm, from poppler-utils). Settings are kept in a
// temporary folder and the network stays on loopback.
//
// Run from the build folder, inside the private network namespace:
//   bash ../scripts/netns.sh xvfb-run -a -s "-screen 0 1400x1000x24"
//       tests/rigwarden/rigwarden_screenshots <output folder> [map]
// (QT_QPA_PLATFORM=offscreen works too, without xvfb-run.)
#include "associateinterfacedialog.h"
#include "controller.h"
#include "createstringdialog.h"
#include "discoverinterfaceswizard.h"
#include "discoverlightsdiscoverpage.h"
#include "discoverlightsreadpage.h"
#include "discoverlightswizard.h"
#include "discoverytimings.h"
#include "editcontrollerdialog.h"
#include "editlightsdialog.h"
#include "light.h"
#include "editpreferencesdialog.h"
#include "fakepulsorinterface.h"
#include "groupview.h"
#include "layoutview.h"
#include "layoutviewlight.h"
#include "lightview.h"
#include "lightviewinterface.h"
#include "lightviewlight.h"
#include "lightviewrows.h"
#include "loopbacknetwork.h"
#include "mapmodel.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "shellhooks.h"
#include "syncinterface.h"
#include "syncwarning.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QAction>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLineF>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtMath>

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

    initRigwardenResources();
    RezoRiza window;
    window.move(0, 0);
    window.show();
    settle(500);

    QTextStream out(stdout);
    out << window.windowTitle() << '\n';
    bool ok = window.grab().save(output.filePath(QStringLiteral("mainwindow.png")));

    const QStringList menus{QStringLiteral("m_fileMenu"), QStringLiteral("m_editMenu"),
                            QStringLiteral("m_lightMenu"), QStringLiteral("m_groupMenu"),
                            QStringLiteral("Layout_ViewMenu"), QStringLiteral("m_helpMenu")};
    for (const QString& name : menus) {
        auto* menu = window.findChild<QMenu*>(name);
        if (!menu) {
            ok = false;
            continue;
        }
        // Opened from the menu bar, the way a user opens it.
        window.menuBar()->setActiveAction(menu->menuAction());
        settle(300);
        QString file = name;
        if (file.startsWith(QLatin1String("m_")))
            file = file.mid(2);
        ok = menu->grab().save(output.filePath(file + QStringLiteral(".png"))) && ok;
        // The window with the menu down, as one picture.
        QPixmap both = window.grab();
        QPainter painter(&both);
        painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        ok = both.save(output.filePath(file + QStringLiteral("_open.png"))) && ok;
        menu->hide();
        window.menuBar()->setActiveAction(nullptr);
        settle(100);
    }

    // The layout with a map's lights, fitted, then three steps closer.
    if (arguments.size() > 2) {
        // Opened as Open Map opens it (the load routine fits the layout).
        window.doLoadMap(arguments.at(2));
        out << window.windowTitle() << '\n';
        settle(300);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_autozoom.png"))) && ok;
        for (int i = 0; i < 3; ++i)
            window.layoutView()->zoomIn();
        settle(300);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_zoomin3.png"))) && ok;

        // Selecting on the layout: a light clicked red, a rubber band and an
        // Alt line sweep caught between two moves, then Select All Lights.
        LayoutView* layout = window.layoutView();
        QWidget* viewport = layout->viewport();
        const auto send = [&](QEvent::Type type, QPoint pos, Qt::KeyboardModifiers modifiers) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons buttons =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, pos, pos, viewport->mapToGlobal(pos), button, buttons, modifiers);
            QApplication::sendEvent(viewport, &event);
        };
        QList<LayoutViewLight*> squares;
        for (QGraphicsItem* item : layout->items(viewport->rect())) {
            if (auto* square = dynamic_cast<LayoutViewLight*>(item))
                squares << square;
        }
        if (!squares.isEmpty()) {
            const QPoint light = layout->mapFromScene(squares.first()->sceneBoundingRect().center());
            send(QEvent::MouseButtonPress, light, Qt::NoModifier);
            send(QEvent::MouseButtonRelease, light, Qt::NoModifier);
            settle(100);
            ok = window.grab().save(output.filePath(QStringLiteral("layout_clicked.png"))) && ok;

            // The clicked light dragged with snap on by (29, 17) scene
            // units: it lands on the grid point nearest to where it was let go.
            auto* snap = window.findChild<QAction*>(QStringLiteral("snapToGridAction"));
            if (snap && !snap->isChecked())
                snap->trigger();
            ok = window.grab().save(output.filePath(QStringLiteral("layout_drag_before.png"))) && ok;
            // The square nearest the middle of the view, away from the edges
            // where a drag scrolls.
            const QPointF middle = layout->mapToScene(viewport->rect().center());
            LayoutViewLight* dragged = squares.first();
            for (LayoutViewLight* square : squares) {
                if (QLineF(square->pos(), middle).length() < QLineF(dragged->pos(), middle).length())
                    dragged = square;
            }
            send(QEvent::MouseButtonPress, layout->mapFromScene(dragged->sceneBoundingRect().center()),
                 Qt::NoModifier);
            send(QEvent::MouseButtonRelease, layout->mapFromScene(dragged->sceneBoundingRect().center()),
                 Qt::NoModifier);
            settle(100);
            const QPointF from = dragged->sceneBoundingRect().center();
            const QPoint start = layout->mapFromScene(from);
            send(QEvent::MouseButtonPress, start, Qt::NoModifier);
            for (int i = 1; i <= 4; ++i)
                send(QEvent::MouseMove, layout->mapFromScene(from + QPointF(29, 17) * i / 4),
                     Qt::NoModifier);
            send(QEvent::MouseButtonRelease, layout->mapFromScene(from + QPointF(29, 17)),
                 Qt::NoModifier);
            settle(100);
            ok = window.grab().save(output.filePath(QStringLiteral("layout_drag_after.png"))) && ok;

            // The Edit menu after that commit: Undo enabled, Redo not.
            if (auto* edit = window.findChild<QMenu*>(QStringLiteral("m_editMenu"))) {
                window.menuBar()->setActiveAction(edit->menuAction());
                settle(300);
                QPixmap both = window.grab();
                QPainter painter(&both);
                painter.drawPixmap(window.mapFromGlobal(edit->pos()), edit->grab());
                painter.end();
                ok = both.save(output.filePath(QStringLiteral("editMenu_undo_open.png"))) && ok;
                edit->hide();
                window.menuBar()->setActiveAction(nullptr);
                settle(100);
            }
        }
        const QPoint corner(60, 60);
        const QPoint across(viewport->width() / 2, viewport->height() / 2);
        send(QEvent::MouseButtonPress, corner, Qt::NoModifier);
        send(QEvent::MouseMove, across - QPoint(1, 1), Qt::NoModifier);
        send(QEvent::MouseMove, across, Qt::NoModifier);
        settle(100);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_rubberband.png"))) && ok;
        send(QEvent::MouseButtonRelease, across, Qt::NoModifier);
        const QPoint hub(viewport->width() / 2, viewport->height() / 2);
        send(QEvent::MouseButtonPress, hub, Qt::AltModifier);
        send(QEvent::MouseMove, hub + QPoint(200, -60), Qt::AltModifier);
        send(QEvent::MouseMove, hub + QPoint(200, 60), Qt::AltModifier);
        send(QEvent::MouseMove, hub + QPoint(60, 200), Qt::AltModifier);
        settle(100);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_linesweep.png"))) && ok;
        send(QEvent::MouseButtonRelease, hub + QPoint(60, 200), Qt::AltModifier);
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->text().remove('&') == QStringLiteral("Select All Lights")) {
                action->trigger();
                break;
            }
        }
        settle(100);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_selectall.png"))) && ok;

        // The whole map, with the light dragged above, fitted in the view and
        // flipped vertically (mirrored left to right), then taken back with
        // Undo and shown as before.
        const QTransform zoom = layout->transform();
        const int across0 = layout->horizontalScrollBar()->value();
        const int down0 = layout->verticalScrollBar()->value();
        layout->autoZoom();
        settle(100);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_flip_before.png"))) && ok;
        layout->handleFlipSelectionVertically();
        settle(100);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_flipvertical.png"))) && ok;
        if (auto* undo = window.findChild<QAction*>(QStringLiteral("undoAction")))
            undo->trigger();
        layout->setTransform(zoom);
        layout->horizontalScrollBar()->setValue(across0);
        layout->verticalScrollBar()->setValue(down0);
        settle(100);

        // The tree with its interfaces expanded (the first one shown as not
        // identified), then its two menus opened on rows.
        LightView* tree = window.lightView();
        tree->resetSorting(0);
        tree->expandAll();
        if (tree->topLevelItemCount() > 1) {
            auto* first = static_cast<LightViewInterface*>(tree->topLevelItem(0));
            if (Controller* controller = first->controller())
                controller->setIdentified(false);
            first->updateIcon();
        }
        settle(200);
        ok = window.grab().save(output.filePath(QStringLiteral("lighttree.png"))) && ok;
        const QList<QPair<QMenu*, QTreeWidgetItem*>> menus{
            {tree->interfaceMenu(), tree->topLevelItem(0)},
            {tree->lightMenu(), tree->topLevelItem(0) ? tree->topLevelItem(0)->child(0) : nullptr}};
        int index = 0;
        for (const auto& entry : menus) {
            if (!entry.second)
                continue;
            tree->setContextItem(entry.second);
            if (entry.first == tree->interfaceMenu())
                tree->prepareInterfaceMenu(static_cast<LightViewInterface*>(entry.second));
            const QRect rect = tree->visualItemRect(entry.second);
            entry.first->popup(tree->viewport()->mapToGlobal(rect.center()));
            settle(300);
            QPixmap both = window.grab();
            QPainter painter(&both);
            painter.drawPixmap(window.mapFromGlobal(entry.first->pos()), entry.first->grab());
            painter.end();
            ok = both.save(output.filePath(QStringLiteral("lighttree_menu%1.png").arg(++index))) && ok;
            entry.first->hide();
            settle(100);
        }

        // The group pane, then its menu on two selected rows.
        GroupView* groups = window.groupView();
        ok = groups->grab().save(output.filePath(QStringLiteral("grouppane.png"))) && ok;
        if (groups->topLevelItemCount() > 1) {
            groups->topLevelItem(0)->setSelected(true);
            groups->topLevelItem(1)->setSelected(true);
            QMenu* menu = groups->groupPopupMenu();
            const QPoint centre = groups->visualItemRect(groups->topLevelItem(1)).center();
            QTimer::singleShot(300, menu, [&] {
                QPixmap both = window.grab();
                QPainter painter(&both);
                painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
                painter.end();
                ok = both.save(output.filePath(QStringLiteral("grouppane_menu.png"))) && ok;
                menu->close();
            });
            groups->handleContextMenuRequested(centre);
            groups->clearSelection();
            settle(100);
        }

        // The light editor on the first light, then on every light of the
        // first interface.
        if (QTreeWidgetItem* row = tree->topLevelItem(0)) {
            QList<Light*> lights;
            for (int i = 0; i < row->childCount(); ++i) {
                if (row->child(i)->type() == LightViewRows::LightType)
                    lights << static_cast<LightViewLight*>(row->child(i))->light();
            }
            lights.removeAll(nullptr);
            if (!lights.isEmpty()) {
                EditLightsDialog one(window.mapModel(), {lights.first()}, &window);
                one.show();
                settle(200);
                ok = one.grab().save(output.filePath(QStringLiteral("lighteditor_one.png"))) && ok;
                one.hide();
                EditLightsDialog all(window.mapModel(), lights, &window);
                all.show();
                settle(200);
                ok = all.grab().save(output.filePath(QStringLiteral("lighteditor_interface.png"))) && ok;
                all.hide();
            }
        }

        // A floor plan under the lights, reaching a little beyond the last
        // light (the scene takes the picture's size), fitted; then the layout
        // printed to a PDF file and its page 1 turned into a picture by
        // pdftoppm.
        QTemporaryDir pictures;
        const QRectF extent = window.layoutScene()->itemsBoundingRect();
        QImage plan(qMax(1, qCeil(extent.right()) + 48), qMax(1, qCeil(extent.bottom()) + 48),
                    QImage::Format_RGB32);
        plan.fill(QColor(214, 208, 192));
        {
            QPainter painter(&plan);
            painter.setPen(QPen(QColor(90, 90, 100), 4));
            for (int x = 0; x < plan.width(); x += 160)
                painter.drawLine(x, 0, x, plan.height());
            for (int y = 0; y < plan.height(); y += 120)
                painter.drawLine(0, y, plan.width(), y);
        }
        const QString planFile = pictures.filePath(QStringLiteral("plan.png"));
        ok = plan.save(planFile, "PNG") && ok;
        ShellHooks::setOpenFileChooser(
            [planFile](QWidget*, const QString&, const QString&, const QString&) { return planFile; });
        window.handleAddBackgroundImageAction();
        // Adding a background marks the map changed; the harness never saves
        // it, and nothing may ask about it when the window goes.
        window.setDirty(false);
        window.layoutView()->autoZoom();
        settle(300);
        ok = window.grab().save(output.filePath(QStringLiteral("layout_background.png"))) && ok;

        const QString pdf = output.filePath(QStringLiteral("layout_print.pdf"));
        QFile::remove(pdf);
        RezoRiza::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        window.handlePrintAction();
        RezoRiza::setPrintDialogRunner({});
        ok = QFile::exists(pdf) && ok;
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                        QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                        output.filePath(QStringLiteral("layout_print"))});
        if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitStatus() != QProcess::NormalExit
            || pdftoppm.exitCode() != 0) {
            out << "pdftoppm failed (install poppler-utils): layout_print.png not made\n";
            ok = false;
        }
        ShellHooks::setOpenFileChooser({});
    }

    // The interface discovery wizard with two simulated interfaces listed
    // and one chosen, then the light discovery wizard on the chosen one.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    ShellHooks::setDialogRunner([](QMessageBox*) -> QAbstractButton* { return nullptr; });
    QList<FakePulsorInterface*> fakes;
    const QList<QPair<int, QByteArray>> interfaces{{2, "Atrium"}, {3, "Cove"}};
    for (const auto& entry : interfaces) {
        FakePulsorInterface::Config config;
        config.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(entry.first));
        config.serial = 0x0010ABCC + quint64(entry.first) - 1;
        config.protocolVersion = 2;
        config.idText = entry.second;
        FakePulsorInterface::Port port;
        if (entry.first == 2)
            port.serials = {0xA10001, 0xA10002, 0xA10003, 0xA10004};
        config.ports.append(port);
        fakes.append(new FakePulsorInterface(config));
        fakes.last()->start();
        quint8 low = 0;
        for (quint32 serial : port.serials) {
            for (const auto& byte : QList<QPair<quint16, quint8>>{{64, 0}, {65, low}, {66, 0}, {68, 1}, {72, 1}})
                fakes.last()->setMemoryByte(serial, byte.first, byte.second);
            low += 3;
        }
    }
    {
        DiscoverInterfacesWizard wizard(window.mapModel(), window.engine(), &window);
        wizard.show();
        settle(600);
        auto* list = wizard.findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
        for (int row = 0; list && row < list->count(); ++row) {
            if (list->item(row)->text().contains(QLatin1String("Atrium"))) {
                list->item(row)->setSelected(true);
                wizard.addButtonClicked();
            }
        }
        settle(200);
        ok = wizard.grab().save(output.filePath(QStringLiteral("discoverinterfaces.png"))) && ok;
        wizard.accept();
    }
    {
        DiscoverLightsWizard wizard(window.mapModel(), window.engine(), window.selectionEffect(), &window);
        wizard.jumpToDiscover(0x0010ABCD);
        wizard.show();
        settle(100);
        ok = wizard.grab().save(output.filePath(QStringLiteral("discoverlights_discovering.png"))) && ok;
        for (int i = 0; i < 300 && !wizard.discoverPage()->isComplete(); ++i)
            settle(10);
        ok = wizard.grab().save(output.filePath(QStringLiteral("discoverlights_discovered.png"))) && ok;
        wizard.next();
        for (int i = 0; i < 500 && !wizard.readPage()->isComplete(); ++i)
            settle(10);
        settle(100);
        ok = wizard.grab().save(output.filePath(QStringLiteral("discoverlights_read.png"))) && ok;
        wizard.accept();
    }

    // The light discovery wizard on a supply that reports 30 chained lights
    // on its third port: its last page, and the string dialog its Finish
    // opens, preset for that port (cancelled, so nothing is added).
    {
        // Ports of chained-light type (3).
        fakes.append(new FakePulsorInterface(FakePulsorInterface::supply(
            QHostAddress(QStringLiteral("127.0.0.4")), "Facade supply", {{}, {}, {30}}, 3)));
        fakes.last()->start();
        auto* supply = new Controller(PulsorController);
        supply->setUID(0x39020001);
        supply->setSerialNumber(0x39020001);
        supply->setName(QStringLiteral("Facade supply"));
        supply->setVersion(2);
        supply->setIPAddress(QHostAddress(QStringLiteral("127.0.0.4")));
        supply->setPortCount(3);
        for (int i = 0; i < 3; ++i) {
            supply->setPortNumber(i, uchar(i + 1));
            supply->setPortType(i, 3);
        }
        window.mapModel()->addController(supply);
        DiscoverLightsWizard wizard(window.mapModel(), window.engine(), window.selectionEffect(), &window);
        wizard.jumpToDiscover(supply->uid());
        wizard.show();
        for (int i = 0; i < 300 && !wizard.discoverPage()->isComplete(); ++i)
            settle(10);
        wizard.next();
        settle(100);
        ok = wizard.grab().save(output.filePath(QStringLiteral("discoverlights_chained.png"))) && ok;
        ShellHooks::setModalRunner([&](QDialog* dialog) {
            dialog->show();
            settle(200);
            ok = dialog->grab().save(output.filePath(QStringLiteral("discoverlights_stringdialog.png"))) && ok;
            dialog->hide();
            return int(QDialog::Rejected);
        });
        wizard.button(QWizard::FinishButton)->click();
        ShellHooks::setModalRunner({});
    }

    // The interface editor on a simulated-looking interface.
    {
        Controller controller(PulsorController);
        controller.setUID(0x0001000012345678ULL);
        controller.setName(QStringLiteral("Atrium"));
        controller.setSerialNumber(0x10ABCD);
        controller.setIPAddress(QHostAddress(QStringLiteral("127.0.0.7")));
        controller.setUniverseNumber(3);
        controller.setPortCount(2);
        controller.setVersion(2);
        EditControllerDialog editor(window.mapModel(), &controller, &window);
        editor.show();
        settle(100);
        ok = editor.grab().save(output.filePath(QStringLiteral("interfaceeditor.png"))) && ok;
    }

    // The associate-interface dialog after a query, one entry chosen.
    {
        Controller old(PulsorController);
        old.setName(QStringLiteral("Old"));
        AssociateInterfaceDialog associate(window.mapModel(), window.engine(), &old,
                                           window.lightView());
        associate.show();
        associate.refreshButtonClicked();
        settle(600);
        auto* list = associate.findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
        if (list && list->count() > 0)
            list->item(0)->setSelected(true);
        settle(100);
        ok = associate.grab().save(output.filePath(QStringLiteral("associateinterface.png"))) && ok;
        if (list)
            list->clearSelection();
    }

    // The preferences dialog, once per tab.
    {
        EditPreferencesDialog preferences(&window);
        preferences.setFrameRate(window.frameRate());
        preferences.setCanvasWidth(window.canvasWidth());
        preferences.setCanvasHeight(window.canvasHeight());
        preferences.setGridSpacing(window.gridSpacing());
        preferences.setRecentMapsEnabled(window.recentMapsEnabled());
        preferences.setNumRecentMaps(window.numRecentMaps());
        preferences.show();
        auto* tabs = preferences.findChild<QTabWidget*>(QStringLiteral("tabWidget4"));
        for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            settle(100);
            ok = preferences.grab().save(
                     output.filePath(QStringLiteral("preferences_tab%1.png").arg(tab + 1)))
                 && ok;
        }
    }
    // The string dialog in each numbering page: a line, a column and a tile.
    {
        const QList<QPair<CreateStringDialog::LayoutType, QString>> layouts{
            {CreateStringDialog::Horizontal, QStringLiteral("createstring_horizontal.png")},
            {CreateStringDialog::Vertical, QStringLiteral("createstring_vertical.png")},
            {CreateStringDialog::Tile, QStringLiteral("createstring_tile.png")}};
        for (const auto& layout : layouts) {
            CreateStringDialog dialog(window.mapModel(), &window);
            dialog.pressLayoutButton(layout.first);
            dialog.show();
            settle(100);
            ok = dialog.grab().save(output.filePath(layout.second)) && ok;
        }
    }

    // The string dialog preset with 30 lights found on port 3 of an interface.
    {
        MapModel* model = window.mapModel();
        Controller* found = model->createController(PulsorController);
        found->setUID(0x10ABCD);
        found->setName(QStringLiteral("Atrium Supply"));
        found->setPortCount(4);
        if (!model->addController(found))
            found = model->getController(0x10ABCD);
        QList<Light*> lights;
        for (int i = 0; found && i < 30; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(0xF00D0000u + quint64(i));
            light->setFixtureUID(light->uid());
            light->setPortNumber(2);
            light->setControllerUID(found->uid());
            lights << light;
        }
        if (found) {
            CreateStringDialog dialog(model, &window);
            dialog.setLights(lights);
            dialog.setController(found->uid());
            dialog.setBaseDmxAddress(1);
            dialog.setTitleBar(QStringLiteral("Found 30 lights on port 3"));
            dialog.show();
            settle(100);
            ok = dialog.grab().save(output.filePath(QStringLiteral("createstring_preset.png"))) && ok;
            out << "createstring_preset: " << dialog.windowTitle() << Qt::endl;
            dialog.pressLayoutButton(CreateStringDialog::Tile);
            settle(100);
            ok = dialog.grab().save(output.filePath(QStringLiteral("createstring_preset_tile.png")))
                 && ok;
        }
        qDeleteAll(lights);
    }

    // The network sync, ready, and its overlap warning.
    {
        SyncInterface sync(window.mapModel(), window.engine(), window.lightView());
        sync.show();
        settle(100);
        ok = sync.grab().save(output.filePath(QStringLiteral("networksync.png"))) && ok;
        SyncWarning warning(QStringLiteral("North : \n    North Light 01-001\n    North Light 01-002\n\n"),
                            &window);
        warning.show();
        settle(100);
        ok = warning.grab().save(output.filePath(QStringLiteral("syncwarning.png"))) && ok;
    }

    qDeleteAll(fakes);
    return ok ? 0 : 1;
}
