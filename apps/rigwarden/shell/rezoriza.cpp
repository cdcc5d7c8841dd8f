/*
 * Main window of the map editor. It builds one MapModel, an EffectEngine that runs frames on it, a
 * SelectionEffect and three views (light table, groups, layout canvas), and links the model's
 * light signals to the selection effect and the status-bar node count. Every menu command reaches
 * its handler through connectCommand, which first ends any canvas press. One dirty flag drives the
 * caption and the save question asked before New, Open, Exit and close. The views' setDirty
 * reports set that flag, and a successful save or load clears it. Options and window geometry are
 * read from the settings store at start, and written back on exit, on close and after Preferences.
 */
#include "rezoriza.h"

#include "aboutdialog.h"
#include "commlibrary.h"
#include "controller.h"
#include "createlights.h"
#include "createstringdialog.h"
#include "discoverinterfaceswizard.h"
#include "discoverlightswizard.h"
#include "editcontrollerdialog.h"
#include "editpreferencesdialog.h"
#include "effectengine.h"
#include "enginepause.h"
#include "groupview.h"
#include "layoutview.h"
#include "lightview.h"
#include "mapmodel.h"
#include "mapprogressdialog.h"
#include "mrulist.h"
#include "replacequestion.h"
#include "savefailure.h"
#include "selectioneffect.h"
#include "settingsvalues.h"
#include "shellhooks.h"
#include "syncinterface.h"
#include "ui_rezoriza.h"
#include "undomanager.h"
#include "windowgeometry.h"

#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QCloseEvent>
#include <QDebug>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

using SettingsValues::readBool;
using SettingsValues::readInt;
using SettingsValues::readString;

namespace {

// These names match the pair that MRUList's openStore uses, so the recent maps sit in the same
// store as these options.
const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Rigwarden";
// A reserved name: it resolves nowhere.
const char* const OrganisationDomain = "vantrel.invalid";
// Removes the border drawn around each status bar item; the constructor applies it to the whole
// application.
const char* const StyleSheet = "QStatusBar::item { border: 0px}";

// Only marked for translation here; tr() in this class translates it at each use.
const char* const ProgramTitle = QT_TRANSLATE_NOOP("RezoRiza", "Orvane Rigwarden");
const char* const SaveQuestionText =
    QT_TRANSLATE_NOOP("RezoRiza", "Do you want to save changes to your current map?\n");
const char* const PulsorInterfaceItem = QT_TRANSLATE_NOOP("RezoRiza", "Pulsor Interface");

// chooseSaveTarget adds this ending when a chosen name lacks it. The check is case-sensitive, so
// "plan.MAP" becomes "plan.MAP.map".
const QString MapExtension = QStringLiteral(".map");

// Option defaults and the clamps applied on reading: a stored value outside
// them would divide by zero or size the scene or the recent list absurdly.
constexpr int DefaultFrameRate = 10;
// The engine period is 1000 divided by the rate: 1 gives 1000 ms, 100 gives 10 ms, and the default
// 10 gives 100 ms per frame.
constexpr int MinFrameRate = 1;
constexpr int MaxFrameRate = 100;
constexpr int DefaultGrid = 12;
// A stored grid below this is raised to it, and the default equals it.
constexpr int MinGrid = 12;
constexpr int DefaultZoom = 10;
constexpr int DefaultCanvas = 10000;
constexpr int DefaultRecentMaps = 5;
// The recent-map count is kept in 0 to 9. A count of 0 empties the list and its stored keys the
// next time the menu is rebuilt while recent maps are enabled.
constexpr int MaxRecentMaps = 9;
// Starting width of the light view's first column; a stored width for that column replaces it.
constexpr int LightViewNameWidth = 500;
// Stored window layout values that mean "not stored".
constexpr int MissingWindowValue = 2147483647;
constexpr int KeepColumnWidth = -1;

// The group uid of the selection effect: no group of a map uses it.
constexpr quint64 SelectionGroupUid = 0xFFFFFFFFu;

// Values below 1, negative ones included, fall back to 10000 before the cast to unsigned. For
// example, a stored -5 gives 10000 instead of a huge unsigned width.
unsigned int readCanvasSize(const QSettings& store, const QString& key)
{
    const int value = readInt(store, key, DefaultCanvas);
    return unsigned(value < 1 ? DefaultCanvas : value);
}

} // namespace

// Order matters here. The settings are read first, because the recent list depth, the engine
// period, the scene rect, the grid and snap all use them. The model and the selection effect are
// built before the views that take them. Actions are connected only after every object they touch
// exists.
RezoRiza::RezoRiza(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_ui(new Ui_RezoRiza)
{
    Q_UNUSED(name);
    m_ui->setupUi(this);
    // No pane can be dragged down to zero width.
    for (int i = 0; i < m_ui->m_splitter->count(); ++i)
        m_ui->m_splitter->setCollapsible(i, false);

    QCoreApplication::setOrganizationName(QLatin1String(SettingsOrganisation));
    QCoreApplication::setOrganizationDomain(QLatin1String(OrganisationDomain));
    QCoreApplication::setApplicationName(QLatin1String(SettingsApplication));
    // Without an application object qApp is null, and the style sheet is skipped.
    if (qApp)
        qApp->setStyleSheet(QLatin1String(StyleSheet));
    setWindowTitle(tr(ProgramTitle));

    loadSettings();

    // The depth is the clamped count from loadSettings, 0 to 9. The entries are read from the keys
    // "/recentmap0", "/recentmap1" and so on.
    m_recentMaps = std::make_unique<MRUList>(QStringLiteral("/recentmap"), unsigned(m_numRecentMaps));
    m_recentMapsActionGroup = new QActionGroup(this);
    m_recentMapsActionGroup->setObjectName(QStringLiteral("m_recentMapsActionGroup"));
    // The menu has no parent, so the destructor frees it. It sits just above Exit, with a
    // separator between it and Exit.
    m_recentMapsMenu = new QMenu(tr("&Recent Maps"));
    m_ui->m_fileMenu->insertMenu(m_ui->exitAction, m_recentMapsMenu);
    m_ui->m_fileMenu->insertSeparator(m_ui->exitAction);
    updateRecentMapsMenu();

    // A new window has no map file name, so the caption is the title followed by a space.
    m_dirty = false;
    setWindowCaption();

    m_mapModel = new MapModel();
    // clearMap, doLoadMap and saveMapTo share this helper; each wraps model work between
    // initializeProgressDialog and deleteProgressDialog.
    m_progress = new MapProgressDialog(
        m_mapModel,
        MapProgressDialog::FollowText | MapProgressDialog::ProcessEventsWithoutDialog, this);
    QList<Effect*> effects;
    // Integer division of the clamped rate: 10 fps gives 100 ms and 3 fps gives 333 ms. The clamp
    // keeps the divisor at 1 or more.
    m_engine = new EffectEngine(m_mapModel, &effects, unsigned(1000 / m_frameRate));
    // Nothing here reads the lights' frame colours: an unchanged frame is
    // sent again instead of drawn.
    m_engine->setRepeatUnchangedFrames(true);
    // Created without a parent; the destructor deletes it right after the engine.
    m_selectionEffect = new SelectionEffect(m_mapModel, SelectionGroupUid, nullptr);

    // The selection effect follows every add, change, delete and clear the model reports, so its
    // table matches the map. handleSyncInterfacesAction cuts the update link for the length of a
    // sync.
    connect(m_mapModel, &MapModel::newLight, m_selectionEffect, &SelectionEffect::handleNewLight);
    connect(m_mapModel, &MapModel::updatedLight, m_selectionEffect,
            &SelectionEffect::handleUpdatedLight);
    connect(m_mapModel, &MapModel::deletedLight, m_selectionEffect,
            &SelectionEffect::handleDeletedLight);
    connect(m_mapModel, &MapModel::clearedMap, m_selectionEffect,
            &SelectionEffect::handleClearedMap);
    // The status-bar count is kept up by these signals alone; the model is never asked for it.
    connect(m_mapModel, &MapModel::newLight, this, &RezoRiza::incrementNodeCount);
    connect(m_mapModel, &MapModel::deletedLight, this, &RezoRiza::decrementNodeCount);
    connect(m_mapModel, &MapModel::clearedMap, this, &RezoRiza::resetNodeCount);
    connect(m_mapModel, &MapModel::newImageFile, this, &RezoRiza::handleNewImageFile);

    m_engine->addEffect(m_selectionEffect);
    // Applies the stored live-play state to the action, the model's sim flag and the selection
    // effect, all of which exist by now.
    handleLivePlayToggled(m_livePlay);
    m_ui->livePlayAction->setStatusTip(tr("Toggle Live Play"));

    m_statusBar = statusBar();
    m_statusBar->addWidget(new QLabel(tr(" Node Count : "), m_statusBar), 0);
    // The count label is deleted by hand in the destructor, before the rest.
    m_nodeCountLabel = new QLabel(QString::number(m_nodeCount), m_statusBar);
    m_statusBar->addWidget(m_nodeCountLabel, 0);

    // Each view fills its frame through a layout with no margins, and sends its status text
    // straight to the status bar.
    m_lightView = new LightView(m_mapModel, m_engine, m_ui->m_lightFrame, "Light View",
                                Qt::WindowFlags());
    m_lightView->setSelectionEffect(m_selectionEffect);
    m_lightView->setColumnWidth(0, LightViewNameWidth);
    // Stored column widths replace the 500 set just above, one column at a time.
    restoreLightViewState();
    connect(m_lightView, &LightView::statusMsg, m_statusBar, &QStatusBar::showMessage);
    auto* lightLayout = new QVBoxLayout(m_ui->m_lightFrame);
    lightLayout->setContentsMargins(0, 0, 0, 0);
    lightLayout->addWidget(m_lightView);
    m_lightView->show();

    m_groupView = new GroupView(m_mapModel, m_selectionEffect, m_ui->m_groupFrame);
    connect(m_groupView, &GroupView::statusMsg, m_statusBar, &QStatusBar::showMessage);
    auto* groupLayout = new QVBoxLayout(m_ui->m_groupFrame);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(m_groupView);
    m_groupView->show();

    // The scene starts at the canvas size from settings. clearMap resets it to the current options
    // for each new or loaded map.
    m_layoutScene = new QGraphicsScene(m_ui->m_layoutFrame);
    m_layoutScene->setObjectName(QStringLiteral("Layout Canvas"));
    m_layoutScene->setSceneRect(0, 0, m_canvasWidth, m_canvasHeight);

    m_layoutView = new LayoutView(m_mapModel, m_selectionEffect, m_layoutScene,
                                  m_ui->m_layoutFrame, "Layout View", Qt::WindowFlags());
    // Grid and snap come from the loaded settings. The action is checked to match, so the menu
    // agrees with the view.
    m_layoutView->setGridSpacing(m_gridSpacing);
    m_ui->snapToGridAction->setChecked(m_snapToGrid);
    m_layoutView->setSnapToGrid(m_snapToGrid);
    m_layoutView->centerOn(0, 0);
    connect(m_layoutView, &LayoutView::statusMsg, m_statusBar, &QStatusBar::showMessage);
    auto* layoutLayout = new QVBoxLayout(m_ui->m_layoutFrame);
    layoutLayout->setContentsMargins(0, 0, 0, 0);
    layoutLayout->addWidget(m_layoutView);
    m_layoutView->show();

    // The three views' dirty reports, in the order the sync command undoes
    // and remakes them.
    connectViewsDirty();

    m_commLibrary = new CommLibrary(QStringLiteral("Rigwarden"));

    // The light view can pause, resume and force canvas updates. Its discoveryRunning report holds
    // or releases the views' dirty reports through holdViewsDirty.
    connect(m_engine, &EffectEngine::propertiesCompiled, m_layoutView,
            &LayoutView::handlePropertiesCompiled);
    connect(m_lightView, &LightView::pauseUpdate, m_layoutView, &LayoutView::setUpdatePaused);
    connect(m_lightView, &LightView::discoveryRunning, this, &RezoRiza::holdViewsDirty);
    connect(m_lightView, &LightView::updateNow, m_layoutView, &LayoutView::updateCanvas);

    // The undo manager turns the Undo and Redo actions on and off, and the layout view feeds it
    // the steps it records.
    m_undoManager = new UndoManager(m_mapModel);
    connect(m_undoManager, &UndoManager::undoEnabled, m_ui->undoAction, &QAction::setEnabled);
    connect(m_undoManager, &UndoManager::redoEnabled, m_ui->redoAction, &QAction::setEnabled);
    connect(m_layoutView, &LayoutView::addUndoActionList, m_undoManager,
            &UndoManager::addUndoActionList);
    m_undoManager->setLayoutView(m_layoutView);

    // Connected last, so no command can run before the objects it uses are built.
    connectActions();
}

RezoRiza::~RezoRiza()
{
    // The progress helper is told to drop its dialog before the model and views go.
    deleteProgressDialog();
    delete m_nodeCountLabel;
    m_nodeCountLabel = nullptr;
    delete m_commLibrary;
    // The rest would live until the process ends; freeing them here, the
    // engine first so that no frame runs on a half-destroyed map, is the same
    // for a program that is ending and keeps tests free of leaks.
    delete m_engine;
    delete m_selectionEffect;
    delete m_undoManager;
    // Created without a parent, so nothing else would free it.
    delete m_recentMapsMenu;
    // The views follow the model's signals: they go before it.
    delete m_layoutView;
    // The scene goes after the view that shows it.
    delete m_layoutScene;
    delete m_lightView;
    delete m_groupView;
    delete m_mapModel;
    // The generated form goes last, after all code that reaches widgets through m_ui.
    delete m_ui;
}

// Every menu command and every recent-map entry is connected here. The action's triggered(bool)
// argument reaches slots that take a bool, such as the live-play and snap toggles; slots without
// one drop it.
template <typename Slot>
void RezoRiza::connectCommand(QAction* action, Slot slot)
{
    // Slots run in the order connected: the press ends first.
    connect(action, &QAction::triggered, this, &RezoRiza::endCanvasPress);
    connect(action, &QAction::triggered, this, slot);
}

void RezoRiza::endCanvasPress()
{
    // A drag's move is then stored, and marks the map changed, before Save
    // writes the map or New Map, Open and closing ask about its changes.
    if (m_layoutView)
        m_layoutView->finishPress();
}

void RezoRiza::connectActions()
{
    // A generic lambda, so each line can pass member pointers of different signatures to the
    // template.
    const auto triggered = [this](QAction* action, auto slot) { connectCommand(action, slot); };
    triggered(m_ui->newMapAction, &RezoRiza::handleNewMapAction);
    triggered(m_ui->openMapAction, &RezoRiza::handleOpenMapAction);
    triggered(m_ui->saveMapAction, &RezoRiza::handleSaveMapAction);
    triggered(m_ui->saveMapAsAction, &RezoRiza::handleSaveMapAsAction);
    triggered(m_ui->printAction, &RezoRiza::handlePrintAction);
    triggered(m_ui->exitAction, &RezoRiza::handleExitAction);
    triggered(m_ui->undoAction, &RezoRiza::handleUndoAction);
    triggered(m_ui->redoAction, &RezoRiza::handleRedoAction);
    triggered(m_ui->editPreferencesAction, &RezoRiza::handleEditPreferencesAction);
    triggered(m_ui->discoverInterfacesAction, &RezoRiza::handleDiscoverInterfacesAction);
    triggered(m_ui->discoverLightsAction, &RezoRiza::handleDiscoverLightsAction);
    triggered(m_ui->syncInterfacesAction, &RezoRiza::handleSyncInterfacesAction);
    triggered(m_ui->addInterfaceAction, &RezoRiza::handleAddInterfaceAction);
    triggered(m_ui->addStringAction, &RezoRiza::handleAddStringAction);
    triggered(m_ui->addLightsAction, &RezoRiza::handleAddLightsAction);
    triggered(m_ui->addGroupAction, &RezoRiza::handleAddGroupAction);
    // Both snap and live play are checkable, and their handlers take the new checked state as
    // their bool.
    triggered(m_ui->snapToGridAction, &RezoRiza::handleSnapToGridToggled);
    triggered(m_ui->autoZoomAction, &RezoRiza::handleAutoZoomAction);
    triggered(m_ui->zoomInAction, &RezoRiza::handleZoomInAction);
    triggered(m_ui->zoomOutAction, &RezoRiza::handleZoomOutAction);
    triggered(m_ui->selectAllLightsAction, &RezoRiza::handleSelectAllLightsAction);
    triggered(m_ui->livePlayAction, &RezoRiza::handleLivePlayToggled);
    triggered(m_ui->createAnimationTemplateAction, &RezoRiza::handleCreateAnimationTemplateAction);
    triggered(m_ui->addBackgroundImageAction, &RezoRiza::handleAddBackgroundImageAction);
    triggered(m_ui->aboutAction, &RezoRiza::handleAboutAction);
}

// The only path from view edits to the dirty flag. disconnectViewsDirty cuts exactly these three
// links, so calls must come in pairs. A second connect without a disconnect would make each view
// report twice.
void RezoRiza::connectViewsDirty()
{
    connect(m_lightView, &LightView::setDirty, this, &RezoRiza::setDirty);
    connect(m_layoutView, &LayoutView::setDirty, this, &RezoRiza::setDirty);
    connect(m_groupView, &GroupView::setDirty, this, &RezoRiza::setDirty);
}

void RezoRiza::disconnectViewsDirty()
{
    disconnect(m_lightView, &LightView::setDirty, this, &RezoRiza::setDirty);
    disconnect(m_layoutView, &LayoutView::setDirty, this, &RezoRiza::setDirty);
    disconnect(m_groupView, &GroupView::setDirty, this, &RezoRiza::setDirty);
}

// ---- Settings ----------------------------------------------------------------

void RezoRiza::loadSettings()
{
    {
        // Scoped so the store is released before restoreWindowState opens its own.
        QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
        m_mapPath = readString(store, QStringLiteral("/map_path"), QStringLiteral("./"));
        m_showGrid = readBool(store, QStringLiteral("/show_grid"), true);
        m_snapToGrid = readBool(store, QStringLiteral("/snap_grid"), true);
        m_canvasWidth = readCanvasSize(store, QStringLiteral("/canvas_width"));
        m_canvasHeight = readCanvasSize(store, QStringLiteral("/canvas_height"));
        // Raised to the minimum: a stored 5 reads as 12.
        m_gridSpacing = qMax(MinGrid, readInt(store, QStringLiteral("/grid"), DefaultGrid));
        m_zoom = readInt(store, QStringLiteral("/zoom"), DefaultZoom);
        m_recentMapsEnabled = readBool(store, QStringLiteral("/recent_maps_enabled"), true);
        // Kept in range: a stored 20 reads as 9, and -1 reads as 0.
        m_numRecentMaps = qBound(0, readInt(store, QStringLiteral("/num_recent_maps"),
                                            DefaultRecentMaps),
                                 MaxRecentMaps);
        m_livePlay = readBool(store, QStringLiteral("/live_play"), true);
        // Clamped because the engine period is 1000 divided by this value.
        m_frameRate = qBound(MinFrameRate,
                             readInt(store, QStringLiteral("/frame_rate"), DefaultFrameRate),
                             MaxFrameRate);
    }
    // Runs while the window is still being built, before the views exist, so only the window and
    // the splitter are placed.
    restoreWindowState();
}

void RezoRiza::saveSettings()
{
    {
        // The same keys loadSettings reads. This runs on exit, on close and after Preferences is
        // accepted.
        QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
        store.setValue(QStringLiteral("/map_path"), m_mapPath);
        store.setValue(QStringLiteral("/show_grid"), m_showGrid);
        store.setValue(QStringLiteral("/snap_grid"), m_snapToGrid);
        store.setValue(QStringLiteral("/canvas_width"), m_canvasWidth);
        store.setValue(QStringLiteral("/canvas_height"), m_canvasHeight);
        store.setValue(QStringLiteral("/grid"), m_gridSpacing);
        store.setValue(QStringLiteral("/zoom"), m_zoom);
        store.setValue(QStringLiteral("/recent_maps_enabled"), m_recentMapsEnabled);
        store.setValue(QStringLiteral("/num_recent_maps"), m_numRecentMaps);
        store.setValue(QStringLiteral("/live_play"), m_livePlay);
        store.setValue(QStringLiteral("/frame_rate"), m_frameRate);
    }
    // Window geometry and column widths are written in their own store session, after this one is
    // released.
    saveWindowState();
}

void RezoRiza::restoreWindowState()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    // An unreadable key counts as missing: the store's 0 would move the
    // window into the corner or shrink it to nothing.
    const int x = readInt(store, QStringLiteral("/appx"), MissingWindowValue);
    const int y = readInt(store, QStringLiteral("/appy"), MissingWindowValue);
    const int width = readInt(store, QStringLiteral("/appwidth"), MissingWindowValue);
    const int height = readInt(store, QStringLiteral("/appheight"), MissingWindowValue);
    // A position is applied as stored, only kept within the range a widget
    // may take: near the integer limit the frame's right edge would overflow.
    if (x != MissingWindowValue && y != MissingWindowValue)
        move(qBound(-QWIDGETSIZE_MAX, x, QWIDGETSIZE_MAX),
             qBound(-QWIDGETSIZE_MAX, y, QWIDGETSIZE_MAX));
    // Resized after the move, so the screen fit is worked out at the final position.
    if (width != MissingWindowValue && height != MissingWindowValue) {
        resize(WindowGeometry::withinScreen(pos(), QSize(width, height)));
    }
    // Maximised last: moving or resizing a maximised window may drop the state
    // on some platforms; this way the stored geometry becomes the normal one.
    if (readBool(store, QStringLiteral("/appmaximized"), false))
        showMaximized();

    // Each pane defaults to a third of the window width after the resize: a 1200-pixel window
    // gives 400 per pane. A stored width replaces the default pane by pane.
    QList<int> sizes = m_ui->m_splitter->sizes();
    const int defaultPane = this->width() / 3;
    for (int i = 0; i < sizes.size(); ++i)
        sizes[i] = readInt(store, QStringLiteral("/splitterwidth%1").arg(i), defaultPane);
    m_ui->m_splitter->setSizes(sizes);
}

void RezoRiza::saveWindowState()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    // While the window is maximised, the position and size written are the maximised ones.
    store.setValue(QStringLiteral("/appmaximized"), isMaximized());
    store.setValue(QStringLiteral("/appx"), pos().x());
    store.setValue(QStringLiteral("/appy"), pos().y());
    store.setValue(QStringLiteral("/appwidth"), width());
    store.setValue(QStringLiteral("/appheight"), height());
    const QList<int> sizes = m_ui->m_splitter->sizes();
    for (int i = 0; i < sizes.size(); ++i)
        store.setValue(QStringLiteral("/splitterwidth%1").arg(i), sizes.at(i));
    // Without a light view only the window and the splitter are saved.
    if (!m_lightView)
        return;
    for (int c = 0; c < m_lightView->columnCount(); ++c)
        store.setValue(QStringLiteral("/lightviewcolwidth%1").arg(c), m_lightView->columnWidth(c));
}

// Runs once, right after the first column is set to 500. A stored width of -1 looks the same as a
// missing one and leaves the column alone.
void RezoRiza::restoreLightViewState()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    for (int c = 0; c < m_lightView->columnCount(); ++c) {
        const int width =
            readInt(store, QStringLiteral("/lightviewcolwidth%1").arg(c), KeepColumnWidth);
        if (width != KeepColumnWidth)
            m_lightView->setColumnWidth(c, width);
    }
}

// Rebuilds the menu from scratch each time: the old actions are taken out of the group and
// deleted, new ones are made from the list, and the menu is refilled from the group. When recent
// maps are disabled, the list and its store stay as they are, and the group is left empty and
// disabled.
void RezoRiza::updateRecentMapsMenu()
{
    const QList<QAction*> old = m_recentMapsActionGroup->actions();
    for (QAction* action : old) {
        m_recentMapsActionGroup->removeAction(action);
        delete action;
    }
    if (m_recentMapsEnabled) {
        // Setting the depth here also trims the list and rewrites the store. Lowering the count
        // from 5 to 3 drops the two oldest entries from the store.
        m_recentMaps->setDepth(unsigned(m_numRecentMaps));
        for (const QString& entry : m_recentMaps->getItems()) {
            // The path rides in the data; the text shows it whole, with no
            // mnemonic made of an "&" in it.
            QString text = MRUList::formatFileName(entry);
            // Doubling each "&" shows it as text: "R&D.map" appears as written instead of
            // underlining the D.
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            auto* action = new QAction(text, m_recentMapsActionGroup);
            action->setData(entry);
            action->setVisible(true);
            // Goes through connectCommand like the menu actions, so a canvas press ends before the
            // load starts.
            connectCommand(action, &RezoRiza::handleRecentMapSelected);
        }
    }
    // An empty list disables the group even when the option is on.
    m_recentMapsActionGroup->setEnabled(m_recentMapsEnabled && !m_recentMaps->getItems().isEmpty());
    // clear() only takes the actions off the menu; the group still owns them.
    m_recentMapsMenu->clear();
    m_recentMapsMenu->addActions(m_recentMapsActionGroup->actions());
}

// ---- Caption, dirty flag, node count -----------------------------------------

void RezoRiza::setWindowCaption()
{
    // For example: the title, a space, the full path, then " *" while changes are unsaved.
    QString caption = tr(ProgramTitle) + QLatin1Char(' ') + m_mapFileName;
    if (m_dirty)
        caption += QStringLiteral(" *");
    setWindowTitle(caption);
}

// Views report both true and false through this slot, and each call refreshes the caption.
void RezoRiza::setDirty(bool d)
{
    m_dirty = d;
    setWindowCaption();
}

bool RezoRiza::getDirty()
{
    return m_dirty;
}

void RezoRiza::holdViewsDirty(bool hold)
{
    // This guard keeps repeated holds or releases from disconnecting twice or adding a second copy
    // of each link, which would make one view edit call setDirty twice.
    if (hold == m_viewsDirtyHeld)
        return;
    m_viewsDirtyHeld = hold;
    if (hold)
        disconnectViewsDirty();
    else
        connectViewsDirty();
}

void RezoRiza::incrementNodeCount()
{
    ++m_nodeCount;
    m_nodeCountLabel->setText(QString::number(m_nodeCount));
}

void RezoRiza::decrementNodeCount()
{
    // Stays at 0: a delete reported after a reset leaves the count at 0.
    if (m_nodeCount <= 0)
        return;
    --m_nodeCount;
    m_nodeCountLabel->setText(QString::number(m_nodeCount));
}

void RezoRiza::resetNodeCount()
{
    m_nodeCount = 0;
    m_nodeCountLabel->setText(QString::number(m_nodeCount));
}

// ---- Progress dialog -----------------------------------------------------------

QProgressDialog* RezoRiza::progressDialog() const
{
    // All progress work is forwarded to the helper built in the constructor.
    return m_progress->dialog();
}

void RezoRiza::initializeProgressDialog()
{
    m_progress->initialize();
}

void RezoRiza::deleteProgressDialog()
{
    m_progress->remove();
}

void RezoRiza::handleProgressStarted(int min, int max, QString windowText)
{
    m_progress->handleProgressStarted(min, max, windowText);
}

void RezoRiza::handleProgressUpdated(int current)
{
    m_progress->handleProgressUpdated(current);
}

void RezoRiza::handleProgressTextChanged(QString text)
{
    m_progress->handleProgressTextChanged(text);
}

// ---- Live play, layout and selection ------------------------------------------

void RezoRiza::handleLivePlayToggled(bool b)
{
    // Live play on turns the model's sim flag off and the selection effect on; off does the
    // reverse.
    m_livePlay = b;
    if (b) {
        m_ui->livePlayAction->setText(tr("Live Play Enabled"));
        m_ui->livePlayAction->setIcon(QIcon(QStringLiteral(":/images/icons/show_simulation_on.png")));
        // Checked here for the call at start-up, when no toggle has set the action. When off, the
        // checked state is left to the toggle that called this.
        m_ui->livePlayAction->setChecked(true);
    } else {
        m_ui->livePlayAction->setText(tr("Live Play Disabled"));
        m_ui->livePlayAction->setIcon(
            QIcon(QStringLiteral(":/images/icons/show_simulation_off.png")));
    }
    if (m_mapModel)
        m_mapModel->setSim(!b);
    if (m_selectionEffect)
        m_selectionEffect->setActive(b);
}

void RezoRiza::handleSnapToGridToggled(bool b)
{
    m_snapToGrid = b;
    // Also checks the action, so a call from code keeps the menu in step.
    m_ui->snapToGridAction->setChecked(b);
    m_layoutView->setSnapToGrid(b);
}

void RezoRiza::handleAutoZoomAction()
{
    m_layoutView->autoZoom();
}

void RezoRiza::handleZoomInAction()
{
    m_layoutView->zoomIn();
}

void RezoRiza::handleZoomOutAction()
{
    m_layoutView->zoomOut();
}

void RezoRiza::handleSelectAllLightsAction()
{
    // The effect marks every light first, then the canvas is told that all are selected.
    m_selectionEffect->selectAll();
    m_layoutView->setSelectAllLights(true);
}

void RezoRiza::handleUndoAction()
{
    m_undoManager->undo();
}

void RezoRiza::handleRedoAction()
{
    m_undoManager->redo();
}

void RezoRiza::handleAddGroupAction()
{
    m_layoutView->handleCreateGroupFromSelection();
}

void RezoRiza::handleAboutAction()
{
    AboutDialog::doShow(this);
}

// ---- Dialog commands --------------------------------------------------------------

void RezoRiza::handleDiscoverInterfacesAction()
{
    // Only a Finish that adds an interface changes the map.
    holdViewsDirty(true);
    // The wizard lives in its own block and is destroyed before dirty reports flow again, so
    // anything it reports while closing is still held. Its changedMap is read before that.
    bool changed = false;
    {
        // The wizard's own discovery engine pauses the frame clock and puts
        // its state back.
        DiscoverInterfacesWizard wizard(m_mapModel, m_engine, this);
        ShellHooks::runModal(&wizard);
        changed = wizard.changedMap();
    }
    holdViewsDirty(false);
    if (changed)
        setDirty(true);
}

void RezoRiza::handleDiscoverLightsAction()
{
    // The lights found join the map and the views while the wizard runs,
    // and a wizard left without Finish takes them back: only what Finish
    // leaves marks the map.
    holdViewsDirty(true);
    bool changed = false;
    {
        DiscoverLightsWizard wizard(m_mapModel, m_engine, m_selectionEffect, this);
        ShellHooks::runModal(&wizard);
        changed = wizard.changedMap();
    }
    // Sorted by column 1, ascending, after any discovery, finished or not.
    m_lightView->sortByColumn(1, Qt::AscendingOrder);
    holdViewsDirty(false);
    if (changed)
        setDirty(true);
}

void RezoRiza::handleSyncInterfacesAction()
{
    // While the sync updates lights one by one, the selection table is not
    // rebuilt each time and the views do not mark the map light by light.
    disconnect(m_mapModel, &MapModel::updatedLight, m_selectionEffect,
               &SelectionEffect::handleUpdatedLight);
    // The links are cut directly instead of through holdViewsDirty. A sync always ends by marking
    // the map changed, whether or not any light changed.
    disconnectViewsDirty();
    {
        SyncInterface sync(m_mapModel, m_engine, m_lightView);
        ShellHooks::runModal(&sync);
    }
    connect(m_mapModel, &MapModel::updatedLight, m_selectionEffect,
            &SelectionEffect::handleUpdatedLight);
    connectViewsDirty();
    setDirty(true);
}

void RezoRiza::handleAddInterfaceAction()
{
    // A one-item list. Cancel or closing the box returns before the engine is touched.
    const QStringList items{tr(PulsorInterfaceItem)};
    bool ok = false;
    const QString choice =
        ShellHooks::getItem(this, tr("Interface Type"),
                            tr("Please choose what type of Interface to add."), items, 0, false,
                            &ok, Qt::WindowCloseButtonHint);
    if (!ok)
        return;

    // The engine is paused for the creation and editing, and no path through the block skips the
    // resume below.
    m_engine->setPaused(true);
    // The one kind offered is the unicast interface.
    const ControllerTypeEnum kind = PulsorController;
    Controller* controller = m_mapModel->createController(kind);
    if (controller) {
        controller->setUID(m_mapModel->getUniqueID());
        controller->setName(tr("New ") + choice);
        controller->setVersion(2);
        // The editor opens only for a controller the model accepted. Every path past the item
        // choice marks the map changed.
        if (m_mapModel->addController(controller)) {
            EditControllerDialog editor(m_mapModel, controller, this);
            ShellHooks::runModal(&editor);
        }
    }
    m_engine->setPaused(false);
    setDirty(true);
}

void RezoRiza::handleAddStringAction()
{
    // Engine and canvas updates are paused and light-view sorting is off while the dialog adds
    // lights. They are restored in reverse order, then the canvas is redrawn once.
    CreateStringDialog dialog(m_mapModel, this);
    m_engine->setPaused(true);
    m_layoutView->setUpdatePaused(true);
    const int sortColumn = m_lightView->sortColumn();
    m_lightView->setSortingEnabled(false);
    const int result = ShellHooks::runModal(&dialog);
    m_lightView->resetSorting(sortColumn);
    m_layoutView->setUpdatePaused(false);
    m_layoutView->updateCanvas();
    m_engine->setPaused(false);
    if (result == QDialog::Accepted)
        m_dirty = true;
    // The caption is refreshed either way. A cancelled dialog leaves the flag as it was.
    setWindowCaption();
}

void RezoRiza::handleAddLightsAction()
{
    // The same steps as adding a string, except that canvas updates are not paused.
    CreateLights dialog(m_mapModel, this);
    m_engine->setPaused(true);
    const int sortColumn = m_lightView->sortColumn();
    m_lightView->setSortingEnabled(false);
    const int result = ShellHooks::runModal(&dialog);
    m_lightView->resetSorting(sortColumn);
    m_engine->setPaused(false);
    if (result == QDialog::Accepted)
        m_dirty = true;
    setWindowCaption();
}

// ---- Map file commands --------------------------------------------------------------

QString RezoRiza::chooseSaveTarget(const QString& caption, const QString& filter,
                                   const QString& extension)
{
    // The dialog would ask about its own answer, which is not the file
    // written once the ending is added; the question here names that file.
    const QString answer = ShellHooks::getSaveFileName(this, caption, m_mapPath, filter,
                                                       QFileDialog::DontConfirmOverwrite);
    if (answer.isEmpty())
        return QString();
    // "show" becomes "show.map" while "show.map" stays. The question below names the final file.
    const QString target = answer.endsWith(extension) ? answer : answer + extension;
    // A refused replacement returns an empty name, which callers treat like a cancelled dialog.
    if (!ReplaceQuestion::allowed(this, tr(ProgramTitle), QString(), {target}))
        return QString();
    return target;
}

// Keeps what comes before the last '/': "/maps/a.map" gives "/maps". A bare name, or a file
// directly under "/", gives an empty string.
QString RezoRiza::folderOf(const QString& fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fileName.left(slash);
}

void RezoRiza::clearUndoHistory()
{
    // Steps recorded on the map being replaced would move lights of the same
    // uids in the next one.
    m_undoManager->clear();
}

void RezoRiza::clearMap()
{
    // The progress dialog is set up only when the model has something to remove.
    if (!m_mapModel->isEmpty())
        initializeProgressDialog();
    m_mapModel->clear();
    // A clear of an empty map reports nothing.
    deleteProgressDialog();
    // The selection table matches the empty map, and a group highlight of
    // the old map ends with it: a group of the next map may have its uid.
    m_selectionEffect->init();
    // The views have dropped their items with the model's reports; what is
    // left (a background picture) goes here.
    m_layoutScene->clear();
    m_layoutScene->setSceneRect(0, 0, m_canvasWidth, m_canvasHeight);
}

void RezoRiza::handleNewMapAction()
{
    // Held for the whole method, across the question and the clear.
    EnginePause enginePause(m_engine);
    // Cancel, or a Yes whose save fails or is cancelled, keeps the current map.
    if (m_dirty && !askToSaveMap())
        return;
    clearUndoHistory();
    m_mapFileName.clear();
    clearMap();
    m_dirty = false;
    setWindowCaption();
}

void RezoRiza::handleOpenMapAction()
{
    doLoadMap(QString());
}

void RezoRiza::handleRecentMapSelected()
{
    // The sender is the recent-map action. A call with no action as sender does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // The path comes from the action's data, not from its display text.
    doLoadMap(action->data().toString());
}

void RezoRiza::doLoadMap(const QString& fileName)
{
    EnginePause enginePause(m_engine);
    if (m_dirty && !askToSaveMap())
        return;
    QString name = fileName;
    if (name.isEmpty()) {
        name = ShellHooks::getOpenFileName(this, tr("Select A Map File"), m_mapPath,
                                           tr("Map Files (*.map);;All Files (*.*)"));
    }
    if (name.isEmpty())
        return;
    // The folder is remembered even if the load then fails.
    m_mapPath = folderOf(name);

    // The sort column is taken before the callback turns sorting off, and restored once the load
    // is done.
    const int sortColumn = m_lightView->sortColumn();
    bool replaced = false;
    QString reason;
    const bool loaded = m_mapModel->loadFromFile(name, &reason, [&] {
        // The file is a map: only now does the open one go.
        replaced = true;
        clearUndoHistory();
        // The map ends up clean whatever the views report light by light.
        disconnectViewsDirty();
        clearMap();
        m_lightView->setSortingEnabled(false);
        initializeProgressDialog();
    });
    // A load that failed reported nothing: its window must not linger.
    deleteProgressDialog();
    // Reconnected only when the callback cut the links; a load that never reached it never cut
    // them.
    if (replaced)
        connectViewsDirty();
    if (!loaded) {
        const QString text = tr("Failed to open map: %1").arg(name);
        QMessageBox box(QMessageBox::Critical, tr("Load Error"), text, QMessageBox::Ok, this);
        // Why, as the show program says it.
        qWarning().noquote() << text + QLatin1Char(' ') + reason;
        box.setDetailedText(reason);
        runBox(&box);
        // A path that fails is dropped from the recent list, even when it was picked from that
        // list.
        m_recentMaps->remove(name);
        updateRecentMapsMenu();
        // The open map, its name, its changes and its undo history stay.
        return;
    } else {
        m_mapFileName = name;
        m_recentMaps->append(name);
        updateRecentMapsMenu();
        const QRect size = m_mapModel->loadedFileDimensions();
        // QRect's right and bottom are inclusive, hence the +1: a rect from 0 to 9999 is 10000
        // wide.
        const int width = size.right() + 1 - size.left();
        const int height = size.bottom() + 1 - size.top();
        // Only a notice; the scene keeps the canvas size from the options that clearMap applied.
        if (unsigned(width) > m_canvasWidth || unsigned(height) > m_canvasHeight) {
            QMessageBox box(QMessageBox::Information, tr(ProgramTitle),
                            tr("Map size (%1, %2) is larger than the default canvas size (%3, %4).")
                                .arg(width)
                                .arg(height)
                                .arg(m_canvasWidth)
                                .arg(m_canvasHeight),
                            QMessageBox::Ok, this);
            runBox(&box);
        }
    }
    // Only a successful load reaches this point: the sim flag is matched to live play, the map is
    // clean, sorting comes back and the view zooms to fit.
    m_mapModel->setSim(!m_livePlay);
    m_dirty = false;
    setWindowCaption();
    m_lightView->resetSorting(sortColumn);
    m_layoutView->autoZoom();
}

void RezoRiza::handleEditPreferencesAction()
{
    // Filled with the current options. Cancel changes nothing and writes nothing.
    EditPreferencesDialog dialog(this);
    dialog.setFrameRate(m_frameRate);
    dialog.setCanvasWidth(m_canvasWidth);
    dialog.setCanvasHeight(m_canvasHeight);
    dialog.setGridSpacing(m_gridSpacing);
    dialog.setRecentMapsEnabled(m_recentMapsEnabled);
    dialog.setNumRecentMaps(m_numRecentMaps);
    if (ShellHooks::runModal(&dialog) != QDialog::Accepted)
        return;

    m_frameRate = dialog.getFrameRate();
    // The new period applies at once: 25 fps gives 40 ms.
    m_engine->setPeriod(unsigned(1000 / m_frameRate));
    // The present scene keeps its size; New Map and the next load take these.
    m_canvasWidth = unsigned(dialog.getCanvasWidth());
    m_canvasHeight = unsigned(dialog.getCanvasHeight());
    // A spacing of 0 or less keeps the current grid.
    if (dialog.getGridSpacing() > 0) {
        m_gridSpacing = dialog.getGridSpacing();
        m_layoutView->setGridSpacing(m_gridSpacing);
    }
    m_recentMapsEnabled = dialog.getRecentMapsEnabled();
    m_numRecentMaps = dialog.getNumRecentMaps();
    // Rebuilding the menu applies the new count as the list's depth.
    updateRecentMapsMenu();
    // Options are stored right away, not only on exit.
    saveSettings();
}

// ---- Saving -------------------------------------------------------------------------

void RezoRiza::handleSaveMapAction()
{
    EnginePause enginePause(m_engine);
    // A map read from or saved to a file goes back to that file, under that
    // name, whatever its ending.
    QString target = m_mapFileName;
    // A map with no file yet asks for a name; the name gets the .map ending and the replacement
    // question.
    if (target.isEmpty())
        target = chooseSaveTarget(tr("Select A Map File"), tr("Map Files (*.map)"), MapExtension);
    if (target.isEmpty())
        return;
    // A folder cannot be replaced: said at once.
    if (QFileInfo(target).isDir()) {
        showSaveFailed(target, QString());
        return;
    }
    // Name and folder are taken before saving and kept even if the save fails. Save As adopts the
    // name only after a successful save.
    m_mapFileName = target;
    m_mapPath = folderOf(target);
    saveMapTo(target);
    // After a successful save the caption shows the file name with no star.
    setWindowCaption();
}

void RezoRiza::handleSaveMapAsAction()
{
    EnginePause enginePause(m_engine);
    const QString target =
        chooseSaveTarget(tr("Select A Map File"), tr("Map Files (*.map)"), MapExtension);
    if (target.isEmpty())
        return;
    if (QFileInfo(target).isDir()) {
        showSaveFailed(target, QString());
        return;
    }
    m_mapPath = folderOf(target);
    if (saveMapTo(target))
        m_mapFileName = target;
    setWindowCaption();
}

bool RezoRiza::saveMapTo(const QString& target)
{
    // Under a modal progress dialog, so that no command changes the map half saved.
    initializeProgressDialog();
    QString reason;
    const bool saved = m_mapModel->saveToFile(target, &reason);
    deleteProgressDialog();
    if (!saved) {
        showSaveFailed(target, reason);
        return false;
    }
    // The saved file moves to the front of the recent list.
    m_recentMaps->append(target);
    updateRecentMapsMenu();
    // The caption is left to the caller; both callers refresh it.
    m_dirty = false;
    return true;
}

// ---- Leaving ---------------------------------------------------------------------------

QAbstractButton* RezoRiza::runBox(QMessageBox* box)
{
    // Returns the button that ended the box; askToSaveMap turns it into a standard button.
    return ShellHooks::runDialogBox(box);
}

void RezoRiza::showSaveFailed(const QString& fileName, const QString& reason)
{
    const QString text = tr("Unable to save file %1.").arg(fileName);
    QMessageBox box(QMessageBox::Critical, tr("Save Failed"), text, QMessageBox::Ok, this);
    // The model's reason, or an empty one for a folder, goes to SaveFailure to build the details.
    SaveFailure::describe(&box, text, SaveFailure::reason(fileName, reason));
    runBox(&box);
}

bool RezoRiza::askToSaveMap()
{
    QMessageBox box(QMessageBox::Warning, tr(ProgramTitle), tr(SaveQuestionText),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    QAbstractButton* clicked = runBox(&box);
    // Any answer but Yes or No, a null button included, counts as Cancel and keeps the map.
    switch (box.standardButton(clicked)) {
    case QMessageBox::Yes:
        handleSaveMapAction();
        // A cancelled or failed save leaves the flag: the map is kept.
        return !m_dirty;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void RezoRiza::handleExitAction()
{
    // Settings are written before the question, so they are kept even if the exit is cancelled.
    saveSettings();
    if (m_dirty && !askToSaveMap())
        return;
    ShellHooks::exit(0);
}

void RezoRiza::closeEvent(QCloseEvent* event)
{
    // A drag in progress ends first, so its move counts as a change in the question below.
    endCanvasPress();
    saveSettings();
    if (!m_dirty || askToSaveMap())
        event->accept();
    else
        event->ignore();
}
