/*
 * Checks the main window as newWindow builds it: its identity and settings names, bundled images,
 * splitter panes, menu and toolbar layout, and action texts and shortcuts. Other tests show how
 * settings read at construction set the frame rate, snap-to-grid and live play, and drive the
 * window through its model's signals and its actions. Dirty signals from the three views change
 * the caption, adding and removing lights moves the node count, and progress signals open and
 * close a single modal progress dialog. initTestCase isolates the settings folder and loads the
 * resources once, and init clears stored settings and shell hooks. A test that needs a stored
 * value therefore writes it before calling newWindow.
 */
#include "aboutdialog.h"
#include "commlibrary.h"
#include "effectengine.h"
#include "groupview.h"
#include "imagecompare.h"
#include "layoutview.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace RigwardenTesting;

// The main window as built: its form, its actions, what it owns, live play,
// the caption, the node count and the progress dialog.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIdentityAndStore();
    void resourcesExist();
    void panesFillTheSplitter();
    void menusHoldTheirActions_data();
    void menusHoldTheirActions();
    void toolbarsInOrder_data();
    void toolbarsInOrder();
    void actionTextsAndShortcuts_data();
    void actionTextsAndShortcuts();
    void actionStatesAtStart();
    void missingIconKeepsTheActionUsable();
    void enginePeriodFromFrameRate_data();
    void enginePeriodFromFrameRate();
    void selectionEffectRunsInTheEngine();
    void livePlayOffAtStartThenOneClick();
    void snapToGridFollowsTheSetting_data();
    void snapToGridFollowsTheSetting();
    void captionShowsTheDirtyMark();
    void nodeCountFollowsTheLights();
    void progressDialogClosesAtItsMaximum();
    void progressDialogIsReplacedNotStacked();
    void aboutTwiceGivesOneBox();

private:
    // Lists a menu's or toolbar's actions the way the data rows spell them: "|" for a separator,
    // the title for a submenu, otherwise the object name.
    static QStringList contents(const QWidget* container);
    // Looks an action up by object name among the window's children; the result is null if none
    // matches.
    static QAction* action(RezoRiza& window, const char* name);
};

void TestMainWindow::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestMainWindow::init()
{
    // Clears what an earlier test stored, e.g. a frame rate, so a key a row leaves unset really
    // reads as absent.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestMainWindow::cleanup()
{
    ShellHooks::reset();
}

QStringList TestMainWindow::contents(const QWidget* container)
{
    QStringList items;
    for (QAction* a : container->actions()) {
        if (a->isSeparator()) {
            items << QStringLiteral("|");
        } else if (a->menu()) {
            items << a->menu()->title();
        } else {
            items << a->objectName();
        }
    }
    return items;
}

QAction* TestMainWindow::action(RezoRiza& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

void TestMainWindow::windowIdentityAndStore()
{
    auto window = newWindow();
    QCOMPARE(window->objectName(), QStringLiteral("RezoRiza"));
    // The bare title ends in a space; the dirty mark is appended after it.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden "));
    QCOMPARE(window->size(), QSize(900, 810));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Vantrel"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Rigwarden"));
    QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("vantrel.invalid"));
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QStatusBar::item { border: 0px}"));
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(window->peerLink());

    const QList<QLabel*> labels = window->statusBar()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    // The caption label is found by searching every status-bar label's text rather than by
    // position.
    QVERIFY(texts.contains(QStringLiteral(" Node Count : ")));
    // With an empty model the count starts at "0".
    QCOMPARE(window->nodeCountLabel()->text(), QStringLiteral("0"));
}

void TestMainWindow::resourcesExist()
{
    QVERIFY(QFile::exists(QStringLiteral(":/images/splash.png")));
    QCOMPARE(QImage(QStringLiteral(":/images/splash.png")).size(), QSize(600, 600));
    const QStringList icons{"new_map", "open_map", "save_map", "discover_interfaces",
                            "discover_lights", "sync", "add_interfaces", "add_string",
                            "add_lights", "add_group", "snaptogrid", "zoom_in", "zoom_out",
                            "show_simulation_on", "show_simulation_off"};
    // Pins the list length so a name dropped from the list is noticed rather than silently
    // skipped.
    QCOMPARE(icons.size(), 15);
    for (const QString& icon : icons) {
        const QString path = QStringLiteral(":/images/icons/%1.png").arg(icon);
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
}

void TestMainWindow::panesFillTheSplitter()
{
    auto window = newWindow();
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("m_splitter"));
    QVERIFY(splitter);
    QCOMPARE(splitter->orientation(), Qt::Horizontal);
    QCOMPARE(splitter->count(), 3);
    const QStringList titles{"Lights/Interfaces", "Groups", "Layout"};
    for (int i = 0; i < 3; ++i) {
        auto* box = qobject_cast<QGroupBox*>(splitter->widget(i));
        QVERIFY(box);
        QCOMPARE(box->title(), titles.at(i));
        // No pane may be collapsed away by dragging the splitter handle.
        QVERIFY(!splitter->isCollapsible(i));
    }
    // The third pane, Layout, keeps at least 500 pixels of width.
    QVERIFY(splitter->widget(2)->minimumWidth() >= 500);

    const QList<QPair<QWidget*, const char*>> views{{window->lightView(), "m_lightFrame"},
                                                    {window->groupView(), "m_groupFrame"},
                                                    {window->layoutView(), "m_layoutFrame"}};
    // Each view must be a direct child of its own frame and the first item in that frame's
    // vertical layout.
    for (const auto& view : views) {
        auto* frame = window->findChild<QFrame*>(QLatin1String(view.second));
        QVERIFY(frame);
        QCOMPARE(view.first->parentWidget(), frame);
        auto* layout = qobject_cast<QVBoxLayout*>(frame->layout());
        QVERIFY(layout);
        QCOMPARE(layout->indexOf(view.first), 0);
    }

    QGraphicsScene* scene = window->layoutScene();
    QCOMPARE(scene->objectName(), QStringLiteral("Layout Canvas"));
    // The scene spans 10000 by 10000 units from the origin.
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 10000, 10000));
    QCOMPARE(window->layoutView()->scene(), scene);
    QCOMPARE(window->layoutView()->gridSpacing(), 12);
}

void TestMainWindow::menusHoldTheirActions_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    // The File menu holds two adjacent separators and a Recent Maps submenu, which contents lists
    // by its title.
    QTest::newRow("file") << "m_fileMenu" << "&File"
                          << QStringList{"newMapAction", "openMapAction", "saveMapAction",
                                         "saveMapAsAction", "|", "printAction", "|", "|",
                                         "&Recent Maps", "|", "exitAction"};
    QTest::newRow("edit") << "m_editMenu" << "&Edit"
                          << QStringList{"undoAction", "redoAction", "|", "editPreferencesAction"};
    QTest::newRow("light view")
        << "m_lightMenu" << "&Light View"
        << QStringList{"discoverInterfacesAction", "discoverLightsAction", "syncInterfacesAction",
                       "|", "addInterfaceAction", "|", "addStringAction", "addLightsAction"};
    QTest::newRow("group view") << "m_groupMenu" << "&Group View" << QStringList{"addGroupAction"};
    QTest::newRow("layout view")
        << "Layout_ViewMenu" << "La&yout View"
        << QStringList{"snapToGridAction", "|", "autoZoomAction", "zoomInAction", "zoomOutAction",
                       "selectAllLightsAction", "|", "livePlayAction", "|",
                       "createAnimationTemplateAction", "addBackgroundImageAction"};
    QTest::newRow("help") << "m_helpMenu" << "&Help" << QStringList{"aboutAction"};
}

void TestMainWindow::menusHoldTheirActions()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    auto window = newWindow();
    auto* found = window->findChild<QMenu*>(menu);
    QVERIFY(found);
    QCOMPARE(found->title(), title);
    QCOMPARE(contents(found), items);

    // Every menu-bar entry must be a submenu, since its menu is dereferenced without a check.
    QStringList order;
    for (QAction* a : window->menuBar()->actions())
        order << a->menu()->title();
    QCOMPARE(order, (QStringList{"&File", "&Edit", "&Light View", "&Group View", "La&yout View",
                                 "&Help"}));
}

void TestMainWindow::toolbarsInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("file") << 0 << "File Toolbar"
                          << QStringList{"newMapAction", "openMapAction", "saveMapAction"};
    QTest::newRow("wizards") << 1 << "Wizards Toolbar"
                             << QStringList{"discoverInterfacesAction", "discoverLightsAction",
                                            "syncInterfacesAction"};
    QTest::newRow("layout") << 2 << "Layout View Toolbar"
                            << QStringList{"snapToGridAction", "zoomInAction", "zoomOutAction",
                                           "livePlayAction"};
    QTest::newRow("creation") << 3 << "Map Creation Toolbar"
                              << QStringList{"addInterfaceAction", "|", "addStringAction",
                                             "addLightsAction"};
    QTest::newRow("groups") << 4 << "Group View Toolbar" << QStringList{"addGroupAction"};
}

void TestMainWindow::toolbarsInOrder()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QStringList, items);
    auto window = newWindow();
    window->show();
    // Only direct children count, and there must be exactly five.
    QList<QToolBar*> bars = window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 5);
    // In the order they stand in the top area.
    std::sort(bars.begin(), bars.end(),
              [](QToolBar* a, QToolBar* b) { return a->x() < b->x() || (a->x() == b->x() && a->y() < b->y()); });
    // Sorting by x then y only reflects the layout if every bar sits in the top area, which this
    // loop checks.
    for (QToolBar* bar : bars)
        QCOMPARE(window->toolBarArea(bar), Qt::TopToolBarArea);
    QToolBar* bar = bars.at(index);
    // label is a dynamic property on the toolbar, not its window title.
    QCOMPARE(bar->property("label").toString(), label);
    QCOMPARE(contents(bar), items);
}

void TestMainWindow::actionTextsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QString>("shortcut");
    // hasIcon says whether the action carries a non-null icon; an empty shortcut string means the
    // action has none.
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("new") << "newMapAction" << "&New Map" << "New Map" << "Ctrl+N" << true;
    QTest::newRow("open") << "openMapAction" << "&Open Map" << "Open Map" << "Ctrl+O" << true;
    QTest::newRow("save") << "saveMapAction" << "&Save Map" << "Save Map" << "Ctrl+S" << true;
    QTest::newRow("save as") << "saveMapAsAction" << "Save Map As..." << "Save Map As..." << ""
                             << false;
    QTest::newRow("print") << "printAction" << "&Print Map..." << "Print Map..." << "Ctrl+P"
                           << false;
    QTest::newRow("exit") << "exitAction" << "E&xit" << "Exit" << "" << false;
    QTest::newRow("undo") << "undoAction" << "Undo" << "Undo" << "Ctrl+Z" << false;
    QTest::newRow("redo") << "redoAction" << "Redo" << "Redo" << "Ctrl+Y" << false;
    QTest::newRow("preferences") << "editPreferencesAction" << "&Preferences..."
                                 << "Edit Preferences..." << "" << false;
    QTest::newRow("discover interfaces") << "discoverInterfacesAction" << "Discover &Interfaces..."
                                         << "Discover Interfaces..." << "" << true;
    QTest::newRow("discover lights") << "discoverLightsAction" << "Discover &Lights..."
                                     << "Discover Lights..." << "" << true;
    QTest::newRow("sync") << "syncInterfacesAction" << "Sync &Interfaces..."
                          << "Sync Interfaces..." << "" << true;
    QTest::newRow("add interface") << "addInterfaceAction" << "Add &Interface..."
                                   << "Add Interface..." << "" << true;
    QTest::newRow("add string") << "addStringAction" << "Add &String..." << "Add String..." << ""
                                << true;
    // Icon text need not be the text without its ampersand: Add Lights shows Add RGB Lights, and
    // Preferences shows Edit Preferences.
    QTest::newRow("add lights") << "addLightsAction" << "Add &Lights..." << "Add RGB Lights..."
                                << "" << true;
    QTest::newRow("add group") << "addGroupAction" << "Add &Group..." << "Add Group..." << ""
                               << true;
    QTest::newRow("snap") << "snapToGridAction" << "Snap To &Grid" << "Snap To Grid" << ""
                          << true;
    QTest::newRow("auto zoom") << "autoZoomAction" << "&Auto Zoom" << "Auto Zoom" << "F5"
                               << false;
    QTest::newRow("zoom in") << "zoomInAction" << "Zoom &In" << "Zoom In" << "Ctrl+=" << true;
    QTest::newRow("zoom out") << "zoomOutAction" << "Zoom &Out" << "Zoom Out" << "Ctrl+-"
                              << true;
    QTest::newRow("select all") << "selectAllLightsAction" << "Select All Lights"
                                << "Select All Lights" << "Ctrl+A" << false;
    QTest::newRow("template") << "createAnimationTemplateAction" << "Create Animation &Template..."
                              << "Create Animation Template" << "" << false;
    QTest::newRow("background") << "addBackgroundImageAction" << "Add &Background Image..."
                                << "Add Background Image" << "Ctrl+B" << false;
    QTest::newRow("about") << "aboutAction" << "&About Rigwarden..." << "About Rigwarden..." << ""
                           << false;
}

void TestMainWindow::actionTextsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(QString, shortcut);
    QFETCH(bool, hasIcon);
    auto window = newWindow();
    QAction* a = window->findChild<QAction*>(name);
    QVERIFY(a);
    // Each action is owned directly by the window, not by a menu or toolbar.
    QCOMPARE(a->parent(), window.get());
    QCOMPARE(a->text(), text);
    QCOMPARE(a->iconText(), iconText);
    // The shortcut is compared in QKeySequence's portable text form, e.g. "Ctrl+=".
    QCOMPARE(a->shortcut().toString(), shortcut);
    QCOMPARE(!a->icon().isNull(), hasIcon);
}

void TestMainWindow::actionStatesAtStart()
{
    auto window = newWindow();
    QVERIFY(!action(*window, "undoAction")->isEnabled());
    QVERIFY(!action(*window, "redoAction")->isEnabled());
    QCOMPARE(action(*window, "addGroupAction")->toolTip(), QStringLiteral("Add Group..."));
    QAction* live = action(*window, "livePlayAction");
    QVERIFY(live->isCheckable());
    QCOMPARE(live->statusTip(), QStringLiteral("Toggle Live Play"));
    // Live play is on by default.
    QVERIFY(live->isChecked());
    QCOMPARE(live->text(), QStringLiteral("Live Play Enabled"));
    QCOMPARE(live->iconText(), QStringLiteral("Live Play Enabled"));
    // The model's simulation flag is the opposite of live play: live play is on here, so it is
    // off.
    QVERIFY(!window->mapModel()->getSim());
}

void TestMainWindow::missingIconKeepsTheActionUsable()
{
    auto window = newWindow();
    QAction* a = action(*window, "zoomInAction");
    // The path names no resource; the action must keep its text and still fire exactly once.
    a->setIcon(QIcon(QStringLiteral(":/images/icons/no_such_icon.png")));
    QCOMPARE(a->text(), QStringLiteral("Zoom &In"));
    QSignalSpy triggered(a, &QAction::triggered);
    a->trigger();
    QCOMPARE(triggered.count(), 1);
}

void TestMainWindow::enginePeriodFromFrameRate_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("rate");
    // The period in milliseconds is 1000 divided by the rate in integer division, so 30 gives 33.
    QTest::addColumn<unsigned>("period");
    // With no stored key the rate defaults to 10, giving a period of 100.
    QTest::newRow("absent") << QVariant() << 10 << 100u;
    QTest::newRow("30") << QVariant(30) << 30 << 33u;
    QTest::newRow("100") << QVariant(100) << 100 << 10u;
    QTest::newRow("1") << QVariant(1) << 1 << 1000u;
    // 0 and -5 are raised to 1, giving a period of 1000.
    QTest::newRow("0") << QVariant(0) << 1 << 1000u;
    QTest::newRow("-5") << QVariant(-5) << 1 << 1000u;
    // 150 is cut to 100, giving a period of 10.
    QTest::newRow("150") << QVariant(150) << 100 << 10u;
    // A non-numeric value falls back to the default rate of 10.
    QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 10 << 100u;
}

void TestMainWindow::enginePeriodFromFrameRate()
{
    QFETCH(QVariant, stored);
    QFETCH(int, rate);
    QFETCH(unsigned, period);
    // The absent row writes nothing, so the window finds no key at all.
    if (stored.isValid())
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
            .setValue(QStringLiteral("/frame_rate"), stored);
    auto window = newWindow();
    QCOMPARE(window->frameRate(), rate);
    QCOMPARE(window->engine()->getPeriod(), period);
    // Whatever the rate, the engine starts unpaused.
    QVERIFY(!window->engine()->getPaused());
}

void TestMainWindow::selectionEffectRunsInTheEngine()
{
    auto window = newWindow();
    SelectionEffect* effect = window->selectionEffect();
    QVERIFY(effect);
    QCOMPARE(effect->getGid(), quint64(4294967295u));
    // The window registers its selection effect in the engine and hands the same instance to the
    // light view.
    QVERIFY(window->engine()->getEffects().contains(effect));
    // The effect is active exactly when live play is on.
    QCOMPARE(effect->getActive(), window->livePlay());
    QCOMPARE(window->lightView()->selectionEffect(), effect);
}

void TestMainWindow::livePlayOffAtStartThenOneClick()
{
    // Stored before the window is built, since the window reads live play only at construction.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
        .setValue(QStringLiteral("/live_play"), false);
    auto window = newWindow();
    QAction* live = action(*window, "livePlayAction");
    QVERIFY(!live->isChecked());
    QCOMPARE(live->text(), QStringLiteral("Live Play Disabled"));
    // The icon's picture comes back from a premultiplied pixmap: alike, not equal.
    const QImage off(QStringLiteral(":/images/icons/show_simulation_off.png"));
    const QImage on(QStringLiteral(":/images/icons/show_simulation_on.png"));
    QVERIFY(!ImageCompare::difference(on, off).isEmpty());
    // An empty string from iconDifference means the icon's image matches the file's.
    QCOMPARE(ImageCompare::iconDifference(live->icon(), off), QString());
    // With live play off, the model simulates and the selection effect is inactive.
    QVERIFY(window->mapModel()->getSim());
    QVERIFY(!window->selectionEffect()->getActive());

    // Each trigger flips the check mark, text, icon, model simulation and selection effect
    // together.
    live->trigger();
    QVERIFY(live->isChecked());
    QCOMPARE(live->text(), QStringLiteral("Live Play Enabled"));
    QCOMPARE(ImageCompare::iconDifference(live->icon(), on), QString());
    QVERIFY(!window->mapModel()->getSim());
    QVERIFY(window->selectionEffect()->getActive());
    QVERIFY(window->livePlay());

    // A second trigger brings every one of them back to the off state.
    live->trigger();
    QVERIFY(!live->isChecked());
    QCOMPARE(live->text(), QStringLiteral("Live Play Disabled"));
    QCOMPARE(ImageCompare::iconDifference(live->icon(), off), QString());
    QVERIFY(window->mapModel()->getSim());
}

void TestMainWindow::snapToGridFollowsTheSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("snap");
    // With no stored key, snap to grid is on.
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("true") << QVariant(true) << true;
}

void TestMainWindow::snapToGridFollowsTheSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, snap);
    if (stored.isValid())
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
            .setValue(QStringLiteral("/snap_grid"), stored);
    auto window = newWindow();
    QAction* a = action(*window, "snapToGridAction");
    QVERIFY(a->isCheckable());
    QCOMPARE(a->isChecked(), snap);
    QCOMPARE(window->layoutView()->snapToGrid(), snap);
    // One trigger flips the action, the window's flag and the layout view's flag together.
    a->trigger();
    QCOMPARE(a->isChecked(), !snap);
    QCOMPARE(window->snapToGrid(), !snap);
    QCOMPARE(window->layoutView()->snapToGrid(), !snap);
}

void TestMainWindow::captionShowsTheDirtyMark()
{
    auto window = newWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden "));
    QVERIFY(!window->getDirty());
    // Any view's setDirty signal marks the window dirty; the title then ends in two spaces and an
    // asterisk.
    emit window->layoutView()->setDirty(true);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden  *"));
    QVERIFY(window->getDirty());
    // Clearing the flag through the window restores the bare title.
    window->setDirty(false);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden "));
    // The light and group views mark the window dirty the same way the layout view does.
    emit window->lightView()->setDirty(true);
    QVERIFY(window->getDirty());
    window->setDirty(false);
    emit window->groupView()->setDirty(true);
    QVERIFY(window->getDirty());
}

void TestMainWindow::nodeCountFollowsTheLights()
{
    auto window = newWindow();
    MapModel* model = window->mapModel();
    QList<quint64> uids;
    for (int i = 0; i < 3; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        // Each added light raises the count by one, so three additions show "3".
        QVERIFY(model->addLight(light));
        uids << light->uid();
    }
    QCOMPARE(window->nodeCountLabel()->text(), QStringLiteral("3"));
    // Deleting one light lowers the count to 2, and clearing the model resets it to 0.
    model->deleteLight(uids.first());
    QCOMPARE(window->nodeCountLabel()->text(), QStringLiteral("2"));
    model->clear();
    QCOMPARE(window->nodeCountLabel()->text(), QStringLiteral("0"));
    // Never below 0.
    window->decrementNodeCount();
    QCOMPARE(window->nodeCount(), 0);
    QCOMPARE(window->nodeCountLabel()->text(), QStringLiteral("0"));
}

void TestMainWindow::progressDialogClosesAtItsMaximum()
{
    auto window = newWindow();
    // initializeProgressDialog creates the dialog; the model's signals then set its title and
    // range and close it.
    window->initializeProgressDialog();
    QVERIFY(window->progressDialog());
    // A range of 0 to 0 closes at the first report, 0, because that value already equals the
    // maximum.
    emit window->mapModel()->progressStarted(0, 0, QStringLiteral("Clearing Map..."));
    QVERIFY(window->progressDialog());
    QCOMPARE(window->progressDialog()->windowTitle(), QStringLiteral("Clearing Map..."));
    QVERIFY(window->progressDialog()->isModal());
    emit window->mapModel()->progressUpdated(0);
    QVERIFY(!window->progressDialog());

    window->initializeProgressDialog();
    emit window->mapModel()->progressStarted(0, 10, QStringLiteral("Saving Interfaces..."));
    emit window->mapModel()->progressTextChanged(QStringLiteral("Saving Lights..."));
    QCOMPARE(window->progressDialog()->windowTitle(), QStringLiteral("Saving Lights..."));
    // An empty text keeps the previous title rather than blanking it.
    emit window->mapModel()->progressTextChanged(QString());
    QCOMPARE(window->progressDialog()->windowTitle(), QStringLiteral("Saving Lights..."));
    // 5 of 10 leaves the dialog open; 10 reaches the maximum and leaves progressDialog() null.
    emit window->mapModel()->progressUpdated(5);
    QVERIFY(window->progressDialog());
    emit window->mapModel()->progressUpdated(10);
    QVERIFY(!window->progressDialog());
    // Without a dialog the reports change nothing.
    emit window->mapModel()->progressUpdated(10);
    emit window->mapModel()->progressTextChanged(QStringLiteral("x"));
}

void TestMainWindow::progressDialogIsReplacedNotStacked()
{
    auto window = newWindow();
    window->initializeProgressDialog();
    QPointer<QProgressDialog> first = window->progressDialog();
    // The second call destroys the first dialog, as the guarded pointer going null shows, rather
    // than stacking a second one.
    window->initializeProgressDialog();
    QVERIFY(first.isNull());
    QVERIFY(window->progressDialog());
    // One report reaches the one dialog once.
    emit window->mapModel()->progressStarted(0, 4, QStringLiteral("Loading Map"));
    // 4 is the maximum, so this single report closes the dialog.
    emit window->mapModel()->progressUpdated(4);
    QVERIFY(!window->progressDialog());
}

void TestMainWindow::aboutTwiceGivesOneBox()
{
    auto window = newWindow();
    action(*window, "aboutAction")->trigger();
    // s_aboutDialog is a static guarded pointer to the box currently open.
    QPointer<AboutDialog> first = AboutDialog::s_aboutDialog;
    QVERIFY(first);
    action(*window, "aboutAction")->trigger();
    // The second trigger reuses the open box instead of building another.
    QCOMPARE(AboutDialog::s_aboutDialog.data(), first.data());
    QCOMPARE(window->findChildren<AboutDialog*>().size(), 1);
    // The box is closed before the test's window goes away.
    first->close();
}

QTEST_MAIN(TestMainWindow)
#include "tst_rezoriza.moc"
