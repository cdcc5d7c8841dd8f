/*
 * Tests the static CITPPacket builders and its parser at byte level, with no network involved.
 * Expected messages are written out by hand with head(), message(), le16() and le32(), so the
 * builders are checked against an independent encoding. That encoding is a 20-byte CITP head
 * ending in the layer tag, then a 4-byte message code, then the body. Parsing tests feed bytes to
 * parsePacket and record every signal through listen() into a Received. They then check the
 * returned code and the decoded values, and for rejected input the exact reason text and that no
 * message signal fired. Short buffers, cut texts and random input cover the edge cases.
 */
#include "citppacket.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// A little-endian 16-bit field, as the message heads use.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char(v >> 8);
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// A message head written out by hand: cookie, version 1.0, size, one part.
QByteArray head(const QByteArray& layer, const QByteArray& code, quint32 size)
{
    // Major version 1 and minor 0 sit in bytes 4 and 5. Part count 1 and part index 0 follow the
    // size, then the 4-byte layer tag and message code.
    return QByteArray("CITP") + QByteArray("\x01\x00\x00\x00", 4) + le32(size) + le16(1) + le16(0) + layer + code;
}

// Completes a message by giving it its own length as size.
QByteArray message(const QByteArray& layer, const QByteArray& code, const QByteArray& body)
{
    // The first build only measures the message; the size field has a fixed width, so the final
    // message has the same length.
    const QByteArray m = head(layer, code, 0) + body;
    return head(layer, code, quint32(m.size())) + body;
}

QByteArray bytes(const unsigned char* data, int size)
{
    return QByteArray(reinterpret_cast<const char*>(data), size);
}

// Everything a parser emitted, one list per signal.
struct Received
{
    QStringList invalid;
    QStringList names;
    QStringList locations;
    QVector<QByteArray> blocks;
};

void listen(CITPPacket& packet, Received& r)
{
    QObject::connect(&packet, &CITPPacket::invalidPacket, [&r](const QString& e) { r.invalid << e; });
    QObject::connect(&packet, &CITPPacket::peerNamePacket, [&r](QString& n) { r.names << n; });
    QObject::connect(&packet, &CITPPacket::peerLocationPacket,
                     [&r](QHostAddress& a, quint16& port, QString& type, QString& name, QString& state) {
                         r.locations << QStringLiteral("%1|%2|%3|%4|%5")
                                            .arg(a.toString())
                                            .arg(port)
                                            .arg(type, name, state);
                     });
    // Each block is flattened to its blind, universe, first and count fields plus the values, so a
    // whole decode compares as one byte array.
    QObject::connect(&packet, &CITPPacket::channelBlockPacket,
                     [&r](bool blind, uchar universe, ushort first, ushort count, const unsigned char* data) {
                         r.blocks << (QByteArray(1, char(blind)) + QByteArray(1, char(universe)) + le16(first)
                                      + le16(count) + bytes(data, count));
                     });
}

} // namespace

class TestCitpPacket : public QObject
{
    Q_OBJECT

private slots:
    void buildsPeerName();
    void buildsUniverseName();
    void buildsChannelBlock();
    void buildsPeerLocation_data();
    void buildsPeerLocation();
    void buildersRefuseShortBuffers_data();
    void buildersRefuseShortBuffers();
    void rejectsWithReason_data();
    void rejectsWithReason();
    void decodesPeerName();
    void decodesPeerLocation();
    void decodesChannelBlock();
    void textsStopAtMessageEnd();
    void survivesGarbage();
};

void TestCitpPacket::buildsPeerName()
{
    unsigned char out[64];
    const int size = CITPPacket::buildPeerNamePacket(out, sizeof out, QStringLiteral("Scenewright"));
    // A 24-byte head plus 11 letters and a NUL.
    QCOMPARE(size, 36);
    const QByteArray expected = QByteArray::fromHex("4349545001000000240000000100000050494E46504E616D")
        + QByteArray("Scenewright") + QByteArray(1, '\0');
    QCOMPARE(bytes(out, size), expected);
    // Bytes past the message must be zero, so the builder clears the rest of the buffer.
    QCOMPARE(bytes(out + size, int(sizeof out) - size), QByteArray(int(sizeof out) - size, '\0'));
}

void TestCitpPacket::buildsUniverseName()
{
    unsigned char out[64];
    const int size = CITPPacket::buildUniverseNamePacket(out, sizeof out, 0, QStringLiteral("A"));
    // A 24-byte head, the universe index, the name and its NUL.
    QCOMPARE(size, 27);
    QCOMPARE(bytes(out, size), head("SDMX", "UNam", 27) + QByteArray("\x00" "A\x00", 3));

    const int second = CITPPacket::buildUniverseNamePacket(out, sizeof out, 1, QStringLiteral("Hall"));
    QCOMPARE(second, 30);
    // From byte 24 on: universe 1, then Hall and its NUL.
    QCOMPARE(bytes(out + 24, 6), QByteArray("\x01" "Hall\x00", 6));
}

void TestCitpPacket::buildsChannelBlock()
{
    QByteArray values(512, '\0');
    for (int i = 0; i < values.size(); ++i)
        values[i] = char(i * 7);
    // Filled with 0xEE so that zeroing of the unused tail can be seen.
    QVector<unsigned char> out(600, 0xEE);
    const int size = CITPPacket::buildChannelBlockPacket(out.data(), out.size(), true, 3, 0, 512,
                                                         reinterpret_cast<const unsigned char*>(values.constData()));
    // A 30-byte head, which is 24 bytes plus the blind, universe, first and count fields, then 512
    // values.
    QCOMPARE(size, 542);
    const QByteArray m = bytes(out.constData(), size);
    QCOMPARE(m.left(24), head("SDMX", "ChBk", 542));
    // The size field holds 542 little-endian.
    QCOMPARE(m.mid(8, 4), QByteArray::fromHex("1E020000"));
    QCOMPARE(m.at(24), char(1));
    QCOMPARE(m.at(25), char(3));
    QCOMPARE(m.mid(26, 2), le16(0));
    QCOMPARE(m.mid(28, 2), le16(512));
    QCOMPARE(m.mid(30), values);
    QCOMPARE(out.at(size), uchar(0));  // the rest of the buffer is zeroed

    // A null data pointer still gives a 34-byte block for 4 channels, with blind false written as
    // 0 at byte 24.
    const int seen = CITPPacket::buildChannelBlockPacket(out.data(), out.size(), false, 0, 0, 4, nullptr);
    QCOMPARE(seen, 34);
    QCOMPARE(out.at(24), uchar(0));
}

void TestCitpPacket::buildsPeerLocation_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("typeText");
    QTest::newRow("console") << int(CITP_LightingConsole) << QByteArray("LightingConsole");
    QTest::newRow("media server") << int(CITP_MediaServer) << QByteArray("MediaServer");
    QTest::newRow("visualiser") << int(CITP_Visualizer) << QByteArray("Visualizer");
    // A type outside the known ones writes an empty type text, leaving only its NUL.
    QTest::newRow("unknown") << 9 << QByteArray();
}

void TestCitpPacket::buildsPeerLocation()
{
    QFETCH(int, type);
    QFETCH(QByteArray, typeText);
    unsigned char out[128];
    const int size = CITPPacket::buildPeerLocationPacket(out, sizeof out, 4809, CITP_PINF_Type(type),
                                                         QStringLiteral("Desk"), QStringLiteral("Idle"));
    const QByteArray body = le16(4809) + typeText + '\0' + QByteArray("Desk") + '\0' + QByteArray("Idle") + '\0';
    // A 24-byte head, a 2-byte port, then the type text, Desk and Idle, each followed by a NUL.
    // That makes 29 + type + 8, for example 47 for Visualizer.
    QCOMPARE(size, 29 + typeText.size() + 8);
    QByteArray expected = head("PINF", "PLoc", quint32(size)) + body;
    expected[14] = 1;  // the location message is part 1
    QCOMPARE(bytes(out, size), expected);
}

void TestCitpPacket::buildersRefuseShortBuffers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("expected");
    const QStringList kinds = {"PNam", "UNam", "ChBk", "PLoc"};
    // PNam with A is 24 + 2, UNam is 24 + 3, ChBk with 4 values is 30 + 4, and PLoc with
    // Visualizer, A and B is 24 + 2 + 11 + 2 + 2.
    const QVector<int> fits = {26, 27, 34, 41};  // sizes of the messages built below
    for (int k = 0; k < kinds.size(); ++k) {
        const QByteArray tag = kinds.at(k).toLatin1();
        // Buffers of 0, 19 and 22 bytes give -1, while a buffer one byte too short for its message
        // gives 0.
        QTest::newRow((tag + " none").constData()) << kinds.at(k) << 0 << -1;
        QTest::newRow((tag + " 19").constData()) << kinds.at(k) << 19 << -1;
        QTest::newRow((tag + " 22").constData()) << kinds.at(k) << 22 << -1;
        QTest::newRow((tag + " one short").constData()) << kinds.at(k) << fits.at(k) - 1 << 0;
        QTest::newRow((tag + " exact").constData()) << kinds.at(k) << fits.at(k) << fits.at(k);
    }
}

void TestCitpPacket::buildersRefuseShortBuffers()
{
    QFETCH(QString, kind);
    QFETCH(int, len);
    QFETCH(int, expected);
    // At least one element, so data() is a real pointer even when len is 0; the 0xAB fill shows
    // which bytes the builder wrote.
    QVector<unsigned char> buffer(qMax(len, 1), 0xAB);
    unsigned char* out = buffer.data();
    const unsigned char data[4] = {1, 2, 3, 4};
    int size = 0;
    if (kind == "PNam")
        size = CITPPacket::buildPeerNamePacket(out, len, QStringLiteral("A"));
    else if (kind == "UNam")
        size = CITPPacket::buildUniverseNamePacket(out, len, 2, QStringLiteral("A"));
    else if (kind == "ChBk")
        size = CITPPacket::buildChannelBlockPacket(out, len, false, 0, 0, 4, data);
    else
        size = CITPPacket::buildPeerLocationPacket(out, len, 1, CITP_Visualizer, QStringLiteral("A"),
                                                   QStringLiteral("B"));
    QCOMPARE(size, expected);
    // On 0 the builder has still cleared everything after the 24-byte head, replacing the 0xAB
    // fill.
    if (expected == 0)
        QCOMPARE(bytes(out + 24, len - 24), QByteArray(len - 24, '\0'));
}

void TestCitpPacket::rejectsWithReason_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reason");

    // A valid 26-byte peer name message naming X, from which each row below breaks one thing.
    const QByteArray pnam = message("PINF", "PNam", QByteArray("X\0", 2));
    QTest::newRow("19 bytes") << pnam.left(19) << "CITP Header: Packet too small";
    QByteArray cookie = pnam;
    cookie[0] = 'X';
    QTest::newRow("bad cookie") << cookie << "CITP Header: Invalid cookie";
    QByteArray version = pnam;
    version[4] = 2;
    QTest::newRow("version 2.0") << version << "CITP Header: Invalid version";
    QByteArray minor = pnam;
    minor[5] = 1;
    QTest::newRow("version 1.1") << minor << "CITP Header: Invalid version";
    // The size says 100, but only 60 bytes are given.
    QTest::newRow("size 100 with 60") << (head("SDMX", "ChBk", 100) + QByteArray(36, '\0'))
                                      << "CITP Header: Wrong message size";
    QTest::newRow("size 4 GB") << (head("SDMX", "ChBk", 0xFFFFFFFFu) + QByteArray(36, '\0'))
                               << "CITP Header: Wrong message size";
    // A head alone whose size field is 0.
    QTest::newRow("size 0") << head("PINF", "PNam", 0) << "CITP Header: Wrong message size";
    // Unknown layers and codes are reported with the tag as a number, and XXXX gives the same
    // number under PINF and under SDMX.
    QTest::newRow("layer ABCD") << message("ABCD", "PNam", QByteArray(4, '\0'))
                                << "CITP header, unknown content-type: 1094861636";
    QTest::newRow("PINF XXXX") << message("PINF", "XXXX", QByteArray(4, '\0'))
                               << "PINF header, unknown content-type: 1482184792";
    // 20 bytes with size 20, so the CITP head is whole but there is no room for the PINF or SDMX
    // message code.
    QTest::newRow("PINF head cut") << head("PINF", "", 20) << "PINF Header: Packet too small";
    QTest::newRow("SDMX head cut") << head("SDMX", "", 20) << "SDMX Header: Packet too small";
    QTest::newRow("SDMX XXXX") << message("SDMX", "XXXX", QByteArray(8, '\0'))
                               << "SDMX header, unknown content-type: 1482184792";
    // A 1-byte body cannot hold the 2-byte port.
    QTest::newRow("PLoc 25 bytes") << message("PINF", "PLoc", QByteArray(1, '\0'))
                                   << "PLoc Packet: Packet too small";
    // ChBk needs 6 body bytes for blind, universe, first and count before any value, and only 5
    // are given here.
    QTest::newRow("ChBk 29 bytes") << message("SDMX", "ChBk", QByteArray(5, '\0'))
                                   << "ChBk Packet: Packet too small";
    // Blind, universe and first, then count 10 with only 5 values behind it, so the count must fit
    // what remains of the message.
    QTest::newRow("ChBk count beyond data")
        << message("SDMX", "ChBk", QByteArray(4, '\0') + le16(10) + QByteArray(5, '\x7F'))
        << "ChBk Packet: Packet too small";
}

void TestCitpPacket::rejectsWithReason()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, reason);
    CITPPacket packet;
    Received r;
    listen(packet, r);
    QHostAddress sender(QHostAddress::LocalHost);
    // A copy of exactly the input's size, so that a read past it is caught.
    QVector<unsigned char> data(input.begin(), input.end());
    // -1 means rejected, while accepted messages return their code, as the decode tests show.
    QCOMPARE(packet.parsePacket(sender, data.constData(), data.size()), -1);
    QCOMPARE(r.invalid, QStringList{reason});
    QVERIFY(r.names.isEmpty() && r.locations.isEmpty() && r.blocks.isEmpty());
}

void TestCitpPacket::decodesPeerName()
{
    CITPPacket packet;
    Received r;
    listen(packet, r);
    unsigned char out[64];
    const int size = CITPPacket::buildPeerNamePacket(out, sizeof out, QStringLiteral("Stage view"));
    QHostAddress sender(QHostAddress::LocalHost);
    QCOMPARE(packet.parsePacket(sender, out, size), int(CITPPacket::CodePNam));
    QCOMPARE(r.names, QStringList{"Stage view"});
    QVERIFY(r.invalid.isEmpty());
}

void TestCitpPacket::decodesPeerLocation()
{
    CITPPacket packet;
    Received r;
    listen(packet, r);
    unsigned char out[128];
    const int size = CITPPacket::buildPeerLocationPacket(out, sizeof out, 4809, CITP_Visualizer,
                                                         QStringLiteral("Stage view"), QStringLiteral("Running"));
    // The sender address reaches the location signal from this argument, since the PLoc body
    // carries only port, type, name and state.
    QHostAddress sender(QStringLiteral("127.0.0.9"));
    QCOMPARE(packet.parsePacket(sender, out, size), int(CITPPacket::CodePLoc));
    QCOMPARE(r.locations, QStringList{"127.0.0.9|4809|Visualizer|Stage view|Running"});
}

void TestCitpPacket::decodesChannelBlock()
{
    const unsigned char values[5] = {10, 20, 30, 40, 50};
    unsigned char out[64];
    const int size = CITPPacket::buildChannelBlockPacket(out, sizeof out, true, 7, 0, 5, values);
    CITPPacket packet;
    Received r;
    listen(packet, r);
    QHostAddress sender(QHostAddress::LocalHost);
    QCOMPARE(packet.parsePacket(sender, out, size), int(CITPPacket::CodeChBk));
    QCOMPARE(r.blocks.size(), 1);
    QCOMPARE(r.blocks.first(), QByteArray("\x01\x07", 2) + le16(0) + le16(5) + bytes(values, 5));

    bool blind = false;
    uchar universe = 0;
    ushort first = 1, count = 0;
    const unsigned char* channels = nullptr;
    // getSDMXData decodes a ChBk without emitting signals and points channels into the buffer
    // itself, just past the 30-byte head.
    QVERIFY(CITPPacket::getSDMXData(out, size, blind, universe, first, count, channels));
    QVERIFY(blind);
    QCOMPARE(int(universe), 7);
    QCOMPARE(int(first), 0);
    QCOMPARE(int(count), 5);
    QCOMPARE(channels, out + 30);
    // 29 bytes falls short of the 30-byte head, and size - 1 cuts off the last value, so the count
    // no longer fits.
    QVERIFY(!CITPPacket::getSDMXData(out, 29, blind, universe, first, count, channels));
    QVERIFY(!CITPPacket::getSDMXData(out, size - 1, blind, universe, first, count, channels));
}

// Texts without their NUL end where the message ends; later texts are empty.
void TestCitpPacket::textsStopAtMessageEnd()
{
    CITPPacket packet;
    Received r;
    listen(packet, r);
    QHostAddress sender(QHostAddress::LocalHost);

    // A body of Open with no NUL at its end.
    const QByteArray name = message("PINF", "PNam", "Open");
    QVector<unsigned char> a(name.begin(), name.end());
    QCOMPARE(packet.parsePacket(sender, a.constData(), a.size()), int(CITPPacket::CodePNam));
    QCOMPARE(r.names, QStringList{"Open"});

    // Port 1, then the type Visualizer with its NUL, then the name Sta cut off with no NUL and no
    // state at all.
    const QByteArray location = message("PINF", "PLoc", le16(1) + QByteArray("Visualizer\0Sta", 14));
    QVector<unsigned char> b(location.begin(), location.end());
    QCOMPARE(packet.parsePacket(sender, b.constData(), b.size()), int(CITPPacket::CodePLoc));
    QCOMPARE(r.locations, QStringList{"127.0.0.1|1|Visualizer|Sta|"});
}

void TestCitpPacket::survivesGarbage()
{
    CITPPacket packet;
    Received r;
    listen(packet, r);
    QRandomGenerator random(22);
    QHostAddress sender(QHostAddress::LocalHost);
    const QByteArray heads[] = {head("PINF", "PNam", 0), head("PINF", "PLoc", 0), head("SDMX", "ChBk", 0),
                                head("SDMX", "UNam", 0)};
    for (int i = 0; i < 4000; ++i) {
        // Lengths 0..79 cover input shorter than a head, heads alone and short bodies.
        const int length = int(random.bounded(80));
        QVector<unsigned char> data(length);
        for (unsigned char& b : data)
            b = uchar(random.bounded(256));
        // Most rounds get a valid head so that the body decoders are reached.
        if (i % 4 != 0 && length >= 24) {
            const QByteArray& h = heads[random.bounded(4)];
            std::copy(h.begin(), h.end(), data.begin());
            // The size field is set to the real length, so the head checks pass and the body
            // decoder has to cope with random content.
            const QByteArray size = le32(quint32(length));
            std::copy(size.begin(), size.end(), data.begin() + 8);
        }
        packet.parsePacket(sender, data.constData(), length);
    }
    // With seed 22 both outcomes occur: some rounds are rejected, and at least one random PNam
    // body decodes as a name.
    QVERIFY(!r.invalid.isEmpty());
    QVERIFY(!r.names.isEmpty());
}

QTEST_GUILESS_MAIN(TestCitpPacket)
#include "tst_citppacket.moc"
