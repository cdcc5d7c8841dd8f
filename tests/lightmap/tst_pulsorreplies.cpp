/*
 * Feeds reply datagrams straight into Pulsor::decodeReply and checks the lines PulsorReplyLog
 * writes and the client's droppedReplyCount. PulsorPackets builds well-formed replies; the tests
 * then cut, patch or corrupt them and expect no line and exactly one dropped reply for each bad
 * datagram. Unknown types and reserved memory addresses are ignored rather than dropped. init
 * builds a fresh client and log for every test, so counts start at zero. Two tests push real UDP
 * datagrams through checkSocket, and a seeded random run reads every pointer that the decoding
 * signals hand out.
 */
#include "pulsor.h"
#include "pulsorpackets.h"
#include "pulsorreplylog.h"
#include "pulsorsocket.h"
#include "pulsorwire.h"

#include <QLoggingCategory>
#include <QtTest>

#include <cstring>
#include <random>
#include <vector>

using namespace PulsorWire;

namespace {

// Passed as the sender to every decode call. Replies built without an address of their own, such
// as device variable or memory reads, are logged with 7f000002.
constexpr uint Sender = 0x7F000002;
const QByteArray Mac = QByteArray::fromHex("0A0B0C0D0E0F");

// Spaces are removed first, so the hex tables can be grouped for reading.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The DEVICE_INFO ACK from responder 4A41:00000001 (model 0x00AB, category
// 0x0101, footprint 4), as a whole 57-byte datagram.
const char DeviceInfoAck[] = "04 01 DC 4A 03 00 04 03 00 00 00 00 CC 01 2B 56 74 7E 21 D0 C4 4A 41 00 00 00 01 00 00 "
                             "00 00 00 21 00 60 13 01 00 00 AB 01 01 00 00 00 01 00 04 01 01 00 01 00 00 00 05 CB";

// The datagram with its RDM checksum made right again after an edit.
QByteArray withChecksum(QByteArray datagram)
{
    // The RDM message starts at byte 12 of the datagram; its length byte gives how many bytes the
    // checksum covers.
    const int messageLength = uchar(datagram.at(12 + Rdm::MessageLength));
    quint16 sum = 0;
    for (int i = 0; i < messageLength; ++i)
        sum = quint16(sum + uchar(datagram.at(12 + i)));
    // Stored high byte first straight after the message, so a sum of 0x1234 is written as 0x12 and
    // then 0x34.
    datagram[12 + messageLength] = char(sum >> 8);
    datagram[12 + messageLength + 1] = char(sum & 0xFF);
    return datagram;
}

// An ACK to a GET from responder 4A4100000001, which is the uid the log lines show.
QByteArray rdmAck(quint16 pid, const QByteArray& data)
{
    return PulsorPackets::rdmReply(0x4A4100000001ull, 0x56747E21D0C4ull, 0, Rdm::ResponseAck,
                                   Rdm::GetCommandResponse, pid, data);
}

} // namespace

class TestPulsorReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void decodesReplies_data();
    void decodesReplies();
    void rdmValueTexts_data();
    void rdmValueTexts();
    void shortRepliesAreDropped_data();
    void shortRepliesAreDropped();
    void badRdmRepliesAreDropped_data();
    void badRdmRepliesAreDropped();
    void countsBeyondThePayloadAreDropped_data();
    void countsBeyondThePayloadAreDropped();
    void unknownTypesAndReservedAddressesAreIgnored();
    void droppedRepliesAreLogged();
    void cutDiscoveryRepliesAreDropped_data();
    void cutDiscoveryRepliesAreDropped();
    void longTextsStopAt511Characters_data();
    void longTextsStopAt511Characters();
    void checkSocketDrainsInArrivalOrder();
    void checkSocketDropsZeroLengthAndOverlongDatagrams();
    void fuzzedDatagramsAreHandledSafely();

private:
    // Bypasses the socket, so every test controls the exact bytes and length decoded.
    void decode(const QByteArray& datagram) { m_client->decodeReply(datagram.constData(), datagram.size(), Sender); }

    Pulsor* m_client = nullptr;
    PulsorReplyLog* m_log = nullptr;
};

void TestPulsorReplies::initTestCase()
{
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
}

void TestPulsorReplies::init()
{
    m_client = new Pulsor;
    m_log = new PulsorReplyLog(m_client);
    // Set here and cleared in cleanup, so droppedRepliesAreLogged can switch the category on for
    // one test only.
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
}

void TestPulsorReplies::cleanup()
{
    delete m_log;
    delete m_client;
    QLoggingCategory::setFilterRules(QString());
}

void TestPulsorReplies::decodesReplies_data()
{
    using P = PulsorPackets;
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("discover") << P::discoverReply(Type::DiscoverReply, 0x7F000002, Mac, 2, 5, 1, "1.2", "ABC")
                              << QStringList{"discover 7f000002 mac=0a0b0c0d0e0f sn=5 ver=2 uni=1 '1.2' 'ABC'"};
    QTest::newRow("discover EO") << P::discoverReply(Type::DiscoverEoReply, 0x7F000003, Mac, 1, 6, 7, "9", "")
                                 << QStringList{"discoverEO 7f000003 mac=0a0b0c0d0e0f sn=6 ver=1 uni=7 '9' ''"};
    QTest::newRow("discover V3")
        << P::discoverReplyV3(0x7F000002, Mac, 3, 0x0102030405060708ull, 9, "3.0", "X")
        << QStringList{"discoverV3 7f000002 mac=0a0b0c0d0e0f sn=72623859790382856 ver=3 uni=9 '3.0' 'X'"};
    QTest::newRow("ports") << P::portsReply(0x7F000002, {{1, 1}, {2, 3}})
                           << QStringList{"ports 7f000002 [1,2] [1,3]"};
    // Zero ports is a valid reply: two empty lists, not a drop.
    QTest::newRow("ports none") << P::portsReply(0x7F000002, {}) << QStringList{"ports 7f000002 [] []"};
    QTest::newRow("device variable") << P::deviceVariableReply(81, 0xDEADBEEF)
                                     << QStringList{"variable 7f000002 81 3735928559"};
    // Values are unsigned, so 0xFFFFFFFF prints as 4294967295.
    QTest::newRow("array") << P::arrayReply(5, {7, 0xFFFFFFFF}) << QStringList{"array 7f000002 5 [7,4294967295]"};
    QTest::newRow("byte array") << P::byteArrayReply(6, hex("010203"))
                                << QStringList{"bytearray 7f000002 6 [1,2,3]"};
    QTest::newRow("blink scan") << P::blinkScanReply(0x7F000009, 1234) << QStringList{"blink 7f000009 1234"};
    QTest::newRow("EE read") << P::memoryReadReply(Type::MemoryReadReply, 77, 0x0040, 0x99)
                             << QStringList{"ee 7f000002 77 64 153"};
    // Memory addresses up to 255 log as ee lines, and 255 itself still does.
    QTest::newRow("EE read 255") << P::memoryReadReply(Type::MemoryReadReply, 77, 255, 1)
                                 << QStringList{"ee 7f000002 77 255 1"};
    // From 256 up, the address splits into high and low bytes: 0x0105 becomes pixel 1 5.
    QTest::newRow("pixel token") << P::memoryReadReply(Type::MemoryReadReply, 77, 0x0105, 0x42)
                                 << QStringList{"pixel 7f000002 77 1 5 66"};
    // 2559 is 9 times 256 plus 255, the last pixel address tested.
    QTest::newRow("pixel token 2559") << P::memoryReadReply(Type::MemoryReadReply, 77, 2559, 0x42)
                                      << QStringList{"pixel 7f000002 77 9 255 66"};
    // 2600 lies in a reserved range, so it is neither logged nor dropped, as the zero drop count
    // in decodesReplies shows.
    QTest::newRow("reserved 2600") << P::memoryReadReply(Type::MemoryReadReply, 77, 2600, 1) << QStringList{};
    // Telemetry lines keep the address whole, in decimal.
    QTest::newRow("telemetry 2816") << P::memoryReadReply(Type::MemoryReadReply, 77, 2816, 3)
                                    << QStringList{"telemetry 7f000002 77 2816 3"};
    QTest::newRow("telemetry 3000") << P::memoryReadReply(Type::MemoryReadReply, 77, 3000, 3)
                                    << QStringList{"telemetry 7f000002 77 3000 3"};
    // The log prints the six serial bytes last byte first.
    QTest::newRow("BE blink scan") << hex("0401DC4A 0100 0502 7F000004 03 00 A1A2A3A4A5A6")
                                   << QStringList{"be 7f000004 3 a6a5a4a3a2a1"};
    QTest::newRow("CA scan") << hex("0401DC4A 0100 0602 7F000004 03 05")
                             << QStringList{"ca 7f000004 3 5"};
    // Ext PROM reads print the address in decimal at any value: 0x0BCD as 3021 and 0x17 as 23.
    QTest::newRow("ext PROM") << P::memoryReadReply(Type::ExtPromReadReply, 88, 0x0BCD, 0x17)
                              << QStringList{"prom 7f000002 88 3021 23"};
    // The entry kind picks the line: kind 1 gives sn2 and kind 2 gives ca2, each with its port,
    // its count and its values.
    QTest::newRow("blink scan 2 serials")
        << P::blinkScan2Reply(0x7F000005, 2, {P::serialEntry(1, 1, {11, 12}), P::serialEntry(2, 2, {13})})
        << QStringList{"sn2 7f000005 1 2 [11,12]", "ca2 7f000005 2 1 [13]"};
    // Kind-4 uids are printed as hex.
    QTest::newRow("blink scan 2 kind 4")
        << P::blinkScan2Reply(0x7F000005, 3, {P::rdmEntry(4, {0x4A4100000001ull, 0x4A4100000002ull, 0x123400ABCDEFull})})
        << QStringList{"rdm2 7f000005 4 [4a4100000001,4a4100000002,123400abcdef]"};
    {
        // Kind 3: u16 unused, u32 device, u16 manufacturer.
        P::BlinkEntry e;
        e.port = 6;
        e.kind = 3;
        e.length = 8;
        e.body = hex("FFFF 01000000 414A");
        // The uid is printed as the manufacturer followed by the device in eight hex digits.
        QTest::newRow("blink scan 2 kind 3")
            << P::blinkScan2Reply(0x7F000005, 1, {e}) << QStringList{"rdm2 7f000005 6 [4a4100000001]"};
    }
    {
        // An unknown kind has no body; a length that is not a multiple of 4
        // reads one more value; entries after a kind-4 entry are not read.
        P::BlinkEntry unknown;
        unknown.port = 9;
        unknown.kind = 7;
        unknown.length = 40;
        P::BlinkEntry partial = P::serialEntry(1, 1, {21, 22});
        partial.length = 5;
        // The header count is 3, one per entry; the bytes appended after the kind-4 entry produce
        // no line.
        QTest::newRow("blink scan 2 walk")
            << P::blinkScan2Reply(0x7F000005, 3, {unknown, partial, P::rdmEntry(2, {0x10, 0x11, 0x12})})
                   + hex("01010400 05000000")
            << QStringList{"sn2 7f000005 1 1 [21,22]", "rdm2 7f000005 2 [10,11,12]"};
    }
    // A reply with no entries logs nothing and is not dropped.
    QTest::newRow("blink scan 2 empty") << P::blinkScan2Reply(0x7F000005, 0, {}) << QStringList{};
    QTest::newRow("RDM device info") << hex(DeviceInfoAck)
                                     << QStringList{"rdm 7f000002 4a4100000001 60 'D.00ab-P.0101-F.0004'"};
}

void TestPulsorReplies::decodesReplies()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, expected);
    decode(datagram);
    QCOMPARE(m_log->lines, expected);
    QCOMPARE(m_client->droppedReplyCount(), quint64(0));
}

void TestPulsorReplies::rdmValueTexts_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("value");

    // Text stops at the first NUL, so the bytes after it are ignored.
    QTest::newRow("model description") << 0x0080 << QByteArray("Model X\0junk", 12) << "Model X";
    // Surrounding spaces are trimmed.
    QTest::newRow("model description trimmed") << 0x0080 << QByteArray("  Model X  ") << "Model X";
    QTest::newRow("model description empty") << 0x0080 << QByteArray() << "";
    QTest::newRow("resolution") << 0x8600 << hex("10") << "16";
    // Only the first data byte is read for this PID, so 03FF gives 3.
    QTest::newRow("dimming curve") << 0x0343 << hex("03FF") << "3";
    QTest::newRow("dimming curve 2") << 0x8602 << hex("FE") << "254";
    QTest::newRow("dimming curve 3") << 0xA040 << hex("00") << "0";
    QTest::newRow("colour control mode") << 0x8606 << hex("02") << "2";
    QTest::newRow("led chemistry") << 0x9F02 << hex("07") << "7";
    QTest::newRow("unlisted empty") << 0x00F0 << QByteArray() << "";
    // Unlisted PIDs read two bytes high byte first, so 0x0102 is 258; any later bytes are ignored.
    QTest::newRow("unlisted 258") << 0x00F0 << hex("0102") << "258";
    QTest::newRow("unlisted longer") << 0x1234 << hex("FFFF01") << "65535";
    // Model and category print as four hex digits, and the footprint as four decimal digits, so
    // 512 becomes 0512.
    QTest::newRow("device info footprint 512")
        << 0x0060 << PulsorPackets::deviceInfo(0x0100, 0xBEEF, 0x0509, 7, 512, 1) << "D.beef-P.0509-F.0512";
}

void TestPulsorReplies::rdmValueTexts()
{
    QFETCH(int, pid);
    QFETCH(QByteArray, data);
    QFETCH(QString, value);
    decode(rdmAck(quint16(pid), data));
    // The PID goes in as hex without padding, matching the log's form.
    QCOMPARE(m_log->lines, QStringList{QStringLiteral("rdm 7f000002 4a4100000001 %1 '%2'").arg(pid, 0, 16).arg(value)});
}

void TestPulsorReplies::shortRepliesAreDropped_data()
{
    using P = PulsorPackets;
    QTest::addColumn<QByteArray>("datagram");

    // Each reply at exactly the length its fields need.
    const QList<QPair<const char*, QByteArray>> replies = {
        {"discover", P::discoverReply(Type::DiscoverReply, 1, Mac, 2, 3, 4, "", "").left(32)},
        {"discover EO", P::discoverReply(Type::DiscoverEoReply, 1, Mac, 2, 3, 4, "", "").left(32)},
        {"discover V3", P::discoverReplyV3(1, Mac, 3, 3, 4, "", "").left(40)},
        {"ports", P::portsReply(1, {{1, 1}, {2, 3}})},
        {"device variable", P::deviceVariableReply(1, 2)},
        {"array", P::arrayReply(1, {1, 2})},
        {"byte array", P::byteArrayReply(1, "ab")},
        {"blink scan", P::blinkScanReply(1, 2)},
        {"memory read", P::memoryReadReply(Type::MemoryReadReply, 1, 2, 3)},
        {"BE blink scan", hex("0401DC4A 0100 0502 7F000004 03 00 A1A2A3A4A5A6")},
        {"CA scan", hex("0401DC4A 0100 0602 7F000004 03 05")},
        {"blink scan 2 serials", P::blinkScan2Reply(1, 2, {P::serialEntry(1, 1, {1, 2}), P::serialEntry(2, 2, {3})})},
        {"blink scan 2 kind 4", P::blinkScan2Reply(1, 3, {P::rdmEntry(1, {1, 2, 3})})},
        {"ext PROM", P::memoryReadReply(Type::ExtPromReadReply, 1, 2, 3)},
        {"RDM", hex(DeviceInfoAck)},
    };
    for (const auto& r : replies) {
        // Two rows per reply: one byte short, and half length.
        QTest::addRow("%s cut by one", r.first) << r.second.left(r.second.size() - 1);
        QTest::addRow("%s cut to half", r.first) << r.second.left(r.second.size() / 2);
    }
    // Only the first magic byte differs from a good header.
    QTest::newRow("wrong magic") << hex("0501DC4A 0100 0202 7F000004 01000000");
    QTest::newRow("header cut") << hex("0401DC4A 0100 0202 7F00");
    QTest::newRow("empty") << QByteArray();
}

void TestPulsorReplies::shortRepliesAreDropped()
{
    QFETCH(QByteArray, datagram);
    decode(datagram);
    QCOMPARE(m_log->lines, QStringList());
    // Exactly one drop per datagram, and no line.
    QCOMPARE(m_client->droppedReplyCount(), quint64(1));
}

void TestPulsorReplies::badRdmRepliesAreDropped_data()
{
    QTest::addColumn<QByteArray>("datagram");

    const QByteArray ack = hex(DeviceInfoAck);
    QByteArray nack = ack;
    // Patches the byte at offset 16 of the RDM message, the one the NACK and ACK-timer rows
    // change; the checksum is then recomputed, so only the patched field can cause the drop.
    nack[12 + 16] = char(Rdm::ResponseNack);
    QTest::newRow("NACK") << withChecksum(nack);
    QByteArray timer = ack;
    timer[12 + 16] = char(Rdm::ResponseAckTimer);
    QTest::newRow("ACK timer") << withChecksum(timer);
    QByteArray getCommand = ack;
    // The command class is changed to a GET request, not a response.
    getCommand[12 + 20] = char(Rdm::GetCommand);
    QTest::newRow("command class 0x20") << withChecksum(getCommand);
    QByteArray checksum = ack;
    // The checksum is changed without recomputing it.
    checksum[ack.size() - 1] = char(0xCC);
    QTest::newRow("checksum byte changed") << checksum;
    QByteArray startCode = ack;
    startCode[12] = char(0xCD);
    QTest::newRow("start code") << withChecksum(startCode);
    QByteArray subStart = ack;
    subStart[13] = char(0x02);
    QTest::newRow("sub-start code") << withChecksum(subStart);
    QByteArray messageLength = ack;
    messageLength[14] = char(0x2A);  // one short of 24 + the data length
    QTest::newRow("message length") << withChecksum(messageLength);
    QTest::newRow("device info 11 bytes")
        << rdmAck(Rdm::PidDeviceInfo, PulsorPackets::deviceInfo(1, 2, 3, 4, 5, 6).left(11));
    // A one-byte parameter with no data at all is refused.
    QTest::newRow("one-byte parameter empty") << rdmAck(Rdm::PidResolution, QByteArray());
    // Unlisted PIDs need two bytes, so one byte is not enough.
    QTest::newRow("unlisted parameter one byte") << rdmAck(0x00F0, hex("01"));
    // A NACK built directly, rather than patched from the ACK.
    QTest::newRow("real NACK") << PulsorPackets::rdmReply(0x4A4100000001ull, 1, 0, Rdm::ResponseNack,
                                                          Rdm::GetCommandResponse, 0x0060, hex("0000"));
}

void TestPulsorReplies::badRdmRepliesAreDropped()
{
    QFETCH(QByteArray, datagram);
    decode(datagram);
    QCOMPARE(m_log->lines, QStringList());
    QCOMPARE(m_client->droppedReplyCount(), quint64(1));
}

void TestPulsorReplies::countsBeyondThePayloadAreDropped_data()
{
    QTest::addColumn<QByteArray>("datagram");

    // Padded to 32 bytes so that the header fits, while a count of 200 claims far more than the
    // payload holds.
    QByteArray ports = PulsorPackets::portsReply(1, {{1, 1}, {2, 2}}).leftJustified(32, '\0');
    ports[PortsReply::Count] = char(200);
    QTest::newRow("ports count 200 in 32 bytes") << ports;
    QByteArray array = PulsorPackets::arrayReply(1, {1, 2, 3});
    array[ArrayReply::Count] = char(0xFF);
    array[ArrayReply::Count + 1] = char(0xFF);
    QTest::newRow("array count 65535") << array;
    QByteArray bytes = PulsorPackets::byteArrayReply(1, QByteArray(100, 'x'));
    // 101 claimed against 100 bytes present.
    bytes[ArrayReply::Count] = char(101);
    QTest::newRow("byte array count one over") << bytes;
    QVector<quint64> three = {1, 2, 3};
    QTest::newRow("kind 4 count 255 with 18 bytes")
        << PulsorPackets::blinkScan2Reply(1, 255, {PulsorPackets::rdmEntry(1, three)});
    QTest::newRow("kind 1 body past the end")
        << PulsorPackets::blinkScan2Reply(1, 1, {PulsorPackets::serialEntry(1, 1, {1, 2})}).left(16 + 4 + 7);
    QTest::newRow("more entries than heads")
        << PulsorPackets::blinkScan2Reply(1, 3, {PulsorPackets::serialEntry(1, 1, {1}),
                                                 PulsorPackets::serialEntry(2, 1, {2})});
}

void TestPulsorReplies::countsBeyondThePayloadAreDropped()
{
    QFETCH(QByteArray, datagram);
    decode(datagram);
    QCOMPARE(m_log->lines, QStringList());
    QCOMPARE(m_client->droppedReplyCount(), quint64(1));
}

void TestPulsorReplies::unknownTypesAndReservedAddressesAreIgnored()
{
    // An unknown type, and then a bare header of another unknown type.
    decode(hex("0401DC4A 0100 0300 7F000004 01000000"));
    decode(hex("0401DC4A 0100 9999 00000000"));
    // 2560 and 2815 bound the reserved memory range; both are ignored and not counted as drops.
    decode(PulsorPackets::memoryReadReply(Type::MemoryReadReply, 77, 2560, 1));
    decode(PulsorPackets::memoryReadReply(Type::MemoryReadReply, 77, 2815, 1));
    QCOMPARE(m_log->lines, QStringList());
    QCOMPARE(m_client->droppedReplyCount(), quint64(0));
}

void TestPulsorReplies::droppedRepliesAreLogged()
{
    // With the category on, the drop must print its type, size and sender in exactly this form, or
    // ignoreMessage fails the test.
    QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=true"));
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("dropped reply type 0x000b, 32 bytes, from 127\\.0\\.0\\.2"));
    QByteArray ports = PulsorPackets::portsReply(1, {}).leftJustified(32, '\0');
    ports[PortsReply::Count] = char(200);
    decode(ports);
}

// A reply that ends before its id text's NUL was cut on the way: taken, it
// would name the interface by a piece of its name.
void TestPulsorReplies::cutDiscoveryRepliesAreDropped_data()
{
    QTest::addColumn<bool>("v3");
    QTest::addColumn<int>("cut");  // bytes kept after the texts' offset
    for (bool v3 : {false, true}) {
        const char* kind = v3 ? "v3" : "v2";
        // The texts are "1.2" and "Atrium", each followed by a NUL: 2 bytes kept ends inside the
        // version, 3 ends just before its NUL, and 4 ends just after it.
        QTest::addRow("%s in the version text", kind) << v3 << 2;
        QTest::addRow("%s before the version's NUL", kind) << v3 << 3;
        QTest::addRow("%s right after the version's NUL", kind) << v3 << 4;
        // 6 ends inside the id, and 10, which is 4 plus the 6 bytes of "Atrium", ends just before
        // the id's NUL.
        QTest::addRow("%s in the id text", kind) << v3 << 6;
        QTest::addRow("%s before the id's NUL", kind) << v3 << 10;
    }
}

void TestPulsorReplies::cutDiscoveryRepliesAreDropped()
{
    QFETCH(bool, v3);
    QFETCH(int, cut);
    const QByteArray full =
        v3 ? PulsorPackets::discoverReplyV3(0x7F000002, Mac, 3, 5, 1, "1.2", "Atrium")
           : PulsorPackets::discoverReply(Type::DiscoverReply, 0x7F000002, Mac, 2, 5, 1, "1.2", "Atrium");
    const int texts = v3 ? DiscoverReplyV3::Texts : DiscoverReply::Texts;
    decode(full.left(texts + cut));
    QCOMPARE(m_log->lines, QStringList());
    QCOMPARE(m_client->droppedReplyCount(), quint64(1));
    // The uncut reply then decodes, so it was the cut alone that caused the drop.
    decode(full);
    QCOMPARE(m_log->lines.size(), 1);
    QVERIFY(m_log->lines.at(0).endsWith(QLatin1String("'1.2' 'Atrium'")));
}

// Texts are kept to 511 characters; the id text still starts after the
// version text's own NUL.
void TestPulsorReplies::longTextsStopAt511Characters_data()
{
    QTest::addColumn<int>("versionLength");
    QTest::addColumn<int>("idLength");
    QTest::newRow("version of 511") << 511 << 2;
    QTest::newRow("version of 512") << 512 << 2;
    QTest::newRow("version of 600") << 600 << 2;
    QTest::newRow("both of 600") << 600 << 600;
}

void TestPulsorReplies::longTextsStopAt511Characters()
{
    QFETCH(int, versionLength);
    QFETCH(int, idLength);
    const QByteArray version(versionLength, 'v');
    const QByteArray id(idLength, 'i');
    decode(PulsorPackets::discoverReply(Type::DiscoverReply, 0x7F000002, Mac, 2, 5, 1, version, id));
    QCOMPARE(m_log->lines.size(), 1);
    // Each text keeps min(length, 511) characters: 600 gives 511 v characters, while the id of 2
    // stays whole.
    const QString expected = QLatin1Char('\'') + QString(std::min(versionLength, 511), QLatin1Char('v'))
                             + QLatin1String("' '") + QString(std::min(idLength, 511), QLatin1Char('i'))
                             + QLatin1Char('\'');
    QVERIFY2(m_log->lines.at(0).endsWith(expected), qPrintable(m_log->lines.at(0).right(40)));
}

void TestPulsorReplies::checkSocketDrainsInArrivalOrder()
{
    PulsorSocket* socket = m_client->findChild<PulsorSocket*>();
    QVERIFY(socket);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const QHostAddress to(QHostAddress::LocalHost);
    // An unknown type sent first is ignored without blocking the two replies behind it.
    peer.writeDatagram(hex("0401DC4A 0100 7777 00000000"), to, socket->localPort());
    peer.writeDatagram(PulsorPackets::blinkScanReply(0x7F000002, 1), to, socket->localPort());
    peer.writeDatagram(PulsorPackets::deviceVariableReply(81, 1), to, socket->localPort());
    // Waits for data before draining by hand; the socket's own signal is not relied on here.
    QVERIFY(QTest::qWaitFor([&] { return socket->hasPendingDatagrams(); }, 3000));
    m_client->checkSocket();
    QCOMPARE(m_log->lines, (QStringList{"blink 7f000002 1", "variable 7f000002 81 1"}));
    // One checkSocket call read every queued datagram.
    QVERIFY(!socket->hasPendingDatagrams());
}

void TestPulsorReplies::checkSocketDropsZeroLengthAndOverlongDatagrams()
{
    PulsorSocket* socket = m_client->findChild<PulsorSocket*>();
    QUdpSocket peer;
    const QHostAddress to(QHostAddress::LocalHost);
    // An empty datagram counts as one drop.
    peer.writeDatagram(QByteArray(), to, socket->localPort());
    // 4980 values: cut to 4096 bytes on reading, the count no longer fits.
    peer.writeDatagram(PulsorPackets::byteArrayReply(1, QByteArray(4980, 'x')), to, socket->localPort());
    peer.writeDatagram(PulsorPackets::blinkScanReply(0x7F000002, 1), to, socket->localPort());
    QVERIFY(m_log->waitFor(1));
    // Both bad datagrams are dropped, and the good reply after them still decodes.
    QCOMPARE(m_log->lines, QStringList{"blink 7f000002 1"});
    QCOMPARE(m_client->droppedReplyCount(), quint64(2));
}

void TestPulsorReplies::fuzzedDatagramsAreHandledSafely()
{
    // Reply types that the decoder knows; the other tenth of the datagrams get a random type.
    static const quint16 types[] = {0x0002, 0x000D, 0x000F, 0x000B, 0x0106, 0x010B, 0x010E,
                                    0x0202, 0x0204, 0x0205, 0x0206, 0x0208, 0x020A, 0x0304};
    // PIDs with their own value rules, plus 0x1234 as an unlisted one.
    static const quint16 pids[] = {0x0060, 0x0080, 0x0343, 0x8600, 0x8602, 0x8606, 0x9F02, 0xA040, 0x1234};
    constexpr int MaxLength = 600;
    constexpr int Count = 200000;

    // Every pointer handed out is read in full, so that the sanitizers see it.
    QHash<QString, int> seen;
    auto touch = [](const void* p, int n) {
        // The volatile sink keeps the reads from being optimised away.
        volatile uchar sink = 0;
        for (int i = 0; i < n; ++i)
            sink = sink ^ static_cast<const uchar*>(p)[i];
    };
    auto texts = [&](const char* mac, const char* v, const char* id) {
        touch(mac, 6);
        // Reads through the NUL terminator, so a text with no NUL inside the buffer would be
        // caught.
        touch(v, int(std::strlen(v)) + 1);
        touch(id, int(std::strlen(id)) + 1);
        // Texts handed to the signals never exceed 511 characters.
        QVERIFY(std::strlen(v) <= 511 && std::strlen(id) <= 511);
    };
    connect(m_client, &Pulsor::signalDiscoverResponse, this,
            [&](char* mac, uint, uint, ushort, uint, char* v, char* id) { texts(mac, v, id); ++seen["discover"]; });
    connect(m_client, &Pulsor::signalDiscoverEOResponse, this,
            [&](char* mac, uint, uint, ushort, uint, char* v, char* id) { texts(mac, v, id); ++seen["eo"]; });
    connect(m_client, &Pulsor::signalDiscoverResponseV3, this,
            [&](char* mac, uint, qulonglong, ushort, uint, char* v, char* id) { texts(mac, v, id); ++seen["v3"]; });
    connect(m_client, &Pulsor::signalDiscoverPortsResponse, this, [&](uint, uchar n, uchar* a, uchar* b) {
        // Both port arrays are read for the n entries the signal reports.
        touch(a, n);
        touch(b, n);
        ++seen["ports"];
    });
    connect(m_client, &Pulsor::signalBEBlinkScanResponse, this, [&](uint, uchar, uchar* sn) {
        touch(sn, 6);
        ++seen["be"];
    });
    // Clears the log before the run, so the kind list below comes from this run alone.
    m_log->clear();

    // A fixed seed makes every run decode the same datagrams.
    std::mt19937 rng(20261212u);
    std::vector<char> storage(MaxLength);
    for (int i = 0; i < Count; ++i) {
        // Lengths from 0 to 600, both ends included.
        const int length = int(rng() % (MaxLength + 1));
        // The datagram ends where the heap block ends: any read past it is caught.
        uchar* d = reinterpret_cast<uchar*>(storage.data() + MaxLength - length);
        for (int k = 0; k < length; ++k)
            d[k] = uchar(rng());
        const quint16 type = rng() % 10 ? types[rng() % (sizeof types / sizeof types[0])] : quint16(rng());
        // Magic and type need the 8-byte header; the magic is written nine times in ten.
        if (length >= 8) {
            if (rng() % 10)
                putU32(d, 0, Magic);
            putU16(d, Header::Type, type);
        }
        // Give counts and lengths a fair chance of fitting, to reach the
        // decoding past the checks.
        if (rng() % 2) {
            if (type == Type::DiscoverPortsReply && length > 16)
                d[PortsReply::Count] = uchar((length - 16) / 8 + int(rng() % 3) - 1);
            if ((type == Type::GetArrayReply || type == Type::GetByteArrayReply) && length >= 20) {
                const int width = type == Type::GetArrayReply ? 4 : 1;
                // Width 4 for arrays and 1 for byte arrays; for an array of length 30, 10 / 4 is
                // 2, so 1, 2 or 3.
                putU16(d, ArrayReply::Count, quint16((length - 20) / width + int(rng() % 3) - 1));
            }
            if (type == Type::BlinkScan2Reply && length > 16) {
                const int count = int(rng() % 6);
                d[BlinkScan2Reply::Count] = uchar(count);
                int pos = 16;
                for (int e = 0; e < count && pos + 4 <= length; ++e) {
                    d[pos + 1] = uchar(1 + rng() % 5);
                    d[pos + 2] = uchar(rng() % 24);
                    // Kinds 1 and 2 carry a body rounded up to whole 4-byte values, so a length of
                    // 5 skips 8 bytes; the other kinds carry no body.
                    pos += 4 + ((d[pos + 1] <= 2) ? 4 * ((d[pos + 2] + 3) / 4) : 0);
                }
            }
            if (type == Type::RdmGetReply && length >= 38) {
                uchar* m = d + 12;
                // Keeps the data length no greater than length - 38, so the 24 header bytes, the
                // data and the two checksum bytes fit inside the datagram after offset 12.
                const int pdl = int(rng() % std::min(40, length - 38 + 1));
                m[0] = 0xCC;
                m[1] = 0x01;
                m[2] = uchar(24 + pdl);
                // The byte the NACK row patches is left at 0 three times in four.
                m[16] = rng() % 4 ? 0x00 : uchar(rng() % 3);
                // The response class three times in four, otherwise the GET class that
                // badRdmRepliesAreDropped drops.
                m[20] = rng() % 4 ? 0x21 : 0x20;
                putU16BE(m, 21, pids[rng() % (sizeof pids / sizeof pids[0])]);
                m[23] = uchar(pdl);
                quint16 sum = 0;
                for (int k = 0; k < 24 + pdl; ++k)
                    sum = quint16(sum + m[k]);
                // The checksum is written seven times in eight; otherwise random bytes stay in its
                // place.
                if (rng() % 8)
                    putU16BE(m, 24 + pdl, sum);
            }
        }
        m_client->decodeReply(reinterpret_cast<const char*>(d), length, 0x7F000002);
        // A QVERIFY in the lambdas returns only from the lambda, so the loop checks for a failure
        // itself.
        if (QTest::currentTestFailed())
            return;
    }

    // The run reached the decoding of every kind, not only the checks.
    QStringList kinds;
    for (const QString& line : qAsConst(m_log->lines))
        kinds << line.section(QLatin1Char(' '), 0, 0);
    kinds.removeDuplicates();
    kinds.sort();
    // Every line kind appears at least once, so the run reached the decoding of each reply and not
    // only its checks.
    QCOMPARE(kinds, (QStringList{"array", "be", "blink", "bytearray", "ca", "ca2", "discover", "discoverEO",
                                 "discoverV3", "ee", "pixel", "ports", "prom", "rdm", "rdm2", "sn2", "telemetry",
                                 "variable"}));
    // Some datagrams were also dropped.
    QVERIFY(m_client->droppedReplyCount() > 0);
}

QTEST_GUILESS_MAIN(TestPulsorReplies)
#include "tst_pulsorreplies.moc"
