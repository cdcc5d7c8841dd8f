/*
 * Drives the main window's dialog-opening commands by triggering their QActions by object name,
 * while seams stand in for the dialogs. answerItem answers the item question, and recordDialogs
 * takes each dialog in place of showing it, handing back the result a test chooses. Each test
 * builds a fresh window with newWindow, installs its answers and triggers one action. It then
 * checks the model, the dirty flag and title, the engine's pause state and the views. Stored
 * settings are cleared and hooks reset before each test, and hooks are reset again after it,
 * because the installed lambdas capture that test's locals by reference.
 */
#include "aboutdialog.h"
#include "controller.h"
#include "createlights.h"
#include "createstringdialog.h"
#include "discoverinterfaceswizard.h"
#include "discoverlightswizard.h"
#include "editcontrollerdialog.h"
#include "effectengine.h"
#include "groupview.h"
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
#include "syncinterface.h"

#include <QAction>
#include <QHeaderView>
#include <QSettings>
#include <QtTest>

using namespace RigwardenTesting;

// The commands that open dialogs, run through the seams: the item question
// of Add Interface, the light-creation dialogs, discovery and sync, and
// Select All Lights.
class TestRezoRizaCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addInterfaceAsksForTheType();
    void addInterfaceCancelChangesNothing();
    void addInterfaceKeepsTheInterfaceWhenTheEditorIsRejected_data();
    void addInterfaceKeepsTheInterfaceWhenTheEditorIsRejected();
    void creationDialogsPauseAndResume_data();
    void creationDialogsPauseAndResume();
    void discoveryAndSyncMarkTheMapDirty_data();
    void discoveryAndSyncMarkTheMapDirty();
    void discoverLightsSortsByPort();
    void syncCutsAndRemakesTheConnections();
    void selectAllLightsSelectsEveryLight();

private:
    // Finds the action among all of the window's descendants by its object name; a name that
    // matches nothing gives null.
    static QAction* action(RezoRiza& window, const char* name)
    {
        return window.findChild<QAction*>(QLatin1String(name));
    }
    static QList<quint64> addLights(MapModel* model, int count);
};

// Runs once before any test: settings go to an isolated folder, the model fixture is set up for
// loopback only, and resources are registered before the first window is built.
void TestRezoRizaCommands::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
}

void TestRezoRizaCommands::init()
{
    // Clears stored settings so nothing an earlier test's window wrote is read by this test's
    // window.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestRezoRizaCommands::cleanup()
{
    ShellHooks::reset();
}

// Adds count parentless lights, each given a fresh id from the model before it is added, and
// returns the ids in creation order; a count of zero gives an empty list.
QList<quint64> TestRezoRizaCommands::addLights(MapModel* model, int count)
{
    QList<quint64> uids;
    for (int i = 0; i < count; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        model->addLight(light);
        uids << light->uid();
    }
    return uids;
}

namespace {

// Holds the arguments of the latest item-chooser call and the number of calls. current starts at
// -1 and editable at true, so a passed 0 or false can be told apart from an untouched field.
struct ItemQuestion
{
    QWidget* parent = nullptr;
    QString title;
    QString label;
    QStringList items;
    int current = -1;
    bool editable = true;
    Qt::WindowFlags flags;
    int asked = 0;
};

void answerItem(ItemQuestion& seen, bool ok)
{
    // Installs an item chooser that copies its arguments into seen, counts the call and answers
    // with ok. On acceptance it returns the item at current; QStringList::value gives an empty
    // string when current is out of range. seen is held by reference, so it must outlive the hook
    // until the next reset.
    ShellHooks::setItemChooser([&seen, ok](QWidget* parent, const QString& title,
                                           const QString& label, const QStringList& items,
                                           int current, bool editable, bool* accepted,
                                           Qt::WindowFlags flags) {
        seen.parent = parent;
        seen.title = title;
        seen.label = label;
        seen.items = items;
        seen.current = current;
        seen.editable = editable;
        seen.flags = flags;
        ++seen.asked;
        *accepted = ok;
        return ok ? items.value(current) : QString();
    });
}

} // namespace

void TestRezoRizaCommands::addInterfaceAsksForTheType()
{
    auto window = newWindow();
    ItemQuestion seen;
    // Declining stops the command after the question, so only the question's arguments are
    // checked: one item preselected at 0, not editable, with the close button as the sole window
    // hint.
    answerItem(seen, false);
    action(*window, "addInterfaceAction")->trigger();
    QCOMPARE(seen.asked, 1);
    QCOMPARE(seen.parent, window.get());
    QCOMPARE(seen.title, QStringLiteral("Interface Type"));
    QCOMPARE(seen.label, QStringLiteral("Please choose what type of Interface to add."));
    QCOMPARE(seen.items, QStringList{QStringLiteral("Pulsor Interface")});
    QCOMPARE(seen.current, 0);
    QVERIFY(!seen.editable);
    QCOMPARE(seen.flags, Qt::WindowFlags(Qt::WindowCloseButtonHint));
}

void TestRezoRizaCommands::addInterfaceCancelChangesNothing()
{
    auto window = newWindow();
    ItemQuestion seen;
    answerItem(seen, false);
    QStringList dialogs;
    recordDialogs(dialogs);
    action(*window, "addInterfaceAction")->trigger();
    // Cancelling the type question adds no controller, opens no dialog, and leaves the map clean
    // and the engine running.
    QVERIFY(window->mapModel()->getControllers().isEmpty());
    QVERIFY(dialogs.isEmpty());
    QVERIFY(!window->getDirty());
    QVERIFY(!window->engine()->getPaused());
}

void TestRezoRizaCommands::addInterfaceKeepsTheInterfaceWhenTheEditorIsRejected_data()
{
    // In both rows the engine is expected to be running once the command ends, so the command
    // resumes it even when it was paused beforehand.
    QTest::addColumn<bool>("pausedBefore");
    QTest::newRow("engine running") << false;
    QTest::newRow("engine paused") << true;
}

void TestRezoRizaCommands::addInterfaceKeepsTheInterfaceWhenTheEditorIsRejected()
{
    QFETCH(bool, pausedBefore);
    auto window = newWindow();
    window->engine()->setPaused(pausedBefore);
    ItemQuestion seen;
    answerItem(seen, true);
    QStringList dialogs;
    Controller* edited = nullptr;
    bool pausedDuring = false;
    // Runs in place of the editor's exec: it notes the controller being edited and whether the
    // engine was paused while the dialog was up, then rejects.
    recordDialogs(dialogs, [&](QDialog* dialog) {
        auto* editor = qobject_cast<EditControllerDialog*>(dialog);
        edited = editor ? editor->controller() : nullptr;
        pausedDuring = window->engine()->getPaused();
        if (editor) {
            // Built with the model and the window.
            [&] {
                QCOMPARE(editor->model(), window->mapModel());
                QCOMPARE(editor->parentWidget(), window.get());
            }();
        }
        return int(QDialog::Rejected);
    });

    action(*window, "addInterfaceAction")->trigger();
    QCOMPARE(dialogs, QStringList{QStringLiteral("EditControllerDialog")});
    QVERIFY(pausedDuring);
    // Rejecting the editor does not undo the add: one controller stays in the model, findable by
    // its nonzero uid and carrying the default name, and the map is dirty with an asterisk in the
    // title.
    const QList<Controller*> controllers = window->mapModel()->getControllers().values();
    QCOMPARE(controllers.size(), 1);
    Controller* controller = controllers.first();
    QCOMPARE(edited, controller);
    QCOMPARE(controller->name(), QStringLiteral("New Pulsor Interface"));
    QCOMPARE(int(controller->type()), 2);
    QCOMPARE(int(controller->getVersion()), 2);
    QVERIFY(controller->uid() != 0);
    QCOMPARE(window->mapModel()->getController(controller->uid()), controller);
    QVERIFY(window->getDirty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden  *"));
    QVERIFY(!window->engine()->getPaused());
}

void TestRezoRizaCommands::creationDialogsPauseAndResume_data()
{
    // Both creation commands are run accepted and rejected. Accepting marks the map dirty,
    // rejecting leaves the flag as it was, and only the string dialog is expected to pause layout
    // updates.
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<bool>("pausesLayout");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("dirtyBefore");
    QTest::addColumn<bool>("dirtyAfter");
    QTest::newRow("string accepted") << "addStringAction" << "CreateStringDialog" << true
                                     << int(QDialog::Accepted) << false << true;
    QTest::newRow("string rejected, clean") << "addStringAction" << "CreateStringDialog" << true
                                            << int(QDialog::Rejected) << false << false;
    QTest::newRow("string rejected, dirty") << "addStringAction" << "CreateStringDialog" << true
                                            << int(QDialog::Rejected) << true << true;
    QTest::newRow("lights accepted") << "addLightsAction" << "CreateLights" << false
                                     << int(QDialog::Accepted) << false << true;
    QTest::newRow("lights rejected, clean") << "addLightsAction" << "CreateLights" << false
                                            << int(QDialog::Rejected) << false << false;
}

void TestRezoRizaCommands::creationDialogsPauseAndResume()
{
    QFETCH(QString, actionName);
    QFETCH(QString, dialogClass);
    QFETCH(bool, pausesLayout);
    QFETCH(int, result);
    QFETCH(bool, dirtyBefore);
    QFETCH(bool, dirtyAfter);
    auto window = newWindow();
    window->setDirty(dirtyBefore);
    // A sort on column 2 set beforehand lets the test check that sorting, switched off while the
    // dialog is up, comes back on the same column.
    window->lightView()->sortByColumn(2, Qt::AscendingOrder);

    QStringList dialogs;
    bool enginePaused = false;
    bool layoutPaused = false;
    bool sorting = true;
    QObject* model = nullptr;
    // Samples engine, layout and light-view state while the dialog is open. Each dialog class has
    // its own model accessor, so both casts are tried and whichever matches sets model.
    recordDialogs(dialogs, [&](QDialog* dialog) {
        enginePaused = window->engine()->getPaused();
        layoutPaused = window->layoutView()->updatePaused();
        sorting = window->lightView()->isSortingEnabled();
        if (auto* d = qobject_cast<CreateStringDialog*>(dialog))
            model = d->model();
        if (auto* d = qobject_cast<CreateLights*>(dialog))
            model = d->model();
        return result;
    });
    // The temporary from toLatin1 lives until the end of this statement, which covers the lookup.
    action(*window, actionName.toLatin1().constData())->trigger();

    QCOMPARE(dialogs, QStringList{dialogClass});
    QCOMPARE(model, window->mapModel());
    QVERIFY(enginePaused);
    QCOMPARE(layoutPaused, pausesLayout);
    QVERIFY(!sorting);
    QVERIFY(!window->engine()->getPaused());
    QVERIFY(!window->layoutView()->updatePaused());
    QVERIFY(window->lightView()->isSortingEnabled());
    QCOMPARE(window->lightView()->sortColumn(), 2);
    QCOMPARE(window->getDirty(), dirtyAfter);
}

// A wizard cancelled with its Cancel button leaves the map unmarked, and
// so does one that changed nothing; the sync marks it in any case.
void TestRezoRizaCommands::discoveryAndSyncMarkTheMapDirty_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("cancelClicked");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("interfaces, cancelled") << "discoverInterfacesAction" << "DiscoverInterfacesWizard"
                                           << int(QDialog::Rejected) << true << false;
    QTest::newRow("interfaces, accepted unchanged")
        << "discoverInterfacesAction" << "DiscoverInterfacesWizard" << int(QDialog::Accepted) << false
        << false;
    QTest::newRow("lights, cancelled") << "discoverLightsAction" << "DiscoverLightsWizard"
                                       << int(QDialog::Rejected) << true << false;
    QTest::newRow("lights, accepted unchanged") << "discoverLightsAction" << "DiscoverLightsWizard"
                                                << int(QDialog::Accepted) << false << false;
    QTest::newRow("sync") << "syncInterfacesAction" << "SyncInterface" << int(QDialog::Rejected)
                          << false << true;
}

void TestRezoRizaCommands::discoveryAndSyncMarkTheMapDirty()
{
    QFETCH(QString, actionName);
    QFETCH(QString, dialogClass);
    QFETCH(int, result);
    QFETCH(bool, cancelClicked);
    QFETCH(bool, dirty);
    auto window = newWindow();
    QStringList dialogs;
    QWidget* parent = nullptr;
    // Notes the parent of every dialog. For the lights wizard it also checks the selection effect
    // and engine it was given, inside a void lambda because QCOMPARE returns from its enclosing
    // function.
    recordDialogs(dialogs, [&](QDialog* dialog) {
        parent = dialog->parentWidget();
        if (auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog)) {
            [&] {
                QCOMPARE(wizard->selection(), window->selectionEffect());
                QCOMPARE(wizard->engine(), window->engine());
            }();
        }
        // For cancelled rows the wizard is really shown and its Cancel button clicked, so the
        // result handed back is the one QWizard set, not the row's. The cast relies on only wizard
        // rows setting cancelClicked.
        if (cancelClicked) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            wizard->show();
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
            return wizard->result();
        }
        return result;
    });
    action(*window, actionName.toLatin1().constData())->trigger();
    QCOMPARE(dialogs, QStringList{dialogClass});
    // The sync dialog calls back the light view, its parent.
    QWidget* expectedParent = dialogClass == QLatin1String("SyncInterface")
                                  ? static_cast<QWidget*>(window->lightView())
                                  : static_cast<QWidget*>(window.get());
    QCOMPARE(parent, expectedParent);
    QCOMPARE(window->getDirty(), dirty);
    // The dirty title is the clean one, trailing space included, followed by a space and an
    // asterisk.
    QCOMPARE(window->windowTitle(),
             dirty ? QStringLiteral("Orvane Rigwarden  *") : QStringLiteral("Orvane Rigwarden "));
}

void TestRezoRizaCommands::discoverLightsSortsByPort()
{
    auto window = newWindow();
    // Sorting by column 0 descending first shows that the discover command itself switches the
    // view to column 1 ascending; recordDialogs with no handler is relied on to stand in for the
    // wizard.
    window->lightView()->sortByColumn(0, Qt::DescendingOrder);
    QStringList dialogs;
    recordDialogs(dialogs);
    action(*window, "discoverLightsAction")->trigger();
    QCOMPARE(window->lightView()->sortColumn(), 1);
    QCOMPARE(window->lightView()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

namespace {

// The red level the selection effect gives the light in one frame.
int redInFrame(RezoRiza& window, quint64 uid)
{
    // Each light is reset before the single update, so the red read back comes from that frame and
    // not from an earlier one.
    for (Light* light : window.mapModel()->getLights())
        light->resetProperties();
    window.selectionEffect()->updateLights(QDateTime::currentDateTimeUtc(), 1);
    return window.mapModel()->getLight(uid)->getVtColor().red8();
}

} // namespace

// The same steps are run inside the dialog handler and after it, with different effects. While the
// sync dialog is up, an updated light keeps its selection and the views' setDirty signals leave
// the window clean. Afterwards both take effect again.
void TestRezoRizaCommands::syncCutsAndRemakesTheConnections()
{
    auto window = newWindow();
    window->engine()->setPaused(true);
    MapModel* model = window->mapModel();
    const QList<quint64> uids = addLights(model, 2);
    SelectionEffect* effect = window->selectionEffect();
    QVERIFY(effect->getActive());

    QStringList dialogs;
    int redDuring = -1;
    bool dirtyDuring = true;
    recordDialogs(dialogs, [&](QDialog*) {
        effect->setLightSelected(uids.first(), true);
        emit model->updatedLight(uids.first());
        // The selection survives: the effect does not rebuild its table.
        redDuring = redInFrame(*window, uids.first());
        // Dirty is cleared first, so dirtyDuring shows only whether the three views' signals
        // reached the window while the dialog was open.
        window->setDirty(false);
        emit window->lightView()->setDirty(true);
        emit window->layoutView()->setDirty(true);
        emit window->groupView()->setDirty(true);
        dirtyDuring = window->getDirty();
        return int(QDialog::Rejected);
    });
    action(*window, "syncInterfacesAction")->trigger();
    QCOMPARE(dialogs, QStringList{QStringLiteral("SyncInterface")});
    QCOMPARE(redDuring, 255);
    QVERIFY(!dirtyDuring);
    // dirtyDuring was false, so this flag was set by the command after the dialog closed, not by
    // the views' signals.
    QVERIFY(window->getDirty());

    // Afterwards an updated light clears the selection again.
    QCOMPARE(redInFrame(*window, uids.first()), 255);
    emit model->updatedLight(uids.first());
    QCOMPARE(redInFrame(*window, uids.first()), 0);

    // Each view's setDirty signal is invoked by name through the meta-object, with the window
    // cleaned before each, so every view's connection is checked on its own.
    for (QObject* view : {static_cast<QObject*>(window->lightView()),
                          static_cast<QObject*>(window->layoutView()),
                          static_cast<QObject*>(window->groupView())}) {
        window->setDirty(false);
        QMetaObject::invokeMethod(view, "setDirty", Q_ARG(bool, true));
        QVERIFY(window->getDirty());
    }
}

void TestRezoRizaCommands::selectAllLightsSelectsEveryLight()
{
    auto window = newWindow();
    const QList<quint64> uids = addLights(window->mapModel(), 4);
    // The spy catches every emission. Each must be a selection, and the set of uids seen must
    // equal the four added, so a light signalled twice is harmless but a missed one fails.
    QSignalSpy changes(window->selectionEffect(), &SelectionEffect::lightSelectionChanged);
    action(*window, "selectAllLightsAction")->trigger();
    QSet<quint64> selected;
    for (const QList<QVariant>& change : changes) {
        QVERIFY(change.at(1).toBool());
        selected.insert(change.at(0).toULongLong());
    }
    QCOMPARE(selected, QSet<quint64>(uids.begin(), uids.end()));
    QVERIFY(window->layoutView()->selectAllLights());
}

QTEST_MAIN(TestRezoRizaCommands)
#include "tst_rezorizacommands.moc"
