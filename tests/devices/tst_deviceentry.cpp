/*
 * Drives DeviceEntry through small JSON device files written into a temporary directory and checks
 * what its getters return for each top-level member: device type, serial number ranges, memory map
 * tokens, static values, Tintlock profiles, discover port, SFT numbers, verification stamp and
 * bootloader info. Each test builds a file with writeFile or entryWith, constructs a DeviceEntry
 * from its path, and then compares getters against rows of a data table. Every file gets a
 * numbered name from one counter, so files written earlier in the run are never overwritten and
 * all stay until the QTemporaryDir is destroyed. Expected debug output is declared with
 * QTest::ignoreMessage before the entry is built, and warnings are compared through a MessageLog.
 */
#include "deviceentry.h"
#include "memorymapentry.h"
#include "messagelog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Exact debug text expected when a memory map element yields no usable read or write addresses.
// Rows that set complains expect it once for each such element.
const char* const kNoAddresses = "Json file missing read/write addresses or is invalid";

using AddressList = QList<quint16>;
using SecondaryList = QList<SecondarySerialNumberRange>;
using PrimaryList = QList<QPair<quint64, quint64>>;

// Used where the tests do not fix the order, such as chemistries and static token names.
// Duplicates collapse into one item.
QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

// Lets SecondarySerialNumberRange sit in a QList column of a QTest data table and be read back
// with QFETCH.
Q_DECLARE_METATYPE(SecondarySerialNumberRange)

class TestDeviceEntry : public QObject
{
    Q_OBJECT

private:
    // Holds every file the run writes; initTestCase checks that it was created.
    QTemporaryDir m_dir;
    // Numbers generated files so that each writeFile call gets a new name.
    int m_fileCount = 0;

    // Writes content to a fresh file and returns its path, aborting the whole run with qFatal if
    // the file cannot be opened. The QFile closes at the end of the call, so the content is on
    // disk before DeviceEntry reads it.
    QString writeFile(const QByteArray& content)
    {
        // Pre-increment, so the first file is device1.json, the second device2.json.
        const QString path = m_dir.filePath(QStringLiteral("device%1.json").arg(++m_fileCount));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write test file");
        file.write(content);
        return path;
    }

    // An entry from one file whose top level holds the given members.
    std::unique_ptr<DeviceEntry> entryWith(const QByteArray& members)
    {
        // members is inserted raw between braces, so it must be JSON members without the braces:
        // "DeviceType": 3 becomes {"DeviceType": 3}.
        return std::make_unique<DeviceEntry>(writeFile("{" + members + "}"));
    }

private slots:
    // Runs once before any test; a failure here skips the whole class.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Unusable address fields are reported on the devices debug lines.
        QLoggingCategory::setFilterRules(QStringLiteral("devices.debug=true"));
    }

    // Rows show that a recognised type is stored with an upper-case first letter and the rest
    // lower case, for example RDM_FIXTURE becomes Rdm_fixture. An unrecognised string or a
    // non-string reads as Unknown, and a missing member leaves empty text.
    void storesDeviceTypeCapitalised_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("type");
        QTest::newRow("lower case") << QByteArray(R"("DeviceType": "fixture")") << "Fixture";
        QTest::newRow("underscore") << QByteArray(R"("DeviceType": "RDM_FIXTURE")") << "Rdm_fixture";
        QTest::newRow("mixed case") << QByteArray(R"("DeviceType": "Znq_Device")") << "Znq_device";
        QTest::newRow("ndu") << QByteArray(R"("DeviceType": "NDU")") << "Ndu";
        QTest::newRow("not a type") << QByteArray(R"("DeviceType": "gizmo")") << "Unknown";
        QTest::newRow("not a string") << QByteArray(R"("DeviceType": 3)") << "Unknown";
        // Another member keeps the object non-empty, because an empty object is reported as an
        // unusable file (see reportsUnusableFiles).
        QTest::newRow("absent") << QByteArray(R"("DeviceName": "X")") << "";
    }
    void storesDeviceTypeCapitalised()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, type);
        QCOMPARE(entryWith(members)->getDeviceType(), type);
    }

    // Each element gives hexadecimal start and end text. With productCode it goes only to the
    // secondary list. Elements missing start or end are dropped, but text that does not parse is
    // kept as 0.
    void readsSerialNumberRanges_data()
    {
        QTest::addColumn<QByteArray>("ranges");
        QTest::addColumn<PrimaryList>("primary");
        QTest::addColumn<SecondaryList>("secondary");
        QTest::newRow("primary") << QByteArray(R"([{"start": "00A10000", "end": "00A1FFFF"}])")
                                 << PrimaryList{{0xA10000, 0xA1FFFF}} << SecondaryList{};
        QTest::newRow("product code gives secondary only")
            << QByteArray(R"([{"start": "7FF600000000", "end": "7FF60FFFFFFF", "productCode": "D.0001-P.0002-F.0003"}])")
            << PrimaryList{} << SecondaryList{{0x7FF600000000, 0x7FF60FFFFFFF, "D.0001-P.0002-F.0003"}};
        QTest::newRow("no end") << QByteArray(R"([{"start": "00A10000"}])") << PrimaryList{} << SecondaryList{};
        QTest::newRow("no start") << QByteArray(R"([{"end": "00A10000", "productCode": "x"}])")
                                  << PrimaryList{} << SecondaryList{};
        // A trailing blank and an extra leading zero still parse: "000A1FFFF" reads as 0xA1FFFF.
        QTest::newRow("blanks and leading zero")
            << QByteArray(R"([{"start": "00A10000 ", "end": "000A1FFFF"}])")
            << PrimaryList{{0xA10000, 0xA1FFFF}} << SecondaryList{};
        // Neither "zz" nor the JSON number 17 reads as hex text, so both bounds become 0, yet the
        // element is still listed.
        QTest::newRow("not hexadecimal") << QByteArray(R"([{"start": "zz", "end": 17}])")
                                         << PrimaryList{{0, 0}} << SecondaryList{};
        // The 17-digit end does not fit 64 bits, so it reads as 0 while start stays 1, giving the
        // pair (1, 0).
        QTest::newRow("beyond 64 bits") << QByteArray(R"([{"start": "1", "end": "1FFFFFFFFFFFFFFFF"}])")
                                        << PrimaryList{{1, 0}} << SecondaryList{};
        // Ranges keep file order, 0x20 before 0x10, with no sorting. The string element is
        // skipped.
        QTest::newRow("file order kept")
            << QByteArray(R"([{"start": "20", "end": "2F"}, {"start": "10", "end": "1F"}, "junk"])")
            << PrimaryList{{0x20, 0x2F}, {0x10, 0x1F}} << SecondaryList{};
        // An object instead of an array yields no ranges in either list.
        QTest::newRow("not an array") << QByteArray(R"({"start": "10", "end": "1F"})")
                                      << PrimaryList{} << SecondaryList{};
    }
    void readsSerialNumberRanges()
    {
        QFETCH(QByteArray, ranges);
        QFETCH(PrimaryList, primary);
        QFETCH(SecondaryList, secondary);
        // The row's text is appended after the member name, so every row must be a complete JSON
        // value.
        const auto entry = entryWith(R"("SerialNumberRanges": )" + ranges);
        QCOMPARE(entry->getSerialNumberRanges(), primary);
        QCOMPARE(entry->getSecondarySerialNumberRanges(), secondary);
    }

    // Columns are the expected read and write lists, whether the token reports a single address
    // set, and whether the no-address debug line appears. A lone address, number or array, fills
    // both lists and keeps single true. readAddress and writeAddress together take precedence over
    // address and make single false.
    void readsTokenAddresses_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<AddressList>("read");
        QTest::addColumn<AddressList>("write");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("complains");
        // A bare 0 gives empty lists without a complaint. Inside an array, 0 is kept (next rows).
        QTest::newRow("address 0") << QByteArray(R"("address": 0)") << AddressList{} << AddressList{} << true << false;
        QTest::newRow("one address") << QByteArray(R"("address": 66)") << AddressList{66} << AddressList{66} << true << false;
        QTest::newRow("array with 0") << QByteArray(R"("address": [0, 1])") << AddressList{0, 1} << AddressList{0, 1}
                                      << true << false;
        QTest::newRow("read and write") << QByteArray(R"("readAddress": 0, "writeAddress": [120, 121])")
                                        << AddressList{} << AddressList{120, 121} << false << false;
        QTest::newRow("pair beats address") << QByteArray(R"("address": 5, "readAddress": 6, "writeAddress": 7)")
                                            << AddressList{6} << AddressList{7} << false << false;
        // With only half of the pair, the lone address is not used either. Both lists stay empty,
        // single stays true and the debug line appears.
        QTest::newRow("read without write") << QByteArray(R"("address": 5, "readAddress": 6)")
                                            << AddressList{} << AddressList{} << true << true;
        QTest::newRow("no address") << QByteArray(R"("readOnly": true)") << AddressList{} << AddressList{} << true << true;
        // A non-number array element reads as 0 and keeps its place, after the highest 16-bit
        // value 65535.
        QTest::newRow("highest") << QByteArray(R"("address": [65535, "x"])") << AddressList{65535, 0}
                                 << AddressList{65535, 0} << true << false;
        // Only the members read must fit.
        QTest::newRow("pair beats wide address") << QByteArray(R"("address": 70000, "readAddress": 6, "writeAddress": 7)")
                                                 << AddressList{6} << AddressList{7} << false << false;
        // A string address gives empty lists without a complaint, unlike a token with no address
        // member.
        QTest::newRow("not a number") << QByteArray(R"("address": "12")") << AddressList{} << AddressList{} << true << false;
    }
    void readsTokenAddresses()
    {
        QFETCH(QByteArray, token);
        QFETCH(AddressList, read);
        QFETCH(AddressList, write);
        QFETCH(bool, single);
        QFETCH(bool, complains);
        // Must precede construction, because the line is emitted while the file is parsed in the
        // constructor.
        if (complains)
            QTest::ignoreMessage(QtDebugMsg, kNoAddresses);
        const auto entry = entryWith(R"("MemoryMap": [{"name": "DMX_OFFSET", )" + token + "}]");
        // The token is there even when its addresses are not.
        QVERIFY(entry->deviceHasProperty("DMX_OFFSET"));
        QCOMPARE(entry->getReadAddressForToken("DMX_OFFSET"), read);
        QCOMPARE(entry->getWriteAddressForToken("DMX_OFFSET"), write);
        // getEntry is dereferenced without a check. The deviceHasProperty check above fails first
        // if the token is missing.
        QCOMPARE(entry->getEntry("DMX_OFFSET")->isSingleAddressSet(), single);
    }

    // A name missing and the non-object element are both keyed as UNKNOWN_TOKEN_NAME, so they
    // share one key. Names come back in alphabetical order, not file order. Only the string
    // element has no addresses, hence the single ignored line.
    void keysTokensByName()
    {
        QTest::ignoreMessage(QtDebugMsg, kNoAddresses); // the element that is not an object
        const auto entry = entryWith(R"("MemoryMap": [
            {"name": "LED_CHEMISTRY", "address": 66},
            {"name": "DMX_OFFSET", "address": [64, 65]},
            {"address": 9},
            {"name": "LED_CHEMISTRY", "address": 67, "readOnly": true},
            "not an object"])");
        QCOMPARE(entry->getDeviceTokenNames(),
                 QStringList({"DMX_OFFSET", "LED_CHEMISTRY", "UNKNOWN_TOKEN_NAME"}));
        // The later token of a name wins.
        QCOMPARE(entry->getReadAddressForToken("LED_CHEMISTRY"), AddressList{67});
        QVERIFY(entry->getReadOnlyForToken("LED_CHEMISTRY"));
        // Names match exactly.
        QVERIFY(!entry->deviceHasProperty("led_chemistry"));
    }

    // An unknown token answers with defaults: no entry, read-only true, not configurable, empty
    // access text, no default value (read as 0) and no addresses.
    void answersDefaultsForMissingToken()
    {
        const auto entry = entryWith(R"("MemoryMap": [{"name": "DMX_OFFSET", "address": 64}])");
        QVERIFY(!entry->getEntry("NOPE"));
        QVERIFY(!entry->deviceHasProperty("NOPE"));
        QVERIFY(entry->getReadOnlyForToken("NOPE"));
        QVERIFY(!entry->getUserConfigurableForToken("NOPE"));
        QCOMPARE(entry->getAccessForToken("NOPE"), QString());
        QVERIFY(!entry->propertyHasDefaultValue("NOPE"));
        QCOMPARE(entry->getPropertyDefaultValue("NOPE"), quint16(0));
        QVERIFY(entry->getReadAddressForToken("NOPE").isEmpty());
    }

    // readOnly contributes r and userConfigurable w. Only JSON booleans count, so 1 and "yes"
    // leave the text empty.
    void givesAccessText_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QString>("access");
        QTest::newRow("neither") << QByteArray(R"("readOnly": false)") << "";
        QTest::newRow("read only") << QByteArray(R"("readOnly": true)") << "r";
        QTest::newRow("configurable") << QByteArray(R"("userConfigurable": true)") << "w";
        QTest::newRow("both") << QByteArray(R"("readOnly": true, "userConfigurable": true)") << "rw";
        QTest::newRow("not booleans") << QByteArray(R"("readOnly": 1, "userConfigurable": "yes")") << "";
    }
    void givesAccessText()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QString, access);
        const auto entry = entryWith(R"("MemoryMap": [{"name": "T", "address": 1, )" + flags + "}]");
        QCOMPARE(entry->getAccessForToken("T"), access);
    }

    // Presence and value are separate. A string "7" counts as present but reads 0, and only the
    // exact member name defaultValue is looked up.
    void readsDefaultValues_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<bool>("has");
        QTest::addColumn<int>("value");
        // An empty QByteArray adds nothing after the address member, leaving the token without a
        // default.
        QTest::newRow("absent") << QByteArray() << false << 0;
        QTest::newRow("given") << QByteArray(R"(, "defaultValue": 255)") << true << 255;
        QTest::newRow("highest") << QByteArray(R"(, "defaultValue": 65535)") << true << 65535;
        QTest::newRow("not a number") << QByteArray(R"(, "defaultValue": "7")") << true << 0;
        QTest::newRow("other member name") << QByteArray(R"(, "default": 7)") << false << 0;
    }
    void readsDefaultValues()
    {
        QFETCH(QByteArray, member);
        QFETCH(bool, has);
        QFETCH(int, value);
        const auto entry = entryWith(R"("MemoryMap": [{"name": "T", "address": 1)" + member + "}]");
        QCOMPARE(entry->propertyHasDefaultValue("T"), has);
        QCOMPARE(entry->getPropertyDefaultValue("T"), quint16(value));
    }

    // Each row puts one number that is not a whole value from 0 to 65535 into the member named by
    // field. Array elements are checked one by one, as in the address and writeAddress rows.
    void refusesTokensWhoseNumbersDoNotFit_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("field");
        QTest::newRow("address above 16 bits") << QByteArray(R"("address": 70000)") << "address";
        QTest::newRow("address 65536") << QByteArray(R"("address": 65536)") << "address";
        QTest::newRow("negative address") << QByteArray(R"("address": -1)") << "address";
        QTest::newRow("fraction") << QByteArray(R"("address": 1.5)") << "address";
        QTest::newRow("array element") << QByteArray(R"("address": [64, 70000])") << "address";
        QTest::newRow("read address") << QByteArray(R"("readAddress": 70000, "writeAddress": 5)") << "readAddress";
        QTest::newRow("write address") << QByteArray(R"("readAddress": 5, "writeAddress": [5, -2])")
                                       << "writeAddress";
        QTest::newRow("huge default") << QByteArray(R"("address": 5, "defaultValue": 1e30)") << "defaultValue";
        QTest::newRow("default above 16 bits") << QByteArray(R"("address": 5, "defaultValue": 70000)")
                                               << "defaultValue";
        QTest::newRow("negative default") << QByteArray(R"("address": 5, "defaultValue": -1)") << "defaultValue";
    }
    // WIDE sits between two valid tokens to show that refusing it drops only that token and
    // loading continues past it.
    void refusesTokensWhoseNumbersDoNotFit()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, field);
        const QString path = writeFile(R"({"MemoryMap": [{"name": "DMX_OFFSET", "address": 64},
                                                         {"name": "WIDE", )" + members + R"(},
                                                         {"name": "LED_CHEMISTRY", "address": 66}]})");
        // Created before the DeviceEntry so that it is in place while the file is parsed.
        MessageLog log;
        const DeviceEntry entry(path);
        // The token is left out, with a word; the rest of the file is read.
        QVERIFY(!entry.deviceHasProperty("WIDE"));
        QCOMPARE(entry.getDeviceTokenNames(), QStringList({"DMX_OFFSET", "LED_CHEMISTRY"}));
        QCOMPARE(entry.getReadAddressForToken("LED_CHEMISTRY"), AddressList{66});
        // Exactly one warning is expected, naming the file, the token and the offending member.
        QCOMPARE(log.warnings,
                 QStringList{QStringLiteral("File \"%1\": token \"WIDE\" not loaded, its \"%2\" is out of range")
                                 .arg(path, field)});
    }

    // profileId must be a whole number from 0 to 2147483647. Each row breaks this in one way:
    // sign, size, exponent or fraction.
    void refusesProfilesWhoseIdDoesNotFit_data()
    {
        QTest::addColumn<QByteArray>("profileId");
        QTest::newRow("negative") << QByteArray("-3");
        QTest::newRow("above 31 bits") << QByteArray("2147483648");
        QTest::newRow("huge") << QByteArray("1e30");
        QTest::newRow("fraction") << QByteArray("6.5");
    }
    // The refused RGBW profile disappears entirely, with no chemistry and id and mode both 0,
    // while the RGB profile in the same file loads.
    void refusesProfilesWhoseIdDoesNotFit()
    {
        QFETCH(QByteArray, profileId);
        const QString path = writeFile(R"({"TintlockProfiles": [
            {"ledChemistry": "RGB", "profileId": 7, "inputModeMap": {"0": 1}},
            {"ledChemistry": "RGBW", "profileId": )" + profileId + R"(, "inputModeMap": {"0": 2}}]})");
        MessageLog log;
        const DeviceEntry entry(path);
        QCOMPARE(entry.getLEDChemistries(), QStringList{"RGB"});
        QCOMPARE(entry.getTintlockProfileId("RGB"), quint64(7));
        QCOMPARE(entry.getTintlockProfileId("RGBW"), quint64(0));
        QCOMPARE(entry.getTintlockIoMode("RGBW", 0), quint64(0));
        QCOMPARE(log.warnings,
                 QStringList{QStringLiteral("File \"%1\": Tintlock profile \"RGBW\" not loaded, its \"profileId\" is "
                                            "out of range")
                                 .arg(path)});
    }

    void readsTintlockProfiles()
    {
        // Brio2 has all three members, even though its id is text and its map an array, so it is
        // listed yet reads zeros. RGB lacks inputModeMap.
        const auto entry = entryWith(R"("TintlockProfiles": [
            {"ledChemistry": "RGBW", "profileId": 6, "inputModeMap": {"0": 2, "1": 0, "2": 6}},
            {"ledChemistry": "RGB", "profileId": 7},
            {"ledChemistry": "RGBA", "profileId": 5, "inputModeMap": {"0": 9}},
            {"ledChemistry": "RGBA", "profileId": 8, "inputModeMap": {"0": 1, "x": 4, "3": "5"}},
            {"ledChemistry": "Brio2", "profileId": "30", "inputModeMap": []}
        ])");
        QCOMPARE(asSet(entry->getLEDChemistries()),
                 QSet<QString>({"RGBW", "RGBA", "Brio2"}));
        QCOMPARE(entry->getTintlockProfileId("RGBW"), quint64(6));
        QCOMPARE(entry->getTintlockIoMode("RGBW", 2), quint64(6));
        // A chemistry of the model with an input mode that its map lacks.
        QCOMPARE(entry->getTintlockIoMode("RGBW", 5), quint64(0));
        // An element without all three members is skipped.
        QCOMPARE(entry->getTintlockProfileId("RGB"), quint64(0));
        // The later element of a chemistry replaces both; "x" counts as input
        // mode 0 and, sorted after "0", replaces it; a text value counts as 0.
        QCOMPARE(entry->getTintlockProfileId("RGBA"), quint64(8));
        QCOMPARE(entry->getTintlockIoMode("RGBA", 0), quint64(4));
        QCOMPARE(entry->getTintlockIoMode("RGBA", 3), quint64(0));
        QCOMPARE(entry->getTintlockProfileId("Brio2"), quint64(0));
        QCOMPARE(entry->getTintlockIoMode("Brio2", 0), quint64(0));
        // Chemistry names match exactly.
        QCOMPARE(entry->getTintlockProfileId("rgbw"), quint64(0));
    }

    // Static values are kept apart from the memory map. The name and value members are matched in
    // any letter case, and a later element with the same name replaces the earlier one, so
    // FIXTURE_TYPE_WTC ends at 3.
    void readsStaticValues()
    {
        const auto entry = entryWith(R"(
            "MemoryMap": [{"name": "DMX_OFFSET", "address": 64}],
            "StaticValues": [
                {"NAME": "LED_CHEMISTRY", "VALUE": 11},
                {"name": "FIXTURE_TYPE_WTC", "value": 70000},
                {"Name": "FIXTURE_TYPE_WTC", "Value": 3},
                {"value": 5}
            ])");
        // A static value does not create a device property.
        QVERIFY(!entry->deviceHasProperty("LED_CHEMISTRY"));
        QVERIFY(entry->hasStaticValue("LED_CHEMISTRY"));
        QCOMPARE(entry->getStaticValue("LED_CHEMISTRY"), quint16(11));
        QCOMPARE(entry->getStaticValue("FIXTURE_TYPE_WTC"), quint16(3));
        // The element without a name is stored under empty text.
        QCOMPARE(entry->getStaticValue(""), quint16(5));
        QCOMPARE(asSet(entry->getStaticTokenNames()),
                 QSet<QString>({"LED_CHEMISTRY", "FIXTURE_TYPE_WTC", ""}));
        // A memory map token is not a static value.
        QVERIFY(!entry->hasStaticValue("DMX_OFFSET"));
        QCOMPARE(entry->getStaticValue("NOPE"), quint16(0));
    }

    // Only decimal text is read, and otherwise the default 6038 stays, even for a JSON number.
    // Text above 16 bits keeps the low 16 bits: 70000 - 65536 = 4464.
    void readsDiscoverPort_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<int>("port");
        QTest::newRow("absent") << QByteArray(R"("DeviceName": "X")") << 6038;
        QTest::newRow("json number") << QByteArray(R"("DiscoverPort": 6039)") << 6038;
        QTest::newRow("decimal text") << QByteArray(R"("DiscoverPort": "6039")") << 6039;
        QTest::newRow("other text") << QByteArray(R"("DiscoverPort": "port")") << 6038;
        QTest::newRow("negative text") << QByteArray(R"("DiscoverPort": "-1")") << 6038;
        QTest::newRow("above 16 bits") << QByteArray(R"("DiscoverPort": "70000")") << 4464;
    }
    void readsDiscoverPort()
    {
        QFETCH(QByteArray, members);
        QFETCH(int, port);
        QCOMPARE(entryWith(members)->getDiscoverPort(), quint16(port));
    }

    // A single string becomes a one-item list. Each non-string, alone or inside an array, becomes
    // an empty string at its position.
    void readsSftNumbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("single string") << QByteArray(R"("SFT-123456")") << QStringList{"SFT-123456"};
        QTest::newRow("array") << QByteArray(R"(["SFT-123456", "SFT-123456-02"])")
                               << QStringList{"SFT-123456", "SFT-123456-02"};
        QTest::newRow("number") << QByteArray("7") << QStringList{""};
        QTest::newRow("array of numbers") << QByteArray("[7, \"SFT-1\"]") << QStringList{"", "SFT-1"};
    }
    void readsSftNumbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, numbers);
        QCOMPARE(entryWith(R"("SFTNumbers": )" + value)->getSftNumbers(), numbers);
    }

    // A non-array value leaves the defaults false and "Not Verified". Each element sets all three
    // fields again, so the last one decides: a missing By or Date reads "Not Verified", a
    // wrong-typed By reads empty, and a non-boolean Verified reads false.
    void readsReviewStamp_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("date");
        QTest::newRow("absent") << QByteArray("0") << false << "Not Verified" << "Not Verified";
        QTest::newRow("one") << QByteArray(R"([{"Verified": true, "Verified By": "AB", "Verified Date": "01-02-2023"}])")
                             << true << "AB" << "01-02-2023";
        QTest::newRow("second decides")
            << QByteArray(R"([{"Verified": true, "Verified By": "AB", "Verified Date": "01-02-2023"},
                               {"Verified": false, "Verified Date": "05-06-2024"}])")
            << false << "Not Verified" << "05-06-2024";
        QTest::newRow("wrong types") << QByteArray(R"([{"Verified": "yes", "Verified By": 3}])")
                                     << false << "" << "Not Verified";
    }
    void readsReviewStamp()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, verified);
        QFETCH(QString, by);
        QFETCH(QString, date);
        const auto entry = entryWith(R"("FileVerification": )" + value);
        QCOMPARE(entry->getFileVerified(), verified);
        QCOMPARE(entry->getFileVerifiedBy(), by);
        QCOMPARE(entry->getFileVerifiedDate(), date);
    }

    // Members of mixed types. Whole numbers are kept, and hexadecimal text is parsed with or
    // without 0x. Text that does not parse and fractions read 0, and members never read, such as
    // Other, are ignored.
    void readsBootloaderInformation()
    {
        const auto entry = entryWith(R"("BootloaderInfo": {
            "BLRev": 3, "ProcName": "MCX-2416", "Heirarchy": "two", "FileType": 7, "PageSize": 512.5,
            "WordSize": "2", "WordCount": "0x8000", "VerLoc": "7F00", "MagicLoc": "0xZZ",
            "BLID": 42, "FirmwareMajorVersion": 4, "BL3_SFTVal": 310422, "BL3_RevLoc": 16, "Other": 1})");
        QCOMPARE(entry->getBLRev(), quint64(3));
        QCOMPARE(entry->getProcName(), QString("MCX-2416"));
        QCOMPARE(entry->getHeirarchy(), quint64(0));   // unreadable text
        QCOMPARE(entry->getFileType(), QString("7"));  // a number stored as decimal text
        QCOMPARE(entry->getPageSize(), quint64(0));    // not a whole number
        QCOMPARE(entry->getWordSize(), quint64(2));
        QCOMPARE(entry->getWordCount(), quint64(0x8000));
        // Text without a prefix is still hexadecimal: "7F00" gives 0x7F00.
        QCOMPARE(entry->getVerLoc(), quint64(0x7F00));
        QCOMPARE(entry->getMagicLoc(), quint64(0));
        QCOMPARE(entry->getMagicFlag(), quint64(0));   // absent
        QCOMPARE(entry->getBLID(), QString("42"));
        QCOMPARE(entry->getFirmwareMajorVersion(), quint64(4));
        // BL3_SFTLoc is absent, so it reads 0.
        QCOMPARE(entry->getBL3SFTLoc(), quint64(0));
        QCOMPARE(entry->getBL3SFTVal(), quint64(310422));
        QCOMPARE(entry->getBL3RevLoc(), quint64(0x16)); // decimal text "16" read back as hexadecimal
    }

    // Empty content, non-JSON, a truncated object, a top-level array and an empty object are all
    // reported with the same debug line.
    void reportsUnusableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("DeviceType: FIXTURE");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("array") << QByteArray(R"([{"DeviceType": "FIXTURE"}])");
        QTest::newRow("truncated") << QByteArray(R"({"DeviceType": "FIXTURE", "SerialNumberRanges": [{"start": "1", "end": "2"})");
    }
    void reportsUnusableFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = writeFile(content);
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("File \"%1\" is empty or improperly formatted").arg(path)));
        // Even an unusable file leaves the entry holding its path and defaults, such as port 6038.
        DeviceEntry entry(path);
        QCOMPARE(entry.getJsonFileName(), path);
        QVERIFY(entry.getSerialNumberRanges().isEmpty());
        QVERIFY(entry.getSecondarySerialNumberRanges().isEmpty());
        QCOMPARE(entry.getDeviceType(), QString());
        QCOMPARE(entry.getDiscoverPort(), quint16(6038));
    }

    // A path that does not exist produces no message at all, unlike an unusable file.
    // parseFromJsonFile on the same path then returns false.
    void ignoresMissingFileSilently()
    {
        const QString path = m_dir.filePath("absent.json");
        MessageLog log;
        DeviceEntry entry(path);
        QVERIFY(log.messages.isEmpty());
        QVERIFY(!entry.parseFromJsonFile(path));
        QCOMPARE(entry.getJsonFileName(), path);
        QVERIFY(entry.getSerialNumberRanges().isEmpty());
        QCOMPARE(entry.getFileVerifiedBy(), QString("Not Verified"));
    }

    // Every top-level member has the wrong JSON type, and each getter falls back to its default.
    // The two ignored lines come from the two memory map elements, neither of which has addresses.
    void fallsBackOnWrongMemberTypes()
    {
        QTest::ignoreMessage(QtDebugMsg, kNoAddresses);
        QTest::ignoreMessage(QtDebugMsg, kNoAddresses);
        const auto entry = entryWith(R"(
            "DeviceType": ["FIXTURE"], "DeviceName": 5, "SerialNumberRanges": "00-FF",
            "MemoryMap": [3, {"name": 7}], "FileVerification": {"Verified": true},
            "StaticValues": {"name": "X", "value": 1}, "SFTNumbers": {"a": 1},
            "DiscoverPort": true, "TintlockProfiles": {"ledChemistry": "RGB"},
            "BootloaderInfo": [1, 2])");
        QCOMPARE(entry->getDeviceType(), QString("Unknown"));
        QCOMPARE(entry->getDeviceName(), QString());
        QVERIFY(entry->getSerialNumberRanges().isEmpty());
        // A non-object element reads as an empty token; a non-string name as empty text.
        QCOMPARE(entry->getDeviceTokenNames(), QStringList({"", "UNKNOWN_TOKEN_NAME"}));
        QVERIFY(!entry->getFileVerified());
        QVERIFY(entry->getStaticTokenNames().isEmpty());
        // The object under SFTNumbers counts as one non-string, giving one empty string.
        QCOMPARE(entry->getSftNumbers(), QStringList{""});
        QCOMPARE(entry->getDiscoverPort(), quint16(6038));
        QVERIFY(entry->getLEDChemistries().isEmpty());
        QCOMPARE(entry->getBLRev(), quint64(0));
    }

    // 100000 addresses go through i & 0xFFFF, so element 65536 is 0 and the last is 99999 - 65536
    // = 34463. An array this long is read in full.
    void readsLargeAddressArray()
    {
        QByteArray array = "[";
        for (int i = 0; i < 100000; ++i)
            array += QByteArray::number(i & 0xFFFF) + (i + 1 < 100000 ? "," : "]");
        const auto entry = entryWith(R"("MemoryMap": [{"name": "T", "address": )" + array + "}]");
        const AddressList addresses = entry->getReadAddressForToken("T");
        QCOMPARE(addresses.size(), 100000);
        QCOMPARE(addresses.at(65536), quint16(0));
        QCOMPARE(addresses.last(), quint16(99999 & 0xFFFF));
    }
};

// Creates a QCoreApplication and runs every private slot. The .moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeviceEntry)
#include "tst_deviceentry.moc"
