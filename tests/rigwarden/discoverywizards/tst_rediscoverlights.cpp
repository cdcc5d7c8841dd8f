// Clicks go through the window system's path, where a modal window blocks
// the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "discoverlightsdiscoverpage.h"
#include "discoverlightsreadpage.h"
#include "discoverlightswizard.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakeinstallation.h"
#include "group.h"
#include "layoutview.h"
#include "light.h"
#include "lightview.h"
#include "lightviewlight.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace RigwardenTesting;

namespace {

// "Interface A" of the example map answers at the example installation's
// "Atrium" address.
constexpr quint64 InterfaceA = 0xC1;

using Members = QHash<quint64, QList<quint64>>;

Members membersOf(const MapModel& model)
{
    Members members;
    const auto groups = model.getGroups();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        members.insert(it.key(), it.value()->getChildList());
    return members;
}

QSet<quint64> selectedInTree(const LightView& tree)
{
    QSet<quint64> uids;
    for (QTreeWidgetItem* item : tree.selectedItems()) {
        if (const auto* row = dynamic_cast<const LightViewLight*>(item))
            uids.insert(row->getUID());
    }
    return uids;
}

QSet<quint64> selectedOnCanvas(const LayoutView& canvas)
{
    const QList<quint64> uids = canvas.selectedLights();
    return QSet<quint64>(uids.cbegin(), uids.cend());
}

} // namespace

// The light discovery wizard run a second time over an installation whose
// lights the map already holds: the example map and the example
// installation's simulated interfaces.
class TestRediscoverLights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rediscoveryKeepsEveryGroupsMembers();
    void aGroupWithAFoundLightsUidIsLeftAlone();
    void unreadLightsKeepTheirMapData();
    void anUnreadLightKeepsItsNameAndTheOthersGoAroundIt();
    void theReadHoldsTheWizard();
    void canvasAndTreeShowOneSelection();

private:
    // Discovers the lights of Interface A, reads them and presses Finish;
    // the uids of the lights found.
    QList<quint64> discoverAndFinish();
    // The same on a wizard made by someone else (and not shown yet).
    static QList<quint64> runWizard(DiscoverLightsWizard& wizard);

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    std::unique_ptr<FakeInstallation> m_installation;
    QList<BoxSeen> m_boxes;
};

void TestRediscoverLights::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestRediscoverLights::init()
{
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    m_model = MapModelFixture::newModel();
    QVERIFY(m_model->loadFromFile(QFINDTESTDATA("../../../examples/example.map")));
    QVERIFY(m_model->getController(InterfaceA));
    m_effects = std::make_unique<EffectEngine>(m_model.get(), nullptr, 100u);
    m_installation = std::make_unique<FakeInstallation>();
    QString error;
    QVERIFY2(m_installation->load(QFINDTESTDATA("../../../examples/installation.json"), &error), qPrintable(error));
    QVERIFY(m_installation->start());
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestRediscoverLights::cleanup()
{
    ShellHooks::reset();
    m_effects.reset();
    m_model.reset();
    m_installation.reset();
    PulsorKeeper::releaseAll();
}

QList<quint64> TestRediscoverLights::discoverAndFinish()
{
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    return runWizard(wizard);
}

QList<quint64> TestRediscoverLights::runWizard(DiscoverLightsWizard& wizard)
{
    QList<quint64> found;
    wizard.jumpToDiscover(InterfaceA);
    wizard.show();
    if (!QTest::qWaitForWindowExposed(&wizard))
        return found;
    if (!QTest::qWaitFor([&] { return wizard.discoverPage()->isComplete(); }, 10000))
        return found;
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000))
        return found;
    for (const Light* light : wizard.readPage()->lights())
        found << light->uid();
    wizard.button(QWizard::FinishButton)->click();
    return found;
}

void TestRediscoverLights::rediscoveryKeepsEveryGroupsMembers()
{
    const QList<quint64> first = discoverAndFinish();
    QVERIFY(first.size() >= 13);
    // The user groups the new lights, in a group of their own and in the
    // example's groups.
    auto* strip = new Group(ChasingGroup, m_model->getUniqueID(), QStringLiteral("Atrium Run"));
    strip->appendChildren(first);
    QVERIFY(m_model->addGroup(strip));
    for (Group* group : m_model->getGroups()) {
        if (group != strip && group->groupType() != SingleLightGroup)
            group->appendChildren(first.mid(0, 3));
    }
    const Members before = membersOf(*m_model);
    const int lights = m_model->getLights().size();

    const QList<quint64> again = discoverAndFinish();
    QCOMPARE(QSet<quint64>(again.cbegin(), again.cend()), QSet<quint64>(first.cbegin(), first.cend()));
    QCOMPARE(m_model->getLights().size(), lights);
    const Members after = membersOf(*m_model);
    QCOMPARE(QSet<quint64>(after.keyBegin(), after.keyEnd()), QSet<quint64>(before.keyBegin(), before.keyEnd()));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // The groups walk the lights found the second time.
    int count = 0;
    Light** all = m_model->getGroup(strip->uid())->getFlatLightArray(count);
    QCOMPARE(count, first.size());
    for (int i = 0; i < count; ++i)
        QCOMPARE(all[i], m_model->getLight(first.at(i)));
    QVERIFY(m_boxes.isEmpty());
}

void TestRediscoverLights::aGroupWithAFoundLightsUidIsLeftAlone()
{
    // A light's uid is its serial, which the map's counter may have given a
    // group already; discovering, naming and replacing that light leave the
    // group as it was.
    const quint64 serial = 0x000D0001;
    auto* pair = new Group(SynchronizedGroup, serial, QStringLiteral("Pair"));
    pair->appendChildren({0x100, 0x101});
    QVERIFY(m_model->addGroup(pair));
    auto* outer = new Group(ChasingGroup, m_model->getUniqueID(), QStringLiteral("Outer"));
    outer->appendChildren({0x102, serial});
    QVERIFY(m_model->addGroup(outer));

    for (int round = 0; round < 2; ++round) {
        QVERIFY(discoverAndFinish().contains(serial));
        QVERIFY(m_model->getLight(serial));
        QCOMPARE(m_model->getGroup(serial), pair);
        QCOMPARE(pair->name(), QStringLiteral("Pair"));
        QCOMPARE(pair->getChildList(), (QList<quint64>{0x100, 0x101}));
        QCOMPARE(outer->getChildList(), (QList<quint64>{0x102, serial}));
    }
}

void TestRediscoverLights::unreadLightsKeepTheirMapData()
{
    const QList<quint64> first = discoverAndFinish();
    QVERIFY(first.contains(0x000D0001));
    // The user moves a light to channel 100; then the lights' memory stops
    // answering.
    Light* moved = m_model->getLight(0x000D0001);
    moved->setChannel(100);
    const QString name = moved->name();
    const Geometry place = moved->geometry();
    const int lights = m_model->getLights().size();
    DiscoveryTimings timings = DiscoveryTimings::shortened();
    timings.maxSends = 2;
    DiscoveryTimings::setForTests(timings);
    FakePulsorInterface* atrium = m_installation->interfaces().first();
    QCOMPARE(atrium->config().idText, QByteArray("Atrium"));
    for (quint16 address = 64; address <= 72; ++address)
        atrium->setSilentForMemoryAddress(address);

    discoverAndFinish();
    // Nothing was read, so nothing of the map's was replaced.
    QCOMPARE(m_model->getLight(0x000D0001), moved);
    QCOMPARE(moved->channel(), 100);
    QCOMPARE(moved->name(), name);
    QCOMPARE(moved->geometry().x, place.x);
    QCOMPARE(moved->geometry().y, place.y);
    QCOMPARE(m_model->getLights().size(), lights);
    for (quint64 uid : first)
        QVERIFY(m_model->getLight(uid));
    // The wizard says which lights kept their data.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().text.contains(QLatin1String("Failed to read light data for d0001")));
    QVERIFY(m_boxes.first().text.contains(
        QStringLiteral("These lights of the map were not read and keep their earlier data: ")));
    QVERIFY(m_boxes.first().text.contains(QStringLiteral("%1 (d0001)").arg(name)));
}

// Lights named by a first discovery, read again with one of them silent:
// the silent one keeps its name, the others are numbered around it, and no
// two lights of the map share a name.
void TestRediscoverLights::anUnreadLightKeepsItsNameAndTheOthersGoAroundIt()
{
    const quint64 silent = 0x000D0005;
    const QList<quint64> first = discoverAndFinish();
    QVERIFY(first.contains(silent));
    QHash<quint64, QString> names;
    for (quint64 uid : first)
        names.insert(uid, m_model->getLight(uid)->name());
    QVERIFY(names.value(silent).endsWith(QLatin1String(" Light 01-005")));

    DiscoveryTimings timings = DiscoveryTimings::shortened();
    timings.maxSends = 2;
    DiscoveryTimings::setForTests(timings);
    FakePulsorInterface* atrium = m_installation->interfaces().first();
    QCOMPARE(atrium->config().idText, QByteArray("Atrium"));
    atrium->setSilentForSerial(silent);
    discoverAndFinish();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().text.contains(QLatin1String("Failed to read light data for d0005")));

    QHash<QString, quint64> owners;
    for (const Light* light : m_model->getLights()) {
        const quint64 other = owners.value(light->name());
        QVERIFY2(!other, qPrintable(QStringLiteral("%1 is the name of %2 and %3")
                                        .arg(light->name())
                                        .arg(other, 0, 16)
                                        .arg(light->uid(), 0, 16)));
        owners.insert(light->name(), light->uid());
    }
    for (quint64 uid : first)
        QCOMPARE(m_model->getLight(uid)->name(), names.value(uid));
}

void TestRediscoverLights::theReadHoldsTheWizard()
{
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(InterfaceA);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QVERIFY(QTest::qWaitFor([&] { return wizard.discoverPage()->isComplete(); }, 10000));
    const int found = wizard.discoveredCount();
    QVERIFY(found >= 13);
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
    QVERIFY(wizard.isReading());
    // During the read the user clicks Back, then Discover Lights: the
    // wizard takes neither while the lights are read.
    QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton);
    QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("m_discoverButton")), Qt::LeftButton);
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.readPage()));
    QVERIFY(QTest::qWaitFor([&] { return wizard.readPage()->isComplete(); }, 20000));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.isEmpty() ? QString() : m_boxes.first().text));
    QCOMPARE(wizard.discoveredCount(), found);
    QCOMPARE(wizard.readPage()->lights().size(), found);
    // Once the read is over the wizard takes clicks again.
    QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton);
    QCOMPARE(wizard.currentPage(), static_cast<QWizardPage*>(wizard.discoverPage()));
}

void TestRediscoverLights::canvasAndTreeShowOneSelection()
{
    auto window = newWindow();
    window->doLoadMap(QFINDTESTDATA("../../../examples/example.map"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QList<quint64> found;
    ShellHooks::setModalRunner([&found](QDialog* dialog) {
        auto* wizard = qobject_cast<DiscoverLightsWizard*>(dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        found = runWizard(*wizard);
        return wizard->result();
    });
    QAction* discover = window->findChild<QAction*>(QStringLiteral("discoverLightsAction"));
    discover->trigger();
    QVERIFY(found.size() >= 13);

    // The user picks three of the lights found in the tree, Control held.
    LightView* tree = window->lightView();
    LayoutView* canvas = window->layoutView();
    tree->expandAll();
    for (int i = 0; i < 3; ++i) {
        LightViewLight* row = tree->findLightByUID(found.at(i));
        QVERIFY(row);
        tree->scrollToItem(row);
        // On the row's name, near its left end: the narrow panel shows little more.
        const QRect cell = tree->visualItemRect(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          QPoint(cell.left() + 10, cell.center().y()));
    }
    const QSet<quint64> picked{found.at(0), found.at(1), found.at(2)};
    QCOMPARE(selectedInTree(*tree), picked);
    QCOMPARE(selectedOnCanvas(*canvas), picked);

    discover->trigger();
    QCOMPARE(selectedOnCanvas(*canvas), selectedInTree(*tree));
    for (quint64 uid : found)
        QVERIFY(window->mapModel()->getLight(uid));
    // Delete Selection deletes what the tree shows selected, and no more.
    const int lights = window->mapModel()->getLights().size();
    m_boxes.clear();
    recordBoxes(m_boxes, QMessageBox::Yes);
    const int shown = selectedInTree(*tree).size();
    canvas->handleDeleteSelection();
    QCOMPARE(window->mapModel()->getLights().size(), lights - shown);
}

QTEST_MAIN(TestRediscoverLights)
#include "tst_rediscoverlights.moc"
