/*
 * Checks how a Light is read from and written to an XML element: short tags and their long forms,
 * fallbacks for text that does not parse, hex versus decimal fields, how the channel and the
 * properties feed the DMX address, the order of written children, and a full round trip. lightFrom
 * parses a string and builds a Light from its root element, while written and childNames write a
 * Light into a document and list the tag names of an element's children. Several results, such as
 * the chemistry name and the name prefix, come from the device dictionary rather than from the
 * XML.
 */
#include "light.h"
#include "mapmodelfixture.h"
#include "propertynames.h"
#include "recordelements.h"

#include <QDomDocument>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

using namespace RecordElements;

// Returns null when the text is not well-formed XML, so callers check it before use. The element
// is a local passed by pointer, so the Light is built from it within this call.
std::unique_ptr<Light> lightFrom(const QString& xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return nullptr;
    QDomElement element = document.documentElement();
    return std::make_unique<Light>(&element);
}

// Gives an empty string when there is no such child, since firstChildElement then returns a null
// element.
QString childText(const QDomElement& element, const QString& tag)
{
    return element.firstChildElement(tag).text();
}

} // namespace

class TestLightElement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void uidOnlyGivesDefaults();
    void unparsableNumbersFallBack_data();
    void unparsableNumbersFallBack();
    void channelSetsDmxAddressFirst();
    void dmxOffsetIsNeverReadNorWritten();
    void chemistryTravelsAsDeviceValue();
    void geometryWrittenWithSixDigits_data();
    void geometryWrittenWithSixDigits();
    void longTagsReadLikeShortOnes();
    void laterTagWins();
    void writesChildrenInOrder();
    void roundTripKeepsFields();
    void unknownTokenIsDroppedOnWrite();
    void nullElementChangesNothing();
};

void TestLightElement::initTestCase()
{
    MapModelFixture::setUp();
}

void TestLightElement::uidOnlyGivesDefaults()
{
    // "1A" is read as hex, so the uid is 26; every other field must equal that of a default Light.
    const auto light = lightFrom(QStringLiteral("<l><s>1A</s></l>"));
    QVERIFY(light);
    // The reference light is recomputed so its derived fields, such as the channel count, can be
    // compared with those of a loaded light.
    Light expected;
    expected.recomputeLightConfiguration();

    QCOMPARE(light->uid(), quint64(26));
    QCOMPARE(light->name(), expected.name());
    QCOMPARE(light->controllerUID(), expected.controllerUID());
    QCOMPARE(light->fixtureUID(), expected.fixtureUID());
    QCOMPARE(light->fixtureCode(), expected.fixtureCode());
    QCOMPARE(light->portNumber(), expected.portNumber());
    QCOMPARE(light->lightNumber(), expected.lightNumber());
    QCOMPARE(light->channel(), expected.channel());
    QCOMPARE(light->serialNumber(), expected.serialNumber());
    // Only q3 of the geometry is checked; it defaults to 1.0.
    QCOMPARE(light->geometry().q3, 1.0);
    QCOMPARE(light->getChannelCount(), expected.getChannelCount());
    QCOMPARE(light->getLedChemistry(), expected.getLedChemistry());
    QCOMPARE(light->getTintlockProfileId(), expected.getTintlockProfileId());
    QCOMPARE(light->getTintlockIoMode(), expected.getTintlockIoMode());
    QCOMPARE(light->getLightNamePrefix(), QString());
    // The recompute leaves an empty chemistry entry behind, nothing else.
    QCOMPARE(light->getPropertiesList(), QStringList{PropertyNames::LedChemistry});
    QCOMPARE(light->getProperty(PropertyNames::LedChemistry), QString());
}

void TestLightElement::unparsableNumbersFallBack_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("expected");

    // The three uid fields fall back to 4294967295 on text that does not parse.
    QTest::newRow("self") << "<l><s>zz</s></l>" << "uid" << qint64(4294967295LL);
    QTest::newRow("controller") << "<l><c>zz</c></l>" << "controller" << qint64(4294967295LL);
    QTest::newRow("fixture") << "<l><f>zz</f></l>" << "fixture" << qint64(4294967295LL);
    // The fixture code is hex read into an int: "FFFFFFFF" is above the int range and gives -1,
    // the same as text that does not parse, while "1F" gives 31.
    QTest::newRow("fixture code above int") << "<l><fc>FFFFFFFF</fc></l>" << "code" << qint64(-1);
    QTest::newRow("fixture code") << "<l><fc>zz</fc></l>" << "code" << qint64(-1);
    QTest::newRow("fixture code hex") << "<l><fc>1F</fc></l>" << "code" << qint64(31);
    // Only the low byte of 300 is kept: 300 - 256 = 44.
    QTest::newRow("port low 8 bits") << "<l><pn>300</pn></l>" << "port" << qint64(44);
    QTest::newRow("port") << "<l><pn>x</pn></l>" << "port" << qint64(0);
    QTest::newRow("light number") << "<l><ln>x</ln></l>" << "number" << qint64(0);
    // A negative light number is not accepted and gives 0.
    QTest::newRow("light number negative") << "<l><ln>-3</ln></l>" << "number" << qint64(0);
    // The serial number is decimal, unlike the uids: "12ab" fails and falls back, while "1234"
    // stays 1234.
    QTest::newRow("serial") << "<l><sn>12ab</sn></l>" << "serial" << qint64(4294967295LL);
    QTest::newRow("serial decimal") << "<l><sn>1234</sn></l>" << "serial" << qint64(1234);
    QTest::newRow("channel") << "<l><ch>x</ch></l>" << "channel" << qint64(0);
    // A comma is not taken as a decimal point, so "1,5" leaves x at 0.
    QTest::newRow("x") << "<l><x>1,5</x></l>" << "x" << qint64(0);
    QTest::newRow("io mode") << "<l><tintlockiomode>x</tintlockiomode></l>" << "io" << qint64(0);
    // An empty tag falls back like text that does not parse.
    QTest::newRow("empty uid") << "<l><s/></l>" << "uid" << qint64(4294967295LL);
}

void TestLightElement::unparsableNumbersFallBack()
{
    QFETCH(QString, xml);
    QFETCH(QString, field);
    QFETCH(qint64, expected);
    const auto light = lightFrom(xml);
    QVERIFY(light);
    // Every field is read into one table so that each data row picks the field it tests by name;
    // the other fields hold whatever that row's XML left them at.
    const QHash<QString, qint64> values{
        {QStringLiteral("uid"), qint64(light->uid())},
        {QStringLiteral("controller"), qint64(light->controllerUID())},
        {QStringLiteral("fixture"), qint64(light->fixtureUID())},
        {QStringLiteral("code"), light->fixtureCode()},
        {QStringLiteral("port"), light->portNumber()},
        {QStringLiteral("number"), light->lightNumber()},
        {QStringLiteral("serial"), qint64(light->serialNumber())},
        {QStringLiteral("channel"), light->channel()},
        {QStringLiteral("x"), qint64(light->geometry().x)},
        {QStringLiteral("io"), qint64(light->getTintlockIoMode())},
    };
    QCOMPARE(values.value(field), expected);
}

void TestLightElement::channelSetsDmxAddressFirst()
{
    // Channel 9 gives DMX address "10", the channel plus one, and the DMX_ADDRESS of 40 in the
    // properties does not replace it.
    const auto light = lightFrom(QStringLiteral("<l><ch>9</ch><properties><DMX_ADDRESS>40</DMX_ADDRESS>"
                                                "</properties></l>"));
    QCOMPARE(light->channel(), 9);
    QCOMPARE(light->getProperty(PropertyNames::DmxAddress), QStringLiteral("10"));

    const auto unparsable = lightFrom(QStringLiteral("<l><ch>x</ch></l>"));
    // A channel that does not parse is 0, so the address is "1".
    QCOMPARE(unparsable->getProperty(PropertyNames::DmxAddress), QStringLiteral("1"));

    // The largest channel still gives a sensible address text.
    const auto largest = lightFrom(QStringLiteral("<l><ch>2147483647</ch></l>"));
    // 2147483647 + 1 = 2147483648 is past the int range, so the text shows the sum is formed
    // without wrapping.
    QCOMPARE(largest->getProperty(PropertyNames::DmxAddress), QStringLiteral("2147483648"));
}

void TestLightElement::dmxOffsetIsNeverReadNorWritten()
{
    // A Graze 12 names its start address DMX_OFFSET.
    const auto light = lightFrom(QStringLiteral("<l><sn>1879048192</sn><properties><DMX_OFFSET>7</DMX_OFFSET>"
                                                "</properties></l>"));
    // For this serial, 1879048192, the DMX_OFFSET value does not become a DMX address when read.
    QVERIFY(!light->hasProperty(PropertyNames::DmxAddress));

    // Even with a DMX address set by hand, writing this device leaves out both names.
    light->setProperty(PropertyNames::DmxAddress, QStringLiteral("8"));
    QDomDocument document;
    const QDomElement element = written(*light, document);
    const QDomElement properties = element.firstChildElement(QStringLiteral("properties"));
    QVERIFY(properties.firstChildElement(QStringLiteral("DMX_OFFSET")).isNull());
    QVERIFY(properties.firstChildElement(QStringLiteral("DMX_ADDRESS")).isNull());
}

void TestLightElement::chemistryTravelsAsDeviceValue()
{
    const auto light = lightFrom(QStringLiteral("<l><s>5</s><properties><LED_CHEMISTRY>2</LED_CHEMISTRY>"
                                                "</properties></l>"));
    // Device value 2 is shown as the name "RGBW", while the getter keeps the number.
    QCOMPARE(light->getProperty(PropertyNames::LedChemistry), QStringLiteral("RGBW"));
    QCOMPARE(light->getLedChemistry(), 2u);

    // Unknown serial: no token lists, LED_CHEMISTRY is added to the candidates.
    QDomDocument document;
    const QDomElement element = written(*light, document);
    const QDomElement properties = element.firstChildElement(QStringLiteral("properties"));
    QCOMPARE(childNames(properties), QStringList{QStringLiteral("LED_CHEMISTRY")});
    // Written back as the device value, not the name.
    QCOMPARE(properties.firstChildElement().text(), QStringLiteral("2"));
}

void TestLightElement::geometryWrittenWithSixDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("readBack");

    // Six significant digits in %G style: very small numbers get an exponent, 1234567.8 rounds to
    // 1.23457E+06 and so reads back as 1234570, and whole numbers lose the decimal point.
    QTest::newRow("small") << 0.00001 << "1E-05" << 0.00001;
    QTest::newRow("large") << 1234567.8 << "1.23457E+06" << 1234570.0;
    QTest::newRow("plain") << 12.5 << "12.5" << 12.5;
    QTest::newRow("negative") << -3.0 << "-3" << -3.0;
}

void TestLightElement::geometryWrittenWithSixDigits()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, readBack);

    Light light;
    Geometry g;
    g.x = value;
    light.setGeometry(g);
    QDomDocument document;
    const QDomElement element = written(light, document);
    QCOMPARE(childText(element, QStringLiteral("x")), text);

    // The Light constructor takes a non-const pointer, so the const element is copied first;
    // copies of a QDomElement refer to the same node.
    QDomElement copy = element;
    Light again(&copy);
    // Reading the text back gives readBack, so the rounding of large values stays.
    QCOMPARE(again.geometry().x, readBack);
}

void TestLightElement::longTagsReadLikeShortOnes()
{
    const auto light = lightFrom(QStringLiteral(
        "<l><self>1F</self><name>Long</name><controller>2A</controller><fixturecode>B</fixturecode>"
        "<fixture>3C</fixture><lightnumber>7</lightnumber><channel>12</channel></l>"));
    // Each long tag fills the same field as its short form; "B" under fixturecode is hex, giving
    // 11.
    QCOMPARE(light->uid(), quint64(0x1F));
    QCOMPARE(light->name(), QStringLiteral("Long"));
    QCOMPARE(light->controllerUID(), quint64(0x2A));
    QCOMPARE(light->fixtureCode(), 11);
    QCOMPARE(light->fixtureUID(), quint64(0x3C));
    QCOMPARE(light->lightNumber(), 7u);
    QCOMPARE(light->channel(), 12);
}

void TestLightElement::laterTagWins()
{
    // Of the two n tags the later one sets the name, and the light and other tags change nothing.
    const auto light =
        lightFrom(QStringLiteral("<l><n>First</n><light>ignored</light><other>9</other><n>Second</n></l>"));
    QCOMPARE(light->name(), QStringLiteral("Second"));
}

void TestLightElement::writesChildrenInOrder()
{
    Light light;
    light.setUID(0xABC);
    QDomDocument document;
    const QDomElement element = written(light, document);
    // Nineteen children in this fixed order, with properties last.
    const QStringList expected{"s",  "n",  "pn", "ln", "f", "c",  "fc",
                               "x",  "y",  "z",  "q0", "q1", "q2", "q3",
                               "ch", "sn", "tintlockprofileid", "tintlockiomode", "properties"};
    QCOMPARE(childNames(element), expected);
    // The uid is written as upper-case hex with no prefix.
    QCOMPARE(childText(element, QStringLiteral("s")), QStringLiteral("ABC"));

    // A light with an empty table still writes "properties".
    QVERIFY(!element.firstChildElement(QStringLiteral("properties")).isNull());

    // A negative fixture code is written as a minus sign followed by the hex of its magnitude, so
    // -1 gives "-1".
    light.setFixtureCode(-1);
    QDomDocument second;
    QCOMPARE(childText(written(light, second), QStringLiteral("fc")), QStringLiteral("-1"));
    light.setFixtureCode(std::numeric_limits<int>::min());
    QDomDocument third;
    QDomElement lowest = written(light, third);
    // The magnitude of INT_MIN, 2147483648, is 0x80000000, so the text is "-80000000", and it
    // reads back to INT_MIN.
    QCOMPARE(childText(lowest, QStringLiteral("fc")), QStringLiteral("-80000000"));
    Light again(&lowest);
    QCOMPARE(again.fixtureCode(), std::numeric_limits<int>::min());
}

void TestLightElement::roundTripKeepsFields()
{
    Light light;
    light.setUID(0x1234567890ULL);
    // The name carries XML special characters, which must survive the write and come back
    // unchanged.
    light.setName(QStringLiteral("Cove <1> & \"2\""));
    light.setPortNumber(3);
    light.setLightNumber(17);
    light.setFixtureUID(0xFEDCBA9876ULL);
    light.setControllerUID(0x77);
    light.setFixtureCode(0x2B);
    // A Tessaline RDM RGBW: the dictionary names it by serial and chemistry.
    light.setSerialNumber(0x7FF600000010ULL);
    light.setChannel(42);
    Geometry g;
    g.x = 10.5;
    g.y = -4.25;
    g.z = 1;
    g.q0 = 0.5;
    g.q3 = 0.25;
    light.setGeometry(g);
    light.setTintlockIoMode(2);
    light.setLedChemistry(2);

    QDomDocument document;
    QDomElement element = written(light, document);
    Light copy(&element);
    QCOMPARE(copy.uid(), light.uid());
    QCOMPARE(copy.name(), light.name());
    QCOMPARE(copy.portNumber(), light.portNumber());
    QCOMPARE(copy.lightNumber(), light.lightNumber());
    QCOMPARE(copy.fixtureUID(), light.fixtureUID());
    QCOMPARE(copy.controllerUID(), light.controllerUID());
    QCOMPARE(copy.fixtureCode(), light.fixtureCode());
    QCOMPARE(copy.serialNumber(), light.serialNumber());
    QCOMPARE(copy.channel(), light.channel());
    QCOMPARE(copy.geometry().x, g.x);
    QCOMPARE(copy.geometry().y, g.y);
    QCOMPARE(copy.geometry().z, g.z);
    QCOMPARE(copy.geometry().q0, g.q0);
    QCOMPARE(copy.geometry().q3, g.q3);
    QCOMPARE(copy.getTintlockIoMode(), light.getTintlockIoMode());
    // The chemistry comes back as device value 2 with the same name text.
    QCOMPARE(copy.getLedChemistry(), 2u);
    QCOMPARE(copy.getProperty(PropertyNames::LedChemistry), light.getProperty(PropertyNames::LedChemistry));
    // Channel 42 gives DMX address "43" on reading, the channel plus one.
    QCOMPARE(copy.getProperty(PropertyNames::DmxAddress), QStringLiteral("43"));
    // The prefix is rebuilt from the device dictionary, not read.
    QCOMPARE(copy.getLightNamePrefix(), QStringLiteral("Tessaline RDM RGBW"));
}

void TestLightElement::unknownTokenIsDroppedOnWrite()
{
    const auto light =
        lightFrom(QStringLiteral("<l><properties><NO_SUCH_TOKEN>5</NO_SUCH_TOKEN></properties></l>"));
    // A token the reader does not know is kept under "Unsupported Token: " followed by its tag,
    // with its text as the value.
    QCOMPARE(light->getProperty(QStringLiteral("Unsupported Token: NO_SUCH_TOKEN")), QStringLiteral("5"));
    QDomDocument document;
    const QDomElement properties = written(*light, document).firstChildElement(QStringLiteral("properties"));
    // Such an entry is not written back.
    QVERIFY(properties.firstChildElement(QStringLiteral("NO_SUCH_TOKEN")).isNull());
}

void TestLightElement::nullElementChangesNothing()
{
    // A null element leaves a default light: uid 0 and, unlike a loaded light, no chemistry entry
    // in the properties.
    Light light(nullptr);
    QCOMPARE(light.uid(), quint64(0));
    QVERIFY(light.getPropertiesList().isEmpty());
    // Loading from null changes nothing either.
    light.load(nullptr);
    QVERIFY(light.getPropertiesList().isEmpty());
}

QTEST_GUILESS_MAIN(TestLightElement)
#include "tst_lightelement.moc"
