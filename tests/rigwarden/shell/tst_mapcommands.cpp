/*
 * Exercises the main window's map commands (New Map, Open, the recent maps, Save and Save As) and
 * the MRUList behind the recent-map list, against real files in one temporary folder and the
 * program's settings store. Tests build map files with writeMap, open a window with newWindow, and
 * then call handler methods directly or trigger menu actions. init routes the file dialogs through
 * ShellHooks to m_openAnswer and m_saveAnswer, and records message boxes into m_boxes. Some tests
 * reset the hooks and answer the toolkit's real dialogs with ModalAnswerer instead. Recent entries
 * are read back from the recentmapN keys by storedRecent.
 */
#include "controller.h"
#include "effectengine.h"
#include "group.h"
#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "modalanswerer.h"
#include "mrulist.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace RigwardenTesting;

// New Map, Open, the recent maps, Save and Save As, and the recent-map list.
class TestMapCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFillsTheWindow_data();
    void openFillsTheWindow();
    void failedLoads_data();
    void failedLoads();
    void failedOpenKeepsTheOpenMap();
    void oversizeMapIsReported_data();
    void oversizeMapIsReported();
    void cancelledOpenChangesNothing_data();
    void cancelledOpenChangesNothing();
    void newMapClearsACleanMap();
    void newMapOnADirtyMap_data();
    void newMapOnADirtyMap();
    void saveAsWritesAndReloads();
    void saveOnATitledMapWritesInPlace();
    void saveWritesBackUnderTheOpenedName();
    void saveAsAsksAboutTheFileItWrites_data();
    void saveAsAsksAboutTheFileItWrites();
    void saveCancelledWritesNothing();
    void mapExtension_data();
    void mapExtension();
    void replaceQuestion_data();
    void replaceQuestion();
    void failedSaves_data();
    void failedSaves();
    void recentListKeepsItsDepth();
    void loweringTheDepthRemovesKeys();
    void nineEntriesAfterARestart();
    void storedDepthZeroRemovesEveryKey();
    void sweepStopsAtTheFirstGap();
    void goneEntryIsRemovedAndAmpersandsShowWhole();

private:
    // A map file of two interfaces with lights and three groups, written by
    // a model of its own; its light uids in lightUids.
    QString writeMap(const QString& name, int lights, QPointF far = QPointF());
    static QSettings store();
    static QStringList storedRecent();
    static QStringList menuPaths(RezoRiza& window);
    static QByteArray contentOf(const QString& path);
    void writeFile(const QString& path, const QByteArray& bytes);

    // One temporary folder shared by every test. Tests either use distinct names or wipe their own
    // subfolder before writing.
    QTemporaryDir m_folder;
    QList<BoxSeen> m_boxes;
    // What the open and save file choosers return; an empty string acts as a cancelled dialog.
    QString m_openAnswer;
    QString m_saveAnswer;
};

// Returns a new handle on the same settings store the window reads and writes, so tests can seed
// keys and check them.
QSettings TestMapCommands::store()
{
    return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
}

void TestMapCommands::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    QVERIFY(m_folder.isValid());
}

void TestMapCommands::init()
{
    // Cleared before each test so recent entries, the list depth and live_play cannot leak between
    // tests.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    m_openAnswer.clear();
    m_saveAnswer.clear();
    // Set after the reset. Boxes land in m_boxes and are answered No, unless a test calls
    // recordBoxes again with another button.
    recordBoxes(m_boxes, QMessageBox::No);
    ShellHooks::setOpenFileChooser(
        [this](QWidget*, const QString&, const QString&, const QString&) { return m_openAnswer; });
    ShellHooks::setSaveFileChooser(
        [this](QWidget*, const QString&, const QString&, const QString&) { return m_saveAnswer; });
}

void TestMapCommands::cleanup()
{
    ShellHooks::reset();
}

QStringList TestMapCommands::storedRecent()
{
    // Reads keys /recentmap0 to /recentmap11 and writes "-" for each absent key, then drops the
    // trailing "-" entries. A gap inside the list stays visible: keys 0 and 2 only give {p0, "-",
    // p2}.
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    QStringList entries;
    for (int i = 0; i < 12; ++i) {
        const QString key = QStringLiteral("/recentmap%1").arg(i);
        entries << (s.contains(key) ? s.value(key).toString() : QStringLiteral("-"));
    }
    while (!entries.isEmpty() && entries.last() == QLatin1String("-"))
        entries.removeLast();
    return entries;
}

QStringList TestMapCommands::menuPaths(RezoRiza& window)
{
    QStringList paths;
    // Takes each action's data rather than its text, because the text escapes ampersands.
    for (QAction* action : window.recentMapsMenu()->actions())
        paths << action->data().toString();
    return paths;
}

QByteArray TestMapCommands::contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return file.readAll();
}

void TestMapCommands::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed QVERIFY or QCOMPARE here only returns from this helper; the calling test keeps
    // running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QString TestMapCommands::writeMap(const QString& name, int lights, QPointF far)
{
    // Builds the map in a model of its own, not a window's, so the window only ever sees the
    // result through a load from file.
    auto model = MapModelFixture::newModel();
    QList<quint64> controllers;
    for (int c = 0; c < 2; ++c) {
        Controller* controller = model->createController(PulsorController);
        controller->setUID(model->getUniqueID());
        controller->setName(QStringLiteral("Interface %1").arg(c));
        controller->setIPAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(c + 1)));
        model->addController(controller);
        controllers << controller->uid();
    }
    QList<quint64> uids;
    for (int i = 0; i < lights; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        light->setName(QStringLiteral("Light %1").arg(i));
        light->setControllerUID(controllers.at(i % 2));
        // Lights alternate between the controllers, and each pair shares a channel base. Light 13
        // goes to the second controller at channel 6 * 3 = 18, at position (72, 24) on a grid of
        // ten per row.
        light->setChannel((i / 2) * 3);
        Geometry g;
        g.x = 24 * (i % 10);
        g.y = 24 * (i / 10);
        // A non-null far moves light 0 there. A null point, (0, 0), leaves light 0 at its grid
        // place, which is also (0, 0).
        if (i == 0 && !far.isNull()) {
            g.x = far.x();
            g.y = far.y();
        }
        light->setGeometry(g);
        model->addLight(light);
        model->getController(controllers.at(i % 2))->addLight(light->uid());
        uids << light->uid();
    }
    for (int g = 0; g < 3 && !uids.isEmpty(); ++g) {
        auto* group = new Group(ChasingGroup, model->getUniqueID(), QStringLiteral("Group %1").arg(g));
        // Overlapping windows of three uids. With 4 lights, group 2 gets only lights 2 and 3; with
        // no lights, no group is made.
        group->appendChildren(uids.mid(g, 3));
        model->addGroup(group);
    }
    const QString path = m_folder.filePath(name);
    // An empty return means the save failed; most callers check it only through later assertions.
    if (!model->saveToFile(path))
        return QString();
    return path;
}

// ---- Opening ------------------------------------------------------------------------

void TestMapCommands::openFillsTheWindow_data()
{
    // pausedBefore is the engine state before the open, which the load must keep. livePlay is the
    // stored option that the model's sim flag inverts.
    QTest::addColumn<bool>("pausedBefore");
    QTest::addColumn<bool>("livePlay");
    QTest::newRow("running, live") << false << true;
    QTest::newRow("paused, simulated") << true << false;
}

void TestMapCommands::openFillsTheWindow()
{
    QFETCH(bool, pausedBefore);
    QFETCH(bool, livePlay);
    const QString path = writeMap(QStringLiteral("sixty.map"), 60);
    QVERIFY(!path.isEmpty());
    // Stored before newWindow, so the window finds the option when it starts.
    store().setValue(QStringLiteral("/live_play"), livePlay);
    auto window = newWindow();
    window->engine()->setPaused(pausedBefore);
    // The sort is set before the open, to prove that loading keeps the sort column and keeps
    // sorting enabled.
    window->lightView()->sortByColumn(2, Qt::AscendingOrder);
    m_openAnswer = path;
    window->handleOpenMapAction();

    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden ") + path);
    QVERIFY(!window->getDirty());
    QCOMPARE(window->mapModel()->getControllers().size(), 2);
    QCOMPARE(window->mapModel()->getLights().size(), 60);
    // Two top-level rows in the light view, matching the two controllers that writeMap wrote.
    QCOMPARE(window->lightView()->topLevelItemCount(), 2);
    QCOMPARE(window->layoutView()->lightItemCount(), 60);
    QCOMPARE(window->nodeCount(), 60);
    // The layout view was rescaled to fit the map, so its horizontal scale is no longer 1.
    QVERIFY(window->layoutView()->transform().m11() != 1.0);
    QCOMPARE(window->mapModel()->getSim(), !livePlay);
    QVERIFY(window->lightView()->isSortingEnabled());
    QCOMPARE(window->lightView()->sortColumn(), 2);
    // The remembered dialog folder becomes the folder of the file just opened.
    QCOMPARE(window->mapFolder(), m_folder.path());
    QCOMPARE(storedRecent(), QStringList{path});
    QCOMPARE(menuPaths(*window), QStringList{path});
    QCOMPARE(window->engine()->getPaused(), pausedBefore);
    QVERIFY(!window->progressDialog());
    QVERIFY(m_boxes.isEmpty());

    // The submenu's entry loads the path again.
    window->setDirty(false);
    // The single submenu entry carries the path as its data; triggering it reloads the same map
    // under the same name.
    window->recentMapsMenu()->actions().first()->trigger();
    QCOMPARE(window->mapModel()->getLights().size(), 60);
    QCOMPARE(window->mapFile(), path);
}

void TestMapCommands::failedLoads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // content is written only when exists is true. reason has to match the start of the box's
    // detailed text, not all of it.
    QTest::addColumn<QString>("reason"); // the start of the detailed text
    const QString xmlError = QStringLiteral("The file is not well-formed XML: ");
    QTest::newRow("missing file") << QByteArray() << false << "The file cannot be read: ";
    QTest::newRow("not XML") << QByteArray("this is not xml <<<") << true << xmlError;
    QTest::newRow("root notmap") << QByteArray("<notmap/>") << true << "The root element is \"notmap\"";
    QTest::newRow("truncated XML") << QByteArray("<map><c><t>2</t>") << true << xmlError;
    QTest::newRow("empty file") << QByteArray("") << true << xmlError;
    // Nesting that would exhaust the parser's stack, behind bytes a strict
    // reader refuses and a lenient one takes.
    const QByteArray deep = QByteArray("<g>").repeated(200000);
    QTest::newRow("deep") << "<map>" + deep << true << "Elements are nested deeper than 256 levels.";
    QTest::newRow("byte ff, then deep") << "<map>\xff" + deep << true
                                        << "Line 1 of the file holds bytes that are not valid UTF-8 text.";
    QTest::newRow("control character, then deep") << "<map>\x01" + deep << true
                                                   << "Elements are nested deeper than 256 levels.";
}

void TestMapCommands::failedLoads()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, reason);
    const QString good = writeMap(QStringLiteral("good.map"), 4);
    QDir().mkpath(m_folder.filePath(QStringLiteral("bad")));
    const QString path = m_folder.filePath(QStringLiteral("bad/broken.map"));
    // Removed first, because the missing-file row needs no file there and a file from an earlier
    // row could still exist.
    QFile::remove(path);
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Seeds the failing path as a recent entry, so the test can show that a failed load removes
    // it.
    store().setValue(QStringLiteral("/recentmap0"), path);
    auto window = newWindow();
    window->doLoadMap(good);
    QCOMPARE(window->mapModel()->getLights().size(), 4);
    // Loading good pushes it in front of the seeded entry.
    QCOMPARE(storedRecent(), (QStringList{good, path}));

    window->doLoadMap(path);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Load Error"));
    QCOMPARE(m_boxes.at(0).text, QStringLiteral("Failed to open map: ") + path);
    QVERIFY2(m_boxes.at(0).details.startsWith(reason), qPrintable(m_boxes.at(0).details));
    QCOMPARE(m_boxes.at(0).icon, QMessageBox::Critical);
    // The open map stays, with its name.
    QCOMPARE(window->mapModel()->getLights().size(), 4);
    QCOMPARE(window->lightView()->topLevelItemCount(), 2);
    QCOMPARE(window->layoutView()->lightItemCount(), 4);
    QCOMPARE(window->mapFile(), good);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden ") + good);
    QVERIFY(!window->getDirty());
    // The failed path is gone from the stored list and from the submenu; only good is left.
    QCOMPARE(storedRecent(), QStringList{good});
    QCOMPARE(menuPaths(*window), QStringList{good});
    // The remembered folder moves to the failed file's folder even though the map itself stays.
    QCOMPARE(window->mapFolder(), m_folder.filePath(QStringLiteral("bad")));
    QVERIFY(!window->progressDialog());
}

// As a user meets it: a changed map, File > Open Map, "No" to saving, a show
// file typed into the file dialog. The error is shown and the map, its name
// and its changes are still there.
void TestMapCommands::failedOpenKeepsTheOpenMap()
{
    const QString good = writeMap(QStringLiteral("kept.map"), 6);
    const QString show = m_folder.filePath(QStringLiteral("evening.sho"));
    // A file whose root element is <effect>, not <map>, so opening it as a map fails.
    writeFile(show, "<effect>\n<type>Meta Effect</type>\n<name>Evening</name>\n</effect>\n");
    auto window = newWindow();
    window->doLoadMap(good);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Light* light = window->mapModel()->getLights().begin().value();
    light->setName(QStringLiteral("Changed"));
    window->setDirty(true);
    // A snapshot of the light uids, compared after the failed open to show the model was not
    // replaced.
    const auto lights = MapModelFixture::uidsOf(window->mapModel()->getLights());

    ShellHooks::reset(); // the real boxes and file dialog
    // Answers in order: No to the save question, the show file's path typed into the file dialog,
    // then Ok on the error box.
    ModalAnswerer answers({ModalAnswerer::press(QMessageBox::No), ModalAnswerer::typePath(show),
                           ModalAnswerer::press(QMessageBox::Ok)});
    window->findChild<QAction*>(QStringLiteral("openMapAction"))->trigger();

    QCOMPARE(answers.unexpected(), QStringList());
    // answered counts all three answers, including the file dialog, while texts holds only the two
    // message boxes' texts.
    QCOMPARE(answers.answered(), 3);
    QCOMPARE(answers.texts(), (QStringList{QStringLiteral("Do you want to save changes to your current map?\n"),
                                           QStringLiteral("Failed to open map: ") + show}));
    QCOMPARE(MapModelFixture::uidsOf(window->mapModel()->getLights()), lights);
    QCOMPARE(window->mapModel()->getLight(light->uid())->name(), QStringLiteral("Changed"));
    QCOMPARE(window->lightView()->topLevelItemCount(), 2);
    QCOMPARE(window->layoutView()->lightItemCount(), 6);
    QCOMPARE(window->mapFile(), good);
    QVERIFY(window->getDirty());
    // The title keeps the old file name and the " *" that marks unsaved changes.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden ") + good + QStringLiteral(" *"));
    QVERIFY(!window->progressDialog());
}

void TestMapCommands::oversizeMapIsReported_data()
{
    QTest::addColumn<QPointF>("far");
    QTest::addColumn<QString>("message");
    // The far light at (12000.7, 300.2) is reported as (12000, 300). A light at exactly 10000 is
    // not larger than the canvas, so that row expects no box.
    QTest::newRow("beyond") << QPointF(12000.7, 300.2)
                            << "Map size (12000, 300) is larger than the default canvas size "
                               "(10000, 10000).";
    QTest::newRow("at the edge") << QPointF(10000, 5) << QString();
}

void TestMapCommands::oversizeMapIsReported()
{
    QFETCH(QPointF, far);
    QFETCH(QString, message);
    const QString path = writeMap(QStringLiteral("far.map"), 3, far);
    auto window = newWindow();
    window->doLoadMap(path);
    QCOMPARE(window->mapModel()->getLights().size(), 3);
    // An empty message means no box at all is expected.
    if (message.isEmpty()) {
        QVERIFY(m_boxes.isEmpty());
    } else {
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.at(0).title, QStringLiteral("Orvane Rigwarden"));
        QCOMPARE(m_boxes.at(0).text, message);
    }
}

void TestMapCommands::cancelledOpenChangesNothing_data()
{
    // With atQuestion the map is dirty, so the save question comes first and Cancel ends there.
    // Otherwise the map is clean, the file dialog is reached, and the empty m_openAnswer cancels
    // it.
    QTest::addColumn<bool>("atQuestion");
    QTest::addColumn<bool>("pausedBefore");
    QTest::newRow("question cancelled") << true << false;
    QTest::newRow("dialog cancelled") << false << true;
}

void TestMapCommands::cancelledOpenChangesNothing()
{
    QFETCH(bool, atQuestion);
    QFETCH(bool, pausedBefore);
    const QString path = writeMap(QStringLiteral("first.map"), 4);
    auto window = newWindow();
    window->doLoadMap(path);
    window->setDirty(atQuestion);
    window->engine()->setPaused(pausedBefore);
    // Every box from here on is answered Cancel.
    recordBoxes(m_boxes, QMessageBox::Cancel);
    m_openAnswer.clear();
    const QString folder = window->mapFolder();
    window->handleOpenMapAction();
    QCOMPARE(window->mapModel()->getLights().size(), 4);
    QCOMPARE(window->mapFile(), path);
    QCOMPARE(window->getDirty(), atQuestion);
    QCOMPARE(window->mapFolder(), folder);
    QCOMPARE(window->engine()->getPaused(), pausedBefore);
    // A box appears only on the dirty path, where the save question was asked.
    QCOMPARE(m_boxes.size(), atQuestion ? 1 : 0);
}

// ---- New Map -----------------------------------------------------------------------

void TestMapCommands::newMapClearsACleanMap()
{
    // A light at (20000, 5) makes the loaded map larger than the default canvas; the resulting
    // size box is cleared at once.
    const QString path = writeMap(QStringLiteral("clean.map"), 6, QPointF(20000, 5));
    auto window = newWindow();
    window->doLoadMap(path);
    m_boxes.clear();
    window->lightView()->sortByColumn(1, Qt::AscendingOrder);
    const QTransform zoom = window->layoutView()->transform();
    const QString folder = window->mapFolder();
    window->handleNewMapAction();
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(window->mapModel()->isEmpty());
    // New Map restores the default 10000 by 10000 scene rect, which the loaded map had enlarged.
    QCOMPARE(window->layoutScene()->sceneRect(), QRectF(0, 0, 10000, 10000));
    QVERIFY(window->layoutScene()->items().isEmpty());
    QVERIFY(window->mapFile().isEmpty());
    QVERIFY(!window->getDirty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden "));
    QCOMPARE(window->mapFolder(), folder);
    // The recent list, the sort column, the zoom and the folder all survive New Map; only the map
    // content is dropped.
    QCOMPARE(menuPaths(*window), QStringList{path});
    QCOMPARE(window->lightView()->sortColumn(), 1);
    QCOMPARE(window->layoutView()->transform(), zoom);
    QVERIFY(!window->progressDialog());
    // The selection effect's table is empty: selecting all announces nothing.
    QSignalSpy changes(window->selectionEffect(), &SelectionEffect::lightSelectionChanged);
    // With no lights left, select-all emits no change signal.
    window->selectionEffect()->selectAll();
    QCOMPARE(changes.count(), 0);
}

void TestMapCommands::newMapOnADirtyMap_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    // Yes leads into Save on an untitled map, and the empty m_saveAnswer cancels the dialog. The
    // map is then neither saved nor cleared and stays dirty.
    QTest::newRow("yes, save cancelled") << int(QMessageBox::Yes) << false;
    QTest::newRow("no") << int(QMessageBox::No) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
}

void TestMapCommands::newMapOnADirtyMap()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    auto window = newWindow();
    auto* light = new Light(nullptr);
    light->setUID(window->mapModel()->getUniqueID());
    window->mapModel()->addLight(light);
    window->setDirty(true);
    recordBoxes(m_boxes, QMessageBox::StandardButton(answer));
    m_saveAnswer.clear();
    window->handleNewMapAction();
    QCOMPARE(window->mapModel()->isEmpty(), cleared);
    QCOMPARE(window->getDirty(), !cleared);
    // In every row the engine ends up running, whichever answer was given.
    QVERIFY(!window->engine()->getPaused());
}

// ---- Saving ------------------------------------------------------------------------------

void TestMapCommands::saveAsWritesAndReloads()
{
    const QString source = writeMap(QStringLiteral("source.map"), 10);
    auto window = newWindow();
    // Created before the load and save, so anything either of them logs shows up in the empty-list
    // check.
    MessageLog log;  // a normal load and save say nothing
    window->doLoadMap(source);
    window->setDirty(true);
    QDir().mkpath(m_folder.filePath(QStringLiteral("F")));
    // The answer has no extension; the save adds ".map", giving F/copy.map.
    m_saveAnswer = m_folder.filePath(QStringLiteral("F/copy"));
    window->handleSaveMapAsAction();
    const QString copy = m_folder.filePath(QStringLiteral("F/copy.map"));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden ") + copy);
    QCOMPARE(storedRecent().first(), copy);
    QCOMPARE(window->mapFolder(), m_folder.filePath(QStringLiteral("F")));
    QCOMPARE(log.messages, QStringList());

    // A second window reloads the copy; equal uid sets for lights, controllers and groups show
    // that the save kept them.
    auto fresh = newWindow();
    fresh->doLoadMap(copy);
    QCOMPARE(MapModelFixture::uidsOf(fresh->mapModel()->getLights()),
             MapModelFixture::uidsOf(window->mapModel()->getLights()));
    QCOMPARE(MapModelFixture::uidsOf(fresh->mapModel()->getControllers()),
             MapModelFixture::uidsOf(window->mapModel()->getControllers()));
    QCOMPARE(MapModelFixture::uidsOf(fresh->mapModel()->getGroups()),
             MapModelFixture::uidsOf(window->mapModel()->getGroups()));
}

void TestMapCommands::saveOnATitledMapWritesInPlace()
{
    const QString first = writeMap(QStringLiteral("one.map"), 3);
    const QString second = writeMap(QStringLiteral("two.map"), 3);
    auto window = newWindow();
    window->doLoadMap(first);
    // The loads leave second at the front of the recent list. The removal of first between them
    // checks that the list order still comes out as expected.
    window->doLoadMap(second);
    window->doLoadMap(first);
    QFile::remove(first);
    window->doLoadMap(second);
    QCOMPARE(storedRecent().first(), second);
    int asked = 0;
    // Counts calls to the chooser: Save on a map that already has a file name must not ask for
    // one.
    ShellHooks::setSaveFileChooser([&asked](QWidget*, const QString&, const QString&,
                                            const QString&) {
        ++asked;
        return QString();
    });
    // Removed first, so finding the file afterwards proves that this Save wrote it.
    QFile::remove(second);
    window->setDirty(true);
    window->handleSaveMapAction();
    QCOMPARE(asked, 0);
    QVERIFY(QFile::exists(second));
    QCOMPARE(storedRecent().first(), second);
    QVERIFY(!window->getDirty());
}

// A map opened under a name without ".map" is saved under that name; a
// file that only shares the name with ".map" added is not touched.
void TestMapCommands::saveWritesBackUnderTheOpenedName()
{
    const QString park = writeMap(QStringLiteral("park"), 4);
    QVERIFY(!park.isEmpty());
    // A file that only shares the name with ".map" added, and that must keep its bytes.
    const QString unrelated = m_folder.filePath(QStringLiteral("park.map"));
    const QByteArray unrelatedBytes("not this program's: leave me alone\n");
    writeFile(unrelated, unrelatedBytes);
    auto window = newWindow();
    m_openAnswer = park;
    window->handleOpenMapAction();
    QCOMPARE(window->mapFile(), park);
    Light* light = window->mapModel()->getLights().begin().value();
    light->setName(QStringLiteral("Renamed in the park"));
    window->setDirty(true);
    m_boxes.clear();

    window->handleSaveMapAction();
    // No box: the save goes to the opened name, so the existing park.map never comes into
    // question.
    QCOMPARE(m_boxes.size(), 0);
    QCOMPARE(contentOf(unrelated), unrelatedBytes);
    QVERIFY(contentOf(park).contains("Renamed in the park"));
    QCOMPARE(window->mapFile(), park);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden ") + park);
    QVERIFY(!window->getDirty());
    QCOMPARE(storedRecent().first(), park);
}

void TestMapCommands::saveAsAsksAboutTheFileItWrites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("askedAbout");
    QTest::addColumn<QString>("written"); // empty: nothing written
    // Columns: the name typed, the files created beforehand, the button pressed at any replace
    // question, the files the question should name, and the file expected to be written. A show
    // name gets ".map" added, so only existing.sho.map can be asked about.
    QTest::newRow("a show's name, no map of that name")
        << "existing.sho" << QStringList{"existing.sho"} << int(QMessageBox::Yes) << QStringList()
        << "existing.sho.map";
    QTest::newRow("a show's name, a map of that name there, yes")
        << "existing.sho" << QStringList{"existing.sho", "existing.sho.map"} << int(QMessageBox::Yes)
        << QStringList{"existing.sho.map"} << "existing.sho.map";
    QTest::newRow("a map there, no")
        << "plan.map" << QStringList{"plan.map"} << int(QMessageBox::No) << QStringList{"plan.map"}
        << QString();
    QTest::newRow("a map there once .map is added, yes")
        << "plan" << QStringList{"plan", "plan.map"} << int(QMessageBox::Yes) << QStringList{"plan.map"}
        << "plan.map";
}

// Through the toolkit's own file dialog, typed as a user types: the only
// question is about the file that will be written, and only that file
// changes.
void TestMapCommands::saveAsAsksAboutTheFileItWrites()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(int, answer);
    QFETCH(QStringList, askedAbout);
    QFETCH(QString, written);
    const QString dir = m_folder.filePath(QStringLiteral("asked"));
    // Each row starts from an empty folder that holds only its own existing files.
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    const QByteArray oldBytes("old bytes\n");
    for (const QString& name : existing)
        writeFile(dir + QLatin1Char('/') + name, oldBytes);
    auto window = newWindow();
    window->setDirty(true);

    ShellHooks::reset();
    ModalAnswerer answers({ModalAnswerer::typePath(dir + QLatin1Char('/') + typed),
                           ModalAnswerer::press(QMessageBox::StandardButton(answer))});
    window->findChild<QAction*>(QStringLiteral("saveMapAsAction"))->trigger();

    QCOMPARE(answers.unexpected(), QStringList());
    QStringList expected;
    for (const QString& name : askedAbout)
        expected << QStringLiteral("The file %1 already exists.\nDo you want to replace it?")
                        .arg(dir + QLatin1Char('/') + name);
    // Joined into one string, so a mismatch shows both sequences whole, including an empty one.
    QCOMPARE(answers.texts().join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
    QDir folder(dir);
    // The written file holds the new XML; every other file in the folder, whether asked about or
    // not, still has the old bytes.
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (name == written)
            QVERIFY2(contentOf(folder.filePath(name)).startsWith("<"), qPrintable(name));
        else
            QVERIFY2(contentOf(folder.filePath(name)) == oldBytes, qPrintable(name));
    }
    QCOMPARE(window->mapFile(), written.isEmpty() ? QString() : folder.filePath(written));
    // When nothing is written, the map stays untitled and dirty.
    QCOMPARE(window->getDirty(), written.isEmpty());
}

void TestMapCommands::saveCancelledWritesNothing()
{
    auto window = newWindow();
    window->setDirty(true);
    // An empty answer cancels the dialog: no file name, still dirty, and no recent entry.
    m_saveAnswer.clear();
    window->handleSaveMapAction();
    QVERIFY(window->mapFile().isEmpty());
    QVERIFY(window->getDirty());
    QCOMPARE(storedRecent(), QStringList());
}

void TestMapCommands::mapExtension_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("folder");
    // %1 is filled with the test folder. The check for ".map" is case-sensitive, so plan.MAP is
    // written as plan.MAP.map.
    QTest::newRow("appended") << "%1/plan" << "%1/plan.map" << "%1";
    QTest::newRow("upper case") << "%1/plan.MAP" << "%1/plan.MAP.map" << "%1";
    QTest::newRow("kept") << "%1/kept.map" << "%1/kept.map" << "%1";
}

void TestMapCommands::mapExtension()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QString, folder);
    const QString dir = m_folder.filePath(QStringLiteral("ext"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    auto window = newWindow();
    m_saveAnswer = answer.arg(dir);
    window->handleSaveMapAsAction();
    QVERIFY(QFile::exists(written.arg(dir)));
    QCOMPARE(window->mapFile(), written.arg(dir));
    QCOMPARE(window->mapFolder(), folder.arg(dir));

    // A name without "/" leaves the folder empty (the file lands in the
    // working folder, here the temporary one).
    const QString previous = QDir::currentPath();
    // The working folder is changed so the bare name below lands inside the test folder.
    QDir::setCurrent(dir);
    m_saveAnswer = QStringLiteral("bare");
    window->handleSaveMapAction(); // titled now: no dialog
    // Save As asks again and gets "bare"; with no "/" in it, the remembered folder becomes empty.
    window->handleSaveMapAsAction();
    // Restored before the checks, so a failing check cannot leave the working folder changed for
    // later tests.
    QDir::setCurrent(previous);
    QCOMPARE(window->mapFolder(), QString());
    QVERIFY(QFile::exists(dir + QStringLiteral("/bare.map")));
}

void TestMapCommands::replaceQuestion_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<int>("answer");
    QTest::newRow("save, no") << false << int(QMessageBox::No);
    QTest::newRow("save, yes") << false << int(QMessageBox::Yes);
    QTest::newRow("save as, no") << true << int(QMessageBox::No);
    QTest::newRow("save as, yes") << true << int(QMessageBox::Yes);
}

void TestMapCommands::replaceQuestion()
{
    QFETCH(bool, saveAs);
    QFETCH(int, answer);
    const QString dir = m_folder.filePath(QStringLiteral("replace"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // plan.map already exists, and the answer "plan" becomes that name once ".map" is added.
    const QString existing = dir + QStringLiteral("/plan.map");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old bytes");
    }
    recordBoxes(m_boxes, QMessageBox::StandardButton(answer));
    auto window = newWindow();
    window->setDirty(true);
    const QString folder = window->mapFolder();
    m_saveAnswer = dir + QStringLiteral("/plan");
    if (saveAs)
        window->handleSaveMapAsAction();
    else
        window->handleSaveMapAction();
    // Both commands ask exactly once: this Save is on an untitled map, so it too goes through the
    // chooser.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Orvane Rigwarden"));
    QCOMPARE(m_boxes.at(0).text, QStringLiteral("The file %1 already exists.\nDo you want to replace it?")
                                     .arg(existing));
    // No is the default button, so pressing Enter keeps the existing file.
    QCOMPARE(m_boxes.at(0).defaultButton, QStringLiteral("&No"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // No leaves the old bytes and leaves the map untitled, dirty and with its folder unchanged.
    // Yes writes the map, which starts with "<", and takes the file as its name.
    if (answer == QMessageBox::No) {
        QCOMPARE(bytes, QByteArray("old bytes"));
        QVERIFY(window->mapFile().isEmpty());
        QCOMPARE(window->mapFolder(), folder);
        QVERIFY(window->getDirty());
    } else {
        QVERIFY(bytes.startsWith("<"));
        QCOMPARE(window->mapFile(), existing);
        QVERIFY(!window->getDirty());
    }
}

void TestMapCommands::failedSaves_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason"); // the detailed text
    // %1 is filled with the target in native separators; only the folder rows compare the detail
    // exactly.
    const QString folderReason = QStringLiteral("%1 is a folder.");
    QTest::newRow("save, missing folder") << false << "missing/sub/plan.map" << "missing/sub/plan.map"
                                          << "No such file or directory";
    QTest::newRow("save, a directory") << false << "adir.map" << "adir.map" << folderReason;
    // "adir" becomes adir.map once ".map" is added, which is the folder created in the test.
    QTest::newRow("save, a directory once .map is added") << false << "adir" << "adir.map" << folderReason;
    QTest::newRow("save as, missing folder") << true << "missing/sub/plan.map" << "missing/sub/plan.map"
                                             << "No such file or directory";
    QTest::newRow("save as, a directory") << true << "adir.map" << "adir.map" << folderReason;
    QTest::newRow("save as, a directory once .map is added") << true << "adir" << "adir.map" << folderReason;
}

// The command's text, the system's reason as the detailed text; a folder in
// the file's place is said at once, without asking whether to replace it.
void TestMapCommands::failedSaves()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, answer);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // A folder named adir.map is made in the shared folder for every row; mkpath leaves it as it
    // is if it already exists.
    QDir().mkpath(m_folder.filePath(QStringLiteral("adir.map")));
    const QString path = m_folder.filePath(target);
    const bool folder = QFileInfo(path).isDir();
    const QString original = writeMap(QStringLiteral("original.map"), 2);
    auto window = newWindow();
    window->doLoadMap(original);
    window->setDirty(true);
    m_boxes.clear();
    m_saveAnswer = m_folder.filePath(answer);
    if (saveAs) {
        // A failed Save As keeps the map's existing file name.
        window->handleSaveMapAsAction();
        QCOMPARE(window->mapFile(), original);
    } else {
        // Untitled, so the dialog asks.
        window->handleNewMapAction();
        window->setDirty(true);
        m_boxes.clear();
        window->handleSaveMapAction();
        // A folder is no name to save under again.
        QCOMPARE(window->mapFile(), folder ? QString() : path);
        if (!folder)
            QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Rigwarden ") + path + " *");
    }
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Save Failed"));
    QCOMPARE(m_boxes.at(0).text, QStringLiteral("Unable to save file ") + path + ".");
    if (folder)
        QCOMPARE(m_boxes.at(0).details, reason.arg(QDir::toNativeSeparators(path)));
    else
        QVERIFY2(m_boxes.at(0).details.contains(reason), qPrintable(m_boxes.at(0).details));
    QVERIFY(window->getDirty());
    // The failed save leaves the folder in place.
    QVERIFY(QFileInfo(m_folder.filePath(QStringLiteral("adir.map"))).isDir());
}

// ---- Recent-map list ---------------------------------------------------------------------

void TestMapCommands::recentListKeepsItsDepth()
{
    QStringList paths;
    // Six maps loaded in turn against a depth of five: r0 falls off the end.
    for (int i = 0; i < 6; ++i)
        paths << writeMap(QStringLiteral("r%1.map").arg(i), 1);
    auto window = newWindow();
    for (const QString& path : paths)
        window->doLoadMap(path);
    // Newest first, and no key past recentmap4 is written.
    QCOMPARE(storedRecent(), (QStringList{paths[5], paths[4], paths[3], paths[2], paths[1]}));
    QVERIFY(!store().contains(QStringLiteral("/recentmap5")));
    // Loading r3 again moves it to the front instead of adding a second entry.
    window->doLoadMap(paths[3]);
    QCOMPARE(storedRecent(), (QStringList{paths[3], paths[5], paths[4], paths[2], paths[1]}));

    MRUList list(QStringLiteral("/case"), 5);
    // Entries differing only in case are kept apart, newest first.
    list.append(QStringLiteral("/a.map"));
    list.append(QStringLiteral("/A.map"));
    QCOMPARE(list.getItems(), (QStringList{"/A.map", "/a.map"}));
    // An MRUList with an empty name stores its entries under MRUList0 and onward.
    MRUList unnamed(QString(), 2);
    unnamed.append(QStringLiteral("x"));
    QCOMPARE(store().value(QStringLiteral("MRUList0")).toString(), QStringLiteral("x"));
}

void TestMapCommands::loweringTheDepthRemovesKeys()
{
    // Five entries seeded before any window reads the list.
    for (int i = 0; i < 5; ++i)
        store().setValue(QStringLiteral("/recentmap%1").arg(i), QStringLiteral("/m%1.map").arg(i));
    {
        auto window = newWindow();
        QCOMPARE(menuPaths(*window).size(), 5);
        // The depth is lowered while the first window still exists; the second window reads it,
        // and updateRecentMapsMenu cuts the stored list to two entries.
        store().setValue(QStringLiteral("/num_recent_maps"), 2);
    }
    auto window = newWindow();
    window->updateRecentMapsMenu();
    QCOMPARE(storedRecent(), (QStringList{"/m0.map", "/m1.map"}));

    // Disabled: an empty submenu, but loads are still recorded.
    store().setValue(QStringLiteral("/recent_maps_enabled"), false);
    auto disabled = newWindow();
    QVERIFY(disabled->recentMapsMenu()->actions().isEmpty());
    const QString path = writeMap(QStringLiteral("recorded.map"), 1);
    disabled->doLoadMap(path);
    QVERIFY(disabled->recentMapsMenu()->actions().isEmpty());
    QCOMPARE(storedRecent().first(), path);
}

void TestMapCommands::nineEntriesAfterARestart()
{
    // A depth of nine and nine entries stored as if from an earlier session; all nine show, in
    // stored order.
    store().setValue(QStringLiteral("/num_recent_maps"), 9);
    for (int i = 0; i < 9; ++i)
        store().setValue(QStringLiteral("/recentmap%1").arg(i), QStringLiteral("/n%1.map").arg(i));
    auto window = newWindow();
    QCOMPARE(menuPaths(*window).size(), 9);
    QCOMPARE(menuPaths(*window).last(), QStringLiteral("/n8.map"));
    QVERIFY(window->recentMapsActionGroup()->isEnabled());
}

void TestMapCommands::storedDepthZeroRemovesEveryKey()
{
    store().setValue(QStringLiteral("/num_recent_maps"), 0);
    for (int i = 0; i < 3; ++i)
        store().setValue(QStringLiteral("/recentmap%1").arg(i), QStringLiteral("/z%1.map").arg(i));
    // recentmap1 holds an empty value between two real ones.
    store().setValue(QStringLiteral("/recentmap1"), QString());
    auto window = newWindow();
    QVERIFY(menuPaths(*window).isEmpty());
    // A stored depth of zero shows no entries, removes recentmap0 and turns the action group off.
    QVERIFY(!store().contains(QStringLiteral("/recentmap0")));
    QVERIFY(!window->recentMapsActionGroup()->isEnabled());
}

void TestMapCommands::sweepStopsAtTheFirstGap()
{
    // Keys sweep0 to sweep6 and sweep8, leaving a gap at sweep7.
    for (int i = 0; i <= 6; ++i)
        store().setValue(QStringLiteral("/sweep%1").arg(i), QStringLiteral("/s%1").arg(i));
    store().setValue(QStringLiteral("/sweep8"), QStringLiteral("/s8"));
    MRUList list(QStringLiteral("/sweep"), 2);
    // With a depth of two, only the first two entries load.
    QCOMPARE(list.getItems(), (QStringList{"/s0", "/s1"}));
    list.updateSettings();
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    // updateSettings removes sweep2 to sweep6, but sweep8, past the gap at sweep7, stays.
    for (int i = 0; i <= 8; ++i)
        QCOMPARE(s.contains(QStringLiteral("/sweep%1").arg(i)), i <= 1 || i == 8);
}

void TestMapCommands::goneEntryIsRemovedAndAmpersandsShowWhole()
{
    // The "&" in the name checks that the menu text escapes it while the data keeps the raw path.
    const QString amp = writeMap(QStringLiteral("a&b.map"), 2);
    const QString gone = writeMap(QStringLiteral("gone.map"), 1);
    auto window = newWindow();
    window->doLoadMap(gone);
    window->doLoadMap(amp);
    // Removed after loading, so its entry, second in the menu, points at a file that no longer
    // exists.
    QFile::remove(gone);
    QAction* first = window->recentMapsMenu()->actions().first();
    QCOMPARE(first->data().toString(), amp);
    // Each "&" is doubled in the text so the menu shows it literally instead of as a shortcut
    // mark.
    QCOMPARE(first->text(), QString(amp).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Triggering the gone entry shows one box and removes the entry from both the submenu and the
    // store.
    window->recentMapsMenu()->actions().at(1)->trigger();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(menuPaths(*window), QStringList{amp});
    QCOMPARE(storedRecent(), QStringList{amp});
    window->recentMapsMenu()->actions().first()->trigger();
    QCOMPARE(window->mapFile(), amp);
    QCOMPARE(window->mapModel()->getLights().size(), 2);
    // Without a sender nothing happens.
    window->handleRecentMapSelected();
    QCOMPARE(window->mapFile(), amp);
}

// Creates the application object before the tests run, since every test here needs a window.
QTEST_MAIN(TestMapCommands)
#include "tst_mapcommands.moc"
