/*
 * Checks that a MapModel gets a CITP visualiser client only from a successful loadFromString. The
 * client introduces itself with a peer name and one universe name per controller port, and it does
 * not connect while visualisation is disabled. On each light update it mirrors every port's buffer
 * as one SDMX channel block. A FakeVisualiser on loopback records what arrives. connectModel
 * points the model's client at it and waits for the introduction, and channelBlocks turns the
 * recorded messages back into blocks by universe. A reload replaces the client, and the old one is
 * destroyed.
 */
#include "citpclient.h"
#include "citppacket.h"
#include "citppackets.h"
#include "controller.h"
#include "debuglines.h"
#include "fakevisualiser.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using namespace CitpPackets;

// Every fake visualiser here listens on the local host, so each connectToVisualizer call goes to
// this address.
const QHostAddress Loopback(QHostAddress::LocalHost);

// Left: unicast, version 2, ports 1 and 2 with a light each.
// Right: broadcast, version 1, one port.
// Gone: broadcast, version 2, missing, ports numbered 2 and 1.
const char* const MapText =
    "<map>"
    "<c><t>2</t><s>C1</s><n>Left</n><ip>127.0.0.2</ip><v>2</v>"
    "<pl><p><pn>1</pn></p><p><pn>2</pn></p></pl><l>1</l><l>2</l></c>"
    "<c><t>3</t><s>C2</s><n>Right</n><v>1</v><l>3</l></c>"
    "<c><t>3</t><s>C3</s><n>Gone</n><m>1</m><v>2</v>"
    "<pl><p><pn>2</pn></p><p><pn>1</pn></p></pl><l>4</l></c>"
    "<l><s>1</s><c>C1</c><pn>0</pn><ch>0</ch></l>"
    "<l><s>2</s><c>C1</c><pn>1</pn><ch>30</ch></l>"
    "<l><s>3</s><c>C2</c><pn>0</pn><ch>6</ch></l>"
    "<l><s>4</s><c>C3</c><pn>0</pn><ch>0</ch></l>"
    "</map>";

// One decoded SDMX channel block: its blind flag and its channel bytes, which always start at
// channel 0.
struct Block
{
    bool blind = false;
    // Holds exactly count bytes, so comparing it checks the block's length as well as its
    // contents.
    QByteArray channels;
};

// The channel blocks among the messages, by universe; a universe sent
// twice fails the test.
QMap<int, Block> channelBlocks(const QList<QByteArray>& messages)
{
    // Filled in message order; at most one entry per universe.
    QMap<int, Block> blocks;
    for (const QByteArray& message : messages) {
        bool blind = false;
        uchar universe = 0;
        ushort first = 0;
        ushort count = 0;
        const unsigned char* channels = nullptr;
        const auto* data = reinterpret_cast<const unsigned char*>(message.constData());
        // Bytes 16 to 23 carry the content type; the peer and universe name messages are skipped,
        // as is anything getSDMXData refuses.
        if (message.mid(16, 8) != "SDMXChBk" || !CITPPacket::getSDMXData(data, message.size(), blind, universe,
                                                                             first, count, channels))
            continue;
        // A repeated universe or a block that does not start at channel 0 empties the whole
        // result, so the callers' size checks fail.
        if (blocks.contains(universe) || first != 0)
            return {};
        blocks.insert(universe, Block{blind, QByteArray(reinterpret_cast<const char*>(channels), count)});
    }
    return blocks;
}

// Alpha is fixed at 255; only the colour channels vary between the tests.
VtColor rgb(int r, int g, int b)
{
    VtColor colour;
    colour.setRgb8(r, g, b, 255);
    return colour;
}

} // namespace

class TestMapVisualiser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void noVisualiserWithoutStringLoad();
    void stringLoadNamesPeerAndUniverses_data();
    void stringLoadNamesPeerAndUniverses();
    void stringLoadRefusesBadText();
    void disabledVisualiserDoesNotConnect();
    void eachFrameMirrorsEveryPort();
    void reloadReplacesClient();

private:
    // The second argument is the name carried in the peer introduction; the secondary row expects
    // " (Secondary)" after it.
    std::unique_ptr<MapModel> namedModel() const
    {
        return std::make_unique<MapModel>(nullptr, QStringLiteral("Scenewright"), QStringLiteral("Test"), nullptr);
    }
    // Connects the model's client and waits for its introduction.
    bool connectModel(MapModel& model, FakeVisualiser& visualiser, int introduction);
};

void TestMapVisualiser::initTestCase()
{
    MapModelFixture::setUp();
}

// Returns false without connecting if the fake is not listening or the model has no client yet.
bool TestMapVisualiser::connectModel(MapModel& model, FakeVisualiser& visualiser, int introduction)
{
    if (!visualiser.isListening() || !model.visualizer())
        return false;
    model.connectToVisualizer(Loopback, visualiser.port(), QStringLiteral("Visualizer"), QStringLiteral("Stage"),
                              QStringLiteral("Ready"));
    // Polls every 10 ms for up to 5 s until at least the given number of messages has arrived.
    QDeadlineTimer deadline(5000);
    while (visualiser.messages().size() < introduction && !deadline.hasExpired())
        QTest::qWait(10);
    // Both are required: enough messages and a client that reports itself connected.
    return visualiser.messages().size() >= introduction && model.visualizer()->isConnected();
}

// Without a string load there is no client, so enabling visualisation stays off and a connect
// attempt reaches nothing.
void TestMapVisualiser::noVisualiserWithoutStringLoad()
{
    auto model = namedModel();
    QVERIFY(!model->visualizer());
    QVERIFY(!model->visualizationEnabled());
    model->enableVisualization(true);
    QVERIFY(!model->visualizationEnabled());
    FakeVisualiser visualiser;
    model->connectToVisualizer(Loopback, visualiser.port(), {}, {}, {});
    // Gives a stray connection time to arrive before the count is read.
    QTest::qWait(50);
    QCOMPARE(visualiser.connections, 0);
}

void TestMapVisualiser::stringLoadNamesPeerAndUniverses_data()
{
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<QString>("peer");
    QTest::newRow("primary") << false << "Scenewright";
    QTest::newRow("secondary") << true << "Scenewright (Secondary)";
}

void TestMapVisualiser::stringLoadNamesPeerAndUniverses()
{
    QFETCH(bool, secondary);
    QFETCH(QString, peer);
    auto model = namedModel();
    QSignalSpy messages(model.get(), &MapModel::msg);
    QVERIFY(model->loadFromString(QString::fromLatin1(MapText), secondary));
    // The msg signal reports the document's top-level child count, which is 1 here because MapText
    // has no XML declaration.
    QVERIFY(messages.contains(QVariantList{QStringLiteral("Doc has 1 children.")}));
    QVERIFY(model->visualizer());
    // The client is a child of the model and is destroyed with it.
    QCOMPARE(model->visualizer()->parent(), model.get());
    QVERIFY(model->visualizationEnabled());

    // Universe names follow the controllers' order, ports counted from 1.
    QList<QByteArray> expected{peerName(peer)};
    // Runs on across controllers: Left's two ports, Right's one and Gone's two give 5 universes.
    int index = 0;
    for (Controller* controller : model->getControllers()) {
        for (int port = 1; port <= controller->getPortCount(); ++port)
            expected << universeName(index++, QStringLiteral("%1 (Port %2)").arg(controller->name()).arg(port));
    }
    QCOMPARE(index, 5);

    FakeVisualiser visualiser;
    // Six messages: the peer name followed by five universe names, compared in order at the next
    // line.
    QVERIFY(connectModel(*model, visualiser, expected.size()));
    QCOMPARE(visualiser.messages(), expected);
}

void TestMapVisualiser::stringLoadRefusesBadText()
{
    auto model = namedModel();
    // With lightmap debug output on, the two ignored messages must actually be printed, or QtTest
    // fails the test.
    DebugLines on(QStringLiteral("lightmap"));
    QTest::ignoreMessage(QtDebugMsg, "... MapModel: fail to setContent to QDomDocument...");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\.\\.\\. XXX \\.\\.\\. errorMsg:.* - errorLine:1 - errorCol:\\d+$")));
    QVERIFY(!model->loadFromString(QStringLiteral("<map><c>"), false));
    QVERIFY(!model->visualizer());

    QSignalSpy messages(model.get(), &MapModel::msg);
    // Well-formed XML is still refused: the declaration makes a second top-level child, as the msg
    // signal reports.
    QVERIFY(!model->loadFromString(QStringLiteral("<?xml version=\"1.0\"?><map/>"), false));
    QVERIFY(messages.contains(QVariantList{QStringLiteral("Doc has 2 children.")}));
    // A root element other than map is refused too, and after these failures the model holds
    // nothing.
    QVERIFY(!model->loadFromString(QStringLiteral("<show/>"), false));
    QVERIFY(!model->visualizer());
    QVERIFY(model->isEmpty());

    // Unlike a file load, the loaded file dimensions are not reset first.
    QVERIFY(model->loadFromString(QStringLiteral("<map><l><s>1</s><x>50</x><y>60</y></l></map>"), false));
    // The first load sets the dimensions to the light's position, 50 by 60.
    QCOMPARE(model->loadedFileDimensions(), QRect(0, 0, 50, 60));
    QVERIFY(model->loadFromString(QStringLiteral("<map><l><s>2</s><x>10</x><y>10</y></l></map>"), false));
    // A later load with a light at 10,10 leaves 50 by 60 in place instead of shrinking it.
    QCOMPARE(model->loadedFileDimensions(), QRect(0, 0, 50, 60));
}

void TestMapVisualiser::disabledVisualiserDoesNotConnect()
{
    auto model = namedModel();
    QVERIFY(model->loadFromString(QString::fromLatin1(MapText), false));
    // The client stays in place but disabled, so the connect call below must not reach the fake.
    model->enableVisualization(false);
    QVERIFY(!model->visualizationEnabled());
    QVERIFY(!model->visualizer()->enabled());

    FakeVisualiser visualiser;
    model->connectToVisualizer(Loopback, visualiser.port(), {}, {}, {});
    QTest::qWait(100);
    QCOMPARE(visualiser.connections, 0);

    model->enableVisualization(true);
    QVERIFY(model->visualizationEnabled());
    // Re-enabling lets the same fake accept the connection; six messages are the peer name and
    // five universes.
    QVERIFY(connectModel(*model, visualiser, 6));
    QCOMPARE(visualiser.connections, 1);
}

void TestMapVisualiser::eachFrameMirrorsEveryPort()
{
    auto model = namedModel();
    QVERIFY(model->loadFromString(QString::fromLatin1(MapText), false));
    FakeVisualiser visualiser;
    QVERIFY(connectModel(*model, visualiser, 6));

    // Universe bases as the load gave them: ports listed before each one.
    QHash<quint64, int> base;
    int listed = 0;
    for (Controller* controller : model->getControllers()) {
        base.insert(controller->uid(), listed);
        listed += controller->getPortCount();
    }
    // Controllers are looked up by the uids that the map's s values give them.
    Controller* left = model->getController(0xC1);
    Controller* right = model->getController(0xC2);
    Controller* gone = model->getController(0xC3);
    QVERIFY(gone->isMissing());
    QCOMPARE(left->getPortLength(0), 24u);
    QCOMPARE(left->getPortLength(1), 48u);

    // Runs with output on and then off; the blocks are sent both times, and only the blind flag,
    // checked against !enabled, differs.
    for (bool enabled : {true, false}) {
        model->enableOutput(enabled);
        // Gives every light a colour so that its channels are non-zero in the blocks checked
        // below.
        for (Light* light : model->getLights())
            light->addVtColorProperty(rgb(200, 100, 50), 1, 1.0, 1.0);
        // Drops the introduction and any earlier frame, so exactly this frame's five blocks are
        // counted.
        visualiser.received.clear();
        model->updateLights();

        // Retries until five messages have arrived or QtTest's default timeout runs out.
        QTRY_COMPARE(visualiser.messages().size(), 5);
        const QMap<int, Block> blocks = channelBlocks(visualiser.messages());
        QCOMPARE(blocks.size(), 5);
        const QList<QPair<int, QByteArray>> expected{
            // Version 2, unicast: base + number - 1, the port's length.
            {base.value(0xC1), QByteArray(reinterpret_cast<const char*>(left->getPortBuffer(0)), 24)},
            {base.value(0xC1) + 1, QByteArray(reinterpret_cast<const char*>(left->getPortBuffer(1)), 48)},
            // Version 1: the base itself, all 512 channels of a broadcast.
            {base.value(0xC2), QByteArray(reinterpret_cast<const char*>(right->getPortBuffer(0)), 512)},
            // Missing interfaces are still mirrored; by port number, not index.
            {base.value(0xC3) + 1, QByteArray(reinterpret_cast<const char*>(gone->getPortBuffer(0)), 512)},
            {base.value(0xC3), QByteArray(reinterpret_cast<const char*>(gone->getPortBuffer(1)), 512)},
        };
        // Each expected universe must be present, carry the right blind flag and match its port
        // buffer byte for byte.
        for (const auto& e : expected) {
            QVERIFY2(blocks.contains(e.first), qPrintable(QString::number(e.first)));
            QCOMPARE(blocks.value(e.first).blind, !enabled);
            QCOMPARE(blocks.value(e.first).channels, e.second);
        }
        // The lights' colours are in the blocks.
        QVERIFY(blocks.value(base.value(0xC1) + 1).channels.at(30) != 0);
        // Right's light sits at channel 6.
        QVERIFY(blocks.value(base.value(0xC2)).channels.at(6) != 0);
        // Gone's light shows in the universe at its base, which the expected list fills from its
        // port buffer 1.
        QVERIFY(blocks.value(base.value(0xC3)).channels.at(0) != 0);
    }

    // Simulation sends nothing, to the visualiser either.
    model->setSim(true);
    visualiser.received.clear();
    model->updateLights();
    QTest::qWait(50);
    QVERIFY(visualiser.received.isEmpty());
}

void TestMapVisualiser::reloadReplacesClient()
{
    auto model = namedModel();
    QVERIFY(model->loadFromString(QString::fromLatin1(MapText), false));
    // The QPointer becomes null when the client it tracks is deleted, which the check after the
    // reload relies on.
    QPointer<CITPClient> first = model->visualizer();
    FakeVisualiser visualiser;
    QVERIFY(connectModel(*model, visualiser, 6));

    // A second map adds its interface; the old client goes and every
    // interface mirrors to the new one.
    QVERIFY(model->loadFromString(QStringLiteral("<map><c><t>3</t><s>C4</s><n>More</n><v>2</v><l>5</l></c>"
                                                 "<l><s>5</s><c>C4</c></l></map>"),
                                  false));
    QVERIFY(first.isNull());
    QVERIFY(model->visualizer());
    // The first fake's connection must end, or never have been recorded, once its client is gone.
    QTRY_VERIFY(!visualiser.peer || visualiser.peer->state() != QAbstractSocket::ConnectedState);

    FakeVisualiser second;
    // Seven messages: the peer name plus six universes, the five from before and More's single
    // port.
    QVERIFY(connectModel(*model, second, 7));
    second.received.clear();
    for (Light* light : model->getLights())
        light->addVtColorProperty(rgb(1, 2, 3), 1, 1.0, 1.0);
    model->updateLights();
    // One block per universe for all six, from the new client to the new fake.
    QTRY_COMPARE(channelBlocks(second.messages()).size(), 6);
}

QTEST_GUILESS_MAIN(TestMapVisualiser)
#include "tst_mapvisualiser.moc"
