#include "discoveryfixture.h"
#include "fakeinstallation.h"
#include "replynoise.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

// Discovery over a noisy network finds exactly what a clean one finds. The
// example installation (single lights, RDM lights, chains on both protocol
// versions, a light that never answers one read) answers through seeded
// noise: replies repeated, overtaken, delayed, cut, lost when they are asked
// for again, and made-up datagrams sent without end all the while.
//
// More seeds by hand: VT_NOISE_SEEDS=1-300 tst_noisynetwork
class TestNoisyNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findsWhatACleanNetworkFinds_data();
    void findsWhatACleanNetworkFinds();

private:
    // What one discovery of the whole installation found, as sorted lines.
    // expected: the clean result, to wait for instead of a quiet spell.
    QStringList discoverAll(DiscoveryFixture& f, const QStringList& expected);
    // Reads the lights one after the other; false, with the reason in
    // lines, when one cannot be read to its end.
    static bool readAll(DiscoveryFixture& fx, Controller* c, const QList<Light*>& singles, QStringList* lines);
    static QString lightLine(const char* kind, const Light* l, const QString& extra);

    QStringList m_clean;
    DiscoveryFixture f;
};

namespace {

constexpr int SettleMs = 300;  // beyond the noise's longest delay
constexpr int WaitMs = 8000;

DiscoveryTimings noisyTimings()
{
    DiscoveryTimings t = DiscoveryTimings::shortened();
    t.requestTimeoutMs = 60;  // shorter than a late reply: the retry races it
    return t;
}

bool load(FakeInstallation& installation)
{
    QString error;
    if (!installation.load(QStringLiteral(VT_SOURCE_DIR "/examples/installation.json"), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return installation.start();
}

// Waits until the condition holds, then until nothing changes for quietMs.
template <typename Done, typename State>
bool waitSettled(Done done, State state, int quietMs)
{
    if (!QTest::qWaitFor(done, WaitMs))
        return false;
    auto last = state();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) {
        QTest::qWait(20);
        const auto now = state();
        if (now != last) {
            last = now;
            quiet.restart();
        }
    }
    return true;
}

} // namespace

void TestNoisyNetwork::initTestCase()
{
    DiscoveryFixture::setUpOnce();
    DiscoveryTimings::setForTests(noisyTimings());
    DiscoveryFixture clean;
    clean.start();
    FakeInstallation installation;
    QVERIFY(load(installation));
    m_clean = discoverAll(clean, {});
    clean.finish();
    // The example's four interfaces, 13 single lights and an RGBW RDM light
    // on Atrium, a chain of 30 on the supply, 5 on Cove, 2 lights on Lobby
    // (each failing one read that it never answers).
    QCOMPARE(m_clean.size(), 4 + 14 + 30 + 5 + 2);
    QCOMPARE(m_clean.filter(QStringLiteral(" failed")).size(), 2);
    QCOMPARE(m_clean.filter(QStringLiteral("uid 7ff600000011")).size(), 1);
    QVERIFY(m_clean.filter(QStringLiteral("uid 7ff600000011")).first().contains(QLatin1String(" width 4 ")));
}

void TestNoisyNetwork::init()
{
    DiscoveryTimings::setForTests(noisyTimings());
    f.start();
}

void TestNoisyNetwork::cleanup()
{
    f.finish();
}

QString TestNoisyNetwork::lightLine(const char* kind, const Light* l, const QString& extra)
{
    QStringList properties;
    for (const QString& name : l->getPropertiesList())
        properties << name + QLatin1Char('=') + l->getProperty(name);
    properties.sort();
    return QStringLiteral("%1 of %2 port %3 channel %4 width %5 chemistry %6 resolution %7 curve %8 mode %9 "
                          "prefix '%10' {%11}%12")
        .arg(QLatin1String(kind), QString::number(l->controllerUID(), 16))
        .arg(l->portNumber())
        .arg(l->channel())
        .arg(l->getChannelCount())
        .arg(l->getLedChemistry())
        .arg(l->getResolution())
        .arg(l->getDimmingCurve())
        .arg(l->getColorControlMode())
        .arg(l->getLightNamePrefix(), properties.join(QLatin1Char(';')), extra);
}

QStringList TestNoisyNetwork::discoverAll(DiscoveryFixture& fx, const QStringList& expected)
{
    QStringList lines;
    auto count = [&](const QString& prefix) {
        return int(std::count_if(expected.cbegin(), expected.cend(),
                                 [&](const QString& l) { return l.startsWith(prefix); }));
    };
    const bool clean = expected.isEmpty();

    // Interfaces.
    fx.engine->discoverControllers();
    const int controllers = clean ? 4 : count(QStringLiteral("interface "));
    if (!waitSettled([&] { return fx.controllers.size() >= controllers; }, [&] { return fx.controllers.size(); },
                     SettleMs))
        return {QStringLiteral("interfaces missing")};
    QList<Controller*> found = fx.controllers;
    std::sort(found.begin(), found.end(), [](Controller* a, Controller* b) {
        return QHostAddress(a->getIPAddress()).toIPv4Address() < QHostAddress(b->getIPAddress()).toIPv4Address();
    });

    // Ports.
    QSet<quint64> portsKnown;
    QObject::connect(fx.engine.get(), &DiscoveryEngine::discoveredPorts,
                     [&](qulonglong uid, uint) { portsKnown.insert(uid); });
    for (Controller* c : qAsConst(found))
        fx.engine->discoverPorts(c);
    if (!waitSettled([&] { return portsKnown.size() == found.size(); }, [&] { return portsKnown.size(); }, SettleMs))
        return {QStringLiteral("ports missing")};
    for (Controller* c : qAsConst(found)) {
        QStringList ports;
        for (uint i = 0; i < c->getPortCount(); ++i)
            ports << QStringLiteral("%1:%2").arg(c->getPortNumber(i)).arg(c->getPortType(i));
        lines << QStringLiteral("interface %1 at %2 '%3' version %4 universe %5 '%6' ports %7")
                     .arg(QString::number(c->uid(), 16), c->getIPAddress(), c->name())
                     .arg(c->getVersion())
                     .arg(c->getUniverseNumber())
                     .arg(c->getVersionString(), ports.join(QLatin1Char(',')));
    }

    // Each interface's light scan, then the reads of its single lights one
    // after the other, as the light discovery wizard does them.
    for (Controller* c : qAsConst(found)) {
        QList<Light*> singles;
        const QString of = QStringLiteral(" of %1 ").arg(QString::number(c->uid(), 16));
        const int lightsBefore = fx.lights.size();
        const int listsBefore = fx.lists.size();
        const int chainLights = [&] {
            int n = 0;
            for (const QString& l : expected)
                if (l.startsWith(QLatin1String("chain")) && l.contains(of))
                    ++n;
            return n;
        }();
        const int wanted = count(QStringLiteral("light") + of) + chainLights;
        fx.engine->discoverLights(c);
        if (!waitSettled([&] { return clean || fx.lights.size() - lightsBefore >= wanted; },
                         [&] { return qMakePair(fx.lights.size(), fx.lists.size()); }, clean ? 600 : SettleMs))
            return {QStringLiteral("lights missing")};
        QSet<Light*> chained;
        for (int i = listsBefore; i < fx.lists.size(); ++i) {
            const QList<Light*>& list = fx.lists.at(i);
            QList<quint64> fixtures;
            for (Light* l : list) {
                chained.insert(l);
                if (!fixtures.contains(l->fixtureUID()))
                    fixtures << l->fixtureUID();
                lines << lightLine("chain", l,
                                   QStringLiteral(" list of %1 fixture %2").arg(list.size()).arg(fixtures.indexOf(l->fixtureUID())));
            }
        }
        for (int i = lightsBefore; i < fx.lights.size(); ++i)
            if (!chained.contains(fx.lights.at(i)))
                singles << fx.lights.at(i);
        std::sort(singles.begin(), singles.end(), [](Light* a, Light* b) { return a->uid() < b->uid(); });
        if (!readAll(fx, c, singles, &lines))
            return lines;
    }
    QTest::qWait(SettleMs);  // nothing late may change what was read
    lines.sort();
    return lines;
}

bool TestNoisyNetwork::readAll(DiscoveryFixture& fx, Controller* c, const QList<Light*>& singles, QStringList* lines)
{
    for (Light* l : singles) {
        QSignalSpy complete(fx.engine.get(), &DiscoveryEngine::lightDataReadComplete);
        if (!fx.engine->getLightData(l, c->getIPAddress())) {
            *lines = QStringList{QStringLiteral("read refused")};
            return false;
        }
        const quint64 serial = l->serialNumber();
        if (!QTest::qWaitFor([&] {
                for (const QList<QVariant>& args : complete)
                    if (args.first().toULongLong() == serial)
                        return true;
                return false;
            }, WaitMs)) {
            *lines = QStringList{QStringLiteral("read of %1 never ended").arg(serial, 0, 16)};
            return false;
        }
        *lines << lightLine("light", l,
                            QStringLiteral(" uid %1%2").arg(QString::number(l->uid(), 16),
                                                            fx.engine->isTimedOut(serial) ? " failed" : ""));
    }
    return true;
}

void TestNoisyNetwork::findsWhatACleanNetworkFinds_data()
{
    QTest::addColumn<quint32>("seed");
    quint32 first = 1;
    quint32 last = 3;
    const QByteArray range = qgetenv("VT_NOISE_SEEDS");
    if (!range.isEmpty()) {
        const QList<QByteArray> ends = range.split('-');
        first = ends.first().toUInt();
        last = ends.last().toUInt();
    }
    for (quint32 seed = first; seed <= last; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestNoisyNetwork::findsWhatACleanNetworkFinds()
{
    QFETCH(quint32, seed);
    FakeInstallation installation;
    QVERIFY(load(installation));
    QList<ReplyNoise*> noises;
    for (FakePulsorInterface* fake : installation.interfaces()) {
        ReplyNoise* noise = fake->addNoise(seed * 16 + quint32(noises.size()));
        QVERIFY(noise);
        noises << noise;
    }
    // Made-up datagrams without end, to whatever port the client last used.
    QTimer flood;
    connect(&flood, &QTimer::timeout, this, [&] {
        for (int i = 0; i < noises.size(); ++i) {
            const FakePulsorInterface* fake = installation.interfaces().at(i);
            if (!fake->requests().isEmpty())
                noises.at(i)->inject(fake->requests().last().sender, fake->requests().last().senderPort, 20);
        }
    });
    flood.start(5);

    const QStringList noisy = discoverAll(f, m_clean);
    flood.stop();
    int madeUp = 0;
    for (const ReplyNoise* noise : qAsConst(noises))
        madeUp += noise->madeUpCount();
    QVERIFY(madeUp > 1000);
    if (noisy != m_clean) {
        for (const QString& line : noisy)
            if (!m_clean.contains(line))
                qWarning("noisy only: %s", qPrintable(line));
        for (const QString& line : qAsConst(m_clean))
            if (!noisy.contains(line))
                qWarning("clean only: %s", qPrintable(line));
    }
    QCOMPARE(noisy, m_clean);
    // Nothing piled up inside the engine: one timer at most per light read.
    QVERIFY(f.engine->children().size() <= 4);
}

QTEST_MAIN(TestNoisyNetwork)
#include "tst_noisynetwork.moc"
