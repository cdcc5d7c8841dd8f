/*
 * Keeps a two-level tree of interfaces (top-level rows) and their lights (child rows) in step with
 * the map model. Rows are added, refreshed and removed only in answer to the model's controller
 * and light signals, and both kinds of row are indexed by uid in two hashes that every lookup goes
 * through. A right click stores the clicked row in m_contextItem and opens one of two menus. Each
 * menu command reads that row back through contextInterface or contextLight, so the row must be
 * set before a command runs and cleared whenever it is deleted. Modal editors run inside
 * sortingHold, and light selection is pushed into the selection effect whenever one is set.
 */
#include "lightview.h"

#include "associateinterfacedialog.h"
#include "cloneinterface.h"
#include "controller.h"
#include "discoverlightswizard.h"
#include "editcontrollerdialog.h"
#include "editlightsdialog.h"
#include "effectengine.h"
#include "enginepause.h"
#include "light.h"
#include "lightviewinterface.h"
#include "lightviewlight.h"
#include "lightviewrows.h"
#include "mapmodel.h"
#include "mapprogressdialog.h"
#include "selectioneffect.h"
#include "shellhooks.h"
#include "syncinterface.h"
#include "workprogressdialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

// A function-local static, so the delay starts at BlinkStepMs and can be changed before any view
// exists; every view shares the one value.
int& blinkStepDelay()
{
    static int delay = LightView::BlinkStepMs;
    return delay;
}

} // namespace

// A Highlight Interface that is already running keeps the interval its timer was given; only later
// highlights read the new value.
void LightView::setBlinkStepDelay(int milliseconds)
{
    blinkStepDelay() = milliseconds;
}

LightView::LightView(MapModel* model, EffectEngine* engine, QWidget* parent, const char* name,
                     Qt::WindowFlags flags)
    : QTreeWidget(parent), m_model(model), m_engine(engine)
{
    Q_UNUSED(name);
    Q_UNUSED(flags);
    // Built up front, but its window appears only between initializeProgressDialog and
    // deleteProgressDialog.
    m_progress = new MapProgressDialog(m_model, MapProgressDialog::NoOptions, this);
    // Room for 15000 rows in each hash, so loading a large map does not rehash them repeatedly.
    m_lightItems.reserve(ReservedRows);
    m_interfaceItems.reserve(ReservedRows);

    setColumnCount(3);
    setHeaderLabels({tr("Name"), tr("Port #"), tr("DMX Channel")});
    setRootIsDecorated(true);
    // The order is set before sorting is switched on, so the first sort is ascending by name.
    sortByColumn(0, Qt::AscendingOrder);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With CustomContextMenu, a right click emits customContextMenuRequested, which
    // handleContextMenuRequested answers.
    setContextMenuPolicy(Qt::CustomContextMenu);

    // Each action has the view as its parent, so the view deletes the actions; the menus have no
    // parent, hence the explicit deletes in the destructor.
    const auto makeAction = [this](const QString& text, void (LightView::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_lightPopupMenu = new QMenu(tr("Popup Light Menu"));
    m_editLightAction = makeAction(tr("Edit Light(s)..."), &LightView::handleEditLight);
    m_deleteLightAction = makeAction(tr("Delete Light(s)..."), &LightView::handleDeleteLight);
    m_lightPopupMenu->addAction(m_editLightAction);
    m_lightPopupMenu->addAction(m_deleteLightAction);

    m_highlightInterfaceAction =
        makeAction(tr("Highlight Interface"), &LightView::handleHighlightInterface);
    m_selectAllLightsAction = makeAction(tr("Select All Lights"), &LightView::handleSelectAllLights);
    m_editAllLightsAction = makeAction(tr("Edit All Lights..."), &LightView::handleEditAllLights);
    m_discoverLightsAction = makeAction(tr("Discover Lights..."), &LightView::handleDiscoverLights);
    m_associateInterfaceAction = makeAction(tr("Associate with Discovered Interface..."),
                                            &LightView::handleAssociateInterface);
    m_unassociateInterfaceAction =
        makeAction(tr("Unassociate Interface"), &LightView::handleUnassociateInterface);
    m_editInterfaceAction = makeAction(tr("Edit Interface..."), &LightView::handleEditInterface);
    m_deleteInterfaceAction = makeAction(tr("Delete Interface"), &LightView::handleDeleteInterface);
    m_cloneInterfaceAction = makeAction(tr("Clone Interface..."), &LightView::handleCloneInterface);
    m_syncInterfaceAction = makeAction(tr("Sync Interface..."), &LightView::handleSyncInterface);

    // Separators group the entries; which entries a given row shows is set on each right click by
    // prepareInterfaceMenu.
    m_interfacePopupMenu = new QMenu(tr("Popup Interface Menu"));
    m_interfacePopupMenu->addAction(m_highlightInterfaceAction);
    m_interfacePopupMenu->addSeparator();
    m_interfacePopupMenu->addAction(m_selectAllLightsAction);
    m_interfacePopupMenu->addAction(m_editAllLightsAction);
    m_interfacePopupMenu->addAction(m_discoverLightsAction);
    m_interfacePopupMenu->addSeparator();
    m_interfacePopupMenu->addAction(m_associateInterfaceAction);
    m_interfacePopupMenu->addAction(m_unassociateInterfaceAction);
    m_interfacePopupMenu->addSeparator();
    m_interfacePopupMenu->addAction(m_editInterfaceAction);
    m_interfacePopupMenu->addAction(m_deleteInterfaceAction);
    m_interfacePopupMenu->addAction(m_cloneInterfaceAction);

    // These model signals are the only path by which rows are created, refreshed or removed.
    connect(m_model, &MapModel::newController, this, &LightView::handleNewController);
    connect(m_model, &MapModel::updatedController, this, &LightView::handleUpdatedController);
    connect(m_model, &MapModel::newLight, this, &LightView::handleNewLight);
    connect(m_model, &MapModel::updatedLight, this, &LightView::handleUpdatedLight);
    connect(m_model, &MapModel::deletedLight, this, &LightView::handleDeletedLight);
    connect(m_model, &MapModel::clearedMap, this, &LightView::handleClearedMap);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &LightView::handleDoubleClicked);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &LightView::handleSelectionChanged);
    connect(this, &QWidget::customContextMenuRequested, this,
            &LightView::handleContextMenuRequested);
}

LightView::~LightView()
{
    deleteProgressDialog();
    delete m_lightPopupMenu;
    delete m_interfacePopupMenu;
}

// ---- Helpers -------------------------------------------------------------------

template <typename Change>
void LightView::sortingHold(Change change)
{
    // While sorting is off, text that the change rewrites does not move rows. sortByColumn(-1)
    // then clears the sort column, so switching sorting back on does not resort.
    setSortingEnabled(false);
    change();
    sortByColumn(-1, header()->sortIndicatorOrder());
    setSortingEnabled(true);
}

bool LightView::confirm(const QString& title, const QString& text)
{
    // The buttons are added by hand so they carry the view's own Yes and No texts; No is both the
    // default and the escape button, so Enter or Esc answers no.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    // Any other outcome, including closing the box, counts as No.
    return ShellHooks::runDialogBox(&box) == yes;
}

LightViewInterface* LightView::contextInterface() const
{
    // The type check is what makes the static_cast sound; a light row, or no row at all, gives
    // null.
    if (!m_contextItem || m_contextItem->type() != LightViewRows::InterfaceType)
        return nullptr;
    return static_cast<LightViewInterface*>(m_contextItem);
}

LightViewLight* LightView::contextLight() const
{
    if (!m_contextItem || m_contextItem->type() != LightViewRows::LightType)
        return nullptr;
    return static_cast<LightViewLight*>(m_contextItem);
}

void LightView::forgetContextItem(QTreeWidgetItem* dying)
{
    // A light row's parent is its interface row, so deleting an interface also forgets a
    // remembered light beneath it.
    if (m_contextItem && (m_contextItem == dying || m_contextItem->parent() == dying))
        m_contextItem = nullptr;
}

Light* LightView::lightOfRow(QTreeWidgetItem* row) const
{
    // The light is looked up by uid, so a row whose light the model has dropped gives null.
    if (row->type() != LightViewRows::LightType)
        return nullptr;
    return m_model->getLight(static_cast<LightViewLight*>(row)->getUID());
}

void LightView::openLightEditor(const QList<Light*>& lights)
{
    if (lights.isEmpty())
        return;
    // The dialog is built inside the hold, so the whole modal session runs with sorting off.
    sortingHold([this, &lights] {
        EditLightsDialog editor(m_model, lights, this);
        ShellHooks::runModal(&editor);
    });
}

// A top-level row is taken only from this tree; a row attached nowhere is left as it is.
void LightView::detachRow(QTreeWidgetItem* row)
{
    // Taken out of the tree whole, so that the selection change it causes
    // never walks a row that is half destroyed.
    if (QTreeWidgetItem* parent = row->parent())
        parent->removeChild(row);
    else if (row->treeWidget() == this)
        takeTopLevelItem(indexOfTopLevelItem(row));
}

void LightView::deleteInterfaceRow(quint64 uid)
{
    // take drops the hash entry before the row is deleted, so no lookup can return the dead row;
    // an unknown uid does nothing.
    LightViewInterface* row = m_interfaceItems.take(uid);
    if (!row)
        return;
    forgetContextItem(row);
    // Light entries that still point at this row's children go with them.
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        if (child->type() != LightViewRows::LightType)
            continue;
        const quint64 lightUid = static_cast<LightViewLight*>(child)->getUID();
        // Only an entry that points at this very child is removed; a uid whose entry now points at
        // another row keeps that entry.
        if (m_lightItems.value(lightUid) == child)
            m_lightItems.remove(lightUid);
    }
    detachRow(row);
    delete row;
}

// ---- Callbacks and lookups --------------------------------------------------------

void LightView::removeController(quint64 uid)
{
    // The view is marked dirty even when the uid had no row.
    deleteInterfaceRow(uid);
    emit setDirty(true);
}

void LightView::associateNewLight(quint64 lightUid, quint64 controllerUid)
{
    // A row is added only when the light uid already has an entry and the controller has a row,
    // and the insert then replaces that entry; the view is marked dirty either way.
    LightViewInterface* row = m_interfaceItems.value(controllerUid);
    if (m_lightItems.contains(lightUid) && row) {
        auto* item = new LightViewLight(m_model->getLight(lightUid));
        row->addChild(item);
        m_lightItems.insert(lightUid, item);
    }
    emit setDirty(true);
}

QSet<Controller*> LightView::getControllers() const
{
    QSet<Controller*> controllers;
    // One lookup per interface row. Rows whose controllers the model dropped all give null, which
    // the set holds only once.
    for (auto it = m_interfaceItems.cbegin(); it != m_interfaceItems.cend(); ++it)
        controllers.insert(m_model->getController(it.key()));
    return controllers;
}

void LightView::resetSorting(int column)
{
    // Unlike sortingHold, this sorts by the given column right away, in the header's current
    // direction.
    sortByColumn(column, header()->sortIndicatorOrder());
    setSortingEnabled(true);
}

LightViewInterface* LightView::findInterfaceByUID(quint64 uid) const
{
    return m_interfaceItems.value(uid);
}

LightViewLight* LightView::findLightByUID(quint64 uid) const
{
    return m_lightItems.value(uid);
}

void LightView::updateControllerItem(quint64 uid)
{
    // setController makes the row re-read its name and icon; a uid without a row does nothing.
    if (LightViewInterface* row = m_interfaceItems.value(uid))
        row->setController(m_model->getController(uid));
}

// ---- Mirroring the map -------------------------------------------------------------

void LightView::handleNewController(quint64 uid)
{
    // A uid the model does not know gets no row, yet the view is still marked dirty.
    if (Controller* controller = m_model->getController(uid)) {
        auto* row = new LightViewInterface(controller);
        addTopLevelItem(row);
        m_interfaceItems.insert(uid, row);
    }
    emit setDirty(true);
}

void LightView::handleUpdatedController(quint64 uid)
{
    LightViewInterface* row = m_interfaceItems.value(uid);
    // The refresh needs both the row and the controller, and it runs held so the new name does not
    // move the row.
    if (row && m_model->getController(uid))
        sortingHold([row] { row->updateState(); });
    emit setDirty(true);
}

void LightView::handleNewLight(quint64 uid)
{
    Light* light = m_model->getLight(uid);
    // A light whose controller has no row is not shown yet; handleUpdatedLight tries again on the
    // light's next update.
    LightViewInterface* row = light ? m_interfaceItems.value(light->controllerUID()) : nullptr;
    if (row) {
        auto* item = new LightViewLight(light);
        row->addChild(item);
        m_lightItems.insert(uid, item);
    }
    emit setDirty(true);
}

void LightView::handleUpdatedLight(quint64 uid)
{
    LightViewLight* item = m_lightItems.value(uid);
    if (!item) {
        // Its interface may have a row by now.
        handleNewLight(uid);
        return;
    }
    // A row whose light the model no longer holds keeps its old text, but the view is still marked
    // dirty.
    if (m_model->getLight(uid))
        sortingHold([item] { item->updateState(); });
    emit setDirty(true);
}

void LightView::handleDeletedLight(quint64 uid)
{
    // Same order as deleteInterfaceRow: take the entry, forget the context row, detach, then
    // delete.
    if (LightViewLight* item = m_lightItems.take(uid)) {
        forgetContextItem(item);
        detachRow(item);
        delete item;
    }
    emit setDirty(true);
}

void LightView::handleClearedMap()
{
    // clear() deletes every row, so the context pointer and both hashes are emptied with it;
    // unlike the other handlers, this sends no dirty signal.
    m_contextItem = nullptr;
    clear();
    m_lightItems.clear();
    m_interfaceItems.clear();
}

// ---- Selection and double clicks ------------------------------------------------------

void LightView::handleSelectionChanged()
{
    // Without an effect, selection is not forwarded anywhere.
    if (!m_selectionEffect)
        return;
    // Every light row is reported, selected or not, so the effect ends up matching the whole tree
    // and not only the rows that changed.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->type() != LightViewRows::LightType)
            continue;
        auto* row = static_cast<LightViewLight*>(*it);
        m_selectionEffect->setLightSelected(row->getUID(), row->isSelected());
    }
}

void LightView::handleDoubleClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (!item)
        return;
    // An interface row opens the controller editor, and a light row opens the light editor on that
    // one light; if the model has dropped the record, no editor opens.
    if (item->type() == LightViewRows::InterfaceType) {
        Controller* controller =
            m_model->getController(static_cast<LightViewInterface*>(item)->getUID());
        if (!controller)
            return;
        sortingHold([this, controller] {
            EditControllerDialog editor(m_model, controller, this);
            ShellHooks::runModal(&editor);
        });
    } else if (item->type() == LightViewRows::LightType) {
        const quint64 uid = static_cast<LightViewLight*>(item)->getUID();
        if (Light* light = m_model->getLight(uid)) {
            sortingHold([this, light] {
                EditLightsDialog editor(m_model, QList<Light*>{light}, this);
                ShellHooks::runModal(&editor);
            });
            // The view is marked dirty after every light edit session, whether or not the dialog
            // changed anything.
            emit setDirty(true);
        }
        // The light is marked selected in the effect even when the model no longer holds it.
        if (m_selectionEffect)
            m_selectionEffect->setLightSelected(uid, true);
    }
}

// ---- Context menus ----------------------------------------------------------------------

void LightView::prepareInterfaceMenu(LightViewInterface* row)
{
    // show both hides and disables an entry. A null row or dropped controller hides Discover,
    // Associate, Unassociate and Clone. An identified controller shows Unassociate and hides
    // Associate, and Clone shows only if supportsClone. The remaining entries are never touched
    // here.
    Controller* controller = row ? m_model->getController(row->getUID()) : nullptr;
    const auto show = [](QAction* action, bool on) {
        action->setVisible(on);
        action->setEnabled(on);
    };
    show(m_discoverLightsAction, controller != nullptr);
    show(m_associateInterfaceAction, controller && !controller->identified());
    show(m_unassociateInterfaceAction, controller && controller->identified());
    show(m_cloneInterfaceAction, controller && controller->supportsClone());
}

void LightView::handleContextMenuRequested(QPoint point)
{
    // A click on empty space opens no menu and leaves m_contextItem as it was.
    if (!indexAt(point).isValid())
        return;
    QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return;
    if (item->type() == LightViewRows::InterfaceType) {
        // Set before exec, because the chosen command reads it while exec is still running.
        m_contextItem = item;
        prepareInterfaceMenu(static_cast<LightViewInterface*>(item));
        m_interfacePopupMenu->exec(viewport()->mapToGlobal(point));
    } else if (item->type() == LightViewRows::LightType) {
        m_contextItem = item;
        m_lightPopupMenu->exec(viewport()->mapToGlobal(point));
    }
}

void LightView::handlePauseUpdate(bool paused)
{
    emit pauseUpdate(paused);
}

void LightView::handleUpdateNow()
{
    emit updateNow();
}

// ---- Interface commands ---------------------------------------------------------------------

void LightView::handleHighlightInterface()
{
    LightViewInterface* row = contextInterface();
    if (!row)
        return;
    const quint64 uid = row->getUID();
    if (!m_model->getController(uid))
        return;

    // Off, on, off, on, a step apart. A local loop that takes no user input
    // keeps the window painting and the sockets and timers served, while no
    // engine frame overwrites the blink and no command starts meanwhile.
    EnginePause enginePause(m_engine);
    QEventLoop loop;
    int step = 0;
    // step counts the toggles done: 0 off, 1 on, 2 off, 3 on. After the fourth call step is 4 and
    // the loop quits. If the controller disappears, step jumps to 4, so the loop ends with no
    // further toggles.
    const auto blink = [this, uid, &step, &loop] {
        Controller* controller = m_model->getController(uid);
        if (!controller) {
            step = 4;
        } else {
            if (step % 2 == 0)
                controller->lightsOff();
            else
                controller->lightsOn();
            ++step;
        }
        if (step >= 4)
            loop.quit();
    };
    // The first off happens at once; with the default 500 ms, the three remaining steps follow at
    // 500, 1000 and 1500 ms. If the first call already reached 4, its quit came before exec, so
    // returning here keeps the loop from ever being started.
    blink();
    if (step >= 4)
        return;
    QTimer timer;
    timer.setInterval(blinkStepDelay());
    connect(&timer, &QTimer::timeout, &loop, blink);
    timer.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void LightView::handleSelectAllLights()
{
    LightViewInterface* row = contextInterface();
    // Only the effect selects the controller's lights; the tree's own selection is left unchanged.
    if (row && m_selectionEffect)
        m_selectionEffect->setControllerSelected(row->getUID(), true);
}

void LightView::handleEditAllLights()
{
    LightViewInterface* row = contextInterface();
    if (!row)
        return;
    // The lights are selected in the effect before the editor opens, and they stay selected
    // afterwards.
    if (m_selectionEffect)
        m_selectionEffect->setControllerSelected(row->getUID(), true);
    QList<Light*> lights;
    // Only direct children that are light rows still held by the model are edited; an empty list
    // opens nothing.
    for (int i = 0; i < row->childCount(); ++i)
        if (Light* light = lightOfRow(row->child(i)))
            lights << light;
    openLightEditor(lights);
}

void LightView::handleDiscoverLights()
{
    LightViewInterface* row = contextInterface();
    if (!row)
        return;
    const quint64 uid = row->getUID();
    bool changed = false;
    // The true and false signals bracket the whole wizard. The wizard lives in its own block, so
    // it is destroyed before the resort and before the false signal.
    emit discoveryRunning(true);
    {
        DiscoverLightsWizard wizard(m_model, m_engine, m_selectionEffect, this);
        wizard.jumpToDiscover(uid);
        ShellHooks::runModal(&wizard);
        changed = wizard.changedMap();
    }
    // After discovery the rows are resorted ascending by the Port # column, whatever the header
    // showed before.
    sortByColumn(1, Qt::AscendingOrder);
    emit discoveryRunning(false);
    // Dirty only if the wizard reports at its end that it changed the map.
    if (changed)
        emit setDirty(true);
}

void LightView::handleAssociateInterface()
{
    LightViewInterface* row = contextInterface();
    Controller* controller = row ? m_model->getController(row->getUID()) : nullptr;
    if (!controller)
        return;
    if (m_selectionEffect)
        m_selectionEffect->setControllerSelected(controller->uid(), true);
    AssociateInterfaceDialog dialog(m_model, m_engine, controller, this);
    ShellHooks::runModal(&dialog);
}

void LightView::handleUnassociateInterface()
{
    LightViewInterface* row = contextInterface();
    Controller* old = row ? m_model->getController(row->getUID()) : nullptr;
    if (!old)
        return;
    // The uid is kept because the pointer is re-fetched after the question.
    const quint64 oldUid = old->uid();
    if (m_selectionEffect)
        m_selectionEffect->setControllerSelected(oldUid, true);
    const bool yes = confirm(tr("Confirm Controller Unassociation"),
                             tr("Are you sure that you wish to unassociate the selected controller?"));
    if (m_selectionEffect)
        m_selectionEffect->setControllerSelected(oldUid, false);
    // The question ran a loop: the model may have dropped the interface.
    old = m_model->getController(oldUid);
    if (!yes || !old)
        return;

    // The old controller's lights are switched off. A new controller of the same type, name and
    // port count then gets a fresh uid and joins the model while the engine is paused; if creation
    // fails, the engine is unpaused and nothing moves.
    old->lightsOff();
    m_engine->setPaused(true);
    Controller* replacement = m_model->createController(old->type());
    if (!replacement) {
        m_engine->setPaused(false);
        return;
    }
    const quint64 newUid = m_model->getUniqueID();
    replacement->setUID(newUid);
    replacement->setName(old->name());
    replacement->setPortCount(old->getPortCount());
    m_model->addController(replacement);
    m_engine->setPaused(false);

    // Each light still held by the model moves to the replacement: its place in both controllers'
    // lists, its tree row and its own controller uid. A skipped light still advances i, so for
    // lights 5, 9 and 12 with 9 gone, progress shows 1 and then 3.
    const QList<quint64> lights = old->getLights();
    WorkProgressDialog progress(tr("Unassociating Interface"), tr("Cancel"), 0, lights.size());
    int i = 0;
    for (quint64 uid : lights) {
        ++i;
        Light* light = m_model->getLight(uid);
        if (!light)
            continue;
        old->removeLight(uid);
        replacement->addLight(uid);
        associateNewLight(uid, newUid);
        light->setControllerUID(newUid);
        // Called once per moved light with that light's highest channel plus one; for example, 511
        // gives 512.
        replacement->setMaxChannel(light->getMaxChannel() + 1);
        progress.setValue(i);
    }
    // The light uids now map to rows under the replacement, so deleteInterfaceRow's identity check
    // keeps those entries while the old rows are deleted.
    m_model->deleteController(oldUid, false);
    deleteInterfaceRow(oldUid);
    emit setDirty(true);
}

void LightView::handleEditInterface()
{
    LightViewInterface* row = contextInterface();
    Controller* controller = row ? m_model->getController(row->getUID()) : nullptr;
    if (!controller)
        return;
    // Held like the double-click editor; this one is opened with no parent widget.
    sortingHold([this, controller] {
        EditControllerDialog editor(m_model, controller, nullptr);
        ShellHooks::runModal(&editor);
    });
}

void LightView::handleDeleteInterface()
{
    LightViewInterface* row = contextInterface();
    if (!row)
        return;
    const QString name = row->getName();
    const quint64 uid = row->getUID();
    if (!confirm(tr("Confirm Interface Deletion"),
                 tr("Are you sure that you wish to permanently delete the interface \"%1\"?")
                     .arg(name)))
        return;
    // The progress window is prepared before deleteController(uid, true), so progress that the
    // model reports during the deletion has a window to show in.
    initializeProgressDialog();
    m_model->deleteController(uid, true);
    deleteInterfaceRow(uid);
    // A model that reported nothing (it no longer held the interface)
    // leaves no window behind.
    deleteProgressDialog();
    emit setDirty(true);
}

void LightView::handleCloneInterface()
{
    LightViewInterface* row = contextInterface();
    Controller* controller = row ? m_model->getController(row->getUID()) : nullptr;
    if (!controller || !controller->supportsClone())
        return;
    CloneInterface dialog(controller->uid(), m_model, this);
    // The dialog's pause and update-now signals are passed on as the view's own signals only while
    // the dialog runs; disconnect then cuts every link from the dialog to the view.
    connect(&dialog, &CloneInterface::pauseUpdate, this, &LightView::handlePauseUpdate);
    connect(&dialog, &CloneInterface::updateNow, this, &LightView::handleUpdateNow);
    ShellHooks::runModal(&dialog);
    dialog.disconnect(this);
}

void LightView::handleSyncInterface()
{
    // Any interface row will do as the context row; the dialog is not told which one was clicked.
    if (!contextInterface())
        return;
    SyncInterface dialog(m_model, m_engine, this);
    ShellHooks::runModal(&dialog);
}

// ---- Light commands -------------------------------------------------------------------------

void LightView::handleEditLight()
{
    // The clicked light only gates the command; the editor gets every selected light row in the
    // tree, and lightOfRow drops every other row.
    if (!contextLight())
        return;
    QList<Light*> lights;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isSelected())
            if (Light* light = lightOfRow(*it))
                lights << light;
    openLightEditor(lights);
}

void LightView::handleDeleteLight()
{
    if (!contextLight())
        return;
    if (!confirm(tr("Confirm Light Deletion"),
                 tr("Are you sure that you wish to permanently delete the selected lights?")))
        return;
    // The uids first: each deletion deletes its row.
    QList<quint64> doomed;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->type() == LightViewRows::LightType && (*it)->isSelected())
            doomed << static_cast<LightViewLight*>(*it)->getUID();
    }
    // Each deletion removes its row through handleDeletedLight, which is why the uids were
    // collected first.
    for (quint64 uid : doomed)
        m_model->deleteLight(uid);
    // Groups are brought up to date once, after all the deletions.
    m_model->updateGroups();
}

// ---- Progress of Delete Interface ------------------------------------------------------------

QProgressDialog* LightView::progressDialog() const
{
    return m_progress->dialog();
}

void LightView::initializeProgressDialog()
{
    m_progress->initialize();
}

void LightView::deleteProgressDialog()
{
    m_progress->remove();
}

// The progress slots forward unchanged to the MapProgressDialog built in the constructor.
void LightView::handleProgressStarted(int min, int max, QString windowText)
{
    m_progress->handleProgressStarted(min, max, windowText);
}

void LightView::handleProgressUpdated(int current)
{
    m_progress->handleProgressUpdated(current);
}
