/*
 * Checks that an effect engine set to repeat unchanged frames sends, tick by tick, exactly the
 * port-out datagrams a full draw would send. Each test builds a fresh map of two interfaces with
 * eight lights, a selection effect fed by the map's light signals and a paused engine. It then
 * drives the engine by hand through tick, which advances a simulated clock by 100 ms and turns the
 * captured signalSendPortOut datagrams into comparable text. drawThenRepeat is the basic probe: a
 * drawn frame, then a repeated one that must match it and raise the repeat count by one. The
 * data-driven test makes one kind of change between frames and checks that the next frame is drawn
 * rather than repeated.
 */
#include "controller.h"
#include "effectengine.h"
#include "effecttestmap.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "selectioneffect.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;

namespace {

// The frames a map sends, one text per port-out datagram: address, port,
// flags and the bytes.
using Frame = QStringList;

// Each value names one change that everyChangeIsDrawn makes between two frames; the data rows
// carry it as an int and the test casts it back to pick its case.
enum Change {
    SelectLight,
    SelectAll,
    ClearSelection,
    ForegroundColour,
    BackgroundColour,
    EffectPriority,
    LightChannel,
    LightDimmingCurve,
    LightPort,
    LightProperty,
    LightAdded,
    LightDeleted,
    LightLeavesInterface,
    InterfacePortsSetUpAgain,
    InterfacePortRenumbered,
    ColourLaidOnALight,
    PortBufferWritten,
    FrameOfAnotherCaller,
    LivePlayOffAndOn,
    InterfaceOutputOff,
};

} // namespace

// An engine that repeats unchanged frames must send, frame by frame, what
// drawing them would send: each change between frames is drawn.
class TestRepeatedFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unchangedFramesAreSentAgainWithoutDrawing();
    void everyChangeIsDrawn_data();
    void everyChangeIsDrawn();
    void highlightDrawsEveryFrame();
    void aListedUidWithoutALightStillRepeats();

private:
    // One engine frame, repeating unchanged frames or not; the frame sent.
    Frame tick(bool repeat);
    // Two frames in a row: the second must repeat the first.
    void drawThenRepeat();
    Light* addLight(Controller* controller, uchar port, int channel);
    Controller* controllerAt(int index) const { return m_model->getController(m_controllers.at(index)); }

    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<EffectEngine> m_engine;
    // Records every signalSendPortOut the model emits; tick clears it first, so after a tick it
    // holds that one frame's datagrams.
    std::unique_ptr<QSignalSpy> m_sent;
    // Uids of the two interfaces in the order init made them; controllerAt looks each one up again
    // in the model.
    QList<quint64> m_controllers;
    // All eight light uids: indexes 0 to 3 belong to the first interface, 4 to 7 to the second.
    QList<quint64> m_lights;
    // A chasing group of all eight lights, walked by highlightDrawsEveryFrame.
    quint64 m_chase = 0;
    // Simulated clock in milliseconds; tick adds 100 before each engine frame, so the first frame
    // of a test is at 100.
    qint64 m_ms = 0;
};

void TestRepeatedFrames::initTestCase()
{
    MapModelFixture::setUp();
}

// Runs before every test function, so each one starts from a new model, effect and engine with the
// clock back at zero.
void TestRepeatedFrames::init()
{
    m_model = MapModelFixture::newModel();
    m_controllers.clear();
    m_lights.clear();
    m_ms = 0;
    // Two interfaces without a client: their frames come out as signals.
    for (int c = 0; c < 2; ++c) {
        auto* controller = new Controller(PulsorController, nullptr, nullptr);
        controller->setUID(m_model->getUniqueID());
        controller->setVersion(2);
        controller->setIPAddress(QHostAddress(QStringLiteral("127.0.0.%1").arg(c + 1)));
        // Two ports per interface, so one frame of the two interfaces carries four datagrams.
        controller->setPortCount(2);
        QVERIFY(m_model->addController(controller));
        m_controllers << controller->uid();
        // For i = 0..3, i / 2 gives ports 0, 0, 1, 1 and 3 * (i % 2) gives channels 0, 3, 0, 3, so
        // each port holds two lights three channels apart.
        for (int i = 0; i < 4; ++i)
            m_lights << addLight(controller, uchar(i / 2), 3 * (i % 2))->uid();
    }
    m_chase = addGroup(m_model.get(), ChasingGroup, m_lights);

    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0, nullptr);
    MapModel* model = m_model.get();
    SelectionEffect* effect = m_effect.get();
    // With the map's light signals connected, the effect's table follows lights that are added,
    // changed or deleted during a test, as the change cases need.
    connect(model, &MapModel::newLight, effect, &SelectionEffect::handleNewLight);
    connect(model, &MapModel::updatedLight, effect, &SelectionEffect::handleUpdatedLight);
    connect(model, &MapModel::deletedLight, effect, &SelectionEffect::handleDeletedLight);
    connect(model, &MapModel::clearedMap, effect, &SelectionEffect::handleClearedMap);
    // init fills the effect's table with the map's lights; without it setLightSelected below would
    // find no light to select.
    m_effect->init();
    m_effect->setActive(true);
    // Light 1 (first interface, port 0, channel 3) is the one foreground light every test starts
    // from.
    m_effect->setLightSelected(m_lights.at(1), true);

    QList<Effect*> effects{m_effect.get()};
    m_engine = std::make_unique<EffectEngine>(m_model.get(), &effects, 100);
    // The engine is paused; frames come only from tick calling handleTimer by hand.
    m_engine->setPaused(true);
    m_sent = std::make_unique<QSignalSpy>(m_model.get(), &MapModel::signalSendPortOut);
}

void TestRepeatedFrames::cleanup()
{
    // Resets in reverse order of creation: the spy, engine and effect were all given pointers to
    // the model, which goes last.
    m_sent.reset();
    m_engine.reset();
    m_effect.reset();
    m_model.reset();
}

// Builds a light on the given port and channel, registers it with the map, then ties it to the
// interface from both sides: the light records the interface uid and the interface lists the light
// uid.
Light* TestRepeatedFrames::addLight(Controller* controller, uchar port, int channel)
{
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setPortNumber(port);
    light->setChannel(channel);
    m_model->addLight(light);
    light->setControllerUID(controller->uid());
    controller->addLight(light->uid());
    return light;
}

// Runs one engine frame and returns what it sent. Each datagram becomes one string built from
// argument 0 (address), 2 (port), 3 (flags) and 5 (payload as hex); other arguments stay out of
// the comparison. Two frames compare equal only if their datagrams come in the same order with the
// same text.
Frame TestRepeatedFrames::tick(bool repeat)
{
    m_sent->clear();
    // Repeat mode is set per frame, so a test can draw one frame and let the next one repeat it.
    m_engine->setRepeatUnchangedFrames(repeat);
    m_ms += 100;
    m_engine->handleTimer(at(m_ms));
    Frame frame;
    for (const QList<QVariant>& datagram : qAsConst(*m_sent)) {
        frame << QStringLiteral("%1 port %2 flags %3 %4")
                     .arg(datagram.at(0).toString())
                     .arg(datagram.at(2).toUInt())
                     .arg(datagram.at(3).toUInt())
                     .arg(QString::fromLatin1(datagram.at(5).toByteArray().toHex()));
    }
    return frame;
}

void TestRepeatedFrames::drawThenRepeat()
{
    const Frame drawn = tick(false);
    // The repeat count is read between the two ticks, so the check covers only the second frame:
    // it must send the same datagrams and be counted as repeated.
    const quint32 repeated = m_engine->getRepeatedFrameCount();
    QCOMPARE(tick(true), drawn);
    QCOMPARE(m_engine->getRepeatedFrameCount(), repeated + 1);
}

void TestRepeatedFrames::unchangedFramesAreSentAgainWithoutDrawing()
{
    // Counted over all four frames: four emissions mean repeated frames emit propertiesCompiled
    // just as the drawn one does.
    QSignalSpy compiled(m_engine.get(), &EffectEngine::propertiesCompiled);
    const Frame drawn = tick(false);
    // One datagram a port, the selected light in the foreground.
    QCOMPARE(drawn.size(), 4);
    QVERIFY(drawn.join(QLatin1Char(' ')).contains(QLatin1String("port 1 flags 0 000000ff0000")));
    // Repeated frames still count as frames: the frame counter must rise by three for three
    // repeats.
    const quint32 frames = m_engine->getFrameCount();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tick(true), drawn);
    QCOMPARE(m_engine->getRepeatedFrameCount(), 3u);
    QCOMPARE(m_engine->getFrameCount(), frames + 3);
    QCOMPARE(compiled.count(), 4);
    // A repeated frame leaves the lights as the last frame's output left
    // them: reset.
    for (quint64 uid : qAsConst(m_lights))
        QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());

    // Off by default.
    EffectEngine plain(m_model.get(), nullptr, 100);
    plain.setPaused(true);
    QVERIFY(!plain.getRepeatUnchangedFrames());
}

void TestRepeatedFrames::everyChangeIsDrawn_data()
{
    // Each row is one change; visible says whether the datagrams after it differ from those
    // before, mayRepeat whether the frame after it may still be counted as repeated. Only turning
    // interface output off may repeat.
    QTest::addColumn<int>("change");
    // Whether the frame after the change differs from the one before.
    QTest::addColumn<bool>("visible");
    // Whether the change may leave the frame to be repeated.
    QTest::addColumn<bool>("mayRepeat");
    QTest::newRow("light selected") << int(SelectLight) << true << false;
    QTest::newRow("select all") << int(SelectAll) << true << false;
    QTest::newRow("selection cleared") << int(ClearSelection) << true << false;
    QTest::newRow("foreground colour") << int(ForegroundColour) << true << false;
    QTest::newRow("background colour") << int(BackgroundColour) << true << false;
    // Rows with visible false must still draw a frame, but one that sends the same datagrams as
    // before.
    QTest::newRow("effect priority") << int(EffectPriority) << false << false;
    QTest::newRow("light channel") << int(LightChannel) << true << false;
    QTest::newRow("light dimming curve") << int(LightDimmingCurve) << false << false;
    QTest::newRow("light port") << int(LightPort) << true << false;
    // A property edit announces no light update: only the light tells.
    QTest::newRow("light property") << int(LightProperty) << true << false;
    QTest::newRow("light added") << int(LightAdded) << true << false;
    QTest::newRow("light deleted") << int(LightDeleted) << true << false;
    QTest::newRow("light leaves its interface") << int(LightLeavesInterface) << true << false;
    QTest::newRow("interface ports set up again") << int(InterfacePortsSetUpAgain) << false << false;
    QTest::newRow("interface port renumbered") << int(InterfacePortRenumbered) << true << false;
    QTest::newRow("colour laid on a light") << int(ColourLaidOnALight) << true << false;
    QTest::newRow("port buffer written") << int(PortBufferWritten) << false << false;
    QTest::newRow("frame of another caller") << int(FrameOfAnotherCaller) << false << false;
    QTest::newRow("live play off and on") << int(LivePlayOffAndOn) << false << false;
    QTest::newRow("interface output off") << int(InterfaceOutputOff) << true << true;
}

void TestRepeatedFrames::everyChangeIsDrawn()
{
    QFETCH(int, change);
    QFETCH(bool, visible);
    QFETCH(bool, mayRepeat);

    drawThenRepeat();
    // before is itself a repeated frame, so every row starts with repeats running; the change must
    // stop the very next frame from repeating unless mayRepeat allows it.
    const Frame before = tick(true);
    Light* first = light(m_model.get(), m_lights.at(0));
    Controller* interface = controllerAt(0);
    switch (Change(change)) {
    case SelectLight:
        m_effect->setLightSelected(m_lights.at(2), true);
        break;
    case SelectAll:
        m_effect->selectAll();
        break;
    case ClearSelection:
        m_effect->clearSelection();
        break;
    case ForegroundColour:
        m_effect->setFgColor(VtColor::fromRgb8(0, 255, 0));
        // Light 1 is selected again after the colour change so that the frame still shows it in
        // the foreground, now in the new colour.
        m_effect->setLightSelected(m_lights.at(1), true);
        break;
    case BackgroundColour:
        m_effect->setBgColor(VtColor::fromRgb8(0, 0, 255));
        m_effect->setLightSelected(m_lights.at(1), true);
        break;
    case EffectPriority:
        m_effect->setPriority(7);
        break;
    case LightChannel:
        light(m_model.get(), m_lights.at(1))->setChannel(9);
        // Reselected after the edit so that light 1 is still drawn in the foreground; the same
        // holds for the next two light edits.
        m_effect->setLightSelected(m_lights.at(1), true);
        break;
    case LightDimmingCurve:
        light(m_model.get(), m_lights.at(1))->setDimmingCurve(2);
        m_effect->setLightSelected(m_lights.at(1), true);
        break;
    case LightPort:
        light(m_model.get(), m_lights.at(1))->setPortNumber(1);
        m_effect->setLightSelected(m_lights.at(1), true);
        break;
    case LightProperty:
        light(m_model.get(), m_lights.at(1))->setProperty(QStringLiteral("DMX Address"), QStringLiteral("10"));
        break;
    case LightAdded: {
        // Port 0, channel 12 on the first interface: a new light the effect learns of through
        // newLight and then selects.
        Light* added = addLight(interface, 0, 12);
        m_effect->setLightSelected(added->uid(), true);
        break;
    }
    case LightDeleted:
        m_model->deleteLight(m_lights.at(1));
        break;
    case LightLeavesInterface:
        // Only the interface forgets light 1; the light stays in the map.
        interface->removeLight(m_lights.at(1));
        break;
    case InterfacePortsSetUpAgain:
        // The same port count that init set; the row expects a drawn frame with unchanged
        // datagrams.
        interface->setPortCount(2);
        break;
    case InterfacePortRenumbered:
        // Port 0 gets the number 3 and the redirect is rebuilt from it; the row expects the
        // datagrams to change.
        interface->setPortNumber(0, 3);
        interface->buildPortRedirect();
        break;
    case ColourLaidOnALight:
        // Lays green on light 0; the comparison with a drawn frame below skips this row.
        first->addVtColorProperty(VtColor::fromRgb8(0, 255, 0), 100, 0.0, 1.0);
        break;
    case PortBufferWritten:
        // Writes straight into the first interface's port buffer, past the lights; the 99 must not
        // reach the next frame's datagrams, since the row expects them unchanged.
        interface->getPortBuffer(0)[0] = 99;
        break;
    case FrameOfAnotherCaller:
        // Another caller runs a frame of the map's lights between two engine frames.
        m_model->updateLights();
        break;
    case LivePlayOffAndOn:
        // A repeated tick with the effect inactive and the map in sim mode sits between; once both
        // are switched back, the next frame must be drawn and send what it sent before.
        m_effect->setActive(false);
        m_model->setSim(true);
        tick(true);
        m_effect->setActive(true);
        m_model->setSim(false);
        break;
    case InterfaceOutputOff:
        // The one change allowed to leave the next frame counted as repeated.
        interface->setOutputEnabled(false);
        break;
    }

    // Read after the change, so that only the frame below is checked.
    const quint32 repeated = m_engine->getRepeatedFrameCount();
    const Frame after = tick(true);
    if (!mayRepeat)
        QCOMPARE(m_engine->getRepeatedFrameCount(), repeated);
    // What drawing the frame sends; a colour laid on a light lasts one
    // frame.
    if (change != ColourLaidOnALight)
        QCOMPARE(after, tick(false));
    // Visible rows must change the datagrams; the others must send exactly the earlier ones.
    QCOMPARE(after != before, visible);
    // And the next unchanged frame is repeated again.
    drawThenRepeat();
}

void TestRepeatedFrames::highlightDrawsEveryFrame()
{
    drawThenRepeat();
    // With a group highlighted, the effect changes every frame, so none of the eight ticks below
    // may repeat even with repeat mode on.
    m_effect->highlightGroup(m_chase);
    const quint32 repeated = m_engine->getRepeatedFrameCount();
    QList<Frame> frames;
    for (int i = 0; i < int(m_lights.size()); ++i)
        frames << tick(true);
    QCOMPARE(m_engine->getRepeatedFrameCount(), repeated);
    // One node a frame, each frame another.
    for (int i = 1; i < frames.size(); ++i)
        QVERIFY(frames.at(i) != frames.at(i - 1));
    // The same walk drawn without repeats gives the same frames.
    m_effect->highlightGroup(m_chase);
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(tick(false), frames.at(i));
    // A selection ends the highlight: repeats resume.
    m_effect->setLightSelected(m_lights.at(0), true);
    drawThenRepeat();
}

// An interface that lists a uid the map has no light for (a file may, or a
// light listed by two interfaces and deleted) keeps an idle engine
// repeating its frames.
void TestRepeatedFrames::aListedUidWithoutALightStillRepeats()
{
    // Light 0 is listed by both interfaces and then deleted from the map; the second interface
    // keeps its uid, and the first gets a uid that no light holds.
    const quint64 shared = m_lights.at(0);
    controllerAt(1)->addLight(shared);
    m_model->deleteLight(shared);
    controllerAt(0)->addLight(m_model->getUniqueID());
    QVERIFY(controllerAt(1)->getLights().contains(shared));
    // A drawn frame first, then two rounds of draw and repeat, each of which must match.
    tick(false);
    drawThenRepeat();
    drawThenRepeat();
}

QTEST_MAIN(TestRepeatedFrames)
#include "tst_repeatedframes.moc"
