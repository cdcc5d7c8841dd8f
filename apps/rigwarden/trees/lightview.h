#pragma once

#include <QHash>
#include <QSet>
#include <QTreeWidget>

class Controller;
class EffectEngine;
class Light;
class LightViewInterface;
class LightViewLight;
class MapModel;
class MapProgressDialog;
class QAction;
class QMenu;
class QMessageBox;
class QProgressDialog;
class SelectionEffect;

// The tree of interfaces and their lights. It mirrors the map through the
// model's record signals only (never by scanning it), pushes its light
// selection into the selection effect, and offers the interface and light
// commands in two context menus. The associate dialog's signals reach
// associateNewLight and removeController; the sync dialog takes
// getControllers() when it opens.
class LightView : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int ReservedRows = 15000;
    static constexpr int BlinkStepMs = 500;

    // name and flags are not used.
    LightView(MapModel* model, EffectEngine* engine, QWidget* parent, const char* name,
              Qt::WindowFlags flags);
    ~LightView() override;

    void setSelectionEffect(SelectionEffect* effect) { m_selectionEffect = effect; }
    SelectionEffect* selectionEffect() const { return m_selectionEffect; }

    // Followers of the associate dialog's signals.
    void removeController(quint64 uid);
    void associateNewLight(quint64 lightUid, quint64 controllerUid);
    // A null entry stands for a row whose controller the model dropped.
    QSet<Controller*> getControllers() const;

    // Sorts once by the column in the header's order and switches sorting on.
    void resetSorting(int column);
    LightViewInterface* findInterfaceByUID(quint64 uid) const;
    LightViewLight* findLightByUID(quint64 uid) const;
    void updateControllerItem(quint64 uid);
    void initializeProgressDialog();

    QMenu* lightMenu() const { return m_lightPopupMenu; }
    QMenu* interfaceMenu() const { return m_interfacePopupMenu; }
    QTreeWidgetItem* contextItem() const { return m_contextItem; }
    // Test seam: the row the next menu command works on, as a right click
    // on it would set it.
    void setContextItem(QTreeWidgetItem* item) { m_contextItem = item; }
    QProgressDialog* progressDialog() const;
    // Shows or hides the interface menu's entries for a row, as a right click does.
    void prepareInterfaceMenu(LightViewInterface* row);

    // Test seam: the pause between the steps of Highlight Interface.
    static void setBlinkStepDelay(int milliseconds);

signals:
    void statusMsg(const QString& message, int timeout);
    void setDirty(bool dirty);
    void pauseUpdate(bool paused);
    // A light discovery starts or has ended. What it changes meanwhile it
    // may take back, so the view reports (setDirty) only what its Finish
    // left.
    void discoveryRunning(bool running);
    void updateNow();

public slots:
    void handleNewController(quint64 uid);
    void handleUpdatedController(quint64 uid);
    void handleNewLight(quint64 uid);
    void handleUpdatedLight(quint64 uid);
    void handleDeletedLight(quint64 uid);
    void handleClearedMap();
    void handleDoubleClicked(QTreeWidgetItem* item, int column);
    void handleSelectionChanged();
    void handleContextMenuRequested(QPoint point);
    void handlePauseUpdate(bool paused);
    void handleUpdateNow();
    void handleProgressUpdated(int current);
    void handleProgressStarted(int min, int max, QString windowText);

    void handleEditLight();
    void handleDeleteLight();
    void handleHighlightInterface();
    void handleSelectAllLights();
    void handleEditAllLights();
    void handleDiscoverLights();
    void handleAssociateInterface();
    void handleUnassociateInterface();
    void handleEditInterface();
    void handleDeleteInterface();
    void handleCloneInterface();
    void handleSyncInterface();

private:
    // Sorting off, the change, then sorting on again without a sort column,
    // so the rows keep their order.
    template <typename Change>
    void sortingHold(Change change);
    // The yes/no question of the view; true for "Yes".
    bool confirm(const QString& title, const QString& text);
    LightViewInterface* contextInterface() const;
    LightViewLight* contextLight() const;
    // Clears m_contextItem when it is the dying row or one of its children.
    void forgetContextItem(QTreeWidgetItem* dying);
    // The light of a light row the model still holds; null for any other row.
    Light* lightOfRow(QTreeWidgetItem* row) const;
    // The modal light editor on the lights, the rows' order held; nothing
    // for no lights.
    void openLightEditor(const QList<Light*>& lights);
    void detachRow(QTreeWidgetItem* row);
    void deleteInterfaceRow(quint64 uid);
    void deleteProgressDialog();

    MapModel* m_model;
    SelectionEffect* m_selectionEffect = nullptr;
    EffectEngine* m_engine;
    QMenu* m_lightPopupMenu = nullptr;
    QMenu* m_interfacePopupMenu = nullptr;
    QTreeWidgetItem* m_contextItem = nullptr;
    QHash<quint64, LightViewLight*> m_lightItems;
    QHash<quint64, LightViewInterface*> m_interfaceItems;
    QAction* m_editLightAction = nullptr;
    QAction* m_deleteLightAction = nullptr;
    QAction* m_highlightInterfaceAction = nullptr;
    QAction* m_selectAllLightsAction = nullptr;
    QAction* m_editAllLightsAction = nullptr;
    QAction* m_discoverLightsAction = nullptr;
    QAction* m_associateInterfaceAction = nullptr;
    QAction* m_unassociateInterfaceAction = nullptr;
    QAction* m_editInterfaceAction = nullptr;
    QAction* m_deleteInterfaceAction = nullptr;
    QAction* m_cloneInterfaceAction = nullptr;
    QAction* m_syncInterfaceAction = nullptr;
    MapProgressDialog* m_progress = nullptr;
};
