/*
 * Tests how DiscoveryEngine reads a light's settings after a scan. It uses memory reads by serial
 * for most lights and RDM GETs for RDM responders, with retries, a give-up after a fixed number of
 * sends, and the readFailed and lightDataReadComplete signals. fakeWith builds a simulated
 * interface and fills memory bytes for the serials named below, and scanned runs discovery and
 * light scans until the engine knows a serial. getLightData then starts a read, and the checks
 * compare the light's fields and the order of addresses or parameter ids the interface logged.
 * readPropertyData is also tested directly on lights built in the test.
 */
#include "debuglines.h"
#include "discoveryfixture.h"
#include "messagelog.h"
#include "propertymapper.h"
#include "pulsorpackets.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QThread>
#include <QSignalSpy>

using namespace PulsorWire;

namespace {

constexpr quint32 Generic = 0x000D0001;     // "Generic 3-Ch"
constexpr quint32 TalloCove = 0x10070001;   // a static LED chemistry
constexpr quint32 Unknown = 0x00F00001;     // no model holds it
constexpr quint32 Odd = 0x0FE00001;         // a token of two read addresses
constexpr quint32 Counting = 0x0FE10001;    // a token no light setting takes
constexpr quint64 RdmUid = 0x4A4100000001ull;  // test-only RDM model

// Packs a 16-bit value high byte first, the form RDM parameter data takes in these tests; 0x0305
// gives the bytes 03 05.
QByteArray be16(quint16 v)
{
    return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xFF));
}

} // namespace

class TestDiscoveryReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void memoryReadOfAKnownFixture();
    void wholeReadSaysNothing_data();
    void wholeReadSaysNothing();
    void duplicateRepliesCompleteOnce_data();
    void duplicateRepliesCompleteOnce();
    void staticValuesComeBeforeTheFirstRequest();
    void unknownLightGetsItsChannelOnly();
    void readPropertyData_data();
    void readPropertyData();
    void strayMemoryRepliesChangeNothing();

    void rdmReadDoesNotBlock();
    void rdmDeviceInfoSetsChemistryAndAddsTokens();
    void rdmDmxAddress_data();
    void rdmDmxAddress();
    void rdmPersonality();
    void rdmReplyForAnUnscannedUid();

    void silentReadIsGivenUp_data();
    void silentReadIsGivenUp();
    void deviceAnsweringTheThirdSendCompletes();
    void retriesNeverComeEarly();
    void twoInterfacesRetryIndependently();
    void replyFromAnotherSenderIsDropped();
    void tokenOfTwoAddressesIsSkipped();
    void unappliableAnswerEndsItsToken();

    void refusedReads();
    void deviceInfoWithoutFootprint();
    void noRetryAfterTheEngineIsGone();

private:
    FakePulsorInterface* fakeWith(int host, const QVector<quint32>& serials,
                                  const QVector<FakePulsorInterface::RdmResponder>& rdm = {});
    Light* scanned(quint64 serial);
    QVector<quint16> memoryAddressesAsked(FakePulsorInterface* fake, quint32 serial) const;
    bool waitComplete(QSignalSpy& spy, int timeoutMs = 3000);
    static FakePulsorInterface::RdmResponder responder();

    DiscoveryFixture f;
};

void TestDiscoveryReads::initTestCase()
{
    DiscoveryFixture::setUpOnce();
}

void TestDiscoveryReads::init()
{
    // The timings are set again for every test because some tests install their own; otherwise one
    // test's values would carry into the next.
    DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
    f.start();
}

void TestDiscoveryReads::cleanup()
{
    f.finish();
}

FakePulsorInterface::RdmResponder TestDiscoveryReads::responder()
{
    // Parameter 240 holds the start address that rdmDmxAddress overrides, 224's bytes 03 05 give
    // the DMX Personality 3 that rdmPersonality expects, and footprint 4 is what sets the
    // chemistry in the device-info test.
    FakePulsorInterface::RdmResponder r;
    r.uid = RdmUid;
    r.deviceModel = 0x00ab;
    r.productCategory = 0x0101;
    r.footprint = 4;
    r.parameters.insert(240, be16(1));
    r.parameters.insert(224, be16(0x0305));
    r.parameters.insert(835, QByteArray(1, '\2'));  // a token of the secondary model
    return r;
}

// A v2 interface whose first port carries the lights; the engine scans it,
// so that the lights are its own.
FakePulsorInterface* TestDiscoveryReads::fakeWith(int host, const QVector<quint32>& serials,
                                                  const QVector<FakePulsorInterface::RdmResponder>& rdm)
{
    // The interface serial is 0x00100000 plus the host, so two interfaces never share one.
    FakePulsorInterface::Config c = DiscoveryFixture::config(host, 0x00100000u + quint32(host));
    c.ports.first().serials = serials;
    c.rdmResponders = rdm;
    FakePulsorInterface* fake = f.addFake(c);
    // Bytes 0x40 and 0x41 hold the channel high byte first: 0x01 and 0x2C give 300, which the read
    // turns into channel 300 and DMX Address 301.
    fake->setMemoryByte(Generic, 0x40, 0x01);
    fake->setMemoryByte(Generic, 0x41, 0x2C);
    fake->setMemoryByte(Generic, 0x42, 0);     // LED_CHEMISTRY
    fake->setMemoryByte(Generic, 0x44, 0);     // INPUT_RESOLUTION: 16 bit
    fake->setMemoryByte(Generic, 0x48, 1);     // TALLO_INPUT_MODE
    // Each of the other serials gets channel 9 from the same two bytes, 0 and 9.
    for (quint32 serial : {TalloCove, Unknown, Odd, Counting}) {
        fake->setMemoryByte(serial, 0x40, 0);
        fake->setMemoryByte(serial, 0x41, 9);
    }
    // Address 82 is given a value only for Counting, the token read that
    // unappliableAnswerEndsItsToken follows.
    fake->setMemoryByte(Counting, 82, 40);
    return fake;
}

Light* TestDiscoveryReads::scanned(quint64 serial)
{
    // A scan happens only when the engine does not know the serial yet, so asking twice returns
    // the same light.
    if (!f.engine->getDiscoveredLight(serial)) {
        const int before = f.controllers.size();
        const int fakes = f.fakes.size();
        // Discovery runs only if some interface has no controller yet; discover waits for the
        // total, not only for new ones.
        if (before < fakes && !f.discover(fakes))
            return nullptr;
        // Controllers are scanned one at a time for up to 500 ms each, stopping once the serial is
        // known; if no scan finds it the result is nullptr.
        for (Controller* c : qAsConst(f.controllers)) {
            if (f.engine->getDiscoveredLight(serial))
                break;
            f.engine->discoverLights(c);
            if (QTest::qWaitFor([&] { return f.engine->getDiscoveredLight(serial) != nullptr; }, 500))
                break;
        }
    }
    return f.engine->getDiscoveredLight(serial);
}

QVector<quint16> TestDiscoveryReads::memoryAddressesAsked(FakePulsorInterface* fake, quint32 serial) const
{
    QVector<quint16> addresses;
    for (const FakePulsorInterface::Request& r : fake->requestsOfType(Type::MemoryRead)) {
        const uchar* p = reinterpret_cast<const uchar*>(r.bytes.constData());
        // Only reads for this serial are kept, in the order the interface logged them, retries
        // included.
        if (getU32(p, MemoryRead::Serial) == serial)
            addresses.append(getU16(p, MemoryRead::Address));
    }
    return addresses;
}

// The addresses in the order first asked: a retry on a busy machine repeats
// the one before it.
QVector<quint16> orderAsked(const QVector<quint16>& addresses)
{
    // Only repeated runs collapse: 40 40 41 gives 40 41, but an address asked again after another
    // one appears twice.
    QVector<quint16> order;
    for (quint16 a : addresses)
        if (order.isEmpty() || order.last() != a)
            order.append(a);
    return order;
}

bool TestDiscoveryReads::waitComplete(QSignalSpy& spy, int timeoutMs)
{
    // Waits for at least one completion, then 60 ms more so that a second completion can show
    // before the caller counts.
    const bool ok = QTest::qWaitFor([&] { return spy.count() >= 1; }, timeoutMs);
    QTest::qWait(60);  // anything late would show now
    return ok;
}

void TestDiscoveryReads::memoryReadOfAKnownFixture()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    Light* light = scanned(Generic);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    // The address given is that of the interface carrying the light.
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.first().first().toULongLong(), quint64(Generic));
    QCOMPARE(light->getLightNamePrefix(), QStringLiteral("Generic 3-Ch"));
    QCOMPARE(light->channel(), 300);
    QCOMPARE(light->getProperty(QStringLiteral("DMX Address")), QStringLiteral("301"));
    QCOMPARE(light->getResolution(), 0u);
    QCOMPARE(light->getTalloInputMode(), 1);
    // Bytes 0x40, 0x41, then one read per token in ascending token name:
    // INPUT_RESOLUTION, LED_CHEMISTRY, TALLO_INPUT_MODE.
    QCOMPARE(orderAsked(memoryAddressesAsked(fake, Generic)), (QVector<quint16>{0x40, 0x41, 0x44, 0x42, 0x48}));
    // A fully answered read leaves no time-out mark on the serial.
    QVERIFY(!f.engine->isTimedOut(Generic));
}

void TestDiscoveryReads::wholeReadSaysNothing_data()
{
    QTest::addColumn<quint64>("serial");
    QTest::newRow("memory reads") << quint64(Generic);
    QTest::newRow("unknown light") << quint64(Unknown);
    QTest::newRow("rdm") << RdmUid;
}

// Scanning and reading a light is a normal run: its diagnostics are debug
// lines, which stay off unless switched on.
void TestDiscoveryReads::wholeReadSaysNothing()
{
    QFETCH(quint64, serial);
    fakeWith(2, {Generic, Unknown}, {responder()});
    // The log starts before the scan, so discovery, scan and read must all stay quiet.
    MessageLog log;
    Light* light = scanned(serial);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(log.messages, QStringList());
}

void TestDiscoveryReads::duplicateRepliesCompleteOnce_data()
{
    QTest::addColumn<quint64>("serial");
    QTest::newRow("memory reads") << quint64(Generic);
    QTest::newRow("unknown light") << quint64(Unknown);
    QTest::newRow("rdm") << RdmUid;
}

void TestDiscoveryReads::duplicateRepliesCompleteOnce()
{
    QFETCH(quint64, serial);
    FakePulsorInterface* fake = fakeWith(2, {Generic, Unknown}, {responder()});
    Light* light = scanned(serial);
    QVERIFY(light);
    // Duplicates start only after the scan, so every reply of the read arrives twice; there must
    // still be one completion and the same address order.
    fake->setDuplicateReplies(true);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QTest::qWait(100);
    QCOMPARE(complete.count(), 1);
    if (serial == Generic) {
        QCOMPARE(light->channel(), 300);
        QCOMPARE(orderAsked(memoryAddressesAsked(fake, Generic)), (QVector<quint16>{0x40, 0x41, 0x44, 0x42, 0x48}));
    }
}

void TestDiscoveryReads::staticValuesComeBeforeTheFirstRequest()
{
    FakePulsorInterface* fake = fakeWith(2, {TalloCove});
    Light* light = scanned(TalloCove);
    QVERIFY(light);
    // With the interface silent, the only values the light can get are those applied inside
    // getLightData itself.
    fake->setSilent(true);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QCOMPARE(light->getLedChemistry(), 6u);  // applied within the call
    QCOMPARE(light->getLightNamePrefix(), QStringLiteral("Tallo Cove 3"));
}

void TestDiscoveryReads::unknownLightGetsItsChannelOnly()
{
    FakePulsorInterface* fake = fakeWith(2, {Unknown});
    Light* light = scanned(Unknown);
    QVERIFY(light);
    // The prefix set here shows the read clears it for a light no model knows; resolution is saved
    // to show it is left alone.
    light->setLightNamePrefix(QStringLiteral("before"));
    const uint resolution = light->getResolution();
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(light->getLightNamePrefix(), QString());
    QCOMPARE(light->channel(), 9);
    QCOMPARE(light->getResolution(), resolution);
    // Only the two channel bytes are asked; no token reads follow.
    QCOMPARE(orderAsked(memoryAddressesAsked(fake, Unknown)), (QVector<quint16>{0x40, 0x41}));
}

void TestDiscoveryReads::readPropertyData_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // Each light starts with input mode 1: Tallo Input Mode inverts the text (0 gives 1, 1 gives
    // 0), Tallo/Brio Input Mode keeps it, and Tintlock stores 4 for 4 but 0 for 1.
    QTest::newRow("resolution 16 bit") << "Resolution" << "0" << true << "resolution" << "0";
    QTest::newRow("tallo input 0") << "Tallo Input Mode" << "0" << true << "input" << "1";
    QTest::newRow("tallo input 1") << "Tallo Input Mode" << "1" << true << "input" << "0";
    QTest::newRow("tallo/brio input 1") << "Tallo/Brio Input Mode" << "1" << true << "input" << "1";
    QTest::newRow("half mode") << "Half / Full Mode" << "1" << true << "multi" << "1";
    QTest::newRow("tintlock on") << "Tintlock" << "4" << true << "tintlock" << "4";
    QTest::newRow("tintlock off") << "Tintlock" << "1" << true << "tintlock" << "0";
    QTest::newRow("unilock") << "Unilock Mode" << "5" << true << "unilock" << "5";
    // The serial-count property reports false, and resolution reads 1 afterwards.
    QTest::newRow("serial count") << "Maximum Number of Serial Numbers" << "40" << false << "resolution" << "1";
}

void TestDiscoveryReads::readPropertyData()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, applied);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    // A fresh light is built for each row, so rows never share state.
    Light light(nullptr);
    light.setTalloInputMode(1);
    QCOMPARE(f.engine->readPropertyData(name, text, &light), applied);
    if (check == QLatin1String("resolution"))
        QCOMPARE(QString::number(light.getResolution()), expected);
    else if (check == QLatin1String("input"))
        QCOMPARE(QString::number(light.getTalloInputMode()), expected);
    else if (check == QLatin1String("multi"))
        QCOMPARE(QString::number(int(light.getStrideMultiChannelEnabled())), expected);
    else if (check == QLatin1String("tintlock"))
        QCOMPARE(QString::number(light.getTintlockEnabledMapValue()), expected);
    else if (check == QLatin1String("unilock")) {
        QCOMPARE(QString::number(light.getColorControlMode()), expected);
        // The stored property must equal PropertyMapper's user form of the same value.
        QCOMPARE(light.getProperty(QStringLiteral("Unilock Mode")),
                 PropertyMapper::getInstance()->toPropertyUserFormat(QStringLiteral("Unilock Mode"), expected));
    }
}

void TestDiscoveryReads::strayMemoryRepliesChangeNothing()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    Light* light = scanned(Generic);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    // The scan's BlinkScan2 request gives the client port; a reply for serial 0x999, which matches
    // no read, must neither complete anything nor set a channel.
    const quint16 port = fake->requestsOfType(Type::BlinkScan2).last().senderPort;
    QVERIFY(fake->sendRaw(PulsorPackets::memoryReadReply(Type::MemoryReadReply, 0x999, 0x41, 7),
                          QHostAddress::LocalHost, port));
    QTest::qWait(100);
    QCOMPARE(complete.count(), 0);
    QCOMPARE(light->channel(), 0);
}

void TestDiscoveryReads::rdmReadDoesNotBlock()
{
    DiscoveryTimings t = DiscoveryTimings::shortened();
    // A 150 ms pause would make a blocking sleep visible: getLightData must return within 100 ms,
    // and still no GET may arrive sooner than 150 ms after the start.
    t.rdmPauseMs = 150;
    DiscoveryTimings::setForTests(t);
    FakePulsorInterface* fake = fakeWith(2, {}, {responder()});
    Light* light = scanned(RdmUid);
    QVERIFY(light);
    QElapsedTimer clock;
    clock.start();
    const qint64 startedAt = FakePulsorInterface::clockMs();
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(clock.elapsed() < 100);  // the pause runs on a timer
    QVERIFY(QTest::qWaitFor([&] { return fake->countOfType(Type::RdmGet) >= 1; }, 3000));
    QVERIFY(fake->requestsOfType(Type::RdmGet).first().arrivalMs - startedAt >= 150);
}

void TestDiscoveryReads::rdmDeviceInfoSetsChemistryAndAddsTokens()
{
    DiscoveryTimings t = DiscoveryTimings::shortened();
    t.rdmPauseMs = 60;
    t.requestTimeoutMs = 1000;
    DiscoveryTimings::setForTests(t);
    FakePulsorInterface* fake = fakeWith(2, {}, {responder()});
    Light* light = scanned(RdmUid);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    // The D, P and F fields are the responder's deviceModel, productCategory and footprint, each
    // as four hex digits.
    QCOMPARE(light->getProperty(QStringLiteral("Device Info")), QStringLiteral("D.00ab-P.0101-F.0004"));
    QCOMPARE(light->getLedChemistry(), 2u);  // footprint 4: "RGBW"
    QCOMPARE(light->getDimmingCurve(), 2u);  // a token of the secondary model
    QVector<quint16> pids;
    for (const FakePulsorInterface::Request& req : fake->requestsOfType(Type::RdmGet))
        pids.append(getU16BE(reinterpret_cast<const uchar*>(req.bytes.constData()) + Rdm::Message,
                             Rdm::ParameterId));
    // The first GET carries 0x0060; together with 835, 240 and 224 that makes four distinct ids,
    // and the set ignores any id asked again.
    QCOMPARE(pids.first(), quint16(0x0060));
    // Each further GET waits out the pause after the reply before it (a
    // timer fires a little early at most).
    const QVector<FakePulsorInterface::Request> gets = fake->requestsOfType(Type::RdmGet);
    for (int i = 1; i < gets.size(); ++i)
        QVERIFY(gets.at(i).arrivalMs - gets.at(i - 1).arrivalMs >= 55);
    QVERIFY(pids.contains(835));
    QVERIFY(pids.contains(240));
    QVERIFY(pids.contains(224));
    QCOMPARE(QSet<quint16>(pids.begin(), pids.end()).size(), 4);
}

// An RDM start address counts from 1, memory bytes 0x40 and 0x41 hold the
// channel counted from 0; a value that no port has fails the read with the
// reason, as an unanswered read does, and leaves the light's channel alone.
void TestDiscoveryReads::rdmDmxAddress_data()
{
    QTest::addColumn<bool>("rdm");
    QTest::addColumn<quint16>("address");
    QTest::addColumn<int>("channel");  // -1: the read fails
    QTest::newRow("RDM first") << true << quint16(1) << 0;
    QTest::newRow("RDM last") << true << quint16(512) << 511;
    QTest::newRow("RDM zero") << true << quint16(0) << -1;
    QTest::newRow("RDM 513") << true << quint16(513) << -1;
    QTest::newRow("RDM FFFF") << true << quint16(0xFFFF) << -1;
    QTest::newRow("memory first") << false << quint16(0) << 0;
    QTest::newRow("memory last") << false << quint16(0x01FF) << 511;
    QTest::newRow("memory 512") << false << quint16(0x0200) << -1;
    QTest::newRow("memory FF FF") << false << quint16(0xFFFF) << -1;
}

void TestDiscoveryReads::rdmDmxAddress()
{
    QFETCH(bool, rdm);
    QFETCH(quint16, address);
    QFETCH(int, channel);
    FakePulsorInterface::RdmResponder r = responder();
    r.parameters.insert(240, be16(address));
    FakePulsorInterface* fake = fakeWith(2, {Generic}, {r});
    // The same value goes into both sources, so one set of rows serves the RDM and memory paths;
    // rdm picks which light is read.
    fake->setMemoryByte(Generic, 0x40, quint8(address >> 8));
    fake->setMemoryByte(Generic, 0x41, quint8(address & 0xFF));
    const quint64 serial = rdm ? RdmUid : Generic;
    Light* light = scanned(serial);
    QVERIFY(light);
    // 7 is a marker that a failed read must leave untouched.
    light->setChannel(7);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QTest::qWait(50);
    // Completion comes once even when the read fails.
    QCOMPARE(complete.count(), 1);
    if (channel >= 0) {
        QCOMPARE(light->channel(), channel);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!f.engine->isTimedOut(serial));
        return;
    }
    QCOMPARE(light->channel(), 7);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toULongLong(), serial);
    QVERIFY(f.engine->isTimedOut(serial));
    const QString reason = f.engine->readFailureReason(serial);
    // The reason shows the address as counted from 1: an RDM value as given and a memory value
    // plus one, so memory 0x0200 appears as 513.
    const int shown = rdm ? int(address) : int(address) + 1;
    QVERIFY2(reason.contains(QStringLiteral("DMX address %1,").arg(shown)), qPrintable(reason));
}

void TestDiscoveryReads::rdmPersonality()
{
    fakeWith(2, {}, {responder()});
    Light* light = scanned(RdmUid);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(light->getProperty(QStringLiteral("DMX Personality")), QStringLiteral("3"));
}

void TestDiscoveryReads::rdmReplyForAnUnscannedUid()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    // Only Generic is scanned, so the RDM reply below names a uid that no scan found.
    QVERIFY(scanned(Generic));
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    const quint16 port = fake->requestsOfType(Type::BlinkScan2).last().senderPort;
    QVERIFY(fake->sendRaw(PulsorPackets::rdmReply(0x4A41000000FFull, 0, 0, Rdm::ResponseAck,
                                                  Rdm::GetCommandResponse, 240, be16(3)),
                          QHostAddress::LocalHost, port));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    // Even for that unscanned uid, one completion comes, carrying the uid.
    QCOMPARE(complete.first().first().toULongLong(), 0x4A41000000FFull);
}

void TestDiscoveryReads::silentReadIsGivenUp_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("later memory read") << "memory later";
    QTest::newRow("first memory read") << "memory first";
    QTest::newRow("rdm parameter") << "rdm";
    QTest::newRow("rdm parameter refused") << "nack";
}

// A coarse timer may fire up to 5 % early; the time-outs of requests are
// precise, so a device always has its full time before the retry.
void TestDiscoveryReads::retriesNeverComeEarly()
{
    // A 100 ms time-out with four sends leaves three gaps to measure.
    DiscoveryTimings t = DiscoveryTimings::shortened();
    t.requestTimeoutMs = 100;
    t.maxSends = 4;
    DiscoveryTimings::setForTests(t);
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    Light* light = scanned(Generic);
    QVERIFY(light);
    // Address 0x40 never answers, so the read ends after four sends of it.
    fake->setSilentForMemoryAddress(0x40);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    // As on a busy machine, the event loop gets round to the first request
    // late: the simulated interface reads it long after it was sent.
    QThread::msleep(quint32(t.requestTimeoutMs / 2));
    // Every timer the engine owns must be a precise one.
    const QList<QTimer*> timers = f.engine->findChildren<QTimer*>();
    QVERIFY(!timers.isEmpty());
    for (const QTimer* timer : timers)
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(waitComplete(complete, 5000));
    const QVector<FakePulsorInterface::Request> reads = fake->requestsOfType(Type::MemoryRead);
    QCOMPARE(reads.size(), 4);
    // Timed by the system's receive stamps, which on loopback are the send
    // times: when the simulated interface got round to reading a request
    // says nothing about when it was sent. A late retry is possible on a
    // busy machine, an early one is not (the millisecond allows for the
    // stamps' clock against the timer's).
    for (int i = 0; i < reads.size(); ++i)
        QVERIFY(reads.at(i).receivedNs > 0);
    for (int i = 1; i < reads.size(); ++i) {
        // With a 100 ms time-out, any gap under 99,000,000 ns fails, and the message prints the
        // gap.
        const qint64 gapNs = reads.at(i).receivedNs - reads.at(i - 1).receivedNs;
        QVERIFY2(gapNs >= (t.requestTimeoutMs - 1) * qint64(1000000), qPrintable(QString::number(gapNs)));
    }
}

void TestDiscoveryReads::silentReadIsGivenUp()
{
    QFETCH(QString, which);
    const bool rdm = which == QLatin1String("rdm") || which == QLatin1String("nack");
    FakePulsorInterface::RdmResponder r = responder();
    if (which == QLatin1String("nack"))
        r.parameters.remove(224);  // answered with a NACK, which the decoder drops
    FakePulsorInterface* fake = fakeWith(2, {Generic}, {r});
    const quint64 serial = rdm ? RdmUid : Generic;
    Light* light = scanned(serial);
    QVERIFY(light);
    // 0x44 is the default for the memory-later row; nack leaves the value at 224, the parameter
    // its responder lost.
    quint16 silentAddress = 0x44;
    if (which == QLatin1String("memory later"))
        fake->setSilentForMemoryAddress(0x44);
    else if (which == QLatin1String("memory first"))
        silentAddress = 0x40, fake->setSilentForMemoryAddress(0x40);
    else if (which == QLatin1String("rdm"))
        silentAddress = 240, fake->setSilentForPid(240);
    else
        silentAddress = 224;

    // Debug lines are switched on so that the time-out and retry messages can be counted.
    DebugLines on(QStringLiteral("rigwarden.discovery"));
    MessageLog log;
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete, 5000));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toULongLong(), serial);
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.first().first().toULongLong(), serial);
    QVERIFY(f.engine->isTimedOut(serial));

    QVector<FakePulsorInterface::Request> asked;
    for (const FakePulsorInterface::Request& req : fake->requests()) {
        const uchar* p = reinterpret_cast<const uchar*>(req.bytes.constData());
        if (!rdm && req.type == Type::MemoryRead && getU16(p, MemoryRead::Address) == silentAddress)
            asked.append(req);
        // The RDM destination must be the responder's uid: the manufacturer in the high 16 bits
        // and the device in the low 32.
        if (rdm && req.type == Type::RdmGet && getU16BE(p + Rdm::Message, Rdm::ParameterId) == silentAddress) {
            QCOMPARE((quint64(getU16BE(p + Rdm::Message, Rdm::DestinationManufacturer)) << 32)
                         | getU32BE(p + Rdm::Message, Rdm::DestinationDevice),
                     serial);
            asked.append(req);
        }
    }
    // Ten sends of the silent address, the first plus nine retries, matching the nine Retry read
    // lines below.
    QCOMPARE(asked.size(), 10);
    // Every retry leaves from a fresh socket (the system may later hand out
    // a port again, never the one of the socket still open).
    for (int i = 1; i < asked.size(); ++i)
        QVERIFY(asked.at(i).senderPort != asked.at(i - 1).senderPort);
    // Sends are spaced by the request time-out (40 ms here); arrival times
    // are read on the same busy event loop, so only a loose bound holds.
    QVERIFY(asked.last().arrivalMs - asked.first().arrivalMs >= 9 * 40 / 2);
    QCOMPARE(log.messages.count(QStringLiteral("No response received from device")), 10);
    QCOMPARE(log.messages.count(QStringLiteral("Retry read")), 9);

    // A new read of the serial clears the mark.
    fake->setSilent(true);
    // The device stays silent, so the mark is cleared by starting the read, not by an answer.
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(!f.engine->isTimedOut(serial));
}

void TestDiscoveryReads::deviceAnsweringTheThirdSendCompletes()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    Light* light = scanned(Generic);
    QVERIFY(light);
    // 0x44 stays silent for two sends and answers the third; the read completes without a failure
    // and with the resolution applied.
    fake->setSilentForMemoryAddress(0x44, 2);
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(orderAsked(memoryAddressesAsked(fake, Generic)), (QVector<quint16>{0x40, 0x41, 0x44, 0x42, 0x48}));
    QVERIFY(memoryAddressesAsked(fake, Generic).count(0x44) >= 3);
    QCOMPARE(light->getResolution(), 0u);
}

void TestDiscoveryReads::twoInterfacesRetryIndependently()
{
    FakePulsorInterface* first = fakeWith(2, {Generic});
    FakePulsorInterface* second = fakeWith(3, {Generic + 1});
    second->setMemoryByte(Generic + 1, 0x40, 0);
    second->setMemoryByte(Generic + 1, 0x41, 5);
    second->setMemoryByte(Generic + 1, 0x44, 0);
    // Host 3's light uses the next serial, with channel 5.
    QVERIFY(f.discover(2));
    // Both scans go out before any reply, as the network sync does it.
    f.engine->discoverLights(f.controllerAt(QStringLiteral("127.0.0.2")));
    f.engine->discoverLights(f.controllerAt(QStringLiteral("127.0.0.3")));
    QVERIFY(QTest::qWaitFor([&] {
        return f.engine->getDiscoveredLight(Generic) && f.engine->getDiscoveredLight(Generic + 1);
    }, 3000));
    // Both interfaces silence the same address; each read must use its own ten sends, so shared
    // retry state would show as a count other than 10.
    first->setSilentForMemoryAddress(0x44);
    second->setSilentForMemoryAddress(0x44);
    QSignalSpy failed(f.engine.get(), &DiscoveryEngine::readFailed);
    QVERIFY(f.engine->getLightData(f.engine->getDiscoveredLight(Generic), QStringLiteral("127.0.0.2")));
    QVERIFY(f.engine->getLightData(f.engine->getDiscoveredLight(Generic + 1), QStringLiteral("127.0.0.3")));
    QVERIFY(QTest::qWaitFor([&] { return failed.count() == 2; }, 5000));
    QCOMPARE(memoryAddressesAsked(first, Generic).count(0x44), 10);
    QCOMPARE(memoryAddressesAsked(second, Generic + 1).count(0x44), 10);
    QVERIFY(f.engine->isTimedOut(Generic));
    QVERIFY(f.engine->isTimedOut(Generic + 1));
}

void TestDiscoveryReads::replyFromAnotherSenderIsDropped()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    Light* light = scanned(Generic);
    QVERIFY(light);
    QVERIFY(fake->setReplyAddress(QHostAddress(QStringLiteral("127.0.0.9"))));
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(QTest::qWaitFor([&] { return memoryAddressesAsked(fake, Generic).size() >= 3; }, 3000));
    QCOMPARE(memoryAddressesAsked(fake, Generic).mid(0, 3), (QVector<quint16>{0x40, 0x40, 0x40}));
    QCOMPARE(light->channel(), 0);
    QCOMPARE(complete.count(), 0);
}

void TestDiscoveryReads::tokenOfTwoAddressesIsSkipped()
{
    FakePulsorInterface* fake = fakeWith(2, {Odd});
    Light* light = scanned(Odd);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    // Odd's token spans two addresses and is not read; the channel from 0x40 and 0x41 still
    // applies.
    QCOMPARE(orderAsked(memoryAddressesAsked(fake, Odd)), (QVector<quint16>{0x40, 0x41}));
    QCOMPARE(light->channel(), 9);
}

void TestDiscoveryReads::unappliableAnswerEndsItsToken()
{
    FakePulsorInterface* fake = fakeWith(2, {Counting});
    Light* light = scanned(Counting);
    QVERIFY(light);
    QSignalSpy complete(f.engine.get(), &DiscoveryEngine::lightDataReadComplete);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(waitComplete(complete));
    QCOMPARE(complete.count(), 1);
    // The read stops at 82 once its answer cannot be applied, and the completion still comes.
    QCOMPARE(orderAsked(memoryAddressesAsked(fake, Counting)), (QVector<quint16>{0x40, 0x41, 82}));
}

void TestDiscoveryReads::refusedReads()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic}, {responder()});
    Light* light = scanned(Generic);
    QVERIFY(light);
    Light* rdm = scanned(RdmUid);
    QVERIFY(rdm);
    const int before = fake->requests().size();
    // Refused without sending: a null light, text that is not an IP, the broadcast address, and an
    // empty address even for an RDM light.
    QVERIFY(!f.engine->getLightData(nullptr, QStringLiteral("127.0.0.2")));
    QVERIFY(!f.engine->getLightData(light, QStringLiteral("not an ip")));
    QVERIFY(!f.engine->getLightData(light, QStringLiteral("255.255.255.255")));
    QVERIFY(!f.engine->getLightData(rdm, QString()));
    QTest::qWait(100);
    QCOMPARE(fake->requests().size(), before);
}

void TestDiscoveryReads::deviceInfoWithoutFootprint()
{
    Light light(nullptr);
    light.setSerialNumber(RdmUid);
    light.setLedChemistry(5);
    // Device info without an F field is stored as given and leaves the chemistry at 5.
    QVERIFY(f.engine->readPropertyData(QStringLiteral("Device Info"), QStringLiteral("D.00ab-P.0101"), &light));
    QCOMPARE(light.getProperty(QStringLiteral("Device Info")), QStringLiteral("D.00ab-P.0101"));
    QCOMPARE(light.getLedChemistry(), 5u);
}

void TestDiscoveryReads::noRetryAfterTheEngineIsGone()
{
    FakePulsorInterface* fake = fakeWith(2, {Generic});
    Light* light = scanned(Generic);
    QVERIFY(light);
    fake->setSilent(true);
    QVERIFY(f.engine->getLightData(light, QStringLiteral("127.0.0.2")));
    QVERIFY(QTest::qWaitFor([&] { return memoryAddressesAsked(fake, Generic).size() == 1; }, 3000));
    // The engine is destroyed while the first read waits; no retry may follow in the next 200 ms.
    f.engine.reset();
    QTest::qWait(200);
    QCOMPARE(memoryAddressesAsked(fake, Generic).size(), 1);
}

QTEST_MAIN(TestDiscoveryReads)
#include "tst_discoveryreads.moc"
