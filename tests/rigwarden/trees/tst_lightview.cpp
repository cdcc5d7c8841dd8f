/*
 * Qt Test suite that drives LightView against a MapModel built by MapModelFixture. It checks the
 * tree rows the view builds for controllers and lights, how it follows the model's signals, the
 * selection it forwards to a SelectionEffect, its context menus and each menu command. init builds
 * a fresh model, effect engine, selection effect and view for every test function, and cleanup
 * destroys them in reverse order. Dialogs and message boxes go through ShellHooks runners that
 * record what would have been shown and return a chosen answer. The helpers addInterface and
 * addLight put records into the model, and the view reacts through its signal connections.
 */
#include "associateinterfacedialog.h"
#include "cloneinterface.h"
#include "controller.h"
#include "datagramrecorder.h"
#include "debuglines.h"
#include "discoverlightswizard.h"
#include "editcontrollerdialog.h"
#include "editlightsdialog.h"
#include "effectengine.h"
#include "imagecompare.h"
#include "light.h"
#include "lightview.h"
#include "lightviewinterface.h"
#include "lightviewlight.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The interface and light tree: its rows, how it mirrors the map, the
// selection it pushes into the selection effect, its menus and commands.
class TestLightView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Rows
    void interfaceRow();
    void lightRow();
    void handSetCells();
    void rowOrder_data();
    void rowOrder();
    void mismatchesAreLogged();

    // Tree
    void treeLayout();
    void interfacesSortByNameWithTheirLights();
    void lightBeforeItsInterfaceGetsARowLater();
    void controllerChangeKeepsTheRow();
    void everyRecordSignalMarksDirty();
    void sortingHoldKeepsTheOrder();

    // Selection and menus
    void selectingRowsSelectsTheirLights();
    void interfaceMenuEntries_data();
    void interfaceMenuEntries();
    void confirmationBoxes();

    // Commands
    void deleteInterface_data();
    void deleteInterface();
    void unassociateInterface();
    void unassociateAnsweredNo();
    void highlightInterfaceBlinks_data();
    void highlightInterfaceBlinks();
    void selectAllAndEditAllLights();
    void discoverLightsStartsOnTheInterface();
    void doubleClicks();
    void deleteLights_data();
    void deleteLights();
    void cloneRelaysTheUpdatePause();
    void callbacks();
    void commandsAfterTheRowIsGone();

private:
    quint64 addInterface(const QString& name, bool identified = false,
                         const QString& ip = QString());
    // listed: also entered in the controller's light list, which the model
    // reports as a change of the controller.
    quint64 addLight(quint64 controller, const QString& name, int port, int channel,
                     bool listed = true);
    // Answers every box with the button of that text; records title and text.
    void answerBoxes(const QString& button);

    // Created in init and reset in cleanup, view first, then effect, engine and model: the reverse
    // of creation, so the view is gone before the objects it was given pointers to.
    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_engine;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<LightView> m_view;
    // Title and text of every message box seen by the runners from answerBoxes or
    // confirmationBoxes, in the order shown; init clears them for each test.
    QStringList m_boxTitles;
    QStringList m_boxTexts;
    // Class names of the dialogs handed to the modal runner set in init, or to the one in
    // doubleClicks; init clears them for each test.
    QStringList m_dialogs;
};

// Runs once before all test functions, unlike init, so settings isolation, fixture setup and
// resources are shared by the whole run.
void TestLightView::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
    // Set once for the run; highlightInterfaceBlinks and its 30 ms and 100 ms waits run against
    // this delay.
    LightView::setBlinkStepDelay(60);
}

// Runs before each test function and each data row, so every test starts with an empty model and a
// view with no rows.
void TestLightView::init()
{
    ShellHooks::reset();
    m_boxTitles.clear();
    m_boxTexts.clear();
    m_dialogs.clear();
    m_model = MapModelFixture::newModel();
    // The engine is built with an empty effect list; the selection effect is created and wired up
    // separately below.
    QList<Effect*> none;
    m_engine = std::make_unique<EffectEngine>(m_model.get(), &none, 100);
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    // These connections let the selection effect follow lights added and deleted in the model,
    // which the selection tests rely on when they read lightSelectionChanged.
    connect(m_model.get(), &MapModel::newLight, m_effect.get(), &SelectionEffect::handleNewLight);
    connect(m_model.get(), &MapModel::deletedLight, m_effect.get(),
            &SelectionEffect::handleDeletedLight);
    m_view = std::make_unique<LightView>(m_model.get(), m_engine.get(), nullptr, "Light View",
                                         Qt::WindowFlags());
    // The view pushes its row selection into this effect, and several tests spy on the effect's
    // lightSelectionChanged.
    m_view->setSelectionEffect(m_effect.get());
    m_view->resize(600, 400);
    // Default modal runner: records the dialog's class name and rejects it, so commands that open
    // editors return at once; tests that inspect a dialog install their own.
    ShellHooks::setModalRunner([this](QDialog* dialog) {
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
}

void TestLightView::cleanup()
{
    m_view.reset();
    m_effect.reset();
    m_engine.reset();
    m_model.reset();
    // Drops any runners a test installed so none carry over into the next test.
    ShellHooks::reset();
}

// Creates a version 2 controller of PulsorController kind with a fresh unique id and adds it to
// the model; the tests expect the view's interface row to exist as soon as this returns. An empty
// ip leaves the address unset.
quint64 TestLightView::addInterface(const QString& name, bool identified, const QString& ip)
{
    Controller* controller = m_model->createController(PulsorController);
    controller->setUID(m_model->getUniqueID());
    controller->setName(name);
    controller->setIdentified(identified);
    controller->setVersion(2);
    if (!ip.isEmpty())
        controller->setIPAddress(QHostAddress(ip));
    // The uid is read before the controller is handed to the model.
    const quint64 uid = controller->uid();
    m_model->addController(controller);
    return uid;
}

// Creates a light with a fresh id on the given controller and adds it to the model; port is
// narrowed to uchar. When the controller uid is not in the model, the light-list step is skipped
// even if listed is true.
quint64 TestLightView::addLight(quint64 controller, const QString& name, int port, int channel,
                                bool listed)
{
    // Created without a parent and handed to the model by addLight below.
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setName(name);
    light->setPortNumber(uchar(port));
    light->setChannel(channel);
    light->setControllerUID(controller);
    const quint64 uid = light->uid();
    m_model->addLight(light);
    Controller* c = m_model->getController(controller);
    if (c && listed)
        c->addLight(uid);
    return uid;
}

// Returns the first button whose text equals button. When none matches, the escape button is
// returned, so an unknown answer acts like pressing Escape.
void TestLightView::answerBoxes(const QString& button)
{
    ShellHooks::setDialogRunner([this, button](QMessageBox* box) -> QAbstractButton* {
        m_boxTitles << box->windowTitle();
        m_boxTexts << box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == button)
                return b;
        }
        return box->escapeButton();
    });
}

// ---- Rows ---------------------------------------------------------------------------

void TestLightView::interfaceRow()
{
    // An interface row is found by controller uid, is neither selectable nor draggable, shows the
    // name in column 0, and has an icon that follows the controller's identified state.
    const quint64 uid = addInterface(QStringLiteral("North"));
    LightViewInterface* row = m_view->findInterfaceByUID(uid);
    QVERIFY(row);
    QCOMPARE(row->type(), 2002);
    QVERIFY(!(row->flags() & Qt::ItemIsSelectable));
    QVERIFY(!(row->flags() & Qt::ItemIsDragEnabled));
    QCOMPARE(row->text(0), QStringLiteral("North"));
    QCOMPARE(row->getUID(), uid);
    const QImage unknown = row->icon(0).pixmap(16, 16).toImage();

    // The row reads the identified state from the controller: once the controller is marked
    // identified, the row reports it and its icon differs from the unknown one; switching back
    // restores the exact unknown image.
    Controller* controller = m_model->getController(uid);
    controller->setIdentified(true);
    row->setIdentified(false); // the argument is not used
    QVERIFY(row->getIdentified());
    const QImage identified = row->icon(0).pixmap(16, 16).toImage();
    QVERIFY(!ImageCompare::difference(identified, unknown).isEmpty());
    controller->setIdentified(false);
    row->setIdentified(true);
    COMPARE_IMAGES(row->icon(0).pixmap(16, 16).toImage(), unknown);

    // A row built with no controller reports uid 0 and not identified.
    LightViewInterface bare(nullptr);
    QCOMPARE(bare.getUID(), quint64(0));
    QVERIFY(!bare.getIdentified());
}

void TestLightView::lightRow()
{
    // Port 3 and channel 511 show as 4 and 512, so both number cells display the stored value plus
    // one. The light row is selectable but not draggable, sits under its controller's row and has
    // an icon.
    const quint64 c = addInterface(QStringLiteral("North"));
    const quint64 uid = addLight(c, QStringLiteral("Bay 1"), 3, 511);
    LightViewLight* row = m_view->findLightByUID(uid);
    QVERIFY(row);
    QCOMPARE(row->type(), 2003);
    QVERIFY(row->flags() & Qt::ItemIsSelectable);
    QVERIFY(!(row->flags() & Qt::ItemIsDragEnabled));
    QCOMPARE(row->text(0), QStringLiteral("Bay 1"));
    QCOMPARE(row->text(1), QStringLiteral("4"));
    QCOMPARE(row->text(2), QStringLiteral("512"));
    QCOMPARE(row->parent(), m_view->findInterfaceByUID(c));
    QVERIFY(!row->icon(0).isNull());
}

void TestLightView::handSetCells()
{
    // A light row with no light keeps hand-set values: a negative port leaves the port cell empty
    // and getPortNumber returns 0, while address and name read back as set and the uid is 0.
    LightViewLight row(nullptr);
    row.setPortNumber(-1);
    QCOMPARE(row.text(1), QString());
    QCOMPARE(row.getPortNumber(), 0);
    row.setDMXAddress(77);
    QCOMPARE(row.getDMXAddress(), 77u);
    row.setName(QStringLiteral("x"));
    QCOMPARE(row.getName(), QStringLiteral("x"));
    QCOMPARE(row.getUID(), quint64(0));
}

void TestLightView::rowOrder_data()
{
    // With Port 10 (port 1, ch 40), Port 9 (port 1, ch 3) and Port 10b (port 0, ch 20): by name, 9
    // comes before 10, so digits compare by value; by port, 10b (port 0) leads and the port-1 pair
    // is split by address 3 < 40; by address alone the order is 3, 20, 40.
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name") << 0 << QStringList{"Port 9", "Port 10", "Port 10b"};
    QTest::newRow("port, then address") << 1 << QStringList{"Port 10b", "Port 9", "Port 10"};
    QTest::newRow("address only") << 2 << QStringList{"Port 9", "Port 10b", "Port 10"};
}

void TestLightView::rowOrder()
{
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    // The name order is checked under the C locale.
    qputenv("LC_ALL", "C");
    // B is added before A, so an unsorted tree would list B first.
    const quint64 b = addInterface(QStringLiteral("B"));
    const quint64 a = addInterface(QStringLiteral("A"));
    addLight(a, QStringLiteral("Port 10"), 1, 40);
    addLight(a, QStringLiteral("Port 9"), 1, 3);
    addLight(a, QStringLiteral("Port 10b"), 0, 20);
    // Re-sorts the whole tree by the given column before the children are read.
    m_view->resetSorting(column);
    QStringList names;
    QTreeWidgetItem* top = m_view->findInterfaceByUID(a);
    for (int i = 0; i < top->childCount(); ++i)
        names << top->child(i)->text(0);
    QCOMPARE(names, expected);
    // Name order of the interfaces is not checked here; interfacesSortByNameWithTheirLights covers
    // it.
    if (column != 0) {
        // Interface rows keep their order under the number columns.
        QCOMPARE(m_view->topLevelItem(0), static_cast<QTreeWidgetItem*>(m_view->findInterfaceByUID(b)));
    }

    // A light row is never less than an interface row.
    LightViewLight* light = m_view->findLightByUID(m_model->getController(a)->getLights().first());
    // getLights().first() is the first light listed on A, Port 10; comparing it with interface row
    // B must not put the light first.
    QVERIFY(!(*light < *m_view->findInterfaceByUID(b)));
    // Column 3 is beyond the three shown columns; sorting there still gives no light less than the
    // last listed one.
    m_view->resetSorting(3);
    QVERIFY(!(*light < *m_view->findLightByUID(m_model->getController(a)->getLights().last())));
}

void TestLightView::mismatchesAreLogged()
{
    // Getters on a row bound to a model record return the model's value, not the hand-set one, and
    // log a mismatch line when they differ. Port 0 and channel 0 read back as 1 and 1, the same
    // plus-one seen in the cells. Each ignoreMessage must come before its getter, and the test
    // fails if that debug line is not emitted.
    const quint64 c = addInterface(QStringLiteral("North"));
    const quint64 uid = addLight(c, QStringLiteral("Bay 1"), 0, 0);
    LightViewLight* row = m_view->findLightByUID(uid);
    row->setName(QStringLiteral("x"));
    DebugLines on(QStringLiteral("rigwarden"));
    QTest::ignoreMessage(QtDebugMsg, "Light - LightViewLight Name MisMatch!");
    QCOMPARE(row->getName(), QStringLiteral("Bay 1"));
    row->setPortNumber(9);
    QTest::ignoreMessage(QtDebugMsg, "Light - LightViewLight portNumber MisMatch!");
    QCOMPARE(row->getPortNumber(), 1);
    row->setDMXAddress(9);
    QTest::ignoreMessage(QtDebugMsg, "Light - LightViewLight dmxAddress MisMatch!");
    QCOMPARE(row->getDMXAddress(), 1u);
    LightViewInterface* top = m_view->findInterfaceByUID(c);
    top->setName(QStringLiteral("y"));
    QTest::ignoreMessage(QtDebugMsg, "Controller - LightViewInterface Name MisMatch!");
    QCOMPARE(top->getName(), QStringLiteral("North"));
}

// ---- Tree ---------------------------------------------------------------------------

void TestLightView::treeLayout()
{
    // A fresh view has three headed columns, sorts ascending by name, allows extended selection
    // and raises customContextMenuRequested for right clicks.
    QCOMPARE(m_view->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(m_view->headerItem()->text(1), QStringLiteral("Port #"));
    QCOMPARE(m_view->headerItem()->text(2), QStringLiteral("DMX Channel"));
    QCOMPARE(m_view->sortColumn(), 0);
    QCOMPARE(m_view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(m_view->isSortingEnabled());
    QCOMPARE(m_view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(m_view->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestLightView::interfacesSortByNameWithTheirLights()
{
    // Lights are added with listed false, so the controllers' light lists stay empty. The rows
    // still land under their controllers, which shows the view places a light by the light's own
    // controller uid.
    const quint64 b = addInterface(QStringLiteral("B"));
    const quint64 a = addInterface(QStringLiteral("A"));
    addLight(b, QStringLiteral("b1"), 0, 0, false);
    addLight(a, QStringLiteral("a1"), 0, 0, false);
    addLight(a, QStringLiteral("a2"), 0, 3, false);
    // The tree sorts new rows once the event loop runs.
    QCoreApplication::processEvents();
    QCOMPARE(m_view->topLevelItemCount(), 2);
    QCOMPARE(m_view->topLevelItem(0)->text(0), QStringLiteral("A"));
    QCOMPARE(m_view->topLevelItem(1)->text(0), QStringLiteral("B"));
    QCOMPARE(m_view->topLevelItem(0)->childCount(), 2);
    QCOMPARE(m_view->topLevelItem(1)->childCount(), 1);
}

void TestLightView::lightBeforeItsInterfaceGetsARowLater()
{
    // The controller exists but is announced only later.
    Controller* controller = m_model->createController(PulsorController);
    // The uid is taken before the controller is added, so the light names a controller the view
    // has no row for yet. Neither adding the light nor adding the controller creates its row; the
    // next updatedLight for it does, under the new interface row.
    const quint64 c = m_model->getUniqueID();
    controller->setUID(c);
    const quint64 uid = addLight(c, QStringLiteral("early"), 0, 0);
    QVERIFY(!m_view->findLightByUID(uid));
    m_model->addController(controller);
    QVERIFY(!m_view->findLightByUID(uid));
    emit m_model->updatedLight(uid);
    QVERIFY(m_view->findLightByUID(uid));
    QCOMPARE(m_view->findLightByUID(uid)->parent(),
             static_cast<QTreeWidgetItem*>(m_view->findInterfaceByUID(c)));
}

void TestLightView::controllerChangeKeepsTheRow()
{
    // Moving a light to another controller and signalling the update leaves its row under the old
    // interface row; updatedLight does not re-parent an existing row.
    const quint64 a = addInterface(QStringLiteral("A"));
    const quint64 b = addInterface(QStringLiteral("B"));
    const quint64 uid = addLight(a, QStringLiteral("l"), 0, 0);
    m_model->getLight(uid)->setControllerUID(b);
    emit m_model->updatedLight(uid);
    QCOMPARE(m_view->findLightByUID(uid)->parent(),
             static_cast<QTreeWidgetItem*>(m_view->findInterfaceByUID(a)));
}

void TestLightView::everyRecordSignalMarksDirty()
{
    // Each of the seven signals raises setDirty(true) exactly once, including those carrying uids
    // the test never created.
    const quint64 c = addInterface(QStringLiteral("A"));
    const quint64 uid = addLight(c, QStringLiteral("l"), 0, 0);
    QSignalSpy dirty(m_view.get(), &LightView::setDirty);
    emit m_model->newController(c);
    emit m_model->updatedController(c);
    emit m_model->newLight(0x777);
    emit m_model->updatedLight(uid);
    emit m_model->deletedLight(0x778);
    emit m_model->newController(0x779);
    emit m_model->updatedController(0x77A);
    QCOMPARE(dirty.count(), 7);
    for (const QList<QVariant>& args : dirty)
        QVERIFY(args.at(0).toBool());
    dirty.clear();
    // Clearing the model removes every row and empties both lookups.
    m_model->clear();
    QCOMPARE(m_view->topLevelItemCount(), 0);
    QVERIFY(!m_view->findLightByUID(uid));
    QVERIFY(!m_view->findInterfaceByUID(c));
    // The light deletions of the clear mark dirty; the clear itself does not.
    dirty.clear();
    m_view->handleClearedMap();
    QCOMPARE(dirty.count(), 0);
}

void TestLightView::sortingHoldKeepsTheOrder()
{
    // Renaming light a to z and signalling the update leaves its row first, with no sort section
    // shown in the header. Re-sorting by column 1 and back to column 0 then puts z after b.
    const quint64 c = addInterface(QStringLiteral("A"));
    const quint64 first = addLight(c, QStringLiteral("a"), 0, 0);
    addLight(c, QStringLiteral("b"), 0, 3);
    m_model->getLight(first)->setName(QStringLiteral("z"));
    emit m_model->updatedLight(first);
    QCOMPARE(m_view->header()->isSortIndicatorShown() ? m_view->header()->sortIndicatorSection() : -1,
             -1);
    QTreeWidgetItem* top = m_view->findInterfaceByUID(c);
    QCOMPARE(top->child(0)->text(0), QStringLiteral("z"));
    m_view->resetSorting(1);
    QCOMPARE(m_view->sortColumn(), 1);
    m_view->resetSorting(0);
    QCOMPARE(top->child(1)->text(0), QStringLiteral("z"));
}

// ---- Selection and menus --------------------------------------------------------------

void TestLightView::selectingRowsSelectsTheirLights()
{
    // Five lights at channels 0, 3, 6, 9 and 12. The blocker keeps the view's own selection
    // handling from running while three rows are selected, so the single handleSelectionChanged
    // call does the work.
    const quint64 c = addInterface(QStringLiteral("A"));
    QList<quint64> uids;
    for (int i = 0; i < 5; ++i)
        uids << addLight(c, QStringLiteral("l%1").arg(i), 0, i * 3);
    QSignalSpy changes(m_effect.get(), &SelectionEffect::lightSelectionChanged);
    {
        const QSignalBlocker blocker(m_view.get());
        for (int i = 0; i < 3; ++i)
            m_view->findLightByUID(uids.at(i))->setSelected(true);
    }
    m_view->handleSelectionChanged();
    QHash<quint64, bool> states;
    for (const QList<QVariant>& args : changes)
        states.insert(args.at(0).toULongLong(), args.at(1).toBool());
    // Every light under the controller is reported, not only the changed ones: the first three as
    // selected, the other two as not.
    QCOMPARE(states.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(states.value(uids.at(i)), i < 3);
}

void TestLightView::interfaceMenuEntries_data()
{
    // Each row lists the menu's actions in order, using | for a separator and naming only visible,
    // enabled actions. The identified flag picks Associate or Unassociate; a controller the model
    // has deleted loses Discover, Associate, Unassociate and Clone while its separators stay.
    QTest::addColumn<bool>("identified");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QStringList>("visible");
    const QStringList always{"Highlight Interface", "Select All Lights", "Edit All Lights...",
                             "Edit Interface...", "Delete Interface"};
    QTest::newRow("unidentified") << false << false
                                  << QStringList{"Highlight Interface", "|", "Select All Lights",
                                                 "Edit All Lights...", "Discover Lights...", "|",
                                                 "Associate with Discovered Interface...", "|",
                                                 "Edit Interface...", "Delete Interface",
                                                 "Clone Interface..."};
    QTest::newRow("identified") << true << false
                                << QStringList{"Highlight Interface", "|", "Select All Lights",
                                               "Edit All Lights...", "Discover Lights...", "|",
                                               "Unassociate Interface", "|", "Edit Interface...",
                                               "Delete Interface", "Clone Interface..."};
    QTest::newRow("dropped by the model")
        << true << true
        << QStringList{"Highlight Interface", "|", "Select All Lights", "Edit All Lights...", "|",
                       "|", "Edit Interface...", "Delete Interface"};
}

void TestLightView::interfaceMenuEntries()
{
    QFETCH(bool, identified);
    QFETCH(bool, dropped);
    QFETCH(QStringList, visible);
    const quint64 c = addInterface(QStringLiteral("A"), identified);
    LightViewInterface* row = m_view->findInterfaceByUID(c);
    // With false the model drops the controller but the row stays in the tree, as the callbacks
    // test also shows, so the menu is prepared for a row with no controller behind it.
    if (dropped)
        m_model->deleteController(c, false);
    m_view->prepareInterfaceMenu(row);
    QStringList shown;
    for (QAction* action : m_view->interfaceMenu()->actions()) {
        if (action->isSeparator())
            shown << QStringLiteral("|");
        else if (action->isVisible() && action->isEnabled())
            shown << action->text();
    }
    QCOMPARE(shown, visible);

    // The light menu holds the same two actions whatever state the interface is in.
    QStringList light;
    for (QAction* action : m_view->lightMenu()->actions())
        light << action->text();
    QCOMPARE(light, (QStringList{"Edit Light(s)...", "Delete Light(s)..."}));

    // A right click outside any row opens nothing and keeps the context row.
    m_view->setContextItem(row);
    // Point (5, 390) lies near the bottom of the 600 by 400 view, below the single row.
    m_view->handleContextMenuRequested(QPoint(5, 390));
    QCOMPARE(m_view->contextItem(), static_cast<QTreeWidgetItem*>(row));
}

void TestLightView::confirmationBoxes()
{
    // This runner records each box's icon, title, text, default and escape buttons and its sorted
    // button texts, then presses the escape button, so every command is declined.
    QList<QMessageBox*> seen;
    QStringList defaults;
    QStringList escapes;
    QStringList buttons;
    QList<int> icons;
    ShellHooks::setDialogRunner([&](QMessageBox* box) -> QAbstractButton* {
        icons << int(box->icon());
        m_boxTitles << box->windowTitle();
        m_boxTexts << box->text();
        defaults << box->defaultButton()->text();
        escapes << box->escapeButton()->text();
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        texts.sort();
        buttons << texts.join(QLatin1Char(','));
        return box->escapeButton();
    });
    const quint64 c = addInterface(QStringLiteral("North"), true);
    const quint64 l = addLight(c, QStringLiteral("l"), 0, 0);
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleDeleteInterface();
    m_view->handleUnassociateInterface();
    m_view->setContextItem(m_view->findLightByUID(l));
    m_view->handleDeleteLight();
    // The three boxes share a Yes/No pair, a warning icon and No as both default and escape
    // button; only the interface deletion names its row.
    QCOMPARE(m_boxTitles, (QStringList{"Confirm Interface Deletion",
                                        "Confirm Controller Unassociation",
                                        "Confirm Light Deletion"}));
    QCOMPARE(m_boxTexts,
             (QStringList{"Are you sure that you wish to permanently delete the interface \"North\"?",
                          "Are you sure that you wish to unassociate the selected controller?",
                          "Are you sure that you wish to permanently delete the selected lights?"}));
    QCOMPARE(defaults, (QStringList{"No", "No", "No"}));
    QCOMPARE(escapes, (QStringList{"No", "No", "No"}));
    QCOMPARE(buttons, (QStringList{"No,Yes", "No,Yes", "No,Yes"}));
    const int warning = int(QMessageBox::Warning);
    QCOMPARE(icons, (QList<int>{warning, warning, warning}));
    // Nothing went.
    QVERIFY(m_model->getController(c));
    QVERIFY(m_model->getLight(l));
}

// ---- Commands ---------------------------------------------------------------------------

void TestLightView::deleteInterface_data()
{
    // The zero-light row checks that the progress is still started once, with a count of zero.
    QTest::addColumn<int>("lights");
    QTest::newRow("three lights") << 3;
    QTest::newRow("no lights") << 0;
}

// Answering Yes deletes the controller and each of its lights, announced by one progressStarted
// whose second argument is the light count and third the text. Afterwards the progress dialog is
// gone, the tree is empty and the context row is cleared.
void TestLightView::deleteInterface()
{
    QFETCH(int, lights);
    answerBoxes(QStringLiteral("Yes"));
    const quint64 c = addInterface(QStringLiteral("North"));
    for (int i = 0; i < lights; ++i)
        addLight(c, QStringLiteral("l%1").arg(i), 0, i * 3);
    QSignalSpy deleted(m_model.get(), &MapModel::deletedLight);
    QSignalSpy started(m_model.get(), &MapModel::progressStarted);
    QSignalSpy dirty(m_view.get(), &LightView::setDirty);
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleDeleteInterface();
    QCOMPARE(deleted.count(), lights);
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(2).toString(), QStringLiteral("Deleting Controller"));
    QCOMPARE(started.at(0).at(1).toInt(), lights);
    QVERIFY(!m_view->progressDialog());
    QVERIFY(!m_model->getController(c));
    QVERIFY(!m_view->findInterfaceByUID(c));
    QCOMPARE(m_view->topLevelItemCount(), 0);
    QVERIFY(!m_view->contextItem());
    QVERIFY(dirty.count() >= 1);
}

void TestLightView::unassociateInterface()
{
    // The loopback address lets the recorder bound on this host capture what the view sends to the
    // interface.
    answerBoxes(QStringLiteral("Yes"));
    const quint64 old = addInterface(QStringLiteral("North"), true, QStringLiteral("127.0.0.1"));
    m_model->getController(old)->setPortCount(2);
    const quint64 a = addLight(old, QStringLiteral("a"), 0, 0);
    const quint64 b = addLight(old, QStringLiteral("b"), 0, 3);
    // The engine is paused before the command; the final check shows the command leaves it
    // running.
    m_engine->setPaused(true);

    DatagramRecorder recorder;
    // The settle and clear drop whatever arrived before the command, so only frames caused by
    // unassociation are examined.
    QVERIFY(recorder.bind());
    recorder.settle(50);
    recorder.clear();
    m_view->setContextItem(m_view->findInterfaceByUID(old));
    QSignalSpy dirty(m_view.get(), &LightView::setDirty);
    m_view->handleUnassociateInterface();

    // The old interface got an all-zero frame first.
    QVERIFY(recorder.waitFor(1));
    bool zeros = false;
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        // A frame counts when it is longer than 24 bytes and every byte after offset 24 is zero.
        if (d.bytes.size() > 24 && d.bytes.mid(24).count('\0') == d.bytes.size() - 24)
            zeros = true;
    }
    QVERIFY(zeros);

    // The old controller is replaced by one with a fresh uid, the same name and port count, and
    // not identified; both lights move to it and their rows hang under the new row.
    QVERIFY(!m_model->getController(old));
    QVERIFY(!m_view->findInterfaceByUID(old));
    QCOMPARE(m_view->topLevelItemCount(), 1);
    auto* row = static_cast<LightViewInterface*>(m_view->topLevelItem(0));
    const quint64 fresh = row->getUID();
    QVERIFY(fresh != old);
    QCOMPARE(row->text(0), QStringLiteral("North"));
    QVERIFY(!row->getIdentified());
    QCOMPARE(int(m_model->getController(fresh)->getPortCount()), 2);
    QCOMPARE(row->childCount(), 2);
    for (quint64 uid : {a, b}) {
        QCOMPARE(m_model->getLight(uid)->controllerUID(), fresh);
        QCOMPARE(m_view->findLightByUID(uid)->parent(), static_cast<QTreeWidgetItem*>(row));
    }
    QVERIFY(dirty.count() >= 1);
    QVERIFY(!m_engine->getPaused());
}

void TestLightView::unassociateAnsweredNo()
{
    // Declining still touches the selection: the last lightSelectionChanged deselects light a,
    // while the controller and the row's parent stay as they were.
    answerBoxes(QStringLiteral("No"));
    const quint64 c = addInterface(QStringLiteral("North"), true);
    const quint64 a = addLight(c, QStringLiteral("a"), 0, 0);
    QSignalSpy changes(m_effect.get(), &SelectionEffect::lightSelectionChanged);
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleUnassociateInterface();
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).toULongLong(), a);
    QCOMPARE(changes.last().at(1).toBool(), false);
    QVERIFY(m_model->getController(c));
    QCOMPARE(m_view->findLightByUID(a)->parent(),
             static_cast<QTreeWidgetItem*>(m_view->findInterfaceByUID(c)));
}

void TestLightView::highlightInterfaceBlinks_data()
{
    // Both engine states are tried so the test can check that the command restores whichever pause
    // state it found.
    QTest::addColumn<bool>("pausedBefore");
    QTest::newRow("engine running") << false;
    QTest::newRow("engine paused") << true;
}

void TestLightView::highlightInterfaceBlinks()
{
    QFETCH(bool, pausedBefore);
    const quint64 c = addInterface(QStringLiteral("North"), true, QStringLiteral("127.0.0.1"));
    m_engine->setPaused(pausedBefore);
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    recorder.settle(50);
    recorder.clear();

    // The 10 ms ticker counts timer events served while the blink runs, and the 30 ms single shot
    // samples the engine's pause state partway through.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    bool pausedDuring = false;
    QTimer::singleShot(30, [this, &pausedDuring] { pausedDuring = m_engine->getPaused(); });
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleHighlightInterface();
    // Four frames are expected; after settling, the level byte at offset 24 must read 0, 255, 0,
    // 255 and nothing more.
    QVERIFY(recorder.waitFor(4));
    recorder.settle(100);

    QList<int> levels;
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        if (d.bytes.size() > 24)
            levels << quint8(d.bytes.at(24));
    }
    QCOMPARE(levels, (QList<int>{0, 255, 0, 255}));
    // The event loop kept serving timers during the blink.
    QVERIFY(ticks >= 1);
    QVERIFY(pausedDuring);
    QCOMPARE(m_engine->getPaused(), pausedBefore);
}

void TestLightView::selectAllAndEditAllLights()
{
    // An interface with no lights opens no editor on Edit All Lights.
    const quint64 empty = addInterface(QStringLiteral("Empty"));
    const quint64 c = addInterface(QStringLiteral("Full"));
    const quint64 a = addLight(c, QStringLiteral("a"), 0, 0);
    const quint64 b = addLight(c, QStringLiteral("b"), 0, 3);

    m_view->setContextItem(m_view->findInterfaceByUID(empty));
    m_view->handleEditAllLights();
    QVERIFY(m_dialogs.isEmpty());

    QSignalSpy changes(m_effect.get(), &SelectionEffect::lightSelectionChanged);
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    // Select All reports both lights to the selection effect but leaves no tree rows selected.
    m_view->handleSelectAllLights();
    QCOMPARE(changes.count(), 2);
    QVERIFY(m_view->selectedItems().isEmpty());

    QList<Light*> edited;
    // This runner captures the lights handed to the editor; they must come in the order of the
    // rows under the interface, and each is reported as selected.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        if (auto* editor = qobject_cast<EditLightsDialog*>(dialog))
            edited = editor->lights();
        return int(QDialog::Rejected);
    });
    changes.clear();
    m_view->handleEditAllLights();
    QTreeWidgetItem* row = m_view->findInterfaceByUID(c);
    QList<Light*> inRowOrder;
    for (int i = 0; i < row->childCount(); ++i)
        inRowOrder << static_cast<LightViewLight*>(row->child(i))->light();
    QCOMPARE(edited, inRowOrder);
    QCOMPARE(edited.size(), 2);
    QCOMPARE(changes.count(), 2);
    for (const QList<QVariant>& args : changes)
        QVERIFY(args.at(1).toBool());
    Q_UNUSED(a);
    Q_UNUSED(b);
}

void TestLightView::discoverLightsStartsOnTheInterface()
{
    // The lights are added as z (port 1, ch 0), a (port 0, ch 9) and m (port 0, ch 3). Opening the
    // wizard re-sorts by column 1 into m, a, z and hands the wizard the controller uid as jump
    // target and the view's selection effect.
    const quint64 c = addInterface(QStringLiteral("North"));
    addLight(c, QStringLiteral("z"), 1, 0);
    addLight(c, QStringLiteral("a"), 0, 9);
    addLight(c, QStringLiteral("m"), 0, 3);
    quint64 jump = 0;
    SelectionEffect* effect = nullptr;
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        if (auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog)) {
            jump = wizard->jumpTarget();
            effect = wizard->selection();
        }
        return int(QDialog::Rejected);
    });
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleDiscoverLights();
    QCOMPARE(jump, c);
    QCOMPARE(effect, m_effect.get());
    QTreeWidgetItem* row = m_view->findInterfaceByUID(c);
    QCOMPARE(row->child(0)->text(0), QStringLiteral("m"));
    QCOMPARE(row->child(1)->text(0), QStringLiteral("a"));
    QCOMPARE(row->child(2)->text(0), QStringLiteral("z"));
    QCOMPARE(m_view->sortColumn(), 1);
}

void TestLightView::doubleClicks()
{
    const quint64 c = addInterface(QStringLiteral("North"));
    const quint64 a = addLight(c, QStringLiteral("a"), 0, 0);
    // Starts at a value no dialog parent can have, so the later nullptr comparison proves the
    // runner set it.
    QWidget* editorParent = reinterpret_cast<QWidget*>(1);
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        editorParent = dialog->parentWidget();
        return int(QDialog::Rejected);
    });
    QSignalSpy dirty(m_view.get(), &LightView::setDirty);
    QSignalSpy changes(m_effect.get(), &SelectionEffect::lightSelectionChanged);
    // Double-clicking a light opens EditLightsDialog, marks the view dirty once and selects the
    // light.
    m_view->handleDoubleClicked(m_view->findLightByUID(a), 0);
    QCOMPARE(m_dialogs, QStringList{"EditLightsDialog"});
    QCOMPARE(dirty.count(), 1);
    QCOMPARE(changes.last().at(0).toULongLong(), a);
    QVERIFY(changes.last().at(1).toBool());

    dirty.clear();
    // Double-clicking an interface opens EditControllerDialog parented to the view and does not
    // mark dirty; the menu's Edit Interface opens the same dialog with no parent.
    m_view->handleDoubleClicked(m_view->findInterfaceByUID(c), 0);
    QCOMPARE(m_dialogs.last(), QStringLiteral("EditControllerDialog"));
    QCOMPARE(editorParent, static_cast<QWidget*>(m_view.get()));
    QCOMPARE(dirty.count(), 0);

    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleEditInterface();
    QCOMPARE(m_dialogs.last(), QStringLiteral("EditControllerDialog"));
    QCOMPARE(editorParent, nullptr);
}

void TestLightView::deleteLights_data()
{
    // Yes removes the two selected lights; No removes none.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("deleted");
    QTest::newRow("yes") << "Yes" << 2;
    QTest::newRow("no") << "No" << 0;
}

void TestLightView::deleteLights()
{
    QFETCH(QString, answer);
    QFETCH(int, deleted);
    answerBoxes(answer);
    const quint64 c = addInterface(QStringLiteral("North"));
    QList<quint64> uids;
    for (int i = 0; i < 3; ++i)
        uids << addLight(c, QStringLiteral("l%1").arg(i), 0, i * 3);
    // Rows 0 and 2 are selected and row 0 is the context row; row 1 is never touched.
    m_view->findLightByUID(uids.at(0))->setSelected(true);
    m_view->findLightByUID(uids.at(2))->setSelected(true);
    QSignalSpy gone(m_model.get(), &MapModel::deletedLight);
    m_view->setContextItem(m_view->findLightByUID(uids.at(0)));
    m_view->handleDeleteLight();
    QCOMPARE(gone.count(), deleted);
    QCOMPARE(m_view->findInterfaceByUID(c)->childCount(), 3 - deleted);
    QCOMPARE(m_view->findLightByUID(uids.at(1)) != nullptr, true);
    QCOMPARE(m_view->findLightByUID(uids.at(0)) == nullptr, deleted > 0);
}

void TestLightView::cloneRelaysTheUpdatePause()
{
    // The runner plays the clone dialog's part by emitting its signals; the view must forward
    // pauseUpdate with its argument and updateNow, in order. QCOMPARE sits in a lambda because on
    // failure it returns from the enclosing function, and the runner has to return an int.
    const quint64 c = addInterface(QStringLiteral("North"));
    QSignalSpy pauses(m_view.get(), &LightView::pauseUpdate);
    QSignalSpy updates(m_view.get(), &LightView::updateNow);
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        if (auto* clone = qobject_cast<CloneInterface*>(dialog)) {
            [&] { QCOMPARE(clone->controllerUid(), c); }();
            emit clone->pauseUpdate(true);
            emit clone->pauseUpdate(false);
            emit clone->updateNow();
        }
        return int(QDialog::Rejected);
    });
    m_view->setContextItem(m_view->findInterfaceByUID(c));
    m_view->handleCloneInterface();
    QCOMPARE(pauses.count(), 2);
    QCOMPARE(pauses.at(0).at(0).toBool(), true);
    QCOMPARE(pauses.at(1).at(0).toBool(), false);
    QCOMPARE(updates.count(), 1);
}

void TestLightView::callbacks()
{
    // removeController marks the view dirty even for a uid with no row.
    QSignalSpy dirty(m_view.get(), &LightView::setDirty);
    m_view->removeController(0x4242);
    QCOMPARE(dirty.count(), 1);

    const quint64 c = addInterface(QStringLiteral("North"));
    const quint64 lonely = m_model->getUniqueID();
    // associateNewLight with a uid the model has no light for adds no row.
    m_view->associateNewLight(lonely, c);
    QVERIFY(!m_view->findLightByUID(lonely));
    QCOMPARE(m_view->findInterfaceByUID(c)->childCount(), 0);

    // After South is dropped from the model its row stays, so getControllers holds North's
    // controller and one null entry, two in all.
    const quint64 d = addInterface(QStringLiteral("South"));
    m_model->deleteController(d, false);
    const QSet<Controller*> controllers = m_view->getControllers();
    QCOMPARE(controllers.size(), 2);
    QVERIFY(controllers.contains(nullptr));
    QVERIFY(controllers.contains(m_model->getController(c)));
}

void TestLightView::commandsAfterTheRowIsGone()
{
    // Every command runs after its row's record has left the model; the test only needs each to
    // return, leave no progress dialog and keep the context row clear.
    answerBoxes(QStringLiteral("Yes"));
    const quint64 c = addInterface(QStringLiteral("North"));
    const quint64 l = addLight(c, QStringLiteral("a"), 0, 0);
    m_view->setContextItem(m_view->findLightByUID(l));
    // Deleting the light's record drops its row and clears the context row with it.
    m_model->deleteLight(l);
    QVERIFY(!m_view->contextItem());
    m_view->handleEditLight();
    m_view->handleDeleteLight();

    m_view->setContextItem(m_view->findInterfaceByUID(c));
    // The interface commands that follow run against a context row whose controller the model no
    // longer has.
    m_model->deleteController(c, true);
    m_view->handleHighlightInterface();
    m_view->handleSelectAllLights();
    m_view->handleEditAllLights();
    m_view->handleAssociateInterface();
    m_view->handleUnassociateInterface();
    m_view->handleEditInterface();
    m_view->handleCloneInterface();
    m_view->handleDeleteInterface();
    QVERIFY(!m_view->progressDialog());
    // removeController clears the context row; the last handlers then run on a uid the test never
    // created.
    m_view->removeController(c);
    QVERIFY(!m_view->contextItem());
    m_view->handleDeleteInterface();
    m_view->handleUpdatedLight(0x999);
    m_view->handleDeletedLight(0x999);
    m_view->updateControllerItem(0x999);
}

// Creates the application object the widgets need and runs every private slot of the class.
QTEST_MAIN(TestLightView)
#include "tst_lightview.moc"
