#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class CommLibrary;
class EffectEngine;
class GroupView;
class LayoutView;
class LightView;
class MapModel;
class MapProgressDialog;
class MRUList;
class QAction;
class QActionGroup;
class QAbstractButton;
class QCloseEvent;
class QGraphicsScene;
class QLabel;
class QMenu;
class QMessageBox;
class QPrinter;
class QProgressDialog;
class QStatusBar;
class SelectionEffect;
class Ui_RezoRiza;
class UndoManager;

// Rigwarden's one main window. It owns the light map, the frame clock with
// the selection effect, the peer link and the three views of the map, keeps
// the program's options, and answers every menu and toolbar action.
class RezoRiza : public QMainWindow
{
    Q_OBJECT

public:
    // name is not used.
    explicit RezoRiza(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());
    ~RezoRiza() override;

    void loadSettings();
    void saveSettings();
    void restoreWindowState();
    void saveWindowState();
    void restoreLightViewState();
    void updateRecentMapsMenu();
    // The load routine of Open Map and the recent maps; an empty name asks
    // for the file. A file that is not read as a map leaves the open map,
    // its name and its changes as they were.
    void doLoadMap(const QString& fileName);

    void setWindowCaption();
    // Makes a new progress dialog fed by the model's progress reports; one
    // still held is deleted first.
    void initializeProgressDialog();

    // For tests and tools: what the window owns and shows.
    MapModel* mapModel() const { return m_mapModel; }
    EffectEngine* engine() const { return m_engine; }
    SelectionEffect* selectionEffect() const { return m_selectionEffect; }
    CommLibrary* peerLink() const { return m_commLibrary; }
    LightView* lightView() const { return m_lightView; }
    GroupView* groupView() const { return m_groupView; }
    LayoutView* layoutView() const { return m_layoutView; }
    QGraphicsScene* layoutScene() const { return m_layoutScene; }
    UndoManager* undoManager() const { return m_undoManager; }
    QMenu* recentMapsMenu() const { return m_recentMapsMenu; }
    QActionGroup* recentMapsActionGroup() const { return m_recentMapsActionGroup; }
    QProgressDialog* progressDialog() const;
    QLabel* nodeCountLabel() const { return m_nodeCountLabel; }
    int nodeCount() const { return m_nodeCount; }
    QString mapFile() const { return m_mapFileName; }
    QString mapFolder() const { return m_mapPath; }
    bool livePlay() const { return m_livePlay; }
    bool snapToGrid() const { return m_snapToGrid; }
    int frameRate() const { return m_frameRate; }
    unsigned int canvasWidth() const { return m_canvasWidth; }
    unsigned int canvasHeight() const { return m_canvasHeight; }
    int gridSpacing() const { return m_gridSpacing; }
    bool recentMapsEnabled() const { return m_recentMapsEnabled; }
    int numRecentMaps() const { return m_numRecentMaps; }

    // Runs the print dialog for printer; true when it was accepted. Tests
    // replace it to print to a PDF file; an empty runner restores the
    // default.
    using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setPrintDialogRunner(PrintDialogRunner runner);
    // Renders the layout's items with a margin onto one page of printer,
    // aspect ratio kept.
    void printLayout(QPrinter& printer);
    // Shows the map's background image under the lights; nothing when the
    // map names none or it does not read as an image.
    void loadBackgroundImage();

public slots:
    void handleNewMapAction();
    void handleOpenMapAction();
    void handleRecentMapSelected();
    void handleSaveMapAction();
    void handleSaveMapAsAction();
    void handlePrintAction();
    void handleExitAction();
    void handleUndoAction();
    void handleRedoAction();
    void handleEditPreferencesAction();
    void handleDiscoverInterfacesAction();
    void handleDiscoverLightsAction();
    void handleSyncInterfacesAction();
    void handleAddInterfaceAction();
    void handleAddStringAction();
    void handleAddLightsAction();
    void handleAddGroupAction();
    void handleSnapToGridToggled(bool b);
    void handleAutoZoomAction();
    void handleZoomInAction();
    void handleZoomOutAction();
    void handleSelectAllLightsAction();
    void handleLivePlayToggled(bool b);
    void handleCreateAnimationTemplateAction();
    void handleAddBackgroundImageAction();
    void handleAboutAction();
    void setDirty(bool d);
    bool getDirty();
    // While held, the views' reports do not mark the map: a wizard whose
    // Cancel takes back what it did tells itself whether the map changed.
    void holdViewsDirty(bool hold);
    void incrementNodeCount();
    void decrementNodeCount();
    void resetNodeCount();
    void handleProgressUpdated(int current);
    void handleProgressStarted(int min, int max, QString windowText);
    void handleProgressTextChanged(QString text);
    void handleNewImageFile();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The save-changes question; true when the caller may go on: "No", or
    // "Yes" with a save that cleared the dirty flag.
    bool askToSaveMap();
    // Runs a box with the program's title through the test seam.
    QAbstractButton* runBox(QMessageBox* box);
    // "Save Failed" for fileName, the reason in its detailed text.
    void showSaveFailed(const QString& fileName, const QString& reason);
    // Saves the map under the progress dialog; on success the file joins the
    // recent maps and the map is clean, else the failure is shown.
    bool saveMapTo(const QString& target);
    // Deletes a progress dialog the model's reports did not close.
    void deleteProgressDialog();
    void connectActions();
    // Connects an action to its command, behind endCanvasPress.
    template <typename Slot>
    void connectCommand(QAction* action, Slot slot);
    // Every command of the window starts here: a press still held on the
    // canvas ends as its release would (the command's window would take that
    // release), so that the command sees the map the canvas shows.
    void endCanvasPress();
    void connectViewsDirty();
    // Empties the model and the layout scene, back to the canvas size.
    void clearMap();
    // The layout's undo history goes with every map replaced, whether the
    // load then succeeds or not.
    void clearUndoHistory();
    // Runs the save dialog in the map folder and gives the file a save will
    // write: the answer with extension appended unless it ends so
    // (case-sensitive), asked about first when a file of that name exists.
    // Empty when the dialog is cancelled or the file is to be kept.
    QString chooseSaveTarget(const QString& caption, const QString& filter,
                             const QString& extension);
    // What comes before the last "/"; empty without one.
    static QString folderOf(const QString& fileName);
    void disconnectViewsDirty();

    Ui_RezoRiza* m_ui;
    bool m_dirty = false;
    bool m_viewsDirtyHeld = false;
    QStatusBar* m_statusBar = nullptr;
    LightView* m_lightView = nullptr;
    GroupView* m_groupView = nullptr;
    QGraphicsScene* m_layoutScene = nullptr;
    LayoutView* m_layoutView = nullptr;
    UndoManager* m_undoManager = nullptr;
    MapModel* m_mapModel = nullptr;
    EffectEngine* m_engine = nullptr;
    SelectionEffect* m_selectionEffect = nullptr;
    CommLibrary* m_commLibrary = nullptr;
    bool m_showGrid = true;
    bool m_snapToGrid = false;
    unsigned int m_canvasWidth = 10000;
    unsigned int m_canvasHeight = 10000;
    int m_gridSpacing = 12;
    int m_zoom = 10;
    bool m_livePlay = false;
    int m_frameRate = 10;
    bool m_recentMapsEnabled = true;
    int m_numRecentMaps = 5;
    QString m_mapPath;
    QString m_mapFileName;
    std::unique_ptr<MRUList> m_recentMaps;
    QMenu* m_recentMapsMenu = nullptr;
    QActionGroup* m_recentMapsActionGroup = nullptr;
    QString m_backgroundImagePath;
    QLabel* m_nodeCountLabel = nullptr;
    int m_nodeCount = 0;
    MapProgressDialog* m_progress = nullptr;
};
