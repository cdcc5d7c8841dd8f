// Clicks go through the window system's path, where a modal window blocks
// the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "controller.h"
#include "discoverinterfaceswizard.h"
#include "discoverlightsdriver.h"
#include "discoverlightscontrollerpage.h"
#include "discoverlightsdiscoverpage.h"
#include "discoverlightslightpage.h"
#include "discoverlightsreadpage.h"
#include "discoverlightswizard.h"
#include "discoverytimings.h"
#include "fakeinstallation.h"
#include "group.h"
#include "groupview.h"
#include "light.h"
#include "lightview.h"
#include "lightviewinterface.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "propertynames.h"
#include "pulsorkeeper.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "undomanager.h"
#include "vtitext.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace DiscoverLightsDriver;
using namespace RigwardenTesting;

namespace {

// The example map's interfaces: A answers at the example installation's
// "Atrium" address with single lights, B at "Facade supply" with a chained
// list.
constexpr quint64 InterfaceA = 0xC1;
constexpr quint64 InterfaceB = 0xC2;

// Where the user leaves the light discovery wizard.
enum class Page { Interface, Discover, DiscoverTwice, Read, Chained };
// How the user leaves it.
enum class Way { CancelButton, Escape, CloseButton, BackThenCancel };

// A light of Interface B.
constexpr quint64 LightOfB = 0x111;

} // namespace

// Registering both enums as metatypes lets QTest::addColumn and QFETCH carry them as data columns.
// Without this, the columns typed Page and Way would not compile.
Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(Way)

// The discovery wizards run from the main window on the example map,
// against the example installation: only a Finish that changes the map
// marks it, and a wizard left any other way leaves the map (every record as
// a save writes it), its views and its undo history as they were.
class TestDiscoveryWizardMarks : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once before all tests. It runs init and cleanup around each test
    // function, and again for each row of that function's data table.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot fills the table for the slot after it. The test then runs once per row
    // added, under that row's name.
    void leftDiscoverLightsLeavesTheMapAsItWas_data();
    void leftDiscoverLightsLeavesTheMapAsItWas();
    void leftDiscoverLightsFromTheLightViewLeavesTheMapAsItWas_data();
    void leftDiscoverLightsFromTheLightViewLeavesTheMapAsItWas();
    void leftDiscoverInterfacesLeavesTheMapAsItWas_data();
    void leftDiscoverInterfacesLeavesTheMapAsItWas();
    void leftDiscoverLightsPutsTheInterfaceBack_data();
    void leftDiscoverLightsPutsTheInterfaceBack();
    void finishMarksOnlyAChange_data();
    void finishMarksOnlyAChange();
    void finishMarksARecordChangedOnItsOwn();
    void aMarkMadeBeforeStays();

private:
    // What the map holds and what the window shows of it, a line each: the
    // records as a save writes them, then as the views show them.
    QStringList picture() const;
    // The example map with Interface B at "16 bit", saved and opened clean.
    void openSixteenBitMap();
    // The window's model is asked again on each call rather than kept, so this follows whichever
    // map the window has loaded last, such as the one openSixteenBitMap loads.
    Controller* interfaceB() const { return m_window->mapModel()->getController(InterfaceB); }
    // Runs the command; act drives its wizard and gives its result.
    void runFromMenu(const char* actionName, const std::function<void(QWizard*)>& act);

    // Drives the light discovery wizard to the page (from its first page,
    // or from the discover page when it starts there).
    static bool reachPage(DiscoverLightsWizard* wizard, Page page, quint64 uid);
    // Ends by checking that the wizard is hidden, so a way that did not close it fails at once.
    static void leave(QWizard* wizard, Way way);

    // Rebuilt in every init and destroyed in cleanup before the installation it talks to.
    std::unique_ptr<RezoRiza> m_window;
    std::unique_ptr<FakeInstallation> m_installation;
    // Message boxes seen during one test. It is cleared and handed to recordBoxes in each init,
    // and finishMarksOnlyAChange's dialog runner also appends to it. Most tests require it to stay
    // empty.
    QList<BoxSeen> m_boxes;
    // Lives as long as the test object, so every test shares it. picture() rewrites the same
    // picture.map file on each call, and openSixteenBitMap writes sixteen.map beside it.
    QTemporaryDir m_files;
};

// Per-process setup done once: settings kept apart from the user's, the map model limited to
// loopback, resources loaded, and the pulsor reply debug category silenced.
void TestDiscoveryWizardMarks::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

// The shortened timings are set before the fake installation starts, so discovery in every row
// runs against them. The window is shown and exposed because clicks go through the window system.
void TestDiscoveryWizardMarks::init()
{
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    m_installation = std::make_unique<FakeInstallation>();
    QString error;
    QVERIFY2(m_installation->load(QFINDTESTDATA("../../../examples/installation.json"), &error), qPrintable(error));
    QVERIFY(m_installation->start());
    m_window = newWindow();
    m_window->doLoadMap(QFINDTESTDATA("../../../examples/example.map"));
    // doLoadMap gives no result, so the presence of Interface A is what proves the example map was
    // really loaded.
    QVERIFY(m_window->mapModel()->getController(InterfaceA));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Every test starts from a clean map, so any later mark comes from the test itself.
    QVERIFY(!m_window->getDirty());
    m_boxes.clear();
    recordBoxes(m_boxes);
}

// Hooks go first because the runners the tests install capture their locals by reference. The
// window is destroyed before the installation it was connected to.
void TestDiscoveryWizardMarks::cleanup()
{
    ShellHooks::reset();
    m_window.reset();
    m_installation.reset();
    PulsorKeeper::releaseAll();
}

// Turns the whole visible state into comparable lines: the title (which carries the " *" mark),
// the saved file line by line, the sorted records, the two views in display order, the canvas item
// count, the node count label and the undo and redo counts.
QStringList TestDiscoveryWizardMarks::picture() const
{
    QStringList lines;
    lines << QStringLiteral("title ") + m_window->windowTitle();
    MapModel* model = m_window->mapModel();
    // Saving through the model gives the records exactly as a real save writes them, not as the
    // objects happen to hold them.
    const QString saved = m_files.filePath(QStringLiteral("picture.map"));
    if (!model->saveToFile(saved))
        lines << QStringLiteral("not saved");
    QFile file(saved);
    file.open(QIODevice::ReadOnly);
    lines << QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QStringList records;
    const auto lights = model->getLights();
    for (Light* light : lights) {
        // For example, Interface B's light 0x111 gives a line starting "light 111", then its name,
        // then "on c2", since arg with base 16 prints lowercase hex without a prefix.
        records << QStringLiteral("light %1 %2 on %3 port %4 channel %5 at %6,%7")
                       .arg(light->uid(), 0, 16)
                       .arg(light->name())
                       .arg(light->controllerUID(), 0, 16)
                       .arg(light->portNumber())
                       .arg(light->channel())
                       .arg(light->geometry().x)
                       .arg(light->geometry().y);
    }
    const auto controllers = model->getControllers();
    for (Controller* c : controllers) {
        QStringList members;
        for (quint64 uid : c->getLights())
            members << QString::number(uid, 16);
        records << QStringLiteral("interface %1 %2: %3").arg(c->uid(), 0, 16).arg(c->name(), members.join(' '));
    }
    const auto groups = model->getGroups();
    for (Group* group : groups) {
        QStringList members;
        for (quint64 uid : group->getChildList())
            members << QString::number(uid, 16);
        records << QStringLiteral("group %1 %2: %3").arg(group->uid(), 0, 16).arg(group->name(), members.join(' '));
    }
    // Sorted so that two pictures compare equal whenever they hold the same records, whatever
    // order the model's lists come back in.
    std::sort(records.begin(), records.end());
    lines << records;
    // The views, in the order shown.
    for (QTreeWidgetItemIterator it(m_window->lightView()); *it; ++it)
        lines << QStringLiteral("light view %1 | %2 | %3").arg((*it)->text(0), (*it)->text(1), (*it)->text(2));
    for (QTreeWidgetItemIterator it(m_window->groupView()); *it; ++it)
        lines << QStringLiteral("group view %1").arg((*it)->text(0));
    // A count, not a list, so a wizard that leaves or drops a canvas item is caught even when the
    // records match.
    lines << QStringLiteral("canvas items %1").arg(m_window->layoutScene()->items().size());
    lines << QStringLiteral("node count %1").arg(m_window->nodeCountLabel()->text());
    // A wizard that is left must also leave the undo history as it was, so both counts are part of
    // the picture.
    lines << QStringLiteral("undo %1 redo %2")
                 .arg(m_window->undoManager()->undoCount())
                 .arg(m_window->undoManager()->redoCount());
    return lines;
}

// A non-wizard dialog is rejected without being shown. A QVERIFY failing inside act only returns
// from act, so the runner still returns the wizard's result and the failure is still recorded.
void TestDiscoveryWizardMarks::runFromMenu(const char* actionName, const std::function<void(QWizard*)>& act)
{
    int runs = 0;
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        ++runs;
        act(wizard);
        return wizard->result();
    });
    m_window->findChild<QAction*>(QLatin1String(actionName))->trigger();
    // The command must send exactly one wizard through the hook, neither none nor two.
    QCOMPARE(runs, 1);
}

void TestDiscoveryWizardMarks::leave(QWizard* wizard, Way way)
{
    switch (way) {
    case Way::CancelButton:
        // click is used for every button, so the press goes through the window system like a
        // user's.
        click(wizard, QWizard::CancelButton);
        break;
    // A raw key to the window, rather than a call to reject, so the path is the one QWizard and
    // QDialog take for a real Escape.
    case Way::Escape: {
        // A progress window that was shown over the wizard may have left it
        // inactive: the user brings it to the front first.
        if (!wizard->isActiveWindow()) {
            wizard->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(wizard));
        }
        // The key goes where the window system sends it: to the focused
        // widget, or to the active window when none has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        // The key must land inside the wizard. A progress window or another window holding the
        // focus would make this step test the wrong thing.
        QVERIFY(target && target->window() == wizard);
        QTest::keyClick(target, Qt::Key_Escape);
        break;
    }
    case Way::CloseButton:
        // As the title bar's close button does.
        wizard->close();
        break;
    case Way::BackThenCancel:
        // Steps back one page before cancelling, so the cancel comes from the page before the one
        // reached.
        click(wizard, QWizard::BackButton);
        click(wizard, QWizard::CancelButton);
        break;
    }
    QVERIFY(!wizard->isVisible());
}

// Returns false instead of failing itself, so each caller's QVERIFY reports where the step was
// asked for. When the wizard opens on the controller page, uid is chosen and Next pressed. Opened
// on the discover page, as from the light view's menu, uid is not used.
bool TestDiscoveryWizardMarks::reachPage(DiscoverLightsWizard* wizard, Page page, quint64 uid)
{
    wizard->show();
    if (!QTest::qWaitForWindowActive(wizard))
        return false;
    if (wizard->currentPage() == wizard->controllerPage()) {
        if (!chooseInterface(wizard, uid))
            return false;
        if (page == Page::Interface)
            return true;
        click(wizard, QWizard::NextButton);
    }
    // Every page past Interface needs discovery to finish first.
    if (!discovered(wizard))
        return false;
    if (page == Page::DiscoverTwice && !discoverAgain(wizard))
        return false;
    // On the discover page the row only counts if something was found, so a leave from an empty
    // list is not mistaken for a leave that put lights back.
    if (page == Page::Discover || page == Page::DiscoverTwice)
        return wizard->discoveredCount() > 0;
    click(wizard, QWizard::NextButton);
    // For a chained list, Next from the discover page goes to the light page instead of the read
    // page. A row reaching any other page fails here.
    if (page == Page::Chained)
        return wizard->currentPage() == wizard->lightPage() && wizard->lightPage()->lightCount() > 0;
    // Reading may take up to 20 seconds. The page must be complete and hold at least one light, so
    // the leave happens after lights were read.
    return QTest::qWaitFor([wizard] { return wizard->readPage()->isComplete(); }, 20000)
           && !wizard->readPage()->lights().isEmpty();
}

// Five pages times three ways gives fifteen rows, for example "read page, Escape". The
// Back-then-Cancel way is used only in leftDiscoverLightsPutsTheInterfaceBack.
void TestDiscoveryWizardMarks::leftDiscoverLightsLeavesTheMapAsItWas_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<Way>("way");
    QTest::addColumn<quint64>("interface");
    const QList<QPair<const char*, Page>> pages{{"interface page", Page::Interface},
                                                {"discover page", Page::Discover},
                                                {"discovered twice", Page::DiscoverTwice},
                                                {"read page", Page::Read},
                                                {"chained-light page", Page::Chained}};
    const QList<QPair<const char*, Way>> ways{
        {"Cancel", Way::CancelButton}, {"Escape", Way::Escape}, {"close button", Way::CloseButton}};
    for (const auto& page : pages) {
        for (const auto& way : ways) {
            // Only the chained-light rows use B, since B's supply answers with the chained list.
            // All other pages use A.
            QTest::addRow("%s, %s", page.first, way.first)
                << page.second << way.second << (page.second == Page::Chained ? InterfaceB : InterfaceA);
        }
    }
}

void TestDiscoveryWizardMarks::leftDiscoverLightsLeavesTheMapAsItWas()
{
    QFETCH(Page, page);
    QFETCH(Way, way);
    QFETCH(quint64, interface);
    // Taken before the wizard runs, so the picture after must match it line for line, title and
    // undo counts included.
    const QStringList before = picture();
    const int lights = m_window->mapModel()->getLights().size();
    int shown = -1;
    runFromMenu("discoverLightsAction", [&](QWizard* dialog) {
        auto* wizard = static_cast<DiscoverLightsWizard*>(dialog);
        QVERIFY(reachPage(wizard, page, interface));
        // The found lights are in the views while the wizard runs.
        shown = m_window->mapModel()->getLights().size();
        leave(wizard, way);
    });
    // For these two pages, the found lights must have been in the model during the run. The equal
    // picture below then shows they were taken out again, not that they were never added.
    if (page == Page::Discover || page == Page::Read)
        QVERIFY(shown > lights);
    // On failure, the message is the first unexpected box's text.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    QVERIFY(!m_window->getDirty());
    QCOMPARE(picture(), before);
}

void TestDiscoveryWizardMarks::leftDiscoverLightsFromTheLightViewLeavesTheMapAsItWas_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<Way>("way");
    QTest::newRow("discover page, Cancel") << Page::Discover << Way::CancelButton;
    QTest::newRow("read page, Escape") << Page::Read << Way::Escape;
    QTest::newRow("read page, close button") << Page::Read << Way::CloseButton;
}

// Needs its own runner because the command comes from the light view's context menu, not from a
// named action.
void TestDiscoveryWizardMarks::leftDiscoverLightsFromTheLightViewLeavesTheMapAsItWas()
{
    QFETCH(Page, page);
    QFETCH(Way, way);
    int runs = 0;
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        ++runs;
        // An immediately invoked lambda, so a failing QVERIFY leaves only the lambda and the
        // runner still returns the wizard's result.
        [&] {
            QVERIFY(reachPage(wizard, page, InterfaceA));
            leave(wizard, way);
        }();
        return wizard->result();
    });
    // The tree re-sorts after the wizard, whatever happened.
    m_window->lightView()->sortByColumn(1, Qt::AscendingOrder);
    const QStringList before = picture();
    QVERIFY(pickFromInterfaceMenu(m_window->lightView(), InterfaceA, QStringLiteral("Discover Lights...")));
    QCOMPARE(runs, 1);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    QVERIFY(!m_window->getDirty());
    QCOMPARE(picture(), before);
}

void TestDiscoveryWizardMarks::leftDiscoverInterfacesLeavesTheMapAsItWas_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("Cancel") << Way::CancelButton;
    QTest::newRow("Escape") << Way::Escape;
    QTest::newRow("close button") << Way::CloseButton;
}

// Each leave follows adding every found interface to the add list, so leaving has something to
// drop.
void TestDiscoveryWizardMarks::leftDiscoverInterfacesLeavesTheMapAsItWas()
{
    QFETCH(Way, way);
    const QStringList before = picture();
    runFromMenu("discoverInterfacesAction", [&](QWizard* wizard) {
        wizard->show();
        QVERIFY(QTest::qWaitForWindowActive(wizard));
        auto* found = wizard->findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
        // Waits up to ten seconds for at least four entries, so the wizard is left after discovery
        // has filled the list.
        QVERIFY(QTest::qWaitFor([found] { return found->count() >= 4; }, 10000));
        // Every interface found chosen for the map, then left.
        found->setFocus();
        // Ctrl+A is sent to whatever holds the focus, so the focus must have moved to the found
        // list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("m_addButton")), Qt::LeftButton);
        // The add list must hold every found entry before the leave, otherwise the leave would
        // prove nothing.
        QCOMPARE(wizard->findChild<QListWidget*>(QStringLiteral("m_addListBox"))->count(), found->count());
        leave(wizard, way);
    });
    QVERIFY(!m_window->getDirty());
    QCOMPARE(picture(), before);
}

// The map is edited in a model of its own, saved into the temporary folder and destroyed at the
// end of its block, then opened by the window. The window therefore starts clean with B already at
// "16 bit".
void TestDiscoveryWizardMarks::openSixteenBitMap()
{
    const QString path = m_files.filePath(QStringLiteral("sixteen.map"));
    {
        MapModel model;
        QVERIFY(model.loadFromFile(QFINDTESTDATA("../../../examples/example.map")));
        model.getController(InterfaceB)->setProperty(PropertyNames::Resolution, QStringLiteral("16 bit"));
        QVERIFY(model.saveToFile(path));
    }
    m_window->doLoadMap(path);
    QVERIFY(!m_window->getDirty());
    QCOMPARE(interfaceB()->getProperty(PropertyNames::Resolution), QStringLiteral("16 bit"));
    // The channel on disk at "16 bit". The tests compare against it after the wizard to see that
    // B's lights went back too.
    QCOMPARE(m_window->mapModel()->getLight(LightOfB)->channel(), 6);
}

// B's supply answers with its settings, which are recorded on B while the
// wizard runs: "8 bit" halves the channels of B's lights. Left before its
// lights are laid out, the wizard puts B and its lights back as they were.
void TestDiscoveryWizardMarks::leftDiscoverLightsPutsTheInterfaceBack_data()
{
    QTest::addColumn<bool>("fromTree"); // the light view's menu, else the main window's
    QTest::addColumn<QString>("way");
    const QStringList ways{QStringLiteral("Cancel"), QStringLiteral("Escape"), QStringLiteral("close button"),
                           QStringLiteral("Back then Cancel"), QStringLiteral("Finish, string dialog cancelled")};
    // Two starting points times five ways gives ten rows.
    for (const bool fromTree : {false, true}) {
        for (const QString& way : ways)
            QTest::addRow("%s, %s", fromTree ? "light view" : "main window", qPrintable(way)) << fromTree << way;
    }
}

void TestDiscoveryWizardMarks::leftDiscoverLightsPutsTheInterfaceBack()
{
    QFETCH(bool, fromTree);
    QFETCH(QString, way);
    openSixteenBitMap();
    // Both property lists are sorted before comparing, so order does not matter but an added or
    // lost property does.
    QStringList propertiesBefore = interfaceB()->getPropertiesList();
    propertiesBefore.sort();
    // The tree re-sorts after the wizard, whatever happened.
    m_window->lightView()->sortByColumn(1, Qt::AscendingOrder);
    const QStringList before = picture();
    QString during;
    QStringList nested;
    // Dialogs other than the wizard are recorded by class name and rejected. In the Finish row,
    // this cancels the string dialog.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog);
        if (!wizard) {
            nested << QString::fromLatin1(dialog->metaObject()->className());
            return int(QDialog::Rejected);
        }
        [&] {
            QVERIFY(reachPage(wizard, Page::Chained, InterfaceB));
            // Read on the chained page, where the setting recorded from B's supply is already in
            // place.
            during = interfaceB()->getProperty(PropertyNames::Resolution);
            const QHash<QString, Way> ways{{QStringLiteral("Cancel"), Way::CancelButton},
                                           {QStringLiteral("Escape"), Way::Escape},
                                           {QStringLiteral("close button"), Way::CloseButton},
                                           {QStringLiteral("Back then Cancel"), Way::BackThenCancel}};
            // Only "Finish, string dialog cancelled" is missing from the hash, so that row alone
            // presses Finish.
            if (ways.contains(way))
                leave(wizard, ways.value(way));
            else
                click(wizard, QWizard::FinishButton);
        }();
        return wizard->result();
    });
    if (fromTree)
        QVERIFY(pickFromInterfaceMenu(m_window->lightView(), InterfaceB, QStringLiteral("Discover Lights...")));
    else
        m_window->findChild<QAction*>(QStringLiteral("discoverLightsAction"))->trigger();
    // The wizard really did change B while it ran, so the "16 bit" checked below is a restore, not
    // an untouched value.
    QCOMPARE(during, QStringLiteral("8 bit"));
    // Finish must reach the string dialog exactly once. The other ways must open no nested dialog.
    QCOMPARE(nested, way.startsWith(QLatin1String("Finish")) ? QStringList{QStringLiteral("CreateStringDialog")}
                                                            : QStringList());
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    QVERIFY(!m_window->getDirty());
    QCOMPARE(interfaceB()->getProperty(PropertyNames::Resolution), QStringLiteral("16 bit"));
    QStringList propertiesAfter = interfaceB()->getPropertiesList();
    propertiesAfter.sort();
    QCOMPARE(propertiesAfter, propertiesBefore);
    QCOMPARE(m_window->mapModel()->getLight(LightOfB)->channel(), 6);
    QCOMPARE(picture(), before);
}

// Seven rows. A uid is stored as a decimal string, and finishMarksOnlyAChange reads it back with
// toULongLong. For example, A's 0xC1 becomes "193" and back.
void TestDiscoveryWizardMarks::finishMarksOnlyAChange_data()
{
    QTest::addColumn<QString>("command"); // an action, or "tree" for the light view's menu
    QTest::addColumn<QString>("chosen");  // an interface's list text, or its uid
    QTest::addColumn<int>("addRight");    // times the string dialog's Add Right is pressed
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("asked"); // the answers to the questions asked
    QTest::newRow("interfaces, nothing chosen")
        << "discoverInterfacesAction" << QString() << 0 << false << QStringList();
    QTest::newRow("interfaces, Cove chosen")
        << "discoverInterfacesAction" << "00500001 Cove" << 0 << true << QStringList();
    QTest::newRow("lights read on A") << "discoverLightsAction" << QString::number(InterfaceA) << 0 << true
                                      << QStringList();
    QTest::newRow("lights read on A, from the light view")
        << "tree" << QString::number(InterfaceA) << 0 << true << QStringList();
    // The string dialog for the one port with a chained list: the port, 3,
    // is one that B (2 ports) lacks. Cancelled, refused then cancelled, or
    // taken with Add Right.
    QTest::newRow("chained lights on B, not laid out")
        << "discoverLightsAction" << QString::number(InterfaceB) << 0 << false << QStringList();
    QTest::newRow("chained lights on B, refused")
        << "discoverLightsAction" << QString::number(InterfaceB) << 2 << false << QStringList{"&No", "&No"};
    // One Add Right press answered Yes accepts the dialog, so all 30 lights are laid out and the
    // map is marked.
    QTest::newRow("chained lights on B, laid out")
        << "discoverLightsAction" << QString::number(InterfaceB) << 1 << true << QStringList{"&Yes"};
}

void TestDiscoveryWizardMarks::finishMarksOnlyAChange()
{
    QFETCH(QString, command);
    QFETCH(QString, chosen);
    QFETCH(int, addRight);
    QFETCH(bool, changed);
    QFETCH(QStringList, asked);
    const QStringList before = picture();
    const QString title = m_window->windowTitle();
    QStringList answers = asked;
    // Each box is recorded, then answered with the next queued text by matching a button's text
    // exactly, mnemonic ampersand included.
    ShellHooks::setDialogRunner([&](QMessageBox* box) -> QAbstractButton* {
        BoxSeen record;
        record.title = box->windowTitle();
        record.text = box->text();
        m_boxes << record;
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer)
                return button;
        }
        return nullptr;
    });
    QStringList nested;
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        if (!wizard) {
            nested << QString::fromLatin1(dialog->metaObject()->className());
            dialog->show();
            // Presses stop early once the dialog is accepted. With zero presses the dialog's
            // result is returned as it stands.
            for (int press = 0; press < addRight && dialog->result() != QDialog::Accepted; ++press)
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("buttonAddRight")),
                                  Qt::LeftButton);
            // A dialog still open after its last press is cancelled.
            return dialog->result();
        }
        [&] {
            if (auto* lights = qobject_cast<DiscoverLightsWizard*>(wizard)) {
                const quint64 uid = chosen.toULongLong();
                // B's rows stop on the chained page, since its lights come as a chain. A's rows
                // stop on the read page.
                QVERIFY(reachPage(lights, uid == InterfaceB ? Page::Chained : Page::Read, uid));
            } else {
                wizard->show();
                QVERIFY(QTest::qWaitForWindowActive(wizard));
                auto* found = wizard->findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
                QVERIFY(QTest::qWaitFor([found] { return found->count() >= 4; }, 10000));
                if (!chosen.isEmpty()) {
                    // An entry named in the row may appear after the first four, so it gets its
                    // own wait.
                    QVERIFY(QTest::qWaitFor(
                        [&] { return !found->findItems(chosen, Qt::MatchStartsWith).isEmpty(); }, 10000));
                    QListWidgetItem* item = found->findItems(chosen, Qt::MatchStartsWith).first();
                    // Clicked at the item's centre through the viewport, as the mouse would, so
                    // selection follows the real click path.
                    QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      found->visualItemRect(item).center());
                    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("m_addButton")), Qt::LeftButton);
                }
            }
            click(wizard, QWizard::FinishButton);
            // Finish must accept the wizard in every row, including those where nothing changes.
            QCOMPARE(wizard->result(), int(QDialog::Accepted));
        }();
        return wizard->result();
    });
    if (command == QLatin1String("tree"))
        QVERIFY(pickFromInterfaceMenu(m_window->lightView(), chosen.toULongLong(),
                                      QStringLiteral("Discover Lights...")));
    else
        m_window->findChild<QAction*>(command)->trigger();
    // Exactly one box per queued answer. Each has the title and text of the port 3 question.
    QCOMPARE(m_boxes.size(), asked.size());
    for (const BoxSeen& box : qAsConst(m_boxes)) {
        QCOMPARE(box.title, QStringLiteral("Found 30 lights on port 3"));
        QCOMPARE(box.text, QStringLiteral("30 lights are on port 3, which Interface B does not have. They will not "
                                          "be sent until they are moved. Add anyway?"));
    }
    // The mark and the title's " *" must follow the row's changed flag both ways: set after a
    // change, absent after none.
    QCOMPARE(m_window->getDirty(), changed);
    QCOMPARE(m_window->windowTitle(), changed ? title + QStringLiteral(" *") : title);
    // A Finish that changes nothing must leave the full picture as it was, title and undo counts
    // included.
    if (!changed)
        QCOMPARE(picture(), before);
    // Only B's rows match, since "chosen" is B's uid in decimal for them.
    if (chosen == QString::number(InterfaceB)) {
        QCOMPARE(nested, QStringList{QStringLiteral("CreateStringDialog")});
        // Yes adds every light of the chain on B's missing port; No adds none.
        QCOMPARE(interfaceB()->getLightsOnPort(3).size(), changed ? 30 : 0);
    }
}

// The mark follows what the map holds, not the steps the wizard knows of: a
// record changed while the wizard runs (A's name, by a step of its own)
// marks the map, though Finish lays nothing out and B goes back.
void TestDiscoveryWizardMarks::finishMarksARecordChangedOnItsOwn()
{
    const QString title = m_window->windowTitle();
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        // The rename happens inside the nested string dialog's run, while the wizard is still
        // open. That dialog is then rejected, so Finish lays nothing out.
        auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog);
        if (!wizard) {
            m_window->mapModel()->getController(InterfaceA)->setName(QStringLiteral("Atrium"));
            return int(QDialog::Rejected);
        }
        [&] {
            QVERIFY(reachPage(wizard, Page::Chained, InterfaceB));
            click(wizard, QWizard::FinishButton);
        }();
        return wizard->result();
    });
    m_window->findChild<QAction*>(QStringLiteral("discoverLightsAction"))->trigger();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    // The example map's B has no resolution property, so its absence shows B went back after the
    // wizard set one.
    QVERIFY(!interfaceB()->hasProperty(PropertyNames::Resolution));
    // The map is still marked and titled with " *" because A's record changed, even though the
    // wizard undid its own work.
    QVERIFY(m_window->getDirty());
    QCOMPARE(m_window->windowTitle(), title + QStringLiteral(" *"));
}

// The map marked by an interface added, then Discover Lights read and
// cancelled: the mark stays.
void TestDiscoveryWizardMarks::aMarkMadeBeforeStays()
{
    // One runner serves both commands. The light wizard reads on A and is cancelled. The interface
    // wizard adds Cove and finishes.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        [&] {
            if (auto* lights = qobject_cast<DiscoverLightsWizard*>(wizard)) {
                QVERIFY(reachPage(lights, Page::Read, InterfaceA));
                click(wizard, QWizard::CancelButton);
                // Leaves the lambda so the interface wizard's steps are skipped for the light
                // wizard.
                return;
            }
            wizard->show();
            QVERIFY(QTest::qWaitForWindowActive(wizard));
            auto* found = wizard->findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
            QVERIFY(QTest::qWaitFor([found] { return !found->findItems("00500001 Cove", Qt::MatchStartsWith).isEmpty(); },
                                    10000));
            QListWidgetItem* item = found->findItems("00500001 Cove", Qt::MatchStartsWith).first();
            QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier, found->visualItemRect(item).center());
            QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("m_addButton")), Qt::LeftButton);
            click(wizard, QWizard::FinishButton);
        }();
        return wizard->result();
    });
    const QString title = m_window->windowTitle();
    m_window->findChild<QAction*>(QStringLiteral("discoverInterfacesAction"))->trigger();
    QVERIFY(m_window->getDirty());
    // The marked picture includes Cove's records and the undo count of its addition. The cancelled
    // light wizard must leave all of it, mark included.
    const QStringList marked = picture();
    QCOMPARE(marked.first(), QStringLiteral("title ") + title + QStringLiteral(" *"));
    m_window->findChild<QAction*>(QStringLiteral("discoverLightsAction"))->trigger();
    QVERIFY(m_window->getDirty());
    QCOMPARE(picture(), marked);
}

// Creates the application object and runs every private slot above in declaration order, with
// initTestCase, init and cleanup around them.
QTEST_MAIN(TestDiscoveryWizardMarks)
#include "tst_discoverywizardmarks.moc"
