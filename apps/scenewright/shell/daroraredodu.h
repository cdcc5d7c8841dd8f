#pragma once

#include <QColor>
#include <QMainWindow>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class CommLibrary;
class EffectEngine;
class LightSim;
class MapModel;
class MapProgressDialog;
class MetaEffect;
class MetaWidget;
class PlaybackWidget;
class QAbstractButton;
class QCloseEvent;
class QMessageBox;
class QProgressDialog;
class QTimer;
class QVBoxLayout;
class TransportHold;
class Ui_DaroRaredodu;

// Scenewright's one main window. It owns the light map, the frame clock, the
// show's root effect, the peer link and the transport timer for the whole
// run, hosts the show editor and the transport bar in its central frame,
// keeps the program's settings and answers every menu and toolbar action.
class DaroRaredodu : public QMainWindow
{
    Q_OBJECT

public:
    // name is not used. A non-null mapFile or showFile is loaded at the end
    // of construction (the map first); demoMode switches demo mode on last.
    DaroRaredodu(QString mapFile, QString showFile, bool demoMode, QWidget* parent = nullptr,
                 const char* name = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DaroRaredodu() override;

    void loadSettings();
    void saveSettings();
    void restoreWindowState();
    void saveWindowState();

    // Titles and texts are translated here; the box is made to stay on top
    // and run modally through ShellHooks. The button clicked, or null.
    QAbstractButton* handleDialogBox(QMessageBox* box, const char* title, const char* text);
    // The same for texts already translated and filled in.
    QAbstractButton* handleDialogBox(QMessageBox* box, const QString& title, const QString& text);

    // Loading a map or a show file named at start or chosen by the user.
    void loadMap(QString fileName);
    void loadShow(QString fileName);
    // Hands demo mode to the show editor.
    void enableDemoMode();

    // Whether the show has changes not yet saved (the show editor's flag).
    bool hasUnsavedChanges() const;

    MapModel* mapModel() const { return m_mapModel; }
    EffectEngine* engine() const { return m_engine; }
    MetaWidget* metaWidget() const { return m_metaWidget; }
    MetaEffect* rootEffect() const { return m_rootEffect; }
    CommLibrary* peerLink() const { return m_commLibrary; }
    QTimer* transportTimer() const { return m_transportTimer; }
    QVBoxLayout* frameLayout() const { return m_frameLayout; }
    PlaybackWidget* playbackWidget() const { return m_playbackWidget; }
    // The current show's file (empty for a new show) and the show folder.
    QString showFile() const { return m_showFile; }
    QString showPath() const { return m_showPath; }
    bool livePlay() const { return m_livePlay; }
    int frameRate() const { return m_frameRate; }
    QColor simulationBackground() const { return m_simBackground; }
    LightSim* lightSim() const { return m_lightSim; }
    QProgressDialog* progressDialog() const;
    QString mapFile() const { return m_mapFile; }
    QString mapFolder() const { return m_mapPath; }
    QString dmxFolder() const { return m_dmxPath; }

    // The clock that dates a DMX export and gives its base instant; an
    // empty one restores the system clock.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

public slots:
    void handleAboutAction();
    void handleExitAction();
    void handleLoadMapAction();
    void handleNewShowAction();
    void handleOpenShowAction();
    void handleSaveShowAction();
    void handleSaveShowAsAction();
    void handleWriteDMXAction();
    void handleEditPreferencesAction();
    void handleCutEffectAction();
    void handleCopyEffectAction();
    void handlePasteEffectAction();
    void handleDeleteEffectAction();
    void handleSelectAllEffectAction();
    void handleZoomIn();
    void handleZoomOut();

    void handleShowSimToggled(bool on);
    void handleSimAlwaysOnTopToggled(bool on);
    void handleLivePlayToggled(bool on);
    void handlePauseSimToggled(bool on);

    void sliderPressed();
    void sliderChanged(int value);
    void sliderReleased();
    void sliderUpdate();
    void pause(bool paused);
    void handlePauseEffectEngine(bool paused);

    void handleProgressStarted(int minimum, int maximum, QString windowText);
    void handleProgressUpdated(int current);

    virtual void stepChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Ends an edit left open in the show editor, as leaving it would, and a
    // press held on the transport slider, as its release would.
    void endOpenWork();
    // Asks whether to save the show; true when closing or leaving may go on:
    // "No", or "Yes" with a save that left no unsaved changes.
    bool askToSaveShow();
    // The show commands' own save question (title "Scenewright", no
    // parent); true when the command may go on.
    bool askToSaveShowFirst();
    // The show file chosen in the save dialog, with ".sho"; empty when the
    // dialog was cancelled or replacing an existing file was declined.
    QString askShowFileName();
    // Saves to the show file (asking happened before); an empty name stops.
    void writeShowFile();
    void connectActions();
    // A new progress dialog for one map load, fed by the model's progress.
    void initializeProgressDialog();
    void deleteProgressDialog();
    void showLoadMapFailed(const QString& fileName, const QString& reason);
    // A file that did not load: the box names it, its detailed text and the
    // log say why.
    void showLoadFailed(QMessageBox* box, const QString& title, const QString& text,
                        const QString& reason);
    // Builds the simulation window for the lights the model holds now.
    void rebuildLightSim();
    // The simulation draws again: a paused show draws its frame anew.
    void redrawWhereItStands();
    // Puts root in the engine and the show editor in place of the current
    // root, which is deleted (with its effects) only once nothing points at
    // it any more. blockRootSignals keeps the editor's binding quiet;
    // enableEditor enables the show editor afterwards. The show, new to the
    // transport, starts at its beginning: the slider and the time at 0, its
    // first frame drawn now.
    void installRootEffect(MetaEffect* root, bool blockRootSignals, bool enableEditor);
    void startAtTheBeginning();
    // Keeps or clears the show's effects for the map just loaded; true when
    // the show was kept where it stood.
    bool bindShowToMap();
    // Runs one engine frame at showTime ms after the show's start and
    // leaves the engine paused or running as it was (a frame re-arms the
    // frame timer). A show that never played takes its start here.
    void runFrameAt(qint64 showTime);
    // Only play gives a show its start; a show that never played takes one
    // (now) when something first needs it.
    void startIfNeverPlayed();
    // The slider's seek: one frame at showTime drawn as a play from there
    // draws it (every effect restarted), shown in the simulation too.
    void seekTo(qint64 showTime);
    // A slider step while the show plays: play goes on from the slider's
    // place, its frame there drawn now.
    void playOnFromSlider();
    // Runs the engine; the show goes on from the slider's place, counted
    // from now.
    void resumeFromSlider(const QDateTime& now);
    // Where play goes on from the slider: its index times a whole step.
    qint64 sliderPlace() const;
    // The DMX export, while the engine and the simulation are paused.
    void writeDmxFiles();
    // The error that a show is longer than one day.
    void showTooLong();
    // One reason per file name, shown as the detailed text.
    void showWriteDmxFailed(const QStringList& fileNames, const QStringList& reasons);

    // The generated form; its header stays private to the program.
    Ui_DaroRaredodu* m_ui = nullptr;
    MapModel* m_mapModel = nullptr;
    EffectEngine* m_engine = nullptr;
    MetaEffect* m_rootEffect = nullptr;
    MetaWidget* m_metaWidget = nullptr;
    LightSim* m_lightSim = nullptr;
    PlaybackWidget* m_playbackWidget = nullptr;
    QVBoxLayout* m_frameLayout = nullptr;
    CommLibrary* m_commLibrary = nullptr;
    QTimer* m_transportTimer = nullptr;
    bool m_updatingSlider = false;
    bool m_lengthErrorShown = false;
    bool m_livePlay = true;
    int m_frameRate = 40;
    int m_simRate = 1;
    bool m_showSim = true;
    bool m_pauseSim = false;
    bool m_simOnTop = true;
    QColor m_simBackground;
    bool m_sliderHeld = false;
    QString m_mapPath;
    QString m_startupMapFile;
    QString m_mapFile;
    QString m_showPath;
    QString m_showFile;
    QString m_dmxPath;
    QString m_dmxBaseFile;
    MapProgressDialog* m_progress = nullptr;
    std::function<QDateTime()> m_clock;
    // The editor's hold on the transport while its work runs, and how many
    // of its pauses are open.
    std::unique_ptr<TransportHold> m_editorHold;
    int m_editorHolds = 0;
};
