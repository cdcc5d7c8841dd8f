#include "discoverlightsdiscoverpage.h"
#include "discoverlightsreadpage.h"
#include "discoverlightswizard.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakeinstallation.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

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

private:
    // Discovers the lights of Interface A, reads them and presses Finish;
    // the uids of the lights found.
    QList<quint64> discoverAndFinish();

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_effects;
    std::unique_ptr<FakeInstallation> m_installation;
    QList<BoxSeen> m_boxes;
};

void TestRediscoverLights::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestRediscoverLights::init()
{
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
    QList<quint64> found;
    DiscoverLightsWizard wizard(m_model.get(), m_effects.get(), nullptr, nullptr);
    wizard.jumpToDiscover(InterfaceA);
    wizard.show();
    if (!QTest::qWaitFor([&] { return wizard.discoverPage()->isComplete(); }, 10000))
        return found;
    wizard.next();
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

QTEST_MAIN(TestRediscoverLights)
#include "tst_rediscoverlights.moc"
