/*
 * Checks the main window as constructed: its form and layout, the order and text of its menus and
 * toolbars, shortcuts, initial checked states, registered resources and the objects it owns. Each
 * test builds a fresh window through newWindow, usually with no map or show, and finds parts by
 * object name. The tests therefore pin the names, titles and order the window's form sets up.
 * Settings are cleared and shell hooks reset around every test so stored flags and a replaced
 * dialog runner do not carry over. Data-driven tests pair a _data table of expected values with
 * one checking body.
 */
#include "aboutdialog.h"
#include "commlibrary.h"
#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// The main window as built: its form, its actions and what it owns.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formHasTitleSizeAndNoStatusBar();
    void showEditorSitsFirstAndDisabled();
    void showEditorPausesAndResumesTheEngine();
    void menusHoldTheirActions_data();
    void menusHoldTheirActions();
    void toolbarsHoldIconActions_data();
    void toolbarsHoldIconActions();
    void toolbarsAndMenuBarAreFixed();
    void shortcuts_data();
    void shortcuts();
    void everyActionCarriesItsName();
    void checkableActionsStartChecked_data();
    void checkableActionsStartChecked();
    void resourcesAreRegistered();
    void ownsModelEngineRootAndPeerLink();
    void rootIsOutsideTheEngine();
    void transportTimerRunsEvery100Ms();
    void aboutActionShowsTheOneAboutBox();
    void zoomWithoutMapDoesNothing();
    void missingMapAndShowStillStart();

private:
    static std::unique_ptr<DaroRaredodu> newWindow(const QString& map = QString(),
                                                   const QString& show = QString(),
                                                   bool demo = false);
    static QStringList contents(const QWidget* container);
};

void TestMainWindow::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestMainWindow::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
}

void TestMainWindow::cleanup()
{
    ShellHooks::reset();
}

// Empty paths and demo off by default give a window with nothing loaded; the unique_ptr deletes
// the window when the test returns.
std::unique_ptr<DaroRaredodu> TestMainWindow::newWindow(const QString& map, const QString& show,
                                                        bool demo)
{
    return std::make_unique<DaroRaredodu>(map, show, demo);
}

// Object names of a menu's or toolbar's actions, "|" for a separator and,
// for menus, the text the user reads.
QStringList TestMainWindow::contents(const QWidget* container)
{
    QStringList items;
    for (QAction* action : container->actions()) {
        if (action->isSeparator()) {
            // A separator becomes "|" so the table can give the exact position of each divider.
            items << QStringLiteral("|");
            continue;
        }
        QString text = action->text();
        // Mnemonic markers are dropped, so "&Load Map..." compares as "Load Map...", giving
        // entries such as "loadMapAction=Load Map...".
        text.remove(QLatin1Char('&'));
        items << action->objectName() + QLatin1Char('=') + text;
    }
    return items;
}

void TestMainWindow::formHasTitleSizeAndNoStatusBar()
{
    auto window = newWindow();
    QCOMPARE(window->objectName(), QStringLiteral("DaroRaredodu"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Scenewright"));
    // The window keeps this exact construction size; a new layout default would fail here.
    QCOMPARE(window->size(), QSize(1011, 847));
    // The search covers all descendants, so no status bar may exist anywhere in the window.
    QCOMPARE(window->findChild<QStatusBar*>(), nullptr);

    QWidget* central = window->centralWidget();
    QVERIFY(central);
    QCOMPARE(central->objectName(), QStringLiteral("widget"));
    auto* layout = qobject_cast<QVBoxLayout*>(central->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(layout->contentsMargins(), QMargins(1, 1, 1, 1));
    auto* frame = window->findChild<QFrame*>(QStringLiteral("m_mainFrame"));
    QVERIFY(frame);
    QCOMPARE(frame->frameShape(), QFrame::NoFrame);
    // The frame layout is there for the show editor and the transport bar.
    QCOMPARE(frame->layout(), window->frameLayout());
}

void TestMainWindow::showEditorSitsFirstAndDisabled()
{
    auto window = newWindow();
    MetaWidget* editor = window->metaWidget();
    QVERIFY(editor);
    // The editor must be the first item in the frame layout, ahead of anything else the window
    // adds there.
    QCOMPARE(window->frameLayout()->indexOf(editor), 0);
    QCOMPARE(editor->parentWidget(), window->findChild<QFrame*>(QStringLiteral("m_mainFrame")));
    QCOMPARE(editor->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(editor->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    QVERIFY(!editor->isEnabled());
    QVERIFY(!editor->isHidden());
    QCOMPARE(editor->metaEffect(), window->rootEffect());
    QVERIFY(!window->hasUnsavedChanges());
    // hasUnsavedChanges() follows the editor's m_modified flag; the flag is set back afterwards to
    // leave the window as built.
    editor->m_modified = true;
    QVERIFY(window->hasUnsavedChanges());
    editor->m_modified = false;
}

void TestMainWindow::showEditorPausesAndResumesTheEngine()
{
    auto window = newWindow();
    QVERIFY(!window->engine()->getPaused());
    // The editor's pauseEffectEngine signal drives the engine's pause state in both directions.
    emit window->metaWidget()->pauseEffectEngine(true);
    QVERIFY(window->engine()->getPaused());
    emit window->metaWidget()->pauseEffectEngine(false);
    QVERIFY(!window->engine()->getPaused());
}

void TestMainWindow::menusHoldTheirActions_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    const QString sep = QStringLiteral("|");
    // Each row lists the menu's object name, its title with the mnemonic and its entries in order,
    // with "|" for separators.
    QTest::newRow("file") << "m_fileMenu" << "&File"
                          << QStringList{"loadMapAction=Load Map...", sep, "newShowAction=New Show",
                                         "openShowAction=Open Show...", "saveShowAction=Save Show",
                                         "saveShowAsAction=Save As...", sep,
                                         "writeDMXAction=Write DMX...", sep, "exitAction=Exit"};
    QTest::newRow("edit") << "m_editMenu" << "&Edit"
                          << QStringList{"cutEffectAction=Cut Effect", "copyEffectAction=Copy Effect",
                                         "pasteEffectAction=Paste Effect",
                                         "deleteEffectAction=Delete Effect",
                                         "selectAllEffectAction=Select All", sep,
                                         "editPreferencesAction=Preferences..."};
    QTest::newRow("simulation")
        << "m_simMenu" << "&Simulation"
        << QStringList{"showSimAction=Show Simulation", "simAlwaysOnTopAction=Always On Top",
                       "livePlayAction=Enable Live Play", "pauseSimAction=Pause Simulation Update",
                       sep, "zoomInAction=Zoom In", "zoomOutAction=Zoom Out"};
    QTest::newRow("help") << "m_helpMenu" << "&Help"
                          << QStringList{"aboutAction=About Scenewright..."};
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
}

void TestMainWindow::toolbarsHoldIconActions_data()
{
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("file") << "m_fileToolBar"
                          << QStringList{"loadMapAction", "newShowAction", "openShowAction",
                                         "saveShowAction", "writeDMXAction"};
    QTest::newRow("edit") << "m_editToolBar"
                          << QStringList{"cutEffectAction", "copyEffectAction", "pasteEffectAction",
                                         "deleteEffectAction"};
    QTest::newRow("simulation") << "m_simToolBar"
                                << QStringList{"zoomInAction", "zoomOutAction", "showSimAction"};
}

void TestMainWindow::toolbarsHoldIconActions()
{
    QFETCH(QString, toolbar);
    QFETCH(QStringList, actions);
    auto window = newWindow();
    auto* bar = window->findChild<QToolBar*>(toolbar);
    QVERIFY(bar);
    // Every toolbar sits in the top area and carries the label property "Toolbar".
    QCOMPARE(window->toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(bar->property("label").toString(), QStringLiteral("Toolbar"));
    QStringList names;
    for (QAction* action : bar->actions()) {
        names << action->objectName();
        // Every toolbar action shows a drawn icon, not an empty button.
        const QPixmap icon = action->icon().pixmap(32, 32);
        QVERIFY2(!icon.isNull(), qPrintable(action->objectName()));
    }
    QCOMPARE(names, actions);
}

void TestMainWindow::toolbarsAndMenuBarAreFixed()
{
    auto window = newWindow();
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    // Exactly three toolbars exist, and every one is fixed in place with no context menu.
    QCOMPARE(bars.size(), 3);
    for (QToolBar* bar : bars) {
        QVERIFY(!bar->isMovable());
        QCOMPARE(bar->contextMenuPolicy(), Qt::PreventContextMenu);
    }
    QCOMPARE(window->menuBar()->objectName(), QStringLiteral("m_menuBar"));
    QCOMPARE(window->menuBar()->contextMenuPolicy(), Qt::PreventContextMenu);
}

void TestMainWindow::shortcuts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("load map") << "loadMapAction" << "Ctrl+L";
    QTest::newRow("new show") << "newShowAction" << "Ctrl+N";
    QTest::newRow("open show") << "openShowAction" << "Ctrl+O";
    QTest::newRow("save show") << "saveShowAction" << "Ctrl+S";
    QTest::newRow("copy") << "copyEffectAction" << "Ctrl+C";
    QTest::newRow("cut") << "cutEffectAction" << "Ctrl+X";
    QTest::newRow("paste") << "pasteEffectAction" << "Ctrl+V";
    QTest::newRow("select all") << "selectAllEffectAction" << "Ctrl+A";
    // An empty string gives an empty QKeySequence, so these actions must have no shortcut.
    QTest::newRow("exit") << "exitAction" << "";
    QTest::newRow("delete") << "deleteEffectAction" << "";
    QTest::newRow("save as") << "saveShowAsAction" << "";
}

void TestMainWindow::shortcuts()
{
    QFETCH(QString, action);
    QFETCH(QString, shortcut);
    auto window = newWindow();
    auto* found = window->findChild<QAction*>(action);
    QVERIFY(found);
    QCOMPARE(found->shortcut(), QKeySequence(shortcut));
}

void TestMainWindow::everyActionCarriesItsName()
{
    auto window = newWindow();
    int named = 0;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->objectName().isEmpty())
            continue; // menu entries and separators Qt makes
        // Each named action also carries a "name" property equal to its object name.
        QCOMPARE(action->property("name").toString(), action->objectName());
        ++named;
    }
    // The menus list 7 File, 6 Edit, 6 Simulation and 1 Help actions, which is 20 in total; a new
    // named action must raise this count.
    QCOMPARE(named, 20);
}

void TestMainWindow::checkableActionsStartChecked_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("checked");
    QTest::newRow("show simulation") << "showSimAction" << true;
    QTest::newRow("always on top") << "simAlwaysOnTopAction" << true;
    QTest::newRow("live play") << "livePlayAction" << true;
    // Pause Simulation Update is the only one of the four that starts unchecked.
    QTest::newRow("pause simulation") << "pauseSimAction" << false;
}

void TestMainWindow::checkableActionsStartChecked()
{
    QFETCH(QString, action);
    QFETCH(bool, checked);
    auto window = newWindow();
    auto* found = window->findChild<QAction*>(action);
    QVERIFY(found);
    QVERIFY(found->isCheckable());
    QCOMPARE(found->isChecked(), checked);
}

void TestMainWindow::resourcesAreRegistered()
{
    for (const char* path : {":/RGBGamut.png", ":/images/splash.png", ":/images/icons/open_map.png",
                             ":/images/icons/pause.png"})
        QVERIFY2(QFile::exists(QLatin1String(path)), path);
    // The splash image must load at its full 600 by 600 size, not merely exist.
    QCOMPARE(QImage(QStringLiteral(":/images/splash.png")).size(), QSize(600, 600));
}

void TestMainWindow::ownsModelEngineRootAndPeerLink()
{
    auto window = newWindow();
    QVERIFY(window->mapModel());
    QVERIFY(window->engine());
    // The engine renders the window's own map model, starts unpaused and has a period of 25.
    QCOMPARE(window->engine()->getModel(), window->mapModel());
    QVERIFY(!window->engine()->getPaused());
    QCOMPARE(window->engine()->getPeriod(), 25u);
    QVERIFY(window->peerLink());
    QVERIFY(window->rootEffect());
    QVERIFY(window->rootEffect()->getEffects().isEmpty());
    // With no map, no simulation is attached to the model.
    QVERIFY(!window->mapModel()->getSim());
}

void TestMainWindow::rootIsOutsideTheEngine()
{
    auto window = newWindow();
    // Driving one frame counts it even though no effects are loaded.
    window->engine()->handleTimer(QDateTime::currentDateTime());
    // A listed effect would have been handed the frame time.
    QVERIFY(!window->rootEffect()->getCurrentFrameTime().isValid());
    QCOMPARE(window->engine()->getFrameCount(), 1u);
}

void TestMainWindow::transportTimerRunsEvery100Ms()
{
    auto window = newWindow();
    QVERIFY(window->transportTimer());
    // Started by the first transport update of the construction.
    QVERIFY(window->transportTimer()->isActive());
    QCOMPARE(window->transportTimer()->interval(), 100);
    // The timer has no QObject parent, yet it is already running once construction ends.
    QCOMPARE(window->transportTimer()->parent(), nullptr);
}

void TestMainWindow::aboutActionShowsTheOneAboutBox()
{
    auto window = newWindow();
    window->show();
    window->findChild<QAction*>(QStringLiteral("aboutAction"))->trigger();
    // The dialog is reached through its static pointer, is shown and has the main window as its
    // parent.
    QVERIFY(AboutDialog::s_aboutDialog);
    QVERIFY(AboutDialog::s_aboutDialog->isVisible());
    QCOMPARE(AboutDialog::s_aboutDialog->parentWidget(), window.get());
    // The dialog is hidden before the test ends.
    AboutDialog::s_aboutDialog->hide();
}

void TestMainWindow::zoomWithoutMapDoesNothing()
{
    auto window = newWindow();
    window->show();
    const QRect before = window->geometry();
    window->findChild<QAction*>(QStringLiteral("zoomInAction"))->trigger();
    window->findChild<QAction*>(QStringLiteral("zoomOutAction"))->trigger();
    // Without a map, both zoom actions leave the window's geometry and visibility untouched.
    QCOMPARE(window->geometry(), before);
    QVERIFY(window->isVisible());
}

void TestMainWindow::missingMapAndShowStillStart()
{
    int dialogs = 0;
    // Replaces the dialog runner so message boxes about the missing files are counted instead of
    // shown; resetting the hooks in cleanup() restores it.
    ShellHooks::setDialogRunner([&dialogs](QMessageBox*) {
        ++dialogs;
        return nullptr;
    });
    auto window = newWindow(QStringLiteral("missing.map"), QStringLiteral("missing.sho"), true);
    window->show();
    QVERIFY(window->isVisible());
    QVERIFY(window->rootEffect());
    // In demo mode with both files missing, the window still starts and shows an empty root
    // effect.
    QVERIFY(window->rootEffect()->getEffects().isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
