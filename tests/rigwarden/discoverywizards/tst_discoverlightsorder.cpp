// Clicks go through the window system's path, where a modal window blocks
// the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "controller.h"
#include "discoverlightscontrollerpage.h"
#include "discoverlightsdiscoverpage.h"
#include "discoverlightsdriver.h"
#include "discoverlightslightpage.h"
#include "discoverlightsreadpage.h"
#include "discoverlightswizard.h"
#include "discoverytimings.h"
#include "exampleinstallation.h"
#include "light.h"
#include "lightview.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "pulsorpackets.h"
#include "pulsorwire.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QDomDocument>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

using namespace DiscoverLightsDriver;
using namespace RigwardenTesting;

namespace {

// The example map's interfaces: A answers at the example installation's
// "Atrium" address with 14 single lights, B at "Facade supply" with a chain
// of 30 lights on port 3, a port that B lacks.
constexpr quint64 InterfaceA = 0xC1;
constexpr quint64 InterfaceB = 0xC2;
constexpr int LightsOfA = 14;
constexpr int ChainOfB = 30;
// Atrium's chains when a step makes it report them.
constexpr quint32 ChainOfA = 5;
// Atrium as Discover Interfaces enters it, under its own serial: the map
// then holds the one device twice, A being the other entry at its address.
constexpr quint64 AtriumEntry = 0x0010ABCD;

quint64 interfaceNamed(const QString& name)
{
    if (name == QLatin1String("Atrium"))
        return AtriumEntry;
    return name == QLatin1String("A") ? InterfaceA : InterfaceB;
}

// The interface's element of a map file, as written.
QString interfaceElement(const QByteArray& map, quint64 uid)
{
    QDomDocument document;
    if (!document.setContent(map))
        return QStringLiteral("unreadable map");
    const QString serial = QString::number(uid, 16).toUpper();
    for (QDomElement e = document.documentElement().firstChildElement(QStringLiteral("c")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("c"))) {
        if (e.firstChildElement(QStringLiteral("s")).text() == serial) {
            QString text;
            QTextStream out(&text);
            e.save(out, 1);
            return text;
        }
    }
    return QStringLiteral("no interface %1").arg(serial);
}

} // namespace

// Discover Lights run several times in one wizard, in any order: on one
// interface and then another after Back, or again on the same page, with
// single lights and chained lists. Next always leads to the page that the
// latest discovery needs, and Finish keeps only what that page names and
// places or its string dialog lays out; the main window's command and the
// light view's "Discover Lights..." on the example map, against the example
// installation.
class TestDiscoverLightsOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nextLeadsToThePageOfTheLatestDiscovery_data();
    void nextLeadsToThePageOfTheLatestDiscovery();
    void cancelAfterAnyOrderLeavesTheMapAsItWas_data();
    void cancelAfterAnyOrderLeavesTheMapAsItWas();
    void anInterfaceLeftWhileDiscoveringAddsNothing();
    void eachEntryOfOneAddressFindsItsLights_data();
    void eachEntryOfOneAddressFindsItsLights();

private:
    // Opens the wizard from the main window, or from the light view on the
    // interface opened; runs the steps, then Next to the last page and
    // Finish, or Cancel there. Records the dialogs run inside it.
    void runWizard(bool fromTree, quint64 opened, const QStringList& steps, const QString& page, bool cancel);
    // Steps:
    // "A", "B", "Atrium"
    //                 choose the interface on the interface page, then Next
    // "Back", "Next"  the wizard's buttons (Next waits for the read)
    // "again"         Discover Lights on the discover page
    // "A: chains", "A: single lights", "A: both"
    //                 what Atrium reports from now on: a chain of 5 on port
    //                 1; its own single lights; single lights on port 1 and
    //                 a chain of 5 on port 2
    void step(DiscoverLightsWizard* wizard, const QString& what);
    // The string dialog run inside the wizard: the found lights laid out
    // with Add Right.
    int layOutWithAddRight(QDialog* dialog);
    // After a discovery: Next is the way on, and Finish is not offered.
    static void nextIsTheWayOn(DiscoverLightsWizard* wizard);
    // Waits for the discovery to end and notes what its page counted.
    bool discoveredAndCounted(DiscoverLightsWizard* wizard);
    // Discover Interfaces from the main window: Atrium found, added and kept
    // with Finish.
    void enterAtriumAgain();
    FakePulsorInterface* atrium() const;
    QString savedToFile(const QString& name) const;

    std::unique_ptr<RezoRiza> m_window;
    std::unique_ptr<FakeInstallation> m_installation;
    FakePulsorInterface::Config m_atriumAsItWas;
    QList<BoxSeen> m_boxes;
    QStringList m_nested;
    QStringList m_counts; // what the discover page counted after each discovery
    QTemporaryDir m_files;
};

void TestDiscoverLightsOrder::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestDiscoverLightsOrder::init()
{
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    m_installation = std::make_unique<FakeInstallation>();
    QString error;
    QVERIFY2(m_installation->load(QFINDTESTDATA("../../../examples/installation.json"), &error), qPrintable(error));
    QVERIFY(m_installation->start());
    QVERIFY(atrium());
    m_atriumAsItWas = atrium()->config();
    m_window = newWindow();
    m_window->doLoadMap(QFINDTESTDATA("../../../examples/example.map"));
    QVERIFY(m_window->mapModel()->getController(InterfaceA));
    QVERIFY(m_window->mapModel()->getController(InterfaceB));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(!m_window->getDirty());
    m_boxes.clear();
    m_nested.clear();
    m_counts.clear();
    // The question about B's missing port 3 is answered Yes.
    recordBoxes(m_boxes, QMessageBox::Yes);
}

void TestDiscoverLightsOrder::cleanup()
{
    ShellHooks::reset();
    m_window.reset();
    m_installation.reset();
    PulsorKeeper::releaseAll();
}

FakePulsorInterface* TestDiscoverLightsOrder::atrium() const
{
    for (FakePulsorInterface* fake : m_installation->interfaces()) {
        if (fake->config().idText == QByteArray("Atrium"))
            return fake;
    }
    return nullptr;
}

QString TestDiscoverLightsOrder::savedToFile(const QString& name) const
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(m_window->mapModel()->mapFileBytes());
    return path;
}

int TestDiscoverLightsOrder::layOutWithAddRight(QDialog* dialog)
{
    m_nested << QString::fromLatin1(dialog->metaObject()->className());
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("buttonAddRight")), Qt::LeftButton);
    return dialog->result();
}

void TestDiscoverLightsOrder::nextIsTheWayOn(DiscoverLightsWizard* wizard)
{
    QCOMPARE(wizard->currentPage(), static_cast<QWizardPage*>(wizard->discoverPage()));
    QVERIFY(wizard->button(QWizard::NextButton)->isVisible());
    QVERIFY(wizard->button(QWizard::NextButton)->isEnabled());
    QVERIFY(!wizard->button(QWizard::FinishButton)->isVisible());
}

bool TestDiscoverLightsOrder::discoveredAndCounted(DiscoverLightsWizard* wizard)
{
    if (!discovered(wizard))
        return false;
    m_counts << wizard->findChild<QLabel*>(QStringLiteral("m_lightCountLabel"))->text();
    return true;
}

void TestDiscoverLightsOrder::enterAtriumAgain()
{
    ShellHooks::setModalRunner([](QDialog* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        [wizard] {
            wizard->show();
            QVERIFY(QTest::qWaitForWindowActive(wizard));
            auto* found = wizard->findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
            const QString entry = vti::serialNumberToString(AtriumEntry) + QLatin1Char(' ');
            QListWidgetItem* atrium = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (int i = 0; i < found->count() && !atrium; ++i) {
                        if (found->item(i)->text().startsWith(entry))
                            atrium = found->item(i);
                    }
                    return atrium != nullptr;
                },
                10000));
            QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier,
                              found->visualItemRect(atrium).center());
            QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("m_addButton")), Qt::LeftButton);
            click(wizard, QWizard::FinishButton);
        }();
        return wizard->result();
    });
    m_window->findChild<QAction*>(QStringLiteral("discoverInterfacesAction"))->trigger();
    Controller* atrium = m_window->mapModel()->getController(AtriumEntry);
    QVERIFY(atrium);
    QCOMPARE(atrium->getIPAddress(), m_window->mapModel()->getController(InterfaceA)->getIPAddress());
}

void TestDiscoverLightsOrder::step(DiscoverLightsWizard* wizard, const QString& what)
{
    if (what == QLatin1String("A") || what == QLatin1String("B") || what == QLatin1String("Atrium")) {
        QCOMPARE(wizard->currentPage(), static_cast<QWizardPage*>(wizard->controllerPage()));
        QVERIFY(chooseInterface(wizard, interfaceNamed(what)));
        click(wizard, QWizard::NextButton);
        QVERIFY(discoveredAndCounted(wizard));
        nextIsTheWayOn(wizard);
    } else if (what == QLatin1String("again")) {
        QVERIFY(discoverAgain(wizard));
        m_counts << wizard->findChild<QLabel*>(QStringLiteral("m_lightCountLabel"))->text();
        nextIsTheWayOn(wizard);
    } else if (what == QLatin1String("Back")) {
        click(wizard, QWizard::BackButton);
    } else if (what == QLatin1String("Next")) {
        click(wizard, QWizard::NextButton);
        if (wizard->currentPage() == wizard->readPage())
            QVERIFY(QTest::qWaitFor([wizard] { return wizard->readPage()->isComplete(); }, 20000));
    } else if (what.startsWith(QLatin1String("A: "))) {
        FakePulsorInterface::Config& config = atrium()->config();
        config = m_atriumAsItWas;
        if (what == QLatin1String("A: chains")) {
            config.rdmResponders.clear();
            for (FakePulsorInterface::Port& port : config.ports)
                port.serials.clear();
            config.ports[0].chainCounts = {ChainOfA};
        } else if (what == QLatin1String("A: both")) {
            config.rdmResponders.clear();
            config.ports[1].serials.clear();
            config.ports[1].chainCounts = {ChainOfA};
        } else {
            QCOMPARE(what, QStringLiteral("A: single lights"));
        }
    } else {
        QFAIL(qPrintable(QStringLiteral("no step %1").arg(what)));
    }
}

void TestDiscoverLightsOrder::runWizard(bool fromTree, quint64 opened, const QStringList& steps, const QString& page,
                                        bool cancel)
{
    int runs = 0;
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog);
        if (!wizard)
            return layOutWithAddRight(dialog);
        ++runs;
        [&] {
            wizard->show();
            QVERIFY(QTest::qWaitForWindowActive(wizard));
            if (fromTree) {
                QVERIFY(discoveredAndCounted(wizard));
                nextIsTheWayOn(wizard);
            }
            for (const QString& what : steps) {
                step(wizard, what);
                if (QTest::currentTestFailed())
                    return;
            }
            click(wizard, QWizard::NextButton);
            if (page == QLatin1String("read")) {
                QCOMPARE(wizard->currentPage(), static_cast<QWizardPage*>(wizard->readPage()));
                QVERIFY(QTest::qWaitFor([wizard] { return wizard->readPage()->isComplete(); }, 20000));
            } else {
                QCOMPARE(wizard->currentPage(), static_cast<QWizardPage*>(wizard->lightPage()));
            }
            // The last page offers Finish, and nothing after it.
            QVERIFY(wizard->button(QWizard::FinishButton)->isVisible());
            QVERIFY(wizard->button(QWizard::FinishButton)->isEnabled());
            QVERIFY(!wizard->button(QWizard::NextButton)->isVisible());
            click(wizard, cancel ? QWizard::CancelButton : QWizard::FinishButton);
            QVERIFY(!wizard->isVisible());
        }();
        return wizard->result();
    });
    if (fromTree)
        QVERIFY(pickFromInterfaceMenu(m_window->lightView(), opened, QStringLiteral("Discover Lights...")));
    else
        m_window->findChild<QAction*>(QStringLiteral("discoverLightsAction"))->trigger();
    QCOMPARE(runs, 1);
}

void TestDiscoverLightsOrder::nextLeadsToThePageOfTheLatestDiscovery_data()
{
    QTest::addColumn<bool>("fromTree");
    QTest::addColumn<quint64>("opened"); // the interface the light view opens the wizard on
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("page");    // where Next leads at the end: "read" or "chained"
    QTest::addColumn<quint64>("laidOut"); // the interface whose lights Finish keeps
    QTest::addColumn<int>("added");       // lights Finish adds to the map
    QTest::addColumn<quint64>("left");    // an interface whose discovery was left, or 0

    const auto row = [](const char* name, const QStringList& steps, const char* page, quint64 laidOut, int added,
                        quint64 left) {
        QTest::newRow(name) << false << quint64(0) << steps << QString::fromLatin1(page) << laidOut << added << left;
    };
    row("B, Back, A", {"B", "Back", "A"}, "read", InterfaceA, LightsOfA, InterfaceB);
    row("A, Back, B", {"A", "Back", "B"}, "chained", InterfaceB, ChainOfB, InterfaceA);
    row("A, Back, A", {"A", "Back", "A"}, "read", InterfaceA, LightsOfA, 0);
    row("B, Back, B", {"B", "Back", "B"}, "chained", InterfaceB, ChainOfB, 0);
    row("A, again", {"A", "again"}, "read", InterfaceA, LightsOfA, 0);
    row("B, again", {"B", "again"}, "chained", InterfaceB, ChainOfB, 0);
    row("B, Back, A, again", {"B", "Back", "A", "again"}, "read", InterfaceA, LightsOfA, InterfaceB);
    row("A, Back, B, again", {"A", "Back", "B", "again"}, "chained", InterfaceB, ChainOfB, InterfaceA);
    row("A, Back, B, Back, A", {"A", "Back", "B", "Back", "A"}, "read", InterfaceA, LightsOfA, InterfaceB);
    row("B, Back, A, Back, B", {"B", "Back", "A", "Back", "B"}, "chained", InterfaceB, ChainOfB, InterfaceA);
    // Back from the last page, and on to the other interface.
    row("A read, Back, Back, B", {"A", "Next", "Back", "Back", "B"}, "chained", InterfaceB, ChainOfB, InterfaceA);
    row("B's page, Back, Back, A", {"B", "Next", "Back", "Back", "A"}, "read", InterfaceA, LightsOfA, InterfaceB);
    row("A read, Back, again", {"A", "Next", "Back", "again"}, "read", InterfaceA, LightsOfA, 0);

    const auto fromTree = [](const char* name, quint64 opened, const QStringList& steps, const char* page,
                             quint64 laidOut, int added) {
        QTest::newRow(name) << true << opened << steps << QString::fromLatin1(page) << laidOut << added << quint64(0);
    };
    fromTree("light view A, again", InterfaceA, {"again"}, "read", InterfaceA, LightsOfA);
    fromTree("light view B, again", InterfaceB, {"again"}, "chained", InterfaceB, ChainOfB);
    // The kind that one interface reports changes between two discoveries.
    fromTree("light view A, then chains", InterfaceA, {"A: chains", "again"}, "chained", InterfaceA, ChainOfA);
    fromTree("light view A, chains, single lights", InterfaceA,
             {"A: chains", "again", "A: single lights", "again"}, "read", InterfaceA, LightsOfA);
    // Single lights beside a chain, the chain reported last: its page lays
    // out the chain, and the single lights found with it do not stay.
    fromTree("light view A, then both kinds", InterfaceA, {"A: both", "again"}, "chained", InterfaceA, ChainOfA);
}

void TestDiscoverLightsOrder::nextLeadsToThePageOfTheLatestDiscovery()
{
    QFETCH(bool, fromTree);
    QFETCH(quint64, opened);
    QFETCH(QStringList, steps);
    QFETCH(QString, page);
    QFETCH(quint64, laidOut);
    QFETCH(int, added);
    QFETCH(quint64, left);
    MapModel* model = m_window->mapModel();
    const QByteArray before = model->mapFileBytes();
    const int lightsBefore = model->getLights().size();
    QSet<QPair<double, double>> places;
    for (const Light* light : model->getLights())
        places.insert(qMakePair(light->geometry().x, light->geometry().y));
    QCOMPARE(places.size(), lightsBefore);
    const auto lightsOn = [model](quint64 uid) {
        int count = 0;
        for (const Light* light : model->getLights())
            count += light->controllerUID() == uid ? 1 : 0;
        return count;
    };
    const int onLaidOutBefore = lightsOn(laidOut);

    runWizard(fromTree, opened, steps, page, false);
    if (QTest::currentTestFailed())
        return;

    // A string dialog laid out the chain; on B, after the question about
    // its missing port.
    const bool chained = page == QLatin1String("chained");
    QCOMPARE(m_nested, chained ? QStringList{QStringLiteral("CreateStringDialog")} : QStringList());
    QCOMPARE(m_boxes.size(), chained && laidOut == InterfaceB ? 1 : 0);
    for (const BoxSeen& box : qAsConst(m_boxes))
        QVERIFY2(box.text.endsWith(QLatin1String("Add anyway?")), qPrintable(box.text));
    QVERIFY(m_window->getDirty());

    // Exactly the lights Finish keeps are added, every one named, each in a
    // place of its own, and each listed by the interface it names.
    QCOMPARE(model->getLights().size(), lightsBefore + added);
    QCOMPARE(lightsOn(laidOut), onLaidOutBefore + added);
    places.clear();
    for (const Light* light : model->getLights()) {
        QVERIFY2(light->name() != QLatin1String("Default Light"),
                 qPrintable(QStringLiteral("light %1 was not named").arg(light->uid(), 0, 16)));
        places.insert(qMakePair(light->geometry().x, light->geometry().y));
    }
    QCOMPARE(places.size(), model->getLights().size());
    QCOMPARE(ExampleInstallation::wrongInterfaceReferences(savedToFile(QStringLiteral("after.map"))), QStringList());
    // The interface whose discovery was left is as it was.
    if (left)
        QCOMPARE(interfaceElement(model->mapFileBytes(), left), interfaceElement(before, left));
}

// The orders that mix interfaces or kinds; the same interface discovered
// twice is left in tst_discoverywizardmarks.
void TestDiscoverLightsOrder::cancelAfterAnyOrderLeavesTheMapAsItWas_data()
{
    QTest::addColumn<bool>("fromTree");
    QTest::addColumn<quint64>("opened");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("page");
    QTest::newRow("B, Back, A") << false << quint64(0) << QStringList{"B", "Back", "A"} << QStringLiteral("read");
    QTest::newRow("A, Back, B") << false << quint64(0) << QStringList{"A", "Back", "B"} << QStringLiteral("chained");
    QTest::newRow("A read, Back, Back, B") << false << quint64(0) << QStringList{"A", "Next", "Back", "Back", "B"}
                                           << QStringLiteral("chained");
    QTest::newRow("B's page, Back, Back, A") << false << quint64(0) << QStringList{"B", "Next", "Back", "Back", "A"}
                                             << QStringLiteral("read");
    QTest::newRow("light view A, then chains") << true << InterfaceA << QStringList{"A: chains", "again"}
                                               << QStringLiteral("chained");
    QTest::newRow("light view A, chains, single lights")
        << true << InterfaceA << QStringList{"A: chains", "again", "A: single lights", "again"}
        << QStringLiteral("read");
    QTest::newRow("light view A, then both kinds") << true << InterfaceA << QStringList{"A: both", "again"}
                                                   << QStringLiteral("chained");
}

void TestDiscoverLightsOrder::cancelAfterAnyOrderLeavesTheMapAsItWas()
{
    QFETCH(bool, fromTree);
    QFETCH(quint64, opened);
    QFETCH(QStringList, steps);
    QFETCH(QString, page);
    MapModel* model = m_window->mapModel();
    const QByteArray before = model->mapFileBytes();
    runWizard(fromTree, opened, steps, page, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_nested.isEmpty());
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    QVERIFY(!m_window->getDirty());
    QCOMPARE(model->mapFileBytes(), before);
}

// Atrium does not answer before the user goes Back and chooses B; its
// answer comes while B is discovered. B's discovery runs, its page follows,
// and nothing of Atrium's joins the map or B.
void TestDiscoverLightsOrder::anInterfaceLeftWhileDiscoveringAddsNothing()
{
    // A window long enough that A's discovery still runs when B is chosen.
    DiscoveryTimings timings = DiscoveryTimings::shortened();
    timings.lightWindowMs = 2000;
    DiscoveryTimings::setForTests(timings);
    atrium()->setSilent(true);
    MapModel* model = m_window->mapModel();
    const QByteArray before = model->mapFileBytes();
    const int lightsBefore = model->getLights().size();
    const QVector<quint32> lateSerials{0x000D0001, 0x000D0002};
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog);
        if (!wizard)
            return layOutWithAddRight(dialog);
        [&] {
            wizard->show();
            QVERIFY(QTest::qWaitForWindowActive(wizard));
            QVERIFY(chooseInterface(wizard, InterfaceA));
            click(wizard, QWizard::NextButton);
            QVERIFY(QTest::qWaitFor([this] { return atrium()->countOfType(PulsorWire::Type::BlinkScan2) > 0; }));
            const FakePulsorInterface::Request scan = atrium()->requestsOfType(PulsorWire::Type::BlinkScan2).last();
            click(wizard, QWizard::BackButton);
            QVERIFY(chooseInterface(wizard, InterfaceB));
            click(wizard, QWizard::NextButton);
            QCOMPARE(wizard->currentPage(), static_cast<QWizardPage*>(wizard->discoverPage()));
            QVERIFY(wizard->isDiscovering());
            // Atrium's late answer to its scan.
            const quint32 atriumIp = 0x7F000002;
            QVERIFY(atrium()->sendRaw(
                PulsorPackets::blinkScan2Reply(
                    atriumIp, 1,
                    {PulsorPackets::serialEntry(1, PulsorWire::BlinkScan2Reply::KindSerials, lateSerials)}),
                scan.sender, scan.senderPort));
            QVERIFY(discovered(wizard));
            nextIsTheWayOn(wizard);
            click(wizard, QWizard::NextButton);
            QCOMPARE(wizard->currentPage(), static_cast<QWizardPage*>(wizard->lightPage()));
            QCOMPARE(wizard->lightPage()->lightCount(), ChainOfB);
            click(wizard, QWizard::FinishButton);
        }();
        return wizard->result();
    });
    m_window->findChild<QAction*>(QStringLiteral("discoverLightsAction"))->trigger();
    QCOMPARE(m_nested, QStringList{QStringLiteral("CreateStringDialog")});
    QCOMPARE(model->getLights().size(), lightsBefore + ChainOfB);
    for (quint32 serial : lateSerials)
        QVERIFY(!model->getLight(serial));
    for (const Light* light : model->getLights())
        QVERIFY(light->name() != QLatin1String("Default Light"));
    QCOMPARE(ExampleInstallation::wrongInterfaceReferences(savedToFile(QStringLiteral("after.map"))), QStringList());
    QCOMPARE(interfaceElement(model->mapFileBytes(), InterfaceA), interfaceElement(before, InterfaceA));
}

// The map holds Atrium twice, as Interface A and as the entry Discover
// Interfaces adds: whichever entry was discovered before, in the same wizard
// or an earlier one, Discover Lights on the other finds Atrium's 14 lights
// (or its chain), its read reads them (or its string dialog lays the chain
// out), and Finish keeps them on that entry.
void TestDiscoverLightsOrder::eachEntryOfOneAddressFindsItsLights_data()
{
    QTest::addColumn<QStringList>("earlier"); // a wizard before, finished on its read page
    QTest::addColumn<bool>("fromTree");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("kept"); // the entry whose lights Finish keeps
    QTest::addColumn<QString>("left");    // an entry whose discovery was left, or empty
    QTest::addColumn<int>("discoveries"); // in all wizards
    QTest::addColumn<QString>("page");    // the last page: "read" or "chained"
    QTest::addColumn<int>("found");       // lights each discovery counts

    const auto row = [](const char* name, const QStringList& earlier, const QStringList& steps, const char* kept,
                        const char* left, int discoveries) {
        QTest::newRow(name) << earlier << false << steps << QString::fromLatin1(kept) << QString::fromLatin1(left)
                            << discoveries << QStringLiteral("read") << LightsOfA;
    };
    const auto chained = [](const char* name, const QStringList& steps, const char* kept, const char* left) {
        QTest::newRow(name) << QStringList() << false << steps << QString::fromLatin1(kept)
                            << QString::fromLatin1(left) << 2 << QStringLiteral("chained") << int(ChainOfA);
    };
    row("A, Back, Atrium", {}, {"A", "Back", "Atrium"}, "Atrium", "A", 2);
    row("Atrium, Back, A", {}, {"Atrium", "Back", "A"}, "A", "Atrium", 2);
    row("A, Back, Atrium, again", {}, {"A", "Back", "Atrium", "again"}, "Atrium", "A", 3);
    row("A, Back, Atrium, Back, A", {}, {"A", "Back", "Atrium", "Back", "A"}, "A", "Atrium", 3);
    row("A read, Back, Back, Atrium", {}, {"A", "Next", "Back", "Back", "Atrium"}, "Atrium", "A", 2);
    row("A in a wizard before, then Atrium", {"A"}, {"Atrium"}, "Atrium", "", 2);
    row("Atrium in a wizard before, then A", {"Atrium"}, {"A"}, "A", "", 2);
    QTest::newRow("A in a wizard before, then light view Atrium")
        << QStringList{"A"} << true << QStringList() << QStringLiteral("Atrium") << QString() << 2
        << QStringLiteral("read") << LightsOfA;
    // A's serial is a supply's, whose chains wait for its device variables;
    // the other entry's serial is no model's.
    chained("chains: A, Back, Atrium", {"A: chains", "A", "Back", "Atrium"}, "Atrium", "A");
    chained("chains: Atrium, Back, A", {"A: chains", "Atrium", "Back", "A"}, "A", "Atrium");
}

void TestDiscoverLightsOrder::eachEntryOfOneAddressFindsItsLights()
{
    QFETCH(QStringList, earlier);
    QFETCH(bool, fromTree);
    QFETCH(QStringList, steps);
    QFETCH(QString, kept);
    QFETCH(QString, left);
    QFETCH(int, discoveries);
    QFETCH(QString, page);
    QFETCH(int, found);
    enterAtriumAgain();
    if (QTest::currentTestFailed())
        return;
    MapModel* model = m_window->mapModel();
    const QByteArray before = model->mapFileBytes();
    const int lightsBefore = model->getLights().size();
    const auto lightsOn = [model](quint64 uid) {
        int count = 0;
        for (const Light* light : model->getLights())
            count += light->controllerUID() == uid ? 1 : 0;
        return count;
    };
    const QString other = kept == QLatin1String("A") ? QStringLiteral("Atrium") : QStringLiteral("A");
    const int onKeptBefore = lightsOn(interfaceNamed(kept));
    const int onOtherBefore = lightsOn(interfaceNamed(other));

    if (!earlier.isEmpty()) {
        runWizard(false, 0, earlier, QStringLiteral("read"), false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(lightsOn(interfaceNamed(other)), onOtherBefore + LightsOfA);
    }
    runWizard(fromTree, interfaceNamed(kept), steps, page, false);
    if (QTest::currentTestFailed())
        return;

    // Every discovery, on either entry, counted Atrium's lights.
    QStringList counted;
    for (int i = 0; i < discoveries; ++i)
        counted << QString::number(found);
    QCOMPARE(m_counts, counted);
    QCOMPARE(m_nested, page == QLatin1String("chained") ? QStringList{QStringLiteral("CreateStringDialog")}
                                                        : QStringList());
    // The lights stand on the entry last discovered, every one named.
    QCOMPARE(model->getLights().size(), lightsBefore + found);
    QCOMPARE(lightsOn(interfaceNamed(kept)), onKeptBefore + found);
    QCOMPARE(lightsOn(interfaceNamed(other)), onOtherBefore);
    for (const Light* light : model->getLights())
        QVERIFY2(light->name() != QLatin1String("Default Light"),
                 qPrintable(QStringLiteral("light %1 was not named").arg(light->uid(), 0, 16)));
    QCOMPARE(ExampleInstallation::wrongInterfaceReferences(savedToFile(QStringLiteral("after.map"))), QStringList());
    if (!left.isEmpty())
        QCOMPARE(interfaceElement(model->mapFileBytes(), interfaceNamed(left)),
                 interfaceElement(before, interfaceNamed(left)));
}

QTEST_MAIN(TestDiscoverLightsOrder)
#include "tst_discoverlightsorder.moc"
