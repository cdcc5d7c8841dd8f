/*
 * Tests how Controller reads itself from a QDomElement and writes itself back. controllerFrom
 * parses an XML string and passes its root element to the constructor with no client, while
 * written, childNames and childTexts from RecordElements produce a written element and list its
 * children. The rows feed short tags and some long aliases (ipaddress, porttype, portnum, light,
 * missing, self) and check fallbacks for unreadable text, the port list's count rules, clamping of
 * port numbers and types, hex flags, light order, property tokens, the written child order and a
 * full round trip. Some cases call load on a controller that already has ports, to see what it
 * keeps.
 */
#include "controller.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "propertynames.h"
#include "recordelements.h"

#include <QDomDocument>
#include <QtTest>

#include <memory>

namespace {

using namespace RecordElements;

// Returns null when the text does not parse. The kind given is PulsorController, though a t tag in
// the XML can change it, as typeTagSetsKind shows.
std::unique_ptr<Controller> controllerFrom(const QString& xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return nullptr;
    QDomElement element = document.documentElement();
    return std::make_unique<Controller>(PulsorController, nullptr, &element);
}

// portList(2, "<p/>") gives "<pl><p/><p/></pl>".
QString portList(int count, const QString& port)
{
    QString list = QStringLiteral("<pl>");
    for (int i = 0; i < count; ++i)
        list += port;
    return list + QStringLiteral("</pl>");
}

} // namespace

class TestControllerElement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void missingFlag_data();
    void missingFlag();
    void addressTextThatIsNoAddress();
    void ipv6TextKeptWhole();
    void macText_data();
    void macText();
    void unparsableNumbersFallBack_data();
    void unparsableNumbersFallBack();
    void withoutPortListKeepsDefaultPort();
    void portListOfSameCountOverwritesOnlyGivenValues();
    void portListOfOtherCountReplacesTable();
    void portTypeAndNumber_data();
    void portTypeAndNumber();
    void flagsRoundTripInHex_data();
    void flagsRoundTripInHex();
    void longPortListStopsAt255();
    void lightListKeepsFileOrder();
    void firstPropertyOfANameWins();
    void propertyWithoutDeviceTokenIsDropped();
    void writesChildrenInOrder();
    void roundTripKeepsFields();
    void typeTagSetsKind();
    void unreadableStartAddressIsZero();
    void cloneNormalisesReadPortType();
    void nullElementChangesNothing();
};

void TestControllerElement::initTestCase()
{
    MapModelFixture::setUp();
}

// Absent or "0" means not missing; an empty element, "1" or other text such as "no" means missing,
// and the long tag missing is read like m.
void TestControllerElement::missingFlag_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("missing");
    QTest::newRow("absent") << "<c/>" << false;
    QTest::newRow("empty") << "<c><m/></c>" << true;
    QTest::newRow("zero") << "<c><m>0</m></c>" << false;
    QTest::newRow("one") << "<c><m>1</m></c>" << true;
    QTest::newRow("text") << "<c><missing>no</missing></c>" << true;
}

void TestControllerElement::missingFlag()
{
    QFETCH(QString, xml);
    QFETCH(bool, missing);
    const auto controller = controllerFrom(xml);
    QCOMPARE(controller->isMissing(), missing);

    QDomDocument document;
    // Whatever was read, the flag is not written back: the element has no m child.
    QVERIFY(written(*controller, document).firstChildElement(QStringLiteral("m")).isNull());
}

void TestControllerElement::addressTextThatIsNoAddress()
{
    const auto controller = controllerFrom(QStringLiteral("<c><ip>not-an-ip</ip></c>"));
    QCOMPARE(controller->getIPAddress(), QStringLiteral("10.0.0.0"));
    QVERIFY(controller->identified());

    const auto loopback = controllerFrom(QStringLiteral("<c><ipaddress>127.0.0.2</ipaddress></c>"));
    QCOMPARE(loopback->getIPAddress(), QStringLiteral("127.0.0.2"));
}

void TestControllerElement::ipv6TextKeptWhole()
{
    // IPv6 text is kept whole on reading and written back unchanged.
    const auto controller = controllerFrom(QStringLiteral("<c><ip>fe80::1234:5678:9abc:def0</ip></c>"));
    QCOMPARE(controller->getIPAddress(), QStringLiteral("fe80::1234:5678:9abc:def0"));
    QDomDocument document;
    QCOMPARE(childTexts(written(*controller, document), QStringLiteral("ip")),
             QStringList{QStringLiteral("fe80::1234:5678:9abc:def0")});
}

void TestControllerElement::macText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("writtenText");
    // With five or seven parts the MAC becomes all zeros; with six it is kept as text, even when a
    // part is no hex or is empty, and writing upper-cases it, so "zz:1:2:3:4:5" is written as
    // "ZZ:1:2:3:4:5".
    QTest::newRow("five parts") << "00:11:22:33:44" << "00:00:00:00:00:00" << "00:00:00:00:00:00";
    QTest::newRow("six non-hex") << "zz:1:2:3:4:5" << "zz:1:2:3:4:5" << "ZZ:1:2:3:4:5";
    QTest::newRow("six empty") << ":::::" << ":::::" << ":::::";
    QTest::newRow("seven") << "1:2:3:4:5:6:7" << "00:00:00:00:00:00" << "00:00:00:00:00:00";
    QTest::newRow("lower hex") << "0a:1b:2c:3d:4e:5f" << "0a:1b:2c:3d:4e:5f" << "0A:1B:2C:3D:4E:5F";
}

void TestControllerElement::macText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, writtenText);
    const auto controller = controllerFrom(QStringLiteral("<c><mac>%1</mac></c>").arg(text));
    QCOMPARE(controller->getMacString(), stored);
    QDomDocument document;
    QCOMPARE(childTexts(written(*controller, document), QStringLiteral("mac")), QStringList{writtenText});
}

void TestControllerElement::unparsableNumbersFallBack_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("expected");
    // uid and serial fall back to 4294967295, that is 0xFFFFFFFF, and the uid is read as hex, so
    // "aB" gives 0xAB; universe falls back to 0, buffer to 512, version to 1 and kind to 0, while
    // readable values such as a buffer of 3 are kept.
    QTest::newRow("uid") << "<c><s>x</s></c>" << "uid" << qint64(4294967295LL);
    QTest::newRow("uid hex") << "<c><self>aB</self></c>" << "uid" << qint64(0xAB);
    QTest::newRow("serial") << "<c><sn>x</sn></c>" << "serial" << qint64(4294967295LL);
    QTest::newRow("universe") << "<c><u>x</u></c>" << "universe" << qint64(0);
    QTest::newRow("universe value") << "<c><u>7</u></c>" << "universe" << qint64(7);
    QTest::newRow("buffer") << "<c><d>x</d></c>" << "buffer" << qint64(512);
    QTest::newRow("buffer shrinks") << "<c><d>3</d></c>" << "buffer" << qint64(3);
    QTest::newRow("version") << "<c><v>x</v></c>" << "version" << qint64(1);
    QTest::newRow("version value") << "<c><v>2</v></c>" << "version" << qint64(2);
    QTest::newRow("kind") << "<c><t>x</t></c>" << "kind" << qint64(0);
}

void TestControllerElement::unparsableNumbersFallBack()
{
    QFETCH(QString, xml);
    QFETCH(QString, field);
    QFETCH(qint64, expected);
    const auto controller = controllerFrom(xml);
    // Every field is read into one hash of qint64 whatever the row asks, so a single expected
    // column serves them all.
    const QHash<QString, qint64> values{
        {QStringLiteral("uid"), qint64(controller->uid())},
        {QStringLiteral("serial"), qint64(controller->getSerialNumber())},
        {QStringLiteral("universe"), qint64(controller->getUniverseNumber())},
        {QStringLiteral("buffer"), qint64(controller->getDMXBufSize())},
        {QStringLiteral("version"), qint64(controller->getVersion())},
        {QStringLiteral("kind"), qint64(controller->type())},
    };
    QCOMPARE(values.value(field), expected);
}

void TestControllerElement::withoutPortListKeepsDefaultPort()
{
    // Without pl the default port stays: one port numbered 1 of type 1.
    const auto controller = controllerFrom(QStringLiteral("<c><n>x</n></c>"));
    QCOMPARE(controller->getPortCount(), uchar(1));
    QCOMPARE(controller->getPortNumber(0), uchar(1));
    QCOMPARE(controller->getPortType(0), uchar(1));
}

void TestControllerElement::portListOfSameCountOverwritesOnlyGivenValues()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<c><pl><p><pt>3</pt></p><x/></pl></c>")));
    QDomElement element = document.documentElement();
    Controller controller(PulsorController);
    // pl holds two children, p and x, and the controller already has two ports, so the table is
    // kept and only given values change: port 0 gets type 3 but keeps number 5, and port 1, whose
    // entry is no p, keeps 6. The redirect spans numbers up to 6, with byte 5 holding index 1.
    controller.setPortCount(2);
    controller.setPortNumber(0, 5);
    controller.setPortNumber(1, 6);
    controller.load(&element);
    QCOMPARE(controller.getPortCount(), uchar(2));
    QCOMPARE(controller.getPortNumber(0), uchar(5)); // not given: kept
    QCOMPARE(controller.getPortType(0), uchar(3));
    QCOMPARE(controller.getPortNumber(1), uchar(6)); // not a port: kept
    QCOMPARE(controller.getPortRedirect().size(), 6);
    QCOMPARE(int(controller.getPortRedirect().at(5)), 1);
}

void TestControllerElement::portListOfOtherCountReplacesTable()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<c><pl><p><pn>4</pn></p><p/><p/></pl></c>")));
    QDomElement element = document.documentElement();
    Controller controller(PulsorController);
    controller.setPortCount(2);
    controller.setPortType(1, 3);
    // Three entries against two ports replace the table: rows are fresh, numbered by position (1,
    // 2, 3) and of type 1, so the type 3 set before is gone, and only the first row takes its
    // given number 4.
    controller.load(&element);
    QCOMPARE(controller.getPortCount(), uchar(3));
    QCOMPARE(controller.getPortNumber(0), uchar(4));
    QCOMPARE(controller.getPortNumber(1), uchar(2)); // fresh row
    QCOMPARE(controller.getPortType(1), uchar(1));
    QCOMPARE(controller.getPortNumber(2), uchar(3));

    // An empty pl leaves no ports and an empty redirect.
    const auto empty = controllerFrom(QStringLiteral("<c><pl/></c>"));
    QCOMPARE(empty->getPortCount(), uchar(0));
    QVERIFY(empty->getPortRedirect().isEmpty());
}

void TestControllerElement::portTypeAndNumber_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("startCode");
    // The rows are consistent with keeping the low byte of the number or type and putting 1 in
    // place of zero or unreadable text: type 259 gives 3 and 256 gives 1; number 258 gives 2, and
    // 256 and 0 give 1. A type that ends as 3 gets start code 0xFFF0, the others 0; port is read
    // like p.
    QTest::newRow("type 5") << "<pt>5</pt>" << 1 << 5 << 0u;
    QTest::newRow("type 3") << "<porttype>3</porttype>" << 1 << 3 << 0xFFF0u;
    QTest::newRow("type 2") << "<pt>2</pt>" << 1 << 2 << 0u;
    QTest::newRow("type x") << "<pt>x</pt>" << 1 << 1 << 0u;
    QTest::newRow("type 256") << "<pt>256</pt>" << 1 << 1 << 0u;
    QTest::newRow("type 259") << "<pt>259</pt>" << 1 << 3 << 0xFFF0u;
    QTest::newRow("number 0") << "<pn>0</pn>" << 1 << 1 << 0u;
    QTest::newRow("number 256") << "<portnum>256</portnum>" << 1 << 1 << 0u;
    QTest::newRow("number 258") << "<pn>258</pn>" << 2 << 1 << 0u;
    QTest::newRow("number x") << "<pn>x</pn>" << 1 << 1 << 0u;
    QTest::newRow("number 9") << "<pn>9</pn>" << 9 << 1 << 0u;
}

void TestControllerElement::portTypeAndNumber()
{
    QFETCH(QString, port);
    QFETCH(int, number);
    QFETCH(int, type);
    QFETCH(uint, startCode);
    const auto controller = controllerFrom(QStringLiteral("<c><pl><port>%1</port></pl></c>").arg(port));
    QCOMPARE(int(controller->getPortNumber(0)), number);
    QCOMPARE(int(controller->getPortType(0)), type);
    QCOMPARE(controller->getPortStartCode(0), startCode);
}

void TestControllerElement::flagsRoundTripInHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("writtenText");
    // Flags are read as hex, so "10" is 16 and "1b" is 27, and written as hex without the 4 bit: 4
    // is written "0" and 5 is written "1". Text that is no number gives 0.
    QTest::newRow("post-sync cleared") << "4" << 4u << "0";
    QTest::newRow("5") << "5" << 5u << "1";
    QTest::newRow("hex 10") << "10" << 16u << "10";
    QTest::newRow("hex letters") << "1b" << 27u << "1b";
    QTest::newRow("not a number") << "zz" << 0u << "0";
}

void TestControllerElement::flagsRoundTripInHex()
{
    QFETCH(QString, text);
    QFETCH(uint, flags);
    QFETCH(QString, writtenText);
    const auto controller = controllerFrom(QStringLiteral("<c><pl><p><pf>%1</pf></p></pl></c>").arg(text));
    QCOMPARE(controller->getPortFlags(0), flags);

    QDomDocument document;
    QDomElement element = written(*controller, document);
    const QDomElement p = element.firstChildElement(QStringLiteral("pl")).firstChildElement(QStringLiteral("p"));
    // Each written port carries pn, pt and pf, in that order.
    QCOMPARE(childNames(p), (QStringList{"pn", "pt", "pf"}));
    QCOMPARE(childTexts(p, QStringLiteral("pf")), QStringList{writtenText});

    Controller again(PulsorController, nullptr, &element);
    // Reading the written element back gives the flags with 4 cleared, since that bit was not
    // written.
    QCOMPARE(again.getPortFlags(0), flags & ~4u);
}

void TestControllerElement::longPortListStopsAt255()
{
    // With 300 entries the count stops at 255, yet portListEntries still reports 300, and number
    // 300 keeps its low byte: 300 - 256 = 44.
    const auto controller =
        controllerFrom(QStringLiteral("<c>%1</c>").arg(portList(300, QStringLiteral("<p><pn>300</pn><pt>3</pt></p>"))));
    QCOMPARE(controller->getPortCount(), uchar(255));
    QCOMPARE(controller->portListEntries(), 300);
    QCOMPARE(controller->getPortNumber(254), uchar(44));
    QCOMPARE(controller->getPortType(254), uchar(3));

    // Exactly 255 empty entries give ports numbered by position up to 255 and a redirect of 255
    // bytes.
    const auto exact = controllerFrom(QStringLiteral("<c>%1</c>").arg(portList(255, QStringLiteral("<p/>"))));
    QCOMPARE(exact->getPortCount(), uchar(255));
    QCOMPARE(exact->getPortNumber(254), uchar(255));
    QCOMPARE(exact->getPortRedirect().size(), 255);
}

void TestControllerElement::lightListKeepsFileOrder()
{
    // The lights keep file order, duplicate 3 included; "zz" is no uid and is dropped, and the
    // long tag light is read like l.
    const auto controller = controllerFrom(QStringLiteral("<c><l>3</l><l>2</l><l>zz</l><light>3</light></c>"));
    QCOMPARE(controller->getLights(), (QList<quint64>{3, 2, 3}));

    Controller listed(PulsorController);
    listed.addLight(2);
    listed.addLight(3); // the newest goes first
    QDomDocument document;
    QDomElement element = written(listed, document);
    // Written in getLights order, and reading back restores that order.
    QCOMPARE(childTexts(element, QStringLiteral("l")), (QStringList{"3", "2"}));
    Controller again(PulsorController, nullptr, &element);
    QCOMPARE(again.getLights(), (QList<quint64>{3, 2}));
}

void TestControllerElement::firstPropertyOfANameWins()
{
    // DIMMING_CURVE and RDM_DIMMING_CURVE both give PropertyNames::DimmingCurve; only the first
    // read is kept, so the value matches a controller that had DIMMING_CURVE alone.
    const auto controller = controllerFrom(QStringLiteral(
        "<c><properties><DIMMING_CURVE>1</DIMMING_CURVE><RDM_DIMMING_CURVE>0</RDM_DIMMING_CURVE>"
        "</properties></c>"));
    const auto alone = controllerFrom(QStringLiteral("<c><properties><DIMMING_CURVE>1</DIMMING_CURVE></properties></c>"));
    QCOMPARE(controller->getPropertiesList(), QStringList{PropertyNames::DimmingCurve});
    QCOMPARE(controller->getProperty(PropertyNames::DimmingCurve),
             alone->getProperty(PropertyNames::DimmingCurve));
    QVERIFY(!controller->getProperty(PropertyNames::DimmingCurve).isEmpty());

    const auto unknown = controllerFrom(QStringLiteral("<c><properties><NOPE>1</NOPE></properties></c>"));
    // A token with no known name is kept under "Unsupported Token: " followed by the token.
    QCOMPARE(unknown->getProperty(QStringLiteral("Unsupported Token: NOPE")), QStringLiteral("1"));
}

void TestControllerElement::propertyWithoutDeviceTokenIsDropped()
{
    // A Graze 12 (serial 70000000 hex) has DIMMING_CURVE but no LED_SPEED,
    // and names its start address DMX_OFFSET.
    const auto controller = controllerFrom(QStringLiteral(
        "<c><sn>70000000</sn><properties><DIMMING_CURVE>1</DIMMING_CURVE><LED_SPEED>1</LED_SPEED>"
        "<DMX_ADDRESS>5</DMX_ADDRESS></properties></c>"));
    // On reading, both Led Speed and the start address are held.
    QVERIFY(controller->hasProperty(QStringLiteral("Led Speed")));
    QVERIFY(controller->hasProperty(PropertyNames::DmxAddress));

    QDomDocument document;
    QDomElement element = written(*controller, document);
    const QDomElement properties = element.firstChildElement(QStringLiteral("properties"));
    // On writing, only DIMMING_CURVE appears under properties, so a controller read back from it
    // has no Led Speed but the same dimming curve.
    QCOMPARE(childNames(properties), QStringList{QStringLiteral("DIMMING_CURVE")});
    QCOMPARE(childTexts(properties, QStringLiteral("DIMMING_CURVE")), QStringList{QStringLiteral("1")});

    Controller again(PulsorController, nullptr, &element);
    QVERIFY(!again.hasProperty(QStringLiteral("Led Speed")));
    QCOMPARE(again.getProperty(PropertyNames::DimmingCurve), controller->getProperty(PropertyNames::DimmingCurve));
}

void TestControllerElement::writesChildrenInOrder()
{
    // A fresh Broadcast controller writes all fourteen children in a fixed order even when they
    // hold defaults: kind as 3, the uid in upper-case hex (0xbeef as "BEEF") and the default
    // serial as "FFFFFFFF".
    Controller controller(BroadcastController);
    controller.setUID(0xbeef);
    controller.addLight(9);
    QDomDocument document;
    const QDomElement element = written(controller, document);
    const QStringList expected{"t", "s", "n", "sn", "ip", "mac", "u", "d", "v", "vs", "ids", "pl", "l", "properties"};
    QCOMPARE(childNames(element), expected);
    QCOMPARE(childTexts(element, QStringLiteral("t")), QStringList{QStringLiteral("3")});
    QCOMPARE(childTexts(element, QStringLiteral("s")), QStringList{QStringLiteral("BEEF")});
    QCOMPARE(childTexts(element, QStringLiteral("sn")), QStringList{QStringLiteral("FFFFFFFF")});
}

void TestControllerElement::roundTripKeepsFields()
{
    // The uid is wider than 32 bits, the name holds XML markup characters and the version string
    // holds CR LF, so the round trip covers escaping and long values; only the MAC's text changes,
    // being written upper-cased.
    Controller controller(PulsorController);
    controller.setUID(0x123456789ULL);
    controller.setName(QStringLiteral("Interface <A>"));
    controller.setSerialNumber(0xABCDEF);
    controller.setIPAddress(QHostAddress(QStringLiteral("127.0.0.3")));
    controller.setMacAddress(QStringLiteral("0a:0b:0c:0d:0e:0f"));
    controller.setUniverseNumber(12);
    controller.setDMXBufSize(300);
    controller.setVersion(2);
    controller.setVersionString(QStringLiteral("V:1.2\r\n#:77"));
    controller.setIdString(QStringLiteral("id text"));
    controller.setPortCount(3);
    controller.setPortNumber(2, 8);
    controller.setPortType(1, 3);
    controller.buildPortRedirect();
    controller.addLight(0x10);
    controller.addLight(0x11);

    QDomDocument document;
    QDomElement element = written(controller, document);
    Controller copy(PulsorController, nullptr, &element);
    QCOMPARE(copy.uid(), controller.uid());
    QCOMPARE(copy.name(), controller.name());
    QCOMPARE(copy.getSerialNumber(), controller.getSerialNumber());
    QCOMPARE(copy.getIPAddress(), controller.getIPAddress());
    QCOMPARE(copy.getMacString(), QStringLiteral("0A:0B:0C:0D:0E:0F"));
    QCOMPARE(copy.getUniverseNumber(), 12u);
    QCOMPARE(copy.getDMXBufSize(), 300);
    QCOMPARE(copy.getVersion(), ushort(2));
    QCOMPARE(copy.getRawVersionString(), controller.getRawVersionString());
    QCOMPARE(copy.getIdString(), controller.getIdString());
    QCOMPARE(copy.getPortCount(), uchar(3));
    for (unsigned i = 0; i < 3; ++i) {
        QCOMPARE(copy.getPortNumber(i), controller.getPortNumber(i));
        QCOMPARE(copy.getPortType(i), controller.getPortType(i));
        QCOMPARE(copy.getPortStartCode(i), controller.getPortStartCode(i));
    }
    QCOMPARE(copy.getPortRedirect(), controller.getPortRedirect());
    QCOMPARE(copy.getLights(), controller.getLights());
}

void TestControllerElement::typeTagSetsKind()
{
    // With both tags the kind comes out as 7, the value of t, which here comes second.
    const auto controller = controllerFrom(QStringLiteral("<c><type>3</type><t>7</t></c>"));
    QCOMPARE(int(controller->type()), 7);
}

void TestControllerElement::unreadableStartAddressIsZero()
{
    // Only a file can store such a value: setProperty refuses it.
    const auto controller =
        controllerFrom(QStringLiteral("<c><properties><DMX_ADDRESS>abc</DMX_ADDRESS></properties></c>"));
    QVERIFY(controller->hasProperty(PropertyNames::DmxAddress));
    // With no DMX_ADDRESS property at all, the start address is 1.
    QCOMPARE(controller->getDMXStartAddress(), 0u);
    const auto absent = controllerFrom(QStringLiteral("<c/>"));
    QCOMPARE(absent->getDMXStartAddress(), 1u);
}

void TestControllerElement::cloneNormalisesReadPortType()
{
    auto model = MapModelFixture::newModel();
    QDomDocument document;
    // s gives uid 5, by which the model finds the controller below; t is the stored kind, and the
    // two ports have types 5 and 3.
    QVERIFY(document.setContent(QStringLiteral("<c><t>2</t><s>5</s><pl><p><pt>5</pt></p><p><pt>3</pt></p></pl></c>")));
    QDomElement element = document.documentElement();
    QVERIFY(model->addController(new Controller(PulsorController, model->pulsor(), &element)));
    Controller* source = model->getController(5);
    // The source keeps type 5 as read, but its copy gets type 2 with start code 0, while type 3
    // keeps 0xFFF0.
    QCOMPARE(source->getPortType(0), uchar(5));

    Controller* copy = source->clone(0, 0);
    QVERIFY(copy);
    QCOMPARE(copy->getPortType(0), uchar(2));
    QCOMPARE(copy->getPortStartCode(0), 0u);
    QCOMPARE(copy->getPortType(1), uchar(3));
    QCOMPARE(copy->getPortStartCode(1), 0xFFF0u);
}

void TestControllerElement::nullElementChangesNothing()
{
    Controller controller(PulsorController);
    QSignalSpy updated(&controller, &Controller::updatedController);
    // load with a null element neither emits updatedController nor changes the default single
    // port.
    controller.load(nullptr);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(controller.getPortCount(), uchar(1));
}

// Runs without a GUI; the moc include is needed because the Q_OBJECT class is in this .cpp.
QTEST_GUILESS_MAIN(TestControllerElement)
#include "tst_controllerelement.moc"
