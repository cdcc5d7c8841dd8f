#include "daroraredodu.h"

#include "aboutdialog.h"
#include "colorthumbnail.h"
#include "commlibrary.h"
#include "controller.h"
#include "dmxexportfiles.h"
#include "editpreferencesdialog.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapprogressdialog.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "playbackwidget.h"
#include "replacequestion.h"
#include "savefailure.h"
#include "settingsvalues.h"
#include "shellhooks.h"
#include "showfilewriter.h"
#include "showlength.h"
#include "transporthold.h"
#include "vtcolorlibrary.h"
#include "windowgeometry.h"
#include "workprogressdialog.h"
#include "ui_daroraredodu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int DefaultFrameRate = 40;
// The preferences store only 1 to 100; anything else read back is brought
// inside, so the frame period never divides by less than 1.
constexpr int MinFrameRate = 1;
constexpr int MaxFrameRate = 100;

const char* const SaveQuestionTitle = QT_TRANSLATE_NOOP("DaroRaredodu", "Orvane Scenewright");
const char* const SaveQuestionText =
    QT_TRANSLATE_NOOP("DaroRaredodu", "Do you want to save changes to your current show?\n");
const char* const LoadMapFailedTitle = QT_TRANSLATE_NOOP("DaroRaredodu", "Load Map Failed");
const char* const ClearEffectsTitle = QT_TRANSLATE_NOOP("DaroRaredodu", "Clear Effects?");
const char* const ClearEffectsText =
    QT_TRANSLATE_NOOP("DaroRaredodu", "Remove all effects from current show?");

// The first transport update after a map load comes this much later.
constexpr int FirstTransportUpdateMs = 500;

// The show commands ask with the program's short name; closing and Exit
// with the full one.
const char* const ShowQuestionTitle = QT_TRANSLATE_NOOP("DaroRaredodu", "Scenewright");
const char* const ShowFileCaption = QT_TRANSLATE_NOOP("DaroRaredodu", "Select A Show File");
const char* const ShowOpenFilter =
    QT_TRANSLATE_NOOP("DaroRaredodu", "Show Files (*.sho);;All Files (*.*)");
const char* const ShowSaveFilter = QT_TRANSLATE_NOOP("DaroRaredodu", "Show Files (*.sho)");
const QString ShowExtension = QStringLiteral(".sho");

// The transport slider has 500 steps; its labels divide by the last index,
// 499, so that the last step shows the whole length.
constexpr int SliderSteps = 500;
constexpr int SliderLastIndex = SliderSteps - 1;
constexpr int TransportInterval = 100;

// Seconds with six decimals, C locale.
QString secondsText(double milliseconds)
{
    return QString::number(milliseconds / 1000.0, 'f', 6);
}

// The folder of a file, absolute: a folder remembered as it was given
// ("examples") names another place once the program starts elsewhere.
QString folderOf(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absolutePath());
}

void takeFolder(const QString& fileName, QString& folder)
{
    folder = folderOf(fileName);
}

QString withShowExtension(const QString& fileName)
{
    return fileName.endsWith(ShowExtension) ? fileName : fileName + ShowExtension;
}

// The program's own store; each read or write opens it and closes it again.
const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Scenewright";

} // namespace

using SettingsValues::readBool;
using SettingsValues::readInt;
using SettingsValues::readString;

DaroRaredodu::DaroRaredodu(QString mapFile, QString showFile, bool demoMode, QWidget* parent,
                           const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_ui(new Ui_DaroRaredodu)
{
    Q_UNUSED(name);
    m_ui->setupUi(this);
    setWindowTitle(tr("Orvane Scenewright"));

    // Before any colour exists, so every library colour gets its thumbnail.
    VtColorLibrary::Instance()->setThumbnailGenerator(VtColorPickerLib::ColorThumbnail::iconFromColor);

    loadSettings();

    m_lengthErrorShown = false;
    m_transportTimer = new QTimer();
    m_updatingSlider = false;

    m_mapModel = new MapModel();
    m_progress = new MapProgressDialog(m_mapModel, MapProgressDialog::NoOptions, this);
    QList<Effect*> effects;
    m_engine = new EffectEngine(m_mapModel, &effects, unsigned(1000 / m_frameRate));

    m_mapModel->setSim(!m_livePlay);
    m_ui->livePlayAction->setChecked(m_livePlay);

    m_rootEffect = nullptr;
    m_lightSim = nullptr;
    m_frameLayout = new QVBoxLayout(m_ui->m_mainFrame);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);

    // The root stays out of the engine's list until the first map load, new
    // show or show load adds it with its active flag set.
    m_rootEffect = new MetaEffect(m_mapModel, 0, nullptr);

    // The show editor, disabled until the first map load, new show or show load.
    m_metaWidget = new MetaWidget(m_rootEffect, m_mapModel, m_ui->m_mainFrame);
    m_metaWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    m_frameLayout->insertWidget(0, m_metaWidget);
    m_metaWidget->setEnabled(false);
    m_metaWidget->show();
    connect(m_metaWidget, &MetaWidget::pauseEffectEngine, this,
            &DaroRaredodu::handlePauseEffectEngine);

    // The transport bar below the editor; the first update starts the
    // transport timer.
    m_playbackWidget = new PlaybackWidget(m_ui->m_mainFrame);
    m_frameLayout->insertWidget(1, m_playbackWidget);
    m_playbackWidget->show();
    connect(m_playbackWidget, &PlaybackWidget::sliderPressed, this, &DaroRaredodu::sliderPressed);
    connect(m_playbackWidget, &PlaybackWidget::valueChanged, this, &DaroRaredodu::sliderChanged);
    connect(m_playbackWidget, &PlaybackWidget::sliderReleased, this, &DaroRaredodu::sliderReleased);
    connect(m_transportTimer, &QTimer::timeout, this, &DaroRaredodu::sliderUpdate);
    sliderUpdate();
    connect(m_playbackWidget, &PlaybackWidget::toggled, this, &DaroRaredodu::pause);

    m_commLibrary = new CommLibrary(QStringLiteral("Scenewright"));

    if (!m_startupMapFile.isEmpty()) {
        handleLoadMapAction();
        m_startupMapFile.clear();
    }

    // Check states first, connections after: setting them runs no slot.
    m_ui->simAlwaysOnTopAction->setChecked(m_simOnTop);
    m_ui->showSimAction->setChecked(m_showSim);
    m_ui->pauseSimAction->setChecked(m_pauseSim);
    m_ui->livePlayAction->setChecked(m_livePlay);
    connectActions();

    for (QToolBar* bar : {m_ui->m_fileToolBar, m_ui->m_editToolBar, m_ui->m_simToolBar}) {
        bar->setMovable(false);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    m_ui->m_menuBar->setContextMenuPolicy(Qt::PreventContextMenu);

    if (!mapFile.isNull())
        loadMap(mapFile);
    if (!showFile.isNull())
        loadShow(showFile);
    if (demoMode)
        enableDemoMode();
}

DaroRaredodu::~DaroRaredodu()
{
    // The simulation window draws the map's lights: it goes before them.
    delete m_lightSim;
    m_lightSim = nullptr;
    deleteProgressDialog();
    delete m_commLibrary;
    m_editorHold.reset();
    // The engine goes first so that no frame runs on a half-destroyed show.
    delete m_engine;
    delete m_rootEffect;
    delete m_mapModel;
    delete m_transportTimer;
    delete m_ui;
}

void DaroRaredodu::connectActions()
{
    const auto triggered = [this](QAction* action, void (DaroRaredodu::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
    };
    // A toolbar button, a menu entry or a shortcut takes no focus, so an
    // edit the user left open in the show editor would still be open when
    // the command runs: the commands that write, read or replace the show
    // end it first, and see it. A press held on the transport slider ends
    // first too, as its release would: the command holds the transport and
    // puts back what it found, which a release taken by the command's
    // window would otherwise leave held.
    const auto showCommand = [this](QAction* action, void (DaroRaredodu::*slot)()) {
        connect(action, &QAction::triggered, this, [this, slot] {
            endOpenWork();
            (this->*slot)();
        });
    };
    triggered(m_ui->aboutAction, &DaroRaredodu::handleAboutAction);
    showCommand(m_ui->exitAction, &DaroRaredodu::handleExitAction);
    showCommand(m_ui->loadMapAction, &DaroRaredodu::handleLoadMapAction);
    showCommand(m_ui->newShowAction, &DaroRaredodu::handleNewShowAction);
    showCommand(m_ui->saveShowAction, &DaroRaredodu::handleSaveShowAction);
    triggered(m_ui->selectAllEffectAction, &DaroRaredodu::handleSelectAllEffectAction);
    showCommand(m_ui->copyEffectAction, &DaroRaredodu::handleCopyEffectAction);
    showCommand(m_ui->cutEffectAction, &DaroRaredodu::handleCutEffectAction);
    showCommand(m_ui->deleteEffectAction, &DaroRaredodu::handleDeleteEffectAction);
    showCommand(m_ui->pasteEffectAction, &DaroRaredodu::handlePasteEffectAction);
    showCommand(m_ui->writeDMXAction, &DaroRaredodu::handleWriteDMXAction);
    showCommand(m_ui->saveShowAsAction, &DaroRaredodu::handleSaveShowAsAction);
    showCommand(m_ui->openShowAction, &DaroRaredodu::handleOpenShowAction);
    triggered(m_ui->editPreferencesAction, &DaroRaredodu::handleEditPreferencesAction);
    triggered(m_ui->zoomInAction, &DaroRaredodu::handleZoomIn);
    triggered(m_ui->zoomOutAction, &DaroRaredodu::handleZoomOut);

    connect(m_ui->showSimAction, &QAction::toggled, this, &DaroRaredodu::handleShowSimToggled);
    connect(m_ui->simAlwaysOnTopAction, &QAction::toggled, this,
            &DaroRaredodu::handleSimAlwaysOnTopToggled);
    connect(m_ui->pauseSimAction, &QAction::toggled, this, &DaroRaredodu::handlePauseSimToggled);
    connect(m_ui->livePlayAction, &QAction::toggled, this, &DaroRaredodu::handleLivePlayToggled);
}

// ---- Settings ----------------------------------------------------------

void DaroRaredodu::loadSettings()
{
    {
        QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
        m_mapPath = readString(store, QStringLiteral("/map_path"), QStringLiteral("./"));
        m_startupMapFile = readString(store, QStringLiteral("/map_file_name"), QString());
        m_showPath = readString(store, QStringLiteral("/show_path"), QStringLiteral("./"));
        m_dmxPath = readString(store, QStringLiteral("/dmx_path"), QStringLiteral("./"));
        m_livePlay = readBool(store, QStringLiteral("/live_play"), true);
        m_frameRate = qBound(MinFrameRate,
                             readInt(store, QStringLiteral("/frame_rate"), DefaultFrameRate),
                             MaxFrameRate);
        m_simRate = readInt(store, QStringLiteral("/sim_rate"), 1);
        m_showSim = readBool(store, QStringLiteral("/show_sim"), true);
        m_pauseSim = readBool(store, QStringLiteral("/pause_sim"), false);
        m_simOnTop = readBool(store, QStringLiteral("/sim_on_top"), true);
        // Not a colour name: an invalid colour, which the simulation paints black.
        const QString background = readString(store, QStringLiteral("/sim_background"),
                                               QColor(Qt::white).name());
        m_simBackground = QColor(background);
    }
    restoreWindowState();
}

void DaroRaredodu::saveSettings()
{
    {
        QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
        store.setValue(QStringLiteral("/map_path"), m_mapPath);
        store.setValue(QStringLiteral("/map_file_name"), m_startupMapFile);
        store.setValue(QStringLiteral("/show_path"), m_showPath);
        store.setValue(QStringLiteral("/dmx_path"), m_dmxPath);
        store.setValue(QStringLiteral("/live_play"), m_livePlay);
        store.setValue(QStringLiteral("/frame_rate"), m_frameRate);
        store.setValue(QStringLiteral("/sim_rate"), m_simRate);
        store.setValue(QStringLiteral("/show_sim"), m_showSim);
        store.setValue(QStringLiteral("/pause_sim"), m_pauseSim);
        store.setValue(QStringLiteral("/sim_on_top"), m_simOnTop);
        store.setValue(QStringLiteral("/sim_background"), m_simBackground.name());
    }
    saveWindowState();
}

void DaroRaredodu::restoreWindowState()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    if (readBool(store, QStringLiteral("/appmaximized"), false))
        showMaximized();
    const int x = readInt(store, QStringLiteral("/appx"), -1);
    const int y = readInt(store, QStringLiteral("/appy"), -1);
    if (x != -1 && y != -1)
        move(x, y);
    const int width = readInt(store, QStringLiteral("/appwidth"), -1);
    const int height = readInt(store, QStringLiteral("/appheight"), -1);
    if (width != -1 && height != -1)
        resize(WindowGeometry::withinScreen(pos(), QSize(width, height)));
}

void DaroRaredodu::saveWindowState()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    store.setValue(QStringLiteral("/appmaximized"), isMaximized());
    store.setValue(QStringLiteral("/appx"), pos().x());
    store.setValue(QStringLiteral("/appy"), pos().y());
    store.setValue(QStringLiteral("/appwidth"), size().width());
    store.setValue(QStringLiteral("/appheight"), size().height());
}

// ---- Closing and Exit --------------------------------------------------

bool DaroRaredodu::hasUnsavedChanges() const
{
    return m_metaWidget && m_metaWidget->isModified();
}

QAbstractButton* DaroRaredodu::handleDialogBox(QMessageBox* box, const char* title, const char* text)
{
    return handleDialogBox(box, tr(title), tr(text));
}

QAbstractButton* DaroRaredodu::handleDialogBox(QMessageBox* box, const QString& title,
                                               const QString& text)
{
    box->setWindowTitle(title);
    box->setText(text);
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    return ShellHooks::runDialogBox(box);
}

bool DaroRaredodu::askToSaveShow()
{
    QMessageBox box(QMessageBox::Warning, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    QAbstractButton* clicked = handleDialogBox(&box, SaveQuestionTitle, SaveQuestionText);
    switch (box.standardButton(clicked)) {
    case QMessageBox::Yes:
        handleSaveShowAction();
        // A cancelled or failed save leaves the changes; the show is kept.
        return !hasUnsavedChanges();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void DaroRaredodu::endOpenWork()
{
    m_playbackWidget->endSliderDrag();
    if (m_metaWidget)
        m_metaWidget->endOpenEdits();
}

void DaroRaredodu::closeEvent(QCloseEvent* event)
{
    saveSettings();
    endOpenWork();
    if (!hasUnsavedChanges()) {
        event->accept();
        return;
    }
    if (askToSaveShow())
        event->accept();
    else
        event->ignore();
}

void DaroRaredodu::handleExitAction()
{
    saveSettings();
    if (hasUnsavedChanges() && !askToSaveShow())
        return;
    ShellHooks::exit(0);
}

// ---- Small forwarding actions --------------------------------------------

void DaroRaredodu::handleAboutAction()
{
    AboutDialog::doShow(this);
}

// The five edit actions go to the show editor.
void DaroRaredodu::handleCutEffectAction()
{
    m_metaWidget->handleCutEffect();
}

void DaroRaredodu::handleCopyEffectAction()
{
    m_metaWidget->handleCopyEffect();
}

void DaroRaredodu::handlePasteEffectAction()
{
    m_metaWidget->handlePasteEffect();
}

void DaroRaredodu::handleDeleteEffectAction()
{
    m_metaWidget->handleDeleteEffect();
}

void DaroRaredodu::handleSelectAllEffectAction()
{
    m_metaWidget->handleSelectAll();
}

// Zooming needs the simulation window, which the first map load builds.
void DaroRaredodu::handleZoomIn()
{
    if (m_lightSim)
        m_lightSim->zoomIn();
}

void DaroRaredodu::handleZoomOut()
{
    if (m_lightSim)
        m_lightSim->zoomOut();
}

// ---- Map loading -----------------------------------------------------------

void DaroRaredodu::handleLoadMapAction()
{
    QString fileName = m_startupMapFile;
    if (fileName.isEmpty()) {
        fileName = ShellHooks::getOpenFileName(this, tr("Select A Map File"), m_mapPath,
                                               tr("Map Files (*.map);;All Files (*.*)"));
    }
    loadMap(fileName);
}

void DaroRaredodu::loadMap(QString fileName)
{
    if (fileName.isEmpty())
        return;
    bool showKept = false;
    {
        // Paused from here to the transport timer's start, on every way out.
        TransportHold hold(m_engine, m_rootEffect);

        // The file is read and checked before anything is cleared, so a file
        // that is no map leaves the map, its window and its names as they were.
        QDomDocument document;
        QString reason;
        if (!m_mapModel->readMapDocument(fileName, document, &reason)) {
            showLoadMapFailed(fileName, reason);
            return;
        }

        m_mapFile = fileName;
        const QString folder = folderOf(fileName);

        if (m_lightSim)
            m_lightSim->pause(true);

        m_mapModel->clear();
        initializeProgressDialog();
        const bool loaded = m_mapModel->loadFromDocument(document, &reason);
        document.clear();
        if (loaded) {
            m_mapPath = folder;
        } else {
            // Went wrong after the clear: an empty map from here on.
            deleteProgressDialog();
            showLoadMapFailed(fileName, reason);
        }
        m_mapModel->setSim(!m_livePlay);

        rebuildLightSim();
        showKept = bindShowToMap();

        m_transportTimer->setInterval(FirstTransportUpdateMs);
        m_transportTimer->start();
    }
    // A load that never reported its maximum leaves its dialog behind.
    deleteProgressDialog();
    // The new map's lights and simulation have shown nothing yet. Paused,
    // the show draws where it stands, as a seek there does, once its clock
    // is back; playing, its next frame does.
    if (showKept && m_engine->getPaused())
        seekTo(m_rootEffect->getTotalElapsedTime());
}

void DaroRaredodu::showLoadMapFailed(const QString& fileName, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok);
    showLoadFailed(&box, tr(LoadMapFailedTitle), tr("Unable to load map file %1.").arg(fileName),
                   reason);
}

void DaroRaredodu::showLoadFailed(QMessageBox* box, const QString& title, const QString& text,
                                  const QString& reason)
{
    qWarning().noquote() << title + QStringLiteral(": ") + text + QLatin1Char(' ') + reason;
    box->setDetailedText(reason);
    handleDialogBox(box, title, text);
}

void DaroRaredodu::rebuildLightSim()
{
    delete m_lightSim;
    m_lightSim = new LightSim(m_mapModel, m_simOnTop ? this : nullptr, "Sim", false,
                              Qt::WindowFlags());
    // Also when it is a free window (not on top), closing the main window
    // ends the program.
    m_lightSim->setAttribute(Qt::WA_QuitOnClose, false);
    connect(m_lightSim, &LightSim::simStateChanged, this, &DaroRaredodu::handleShowSimToggled);
    m_lightSim->setCanvasColor(m_simBackground);
    if (m_showSim)
        m_lightSim->show();
    else
        m_lightSim->hide();
    m_lightSim->pause(m_pauseSim);
    m_lightSim->setRefreshCount(m_simRate);
    if (!connect(m_engine, &EffectEngine::propertiesCompiled, m_lightSim, &LightSim::updateLights))
        QTextStream(stdout) << "Failed to connect." << Qt::endl;
    // Last: a new window has nothing to catch up with.
    connect(m_lightSim, &LightSim::drawingResumed, this, &DaroRaredodu::redrawWhereItStands);
}

void DaroRaredodu::redrawWhereItStands()
{
    // Shown, restored or un-paused while the show is paused, the simulation
    // would show the frame from before it stopped drawing, whatever was
    // drawn meanwhile (a seek, a show replaced): the show draws where it
    // stands, as a seek there does. Playing, the next frame draws.
    if (m_rootEffect && m_engine->getPaused() && m_engine->getEffects().contains(m_rootEffect))
        seekTo(m_rootEffect->getTotalElapsedTime());
}

bool DaroRaredodu::bindShowToMap()
{
    if (!m_rootEffect)
        return false;
    if (m_rootEffect->getEffects().isEmpty()) {
        installRootEffect(new MetaEffect(m_mapModel, 0, nullptr), false, true);
        return false;
    }

    QMessageBox box;
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    box.addButton(tr("No"), QMessageBox::NoRole);
    if (handleDialogBox(&box, ClearEffectsTitle, ClearEffectsText) == yes) {
        installRootEffect(new MetaEffect(m_mapModel, 0, nullptr), true, false);
        return false;
    }
    // Effects pasted before the first map: the root joins the engine now,
    // as a first load's new root would, or they would never play.
    const bool joins = !m_engine->getEffects().contains(m_rootEffect);
    if (joins) {
        m_rootEffect->setActive(true);
        m_engine->addEffect(m_rootEffect);
    }
    // Every effect looks its group up again in the new map.
    m_rootEffect->init();
    m_rootEffect->initChildren();
    // New to the transport, the show starts at its beginning.
    if (joins)
        startAtTheBeginning();
    if (m_metaWidget) {
        m_metaWidget->refreshMetaWidget();
        m_metaWidget->setEnabled(true);
    }
    return !joins;
}

void DaroRaredodu::installRootEffect(MetaEffect* root, bool blockRootSignals, bool enableEditor)
{
    MetaEffect* old = m_rootEffect;
    if (old)
        m_engine->removeEffect(old);
    root->setActive(true);
    root->init();
    m_engine->addEffect(root);
    m_rootEffect = root;
    {
        const QSignalBlocker blocker(blockRootSignals ? root : nullptr);
        if (m_metaWidget) {
            m_metaWidget->connectMetaEffect(root);
            m_metaWidget->refreshMetaWidget();
        }
    }
    if (enableEditor && m_metaWidget)
        m_metaWidget->setEnabled(true);
    // Last, so that nothing still points at the old show's effects.
    delete old;
    startAtTheBeginning();
}

void DaroRaredodu::startAtTheBeginning()
{
    // Nothing of the old show's place is left: the slider, the time and the
    // lights show the new show's start, and play, now or at Play, goes on
    // from there.
    m_updatingSlider = true;
    m_playbackWidget->setCurrentTimeIndex(0);
    m_updatingSlider = false;
    m_playbackWidget->setCurrentTimeText(secondsText(0.0));
    const QDateTime now = QDateTime::currentDateTime();
    m_rootEffect->setStartDateTime(now);
    // An empty show starts over at every frame, counting from the frame
    // before: its first counts from now as well.
    m_rootEffect->setPreviousFrameTime(now);
    seekTo(0);
}

QProgressDialog* DaroRaredodu::progressDialog() const
{
    return m_progress->dialog();
}

void DaroRaredodu::initializeProgressDialog()
{
    m_progress->initialize();
}

void DaroRaredodu::deleteProgressDialog()
{
    m_progress->remove();
}

void DaroRaredodu::handleProgressStarted(int minimum, int maximum, QString windowText)
{
    m_progress->handleProgressStarted(minimum, maximum, windowText);
}

void DaroRaredodu::handleProgressUpdated(int current)
{
    m_progress->handleProgressUpdated(current);
}

// ---- Demo mode ----------------------------------------------------------------

void DaroRaredodu::enableDemoMode()
{
    m_metaWidget->enableDemoMode();
}

// ---- DMX export --------------------------------------------------------------

void DaroRaredodu::handleWriteDMXAction()
{
    // Nothing to write: the engine and the simulation stay as they are.
    if (!m_lightSim || !m_rootEffect || m_rootEffect->getEnd() == 0)
        return;
    // The export runs to its end without events: for a show the program
    // calls invalid that would be hours of a window that does not answer.
    if (ShowLength::beyondOneDay(quint32(m_rootEffect->getEnd()))) {
        showTooLong();
        return;
    }
    {
        TransportHold hold(m_engine, m_rootEffect);
        m_lightSim->pause(true);
        writeDmxFiles();
        // Whatever "Pause Simulation Update" says. The export's frames are
        // none of the simulation's: it goes on from the frame it showed, and
        // draws no frame of the export's clock.
        if (m_lightSim) {
            const QSignalBlocker quiet(m_lightSim);
            m_lightSim->pause(false);
        }
    }
}

void DaroRaredodu::writeDmxFiles()
{
    const quint32 length = quint32(m_rootEffect->getEnd());
    const QDateTime base = m_clock ? m_clock() : QDateTime::currentDateTime();

    m_dmxBaseFile = ShellHooks::getSaveFileName(this, tr("Choose base DMX filename"), m_dmxPath,
                                                tr("DMX Files (*.dmx)"));
    if (m_dmxBaseFile.isEmpty())
        return;
    const QList<Controller*> controllers = m_mapModel->getControllers().values();
    const QStringList fileNames =
        DmxExportFiles::fileNames(controllers, DmxExportFiles::baseName(m_dmxBaseFile));
    // The files are named after the answer, never the answer itself, so the
    // dialog asked about none of them; declining counts as cancelling.
    if (!ReplaceQuestion::allowed(this, tr(SaveQuestionTitle), m_dmxBaseFile, fileNames))
        return;
    takeFolder(m_dmxBaseFile, m_dmxPath);

    // A rate of 0 would divide by zero, one above 1000 give a period of 0.
    bool ok = false;
    const int rate = ShellHooks::getInt(this, tr("Frame Rate"),
                                        tr("Please enter the frame rate for your DMX file."),
                                        m_frameRate, 1, 1000, 1, &ok, Qt::WindowFlags());
    if (!ok)
        return;

    struct Target
    {
        QPointer<Controller> controller;
        QString fileName;
        QString temporaryName;
        bool failed = false;
        QString reason;
    };
    const QStringList unusable = DmxExportFiles::unusableNames(fileNames);
    if (!unusable.isEmpty()) {
        QStringList reasons;
        for (const QString& name : unusable) {
            const QString folder = QFileInfo(name).absolutePath();
            reasons << SaveFailure::reason(
                name, QFileInfo(folder).isDir()
                          ? tr("Another interface's file has the same name.")
                          : tr("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        }
        showWriteDmxFailed(unusable, reasons);
        return;
    }

    const unsigned int period = unsigned(1000 / rate);
    m_engine->setPeriod(period);
    // Live play's period again on every way out.
    const auto livePeriod = qScopeGuard([this] { m_engine->setPeriod(unsigned(1000 / m_frameRate)); });

    // Each file is written under a temporary name and takes the final one
    // only when the whole export succeeded, so a failure never leaves a
    // broken file or spoils one of an earlier export.
    std::vector<Target> targets(size_t(controllers.size()));
    QObject failureWatch;
    bool headerFailed = false;
    for (int i = 0; i < controllers.size(); ++i) {
        Target& target = targets[size_t(i)];
        target.controller = controllers.at(i);
        target.fileName = fileNames.at(i);
        QTemporaryFile file(target.fileName + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open()) {
            target.failed = headerFailed = true;
            target.reason = file.errorString();
            continue;
        }
        target.temporaryName = file.fileName();
        // A temporary file is private to its owner; the export is not.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QByteArray header = DmxExportFiles::header(
            base, target.fileName, rate, target.controller->getNumChannels(), length);
        if (file.write(header) != header.size() || !file.flush()) {
            target.failed = headerFailed = true;
            target.reason = file.errorString();
            continue;
        }
        file.close();
        connect(target.controller, &Controller::msg, &failureWatch, [&target](const QString& text) {
            if (text.startsWith(QLatin1String("Unable to"))) {
                target.failed = true;
                target.reason = target.controller->exportError();
            }
        });
        if (!target.controller->setMode(ControllerDmxFile, target.temporaryName))
            target.failed = headerFailed = true;
    }

    QStringList failed;
    QStringList reasons;
    const auto finish = [&](bool keep) {
        for (Target& target : targets) {
            if (target.controller && target.controller->getMode() == ControllerDmxFile
                && !target.controller->setMode(ControllerLive, QString())) {
                target.failed = true;
                target.reason = target.controller->exportError();
            }
        }
        for (const Target& target : targets)
            keep = keep && !target.failed;
        for (Target& target : targets) {
            if (target.failed) {
                failed << target.fileName;
                reasons << SaveFailure::reason(target.fileName, target.reason);
            }
            if (target.temporaryName.isEmpty())
                continue;
            if (!keep) {
                QFile::remove(target.temporaryName);
                continue;
            }
            // rename() replaces an older file of the same name in one step.
            if (std::rename(QFile::encodeName(target.temporaryName).constData(),
                            QFile::encodeName(target.fileName).constData())
                != 0) {
                reasons << SaveFailure::reason(target.fileName, qt_error_string(errno));
                QFile::remove(target.temporaryName);
                failed << target.fileName;
            }
        }
    };

    if (headerFailed) {
        finish(false);
        showWriteDmxFailed(failed, reasons);
        return;
    }

    m_rootEffect->stopChildren();
    m_rootEffect->init();
    m_rootEffect->setStartDateTime(base);

    std::unique_ptr<QProgressDialog> progress = std::make_unique<WorkProgressDialog>(
        tr("Saving DMX file..."), tr("Cancel"), 0, DmxExportFiles::progressRange(rate, length),
        nullptr, Qt::WindowFlags());
    ShellHooks::showProgress(progress.get());

    // No event runs until the last frame: the export always runs to its end.
    const bool simulation = m_mapModel->getSim();
    m_mapModel->setSim(false);
    qint64 done = 0;
    for (qint64 offset = 0; offset < qint64(length); offset += period, ++done) {
        runFrameAt(offset);
        progress->setValue(DmxExportFiles::progressValue(done));
    }
    m_mapModel->setSim(simulation);

    finish(true);

    m_rootEffect->stopChildren();
    m_rootEffect->init();
    m_rootEffect->setStartDateTime(base);
    progress.reset();
    if (!failed.isEmpty())
        showWriteDmxFailed(failed, reasons);
}

void DaroRaredodu::showTooLong()
{
    QMessageBox box(QMessageBox::Critical, QString(), QString(), QMessageBox::Ok, this);
    handleDialogBox(&box, ShowLength::errorTitle(), ShowLength::tooLongText());
}

void DaroRaredodu::showWriteDmxFailed(const QStringList& fileNames, const QStringList& reasons)
{
    QStringList lines;
    QStringList details;
    for (int i = 0; i < fileNames.size(); ++i) {
        lines << tr("Unable to write DMX file %1.").arg(fileNames.at(i));
        details << fileNames.at(i) + QStringLiteral(": ") + reasons.value(i);
    }
    const QString text = lines.join(QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Critical, QString(), QString(), QMessageBox::Ok, this);
    SaveFailure::describe(&box, text, details.join(QLatin1Char('\n')));
    handleDialogBox(&box, tr("Write DMX Failed"), text);
}

// ---- Preferences ---------------------------------------------------------------

void DaroRaredodu::handleEditPreferencesAction()
{
    EditPreferencesDialog dialog(this);
    dialog.setFrameRate(m_frameRate);
    dialog.setSimFrameRateCount(m_simRate);
    dialog.setBackgroundColor(m_simBackground);
    if (ShellHooks::runModal(&dialog) != QDialog::Accepted)
        return;
    m_frameRate = dialog.getFrameRate();
    m_engine->setPeriod(unsigned(1000 / m_frameRate));
    m_simRate = dialog.getSimFrameCount();
    if (m_lightSim)
        m_lightSim->setRefreshCount(m_simRate);
    m_simBackground = dialog.getBackgroundColor();
    if (m_lightSim)
        m_lightSim->setCanvasColor(m_simBackground);
    saveSettings();
}


// ---- Transport ---------------------------------------------------------

void DaroRaredodu::sliderUpdate()
{
    if (!m_rootEffect)
        return;
    const quint32 length = quint32(m_rootEffect->getEnd());

    QString total = secondsText(double(length));
    if (!ShowLength::beyondOneDay(length)) {
        m_playbackWidget->setTotalTimeLabelTextColor(Qt::black);
    } else {
        if (!m_lengthErrorShown) {
            // Marked first: the box's own event loop runs this timer again.
            m_lengthErrorShown = true;
            showTooLong();
        }
        m_playbackWidget->setTotalTimeLabelTextColor(Qt::red);
        total += tr(" (Invalid)");
    }
    m_playbackWidget->setTotalTimeText(total);

    if (length == 0) {
        m_transportTimer->start(TransportInterval);
        return;
    }

    const qint64 elapsed = m_rootEffect->getTotalElapsedTime();
    // Bounded before the cast: a time far past the end stays on the last step.
    const double place = double(elapsed) / double(length) * double(SliderSteps);
    const int index = int(qBound(0.0, place, double(SliderLastIndex)));
    if (!m_engine->getPaused() && !m_sliderHeld) {
        m_updatingSlider = true;
        m_playbackWidget->setCurrentTimeIndex(index);
        m_updatingSlider = false;
        m_playbackWidget->setCurrentTimeText(secondsText(double(elapsed)));
    }
    m_transportTimer->start(TransportInterval);
    // The pause button holds, also after something else let the engine run.
    if (m_playbackWidget->getPaused())
        pause(true);
}

void DaroRaredodu::sliderChanged(int value)
{
    if (!m_rootEffect)
        return;
    const quint32 length = quint32(m_rootEffect->getEnd());
    const double t = double(value) * double(length);
    m_playbackWidget->setCurrentTimeText(secondsText(t / double(SliderLastIndex)));

    if (!m_updatingSlider) {
        if (!m_engine->getPaused() && !m_sliderHeld && !m_playbackWidget->getPaused())
            playOnFromSlider();
        else
            seekTo(qint64(t / double(SliderSteps)));
    }

    // The held slider keeps the show where it is put, as the pause button
    // does, also after something else let the engine run.
    if (m_playbackWidget->getPaused() || m_sliderHeld)
        pause(true);
}

void DaroRaredodu::playOnFromSlider()
{
    // A step while the show plays (a key, a click on the track, the wheel)
    // moves the show, not one frame of it: play goes on from the slider's
    // new place, as after a drag's release. Effects opened for one frame
    // there would keep clocks of the new place while play went on from the
    // old one. The place's frame is drawn now, as the first of that play.
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 place = sliderPlace();
    m_rootEffect->setStartDateTime(now.addMSecs(-place));
    seekTo(place);
    resumeFromSlider(now);
}

qint64 DaroRaredodu::sliderPlace() const
{
    // Whole steps of whole milliseconds.
    const quint32 step = quint32(m_rootEffect->getEnd()) / quint32(SliderSteps);
    return qint64(m_playbackWidget->getCurrentTimeIndex()) * qint64(step);
}

void DaroRaredodu::seekTo(qint64 showTime)
{
    if (!m_rootEffect)
        return;
    // The frame is the one a play from showTime draws: no effect keeps what
    // it had at the place the show left, and the simulation shows this
    // frame whatever its refresh count would skip.
    m_rootEffect->stopChildren();
    if (m_lightSim)
        m_lightSim->drawNextFrame();
    runFrameAt(showTime);
}

void DaroRaredodu::startIfNeverPlayed()
{
    if (m_rootEffect && !m_rootEffect->getStartDateTime().isValid())
        m_rootEffect->setStartDateTime(QDateTime::currentDateTime());
}

void DaroRaredodu::runFrameAt(qint64 showTime)
{
    if (!m_rootEffect)
        return;
    startIfNeverPlayed();
    const bool wasPaused = m_engine->getPaused();
    m_engine->handleTimer(m_rootEffect->getStartDateTime().addMSecs(showTime));
    // The frame re-armed the frame timer.
    if (wasPaused)
        m_engine->setPaused(true);
}

void DaroRaredodu::sliderPressed()
{
    pause(true);
    m_sliderHeld = true;
}

void DaroRaredodu::sliderReleased()
{
    if (!m_playbackWidget->getPaused())
        pause(false);
    m_sliderHeld = false;
}

void DaroRaredodu::pause(bool paused)
{
    if (paused) {
        m_engine->setPaused(true);
        return;
    }
    resumeFromSlider(QDateTime::currentDateTime());
}

void DaroRaredodu::resumeFromSlider(const QDateTime& now)
{
    m_engine->setPaused(false);
    if (!m_rootEffect)
        return;
    // The show goes on from the slider's place, not from where it stopped.
    m_rootEffect->stopChildren();
    m_rootEffect->setStartDateTime(now.addMSecs(-sliderPlace()));
    // The frame at the slider's place is the one before the next: a show
    // that loops at the next frame starts over from it, as play does, not
    // from whichever frame was drawn last.
    m_rootEffect->setPreviousFrameTime(now);
}

void DaroRaredodu::handlePauseEffectEngine(bool paused)
{
    // The editor pauses for work of its own and lets go once it is done:
    // the transport comes back as the work found it, whatever the pause
    // button says; a pause the user made is never undone here.
    if (paused) {
        if (m_editorHolds++ == 0)
            m_editorHold = std::make_unique<TransportHold>(m_engine, m_rootEffect);
        return;
    }
    if (m_editorHolds > 0 && --m_editorHolds == 0)
        m_editorHold.reset();
}

void DaroRaredodu::stepChanged()
{
    sliderChanged(m_playbackWidget->getCurrentTimeIndex());
}

// ---- Live play and the simulation switches --------------------------------

void DaroRaredodu::handleLivePlayToggled(bool on)
{
    m_livePlay = on;
    m_mapModel->setSim(!on);
}

void DaroRaredodu::handleShowSimToggled(bool on)
{
    m_showSim = on;
    // The window's own hiding comes here too; the action follows it.
    m_ui->showSimAction->setChecked(on);
    if (!m_lightSim)
        return;
    if (on) {
        m_lightSim->pause(false);
        m_lightSim->show();
    } else {
        m_lightSim->pause(true);
        m_lightSim->hide();
    }
}

void DaroRaredodu::handlePauseSimToggled(bool on)
{
    m_pauseSim = on;
    if (m_lightSim)
        m_lightSim->pause(on);
}

void DaroRaredodu::handleSimAlwaysOnTopToggled(bool on)
{
    m_simOnTop = on;
    if (!m_lightSim)
        return;
    {
        // Reparenting hides the window for a moment; that is no user's
        // wish to switch the simulation off.
        const QSignalBlocker blocker(m_lightSim);
        if (on)
            m_lightSim->setParent(this, m_lightSim->windowFlags() | Qt::Dialog
                                            | Qt::WindowTitleHint);
        else
            m_lightSim->setParent(nullptr);
    }
    if (m_showSim)
        m_lightSim->show();
    else
        m_lightSim->hide();
}

// ---- Show files ----------------------------------------------------------

void DaroRaredodu::handleNewShowAction()
{
    if (!m_rootEffect)
        return;
    TransportHold hold(m_engine, m_rootEffect);
    if (hasUnsavedChanges() && !askToSaveShowFirst())
        return;
    m_rootEffect->stopChildren();
    installRootEffect(new MetaEffect(m_mapModel, 0, nullptr), false, true);
    // Changes answered "No" went with the old show.
    m_metaWidget->clearModified();
    m_transportTimer->start(FirstTransportUpdateMs);
    setWindowTitle(tr("Orvane Scenewright") + QLatin1Char(' '));
    m_showFile.clear();
}

void DaroRaredodu::loadShow(QString fileName)
{
    if (!m_rootEffect || !m_engine || fileName.isNull())
        return;
    TransportHold hold(m_engine, m_rootEffect);
    const QString name = withShowExtension(fileName);

    // Read first: a file that holds no show leaves the current one, its
    // name and its folder as they are.
    QString reason;
    MetaEffect* root = EffectFactory::loadShowFile(name, m_mapModel, &reason);
    if (!root) {
        QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, this);
        showLoadFailed(&box, tr("Open Failed"),
                       tr("Unable to open show file ") + name + QLatin1Char('.'), reason);
        return;
    }
    m_showFile = name;
    takeFolder(m_showFile, m_showPath);

    // It plays from its beginning.
    installRootEffect(root, false, true);
    // The show is what its file holds.
    m_metaWidget->clearModified();
    m_transportTimer->start(FirstTransportUpdateMs);
    setWindowTitle(tr("Orvane Scenewright") + QLatin1Char(' ') + m_showFile);
}

bool DaroRaredodu::askToSaveShowFirst()
{
    QMessageBox box;
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    box.addButton(tr("No"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    QAbstractButton* clicked = handleDialogBox(&box, ShowQuestionTitle, SaveQuestionText);
    if (!clicked || clicked == cancel)
        return false;
    if (clicked == yes) {
        handleSaveShowAction();
        // A cancelled or failed save keeps the show rather than drop it.
        return !hasUnsavedChanges();
    }
    return true;
}

void DaroRaredodu::handleOpenShowAction()
{
    if (!m_rootEffect || !m_engine)
        return;
    TransportHold hold(m_engine, m_rootEffect);
    if (hasUnsavedChanges() && !askToSaveShowFirst())
        return;
    const QString fileName = ShellHooks::getOpenFileName(this, tr(ShowFileCaption), m_showPath,
                                                         tr(ShowOpenFilter));
    if (fileName.isEmpty())
        return;
    loadShow(fileName);
}

void DaroRaredodu::handleSaveShowAction()
{
    TransportHold hold(m_engine, m_rootEffect);
    if (m_showFile.isEmpty())
        m_showFile = askShowFileName();
    writeShowFile();
}

void DaroRaredodu::handleSaveShowAsAction()
{
    TransportHold hold(m_engine, m_rootEffect);
    // A cancelled dialog changes nothing: the show keeps its file, which the
    // title names and the next Save writes.
    const QString chosen = askShowFileName();
    if (chosen.isEmpty())
        return;
    m_showFile = chosen;
    writeShowFile();
}

QString DaroRaredodu::askShowFileName()
{
    const QString answer = ShellHooks::getSaveFileName(this, tr(ShowFileCaption), m_showPath,
                                                       tr(ShowSaveFilter));
    if (answer.isEmpty())
        return QString();
    // The dialog confirmed its own answer, not the name with ".sho" added;
    // declining counts as cancelling.
    const QString target = withShowExtension(answer);
    if (!ReplaceQuestion::allowed(this, tr(SaveQuestionTitle), answer, {target}))
        return QString();
    return target;
}

void DaroRaredodu::writeShowFile()
{
    if (m_showFile.isEmpty())
        return;
    m_showFile = withShowExtension(m_showFile);
    takeFolder(m_showFile, m_showPath);
    QString reason;
    if (!ShowFileWriter::write(m_showFile, m_metaWidget, &reason)) {
        // The name stays, so the next Save tries it again without asking.
        const QString text = tr("Unable to save file ") + m_showFile + QLatin1Char('.');
        QMessageBox box(QMessageBox::Critical, QString(), QString(), QMessageBox::Ok, this);
        SaveFailure::describe(&box, text, SaveFailure::reason(m_showFile, reason));
        handleDialogBox(&box, tr("Save Failed"), text);
    }
    setWindowTitle(tr("Orvane Scenewright") + QLatin1Char(' ') + m_showFile);
}
