/*
 * Builds a small catalogue of JSON device files in a temporary folder and checks how
 * DeviceDictionary answers queries about it. Devices are found by primary serial range, or by
 * product code within secondary ranges. The tests cover overlapping and duplicate ranges, default
 * answers for serials nothing covers, and name-based and type-based listings. initTestCase writes
 * the catalogue into one subfolder and builds m_dictionary from it, and builds m_empty from a
 * second, empty subfolder. Data-driven slots pick one of the two by the text in their "dictionary"
 * column. Each dictionaryWith call gets a fresh numbered subfolder, so catalogues never mix.
 */
#include "debuglines.h"
#include "devicedictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Serial numbers of the test catalogue.
constexpr quint64 kAlpha = 0x00A10000;        // Alpha: A10000-A1FFFF and A30000-A3FFFF
// Inside Alpha's second range 00A30000-00A3FFFF, so lookups must search every range of an entry,
// not only the first.
constexpr quint64 kAlphaSecond = 0x00A30010;
// Start of Beta's and Gamma's shared first range and of Host's primary range
// 7FF600000000-7FF6000000FF.
constexpr quint64 kRdmStart = 0x7FF600000000; // Beta and Gamma by product code
// Past Host's end 7FF6000000FF but inside 7FF600000000-7FF60FFFFFFF, which Beta and Gamma both
// hold by product code.
constexpr quint64 kRdmOnly = 0x7FF600001000;  // held by secondary ranges alone
// Inside Host's primary range, and also inside Beta's and Gamma's secondary range.
constexpr quint64 kHost = 0x7FF600000010;     // held by Host's primary range too
// Only in Beta's second range 7FF610000000-7FF61FFFFFFF, which Gamma does not have.
constexpr quint64 kBetaSecondRange = 0x7FF610000005;
constexpr quint64 kZnq = 0x7FF500000042;
// Covered only by notes.txt, which is not a .json file.
constexpr quint64 kUnknown = 0x00B00000;

const QString kBetaCode = QStringLiteral("D.0512-P.7103-F.0003");
const QString kGammaCode = QStringLiteral("D.0512-P.7104-F.0004");
const QString kSplitterCode = QStringLiteral("D.0420-P.6352-F.0000");
const QString kNodeCode = QStringLiteral("D.0420-P.6340-F.0004");

using Files = QMap<QString, QByteArray>;
using AddressList = QList<quint16>;
using RangeList = QList<QPair<quint64, quint64>>;

// Lets token and name lists be compared without depending on their order.
QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

// Each file exercises one case. Alpha has two ranges and a full memory map. Beta and Gamma share a
// range under different product codes, and Host's primary range overlaps it. Wide/Narrow and
// Early/Late overlap, dup1/dup2 repeat a range, and twin1/twin2 share a name. Zero has a range
// starting at 0 plus a coded one. Backwards has start above end, odd has an unknown type, broken
// is not JSON, and notes has the wrong extension. Range bounds are hex text without a 0x prefix.
const Files& catalogue()
{
    static const Files files = {
        {"alpha.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Alpha",
            "SerialNumberRanges": [{"start": "00A10000", "end": "00A1FFFF"}, {"start": "00A30000", "end": "00A3FFFF"}],
            "MemoryMap": [
                {"name": "LED_CHEMISTRY", "address": 66, "userConfigurable": true},
                {"name": "DMX_OFFSET", "address": [64, 65], "userConfigurable": true, "defaultValue": 0},
                {"name": "DIMMING_CURVE", "address": 67, "userConfigurable": true, "defaultValue": 2},
                {"name": "FIRMWARE_VERSION", "address": 16, "readOnly": true},
                {"name": "RESET", "readAddress": 0, "writeAddress": 120}],
            "StaticValues": [{"name": "FIXTURE_TYPE_WTC", "value": 3}],
            "FileVerification": [{"Verified": true, "Verified By": "QA", "Verified Date": "01-02-2023"}],
            "SFTNumbers": ["SFT-100001", "SFT-100001-02"],
            "TintlockProfiles": [{"ledChemistry": "RGBW", "profileId": 6, "inputModeMap": {"0": 2, "2": 6}}]})"},
        {"beta.json", R"({"DeviceType": "RDM_FIXTURE", "DeviceName": "Beta",
            "SerialNumberRanges": [
                {"start": "7FF600000000", "end": "7FF60FFFFFFF", "productCode": "D.0512-P.7103-F.0003"},
                {"start": "7FF610000000", "end": "7FF61FFFFFFF", "productCode": "D.0512-P.7103-F.0003"}],
            "MemoryMap": [
                {"name": "RDM_DMX_ADDRESS", "address": 240, "userConfigurable": true, "defaultValue": 1},
                {"name": "B_SHARED", "address": 5},
                {"name": "DEVICE_X", "address": 77}],
            "StaticValues": [{"name": "LED_CHEMISTRY", "value": 0}],
            "TintlockProfiles": [{"ledChemistry": "RGB", "profileId": 7, "inputModeMap": {"0": 0}}]})"},
        {"gamma.json", R"({"DeviceType": "rdm_fixture", "DeviceName": "Gamma",
            "SerialNumberRanges": [{"start": "7FF600000000", "end": "7FF60FFFFFFF", "productCode": "D.0512-P.7104-F.0004"}],
            "MemoryMap": [{"name": "RDM_DEVICE_INFO", "address": 96}, {"name": "ONLY_GAMMA", "address": 300}],
            "TintlockProfiles": [{"ledChemistry": "RGBW", "profileId": 6, "inputModeMap": {"0": 2, "1": 0}}]})"},
        {"host.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Host",
            "SerialNumberRanges": [{"start": "7FF600000000", "end": "7FF6000000FF"}],
            "MemoryMap": [
                {"name": "Z_SHARED", "address": 5}, {"name": "A_SHARED", "address": 5},
                {"name": "HOST_ONLY", "address": 7}, {"name": "DEVICE_X", "address": 0}]})"},
        {"splitter.json", R"({"DeviceType": "ZNQ_DEVICE", "DeviceName": "Delta Splitter",
            "SerialNumberRanges": [{"start": "7FF500000000", "end": "7FF50FFFFFFF", "productCode": "D.0420-P.6352-F.0000"}]})"},
        {"node.json", R"({"DeviceType": "ZNQ_DEVICE", "DeviceName": "Epsilon Node",
            "SerialNumberRanges": [
                {"start": "7FF500000000", "end": "7FF50FFFFFFF", "productCode": "D.0420-P.6340-F.0004"},
                {"start": "7FF510000000", "end": "7FF51FFFFFFF", "productCode": "D.0420-P.6340-F.0004"}],
            "TintlockProfiles": [{"ledChemistry": "Tallo4", "profileId": 40, "inputModeMap": {"0": 22}}]})"},
        {"wide.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Wide",
            "SerialNumberRanges": [{"start": "2000", "end": "2FFF"}]})"},
        {"narrow.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Narrow",
            "SerialNumberRanges": [{"start": "2000", "end": "20FF"}]})"},
        {"early.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Early",
            "SerialNumberRanges": [{"start": "3000", "end": "3FFF"}]})"},
        {"late.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Late",
            "SerialNumberRanges": [{"start": "3100", "end": "31FF"}]})"},
        {"dup1.json", R"({"DeviceType": "FIXTURE", "DeviceName": "First Dup",
            "SerialNumberRanges": [{"start": "4000", "end": "40FF"}, {"start": "4100", "end": "41FF"}]})"},
        {"dup2.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Second Dup",
            "SerialNumberRanges": [{"start": "4000", "end": "40FF"}]})"},
        {"twin1.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Twin",
            "SerialNumberRanges": [{"start": "6100", "end": "61FF"}]})"},
        {"twin2.json", R"({"DeviceType": "Fixture", "DeviceName": "Twin",
            "SerialNumberRanges": [{"start": "6000", "end": "60FF"}]})"},
        {"zero.json", R"({"DeviceType": "KEYPAD", "DeviceName": "Zero",
            "SerialNumberRanges": [{"start": "0", "end": "FF"},
                                   {"start": "7FF700000000", "end": "7FF7000000FF", "productCode": "D.0001-P.0001-F.0001"}]})"},
        {"backwards.json", R"({"DeviceType": "FIXTURE", "DeviceName": "Backwards",
            "SerialNumberRanges": [{"start": "9000", "end": "8000"}]})"},
        {"odd.json", R"({"DeviceType": "gizmo", "DeviceName": "Odd",
            "SerialNumberRanges": [{"start": "A000", "end": "A0FF"}]})"},
        {"broken.json", "{ not json"},
        {"notes.txt", R"({"DeviceType": "FIXTURE", "DeviceName": "Ignored",
            "SerialNumberRanges": [{"start": "B00000", "end": "B0FFFF"}]})"},
    };
    return files;
}

} // namespace

class TestDeviceDictionary : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    // Counter that names each catalogue's subfolder "1", "2", and so on.
    int m_folderCount = 0;
    std::unique_ptr<DeviceDictionary> m_dictionary;
    std::unique_ptr<DeviceDictionary> m_empty;

    // Writes each file under a new subfolder and builds a dictionary from it. Each QFile closes at
    // the end of its loop pass, so all files are complete before the constructor reads the folder.
    // A write failure aborts the whole run through qFatal, since every later test would be
    // meaningless.
    std::unique_ptr<DeviceDictionary> dictionaryWith(const Files& files)
    {
        const QString folder = m_dir.filePath(QString::number(++m_folderCount));
        QDir().mkpath(folder);
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile file(folder + '/' + it.key());
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write test file");
            file.write(it.value());
        }
        return std::make_unique<DeviceDictionary>(folder);
    }

    // Any value other than "empty" selects the full catalogue.
    DeviceDictionary* pick(const QString& which)
    {
        return which == "empty" ? m_empty.get() : m_dictionary.get();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The dictionary must log that broken.json is empty or improperly formatted while `on` is
        // in scope. ignoreMessage both hides that line and makes QtTest report a failure if it
        // never appears.
        DebugLines on(QStringLiteral("devices"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("broken.json\" is empty or improperly formatted"));
        m_dictionary = dictionaryWith(catalogue());
        m_empty = dictionaryWith({});
    }

    // 0x8800 lies between Backwards' end 8000 and start 9000, so it checks that a reversed range
    // matches nothing. The empty folder is queried with a serial the catalogue does know.
    void answersDefaultsForUnknownSerial_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<quint64>("serial");
        QTest::newRow("unknown serial") << "catalogue" << kUnknown;
        QTest::newRow("range with start above end") << "catalogue" << quint64(0x8800);
        QTest::newRow("empty folder") << "empty" << kAlpha;
    }
    // Every query must give its default: "Unknown Device", "Unknown Token", "Not Verified", 0,
    // false or an empty list. getReadOnly is false here, while a known device answers true for a
    // token it lacks.
    void answersDefaultsForUnknownSerial()
    {
        QFETCH(QString, dictionary);
        QFETCH(quint64, serial);
        const DeviceDictionary* d = pick(dictionary);
        QVERIFY(!d->findDevice(serial));
        QVERIFY(!d->isSupportedDevice(serial));
        QVERIFY(!d->isSupportedDevice(serial, kBetaCode));
        QCOMPARE(d->getDeviceName(serial), QString("Unknown Device"));
        QCOMPARE(d->getDeviceName(serial, kBetaCode), QString("Unknown Device"));
        QCOMPARE(d->getDeviceType(serial), QString("Unknown Device"));
        QCOMPARE(d->getSecondaryDeviceName(serial, "RGB"), QString("Unknown Device"));
        QCOMPARE(d->getFirstValidDeviceName(serial), QString("Unknown Device"));
        QVERIFY(!d->isValidSerialNumberForDevice(serial, "Alpha"));
        QCOMPARE(d->getBaseSerialNumberForDevice(serial), quint64(0));
        QVERIFY(d->getTokenList(serial).isEmpty());
        QVERIFY(d->getSecondaryTokenList(serial).isEmpty());
        QVERIFY(d->getSecondaryTokenList(serial, kBetaCode).isEmpty());
        QVERIFY(d->getStaticTokenList(serial).isEmpty());
        QVERIFY(!d->deviceHasProperty(serial, "DMX_OFFSET"));
        QVERIFY(!d->hasDefaultValue(serial, "DMX_OFFSET"));
        QCOMPARE(d->getDefaultValue(serial, "DIMMING_CURVE"), quint16(0));
        QVERIFY(!d->hasStaticValue("FIXTURE_TYPE_WTC", serial));
        QCOMPARE(d->getStaticValue("FIXTURE_TYPE_WTC", serial), quint16(0));
        QVERIFY(!d->getUserConfigurable(serial, "DMX_OFFSET"));
        QVERIFY(!d->getReadOnly(serial, "FIRMWARE_VERSION"));
        QVERIFY(d->getTokenReadAddresses(serial, "DMX_OFFSET").isEmpty());
        QVERIFY(d->getTokenWriteAddresses(serial, "DMX_OFFSET").isEmpty());
        QCOMPARE(d->getTokenNameWithReadAddresses(serial, 64), QString("Unknown Token"));
        QCOMPARE(d->getTokenNameWithWriteAddresses(serial, 64), QString("Unknown Token"));
        QVERIFY(d->getLEDChemistries(serial).isEmpty());
        QCOMPARE(d->getTintlockProfileId(serial, "RGBW"), quint64(0));
        QCOMPARE(d->getTintlockProfileId(serial, kBetaCode, "RGB"), quint64(0));
        QCOMPARE(d->getTintlockIoMode(serial, "RGBW", 2), quint64(0));
        QVERIFY(d->getSFTNumbers(serial).isEmpty());
        QVERIFY(!d->getFileVerified(serial));
        QCOMPARE(d->getFileVerifiedBy(serial), QString("Not Verified"));
        QCOMPARE(d->getFileVerifiedDate(serial), QString("Not Verified"));
        QVERIFY(d->findSerialRangeForDevice(serial).isEmpty());
    }

    // Name- and type-based queries on an empty folder. The base product code must be a null
    // string, not just empty. A folder that does not exist still gives a dictionary that finds
    // nothing.
    void emptyFolderAnswersDefaultsByName()
    {
        QVERIFY(m_empty->getDevicesByType("FIXTURE").isEmpty());
        QVERIFY(m_empty->getSecondaryDevicesByType("RDM_FIXTURE").isEmpty());
        QVERIFY(m_empty->getSecondaryDeviceNamesByType("ZNQ_DEVICE", false).isEmpty());
        QVERIFY(m_empty->getBaseProductCodeForSecondaryDevice("Beta").isNull());
        QCOMPARE(m_empty->getBaseSerialNumberForDevice("Alpha"), quint64(0));
        QVERIFY(m_empty->findSerialRangeList("Alpha").isEmpty());
        QVERIFY(m_empty->getUniqueDeviceEntryNames().isEmpty());
        QVERIFY(m_empty->findDevicesWithProperty("DMX_OFFSET").isEmpty());
        const DeviceDictionary missing(m_dir.filePath("no such folder"));
        QVERIFY(!missing.isSupportedDevice(kAlpha));
    }

    // Alpha's type "FIXTURE" is reported as "Fixture", and its tokens come back sorted, not in
    // file order. DMX_OFFSET's address array [64, 65] makes either 64 or 65 name it. RESET reads
    // at 0 and writes at 120, so 120 is unknown as a read address. Tintlock mode 2 maps to 6,
    // while mode 1 is not in the inputModeMap and gives 0.
    void findsPrimaryDevice()
    {
        const DeviceDictionary* d = m_dictionary.get();
        QVERIFY(d->isSupportedDevice(kAlpha));
        QCOMPARE(d->getDeviceName(kAlphaSecond), QString("Alpha"));
        QCOMPARE(d->getDeviceType(kAlpha), QString("Fixture"));
        QCOMPARE(d->getTokenList(kAlpha),
                 QStringList({"DIMMING_CURVE", "DMX_OFFSET", "FIRMWARE_VERSION", "LED_CHEMISTRY", "RESET"}));
        QVERIFY(d->hasDefaultValue(kAlpha, "DIMMING_CURVE"));
        QCOMPARE(d->getDefaultValue(kAlpha, "DIMMING_CURVE"), quint16(2));
        QVERIFY(!d->hasDefaultValue(kAlpha, "LED_CHEMISTRY"));
        QCOMPARE(d->getDefaultValue(kAlpha, "NOPE"), quint16(0));
        QVERIFY(d->getUserConfigurable(kAlpha, "DMX_OFFSET"));
        QVERIFY(d->getReadOnly(kAlpha, "FIRMWARE_VERSION"));
        QVERIFY(d->getReadOnly(kAlpha, "NOPE")); // the entry's answer for a missing token
        QVERIFY(d->hasStaticValue("FIXTURE_TYPE_WTC", kAlpha));
        QCOMPARE(d->getStaticValue("FIXTURE_TYPE_WTC", kAlpha), quint16(3));
        QCOMPARE(d->getTokenReadAddresses(kAlpha, "DMX_OFFSET"), AddressList({64, 65}));
        QCOMPARE(d->getTokenWriteAddresses(kAlpha, "RESET"), AddressList({120}));
        QCOMPARE(d->getTokenNameWithReadAddresses(kAlpha, 65), QString("DMX_OFFSET"));
        QCOMPARE(d->getTokenNameWithWriteAddresses(kAlpha, 120), QString("RESET"));
        QCOMPARE(d->getTokenNameWithReadAddresses(kAlpha, 120), QString("Unknown Token"));
        QCOMPARE(d->getTintlockProfileId(kAlpha, "RGBW"), quint64(6));
        QCOMPARE(d->getTintlockIoMode(kAlpha, "RGBW", 2), quint64(6));
        QCOMPARE(d->getTintlockIoMode(kAlpha, "RGBW", 1), quint64(0));
        QCOMPARE(d->getSFTNumbers(kAlpha), QStringList({"SFT-100001", "SFT-100001-02"}));
        QVERIFY(d->getFileVerified(kAlpha));
        QCOMPARE(d->getFileVerifiedBy(kAlpha), QString("QA"));
        QCOMPARE(d->getFileVerifiedDate(kAlpha), QString("01-02-2023"));
        // All ranges of the entry that owns the serial, not only the range containing it.
        QCOMPARE(d->findSerialRangeForDevice(kAlphaSecond),
                 RangeList({{0xA10000, 0xA1FFFF}, {0xA30000, 0xA3FFFF}}));
        // contains() needs an exact (start, end) pair; an end one short, A3FFFE, fails.
        QVERIFY(d->contains(qMakePair(quint64(0xA30000), quint64(0xA3FFFF))));
        QVERIFY(!d->contains(qMakePair(quint64(0xA30000), quint64(0xA3FFFE))));
        // 0xA010 lies in Odd's range, whose type "gizmo" is reported as "Unknown".
        QCOMPARE(d->getDeviceType(0xA010), QString("Unknown"));
    }

    // kRdmOnly is held only by secondary ranges. Without a product code it is unknown; with one it
    // resolves to Beta or Gamma. kBetaSecondRange with Gamma's code fails because Gamma has no
    // range there. Without a code, secondary token lists merge Beta's and Gamma's tokens; with
    // Gamma's code they give Gamma's tokens alone, sorted.
    void findsSecondaryDeviceByProductCode()
    {
        const DeviceDictionary* d = m_dictionary.get();
        QVERIFY(!d->isSupportedDevice(kRdmOnly));
        QVERIFY(d->isSupportedDevice(kRdmOnly, kBetaCode));
        QCOMPARE(d->getDeviceName(kRdmOnly), QString("Unknown Device"));
        QCOMPARE(d->getDeviceName(kRdmOnly, kBetaCode), QString("Beta"));
        QCOMPARE(d->getDeviceName(kRdmOnly, kGammaCode), QString("Gamma"));
        QCOMPARE(d->getDeviceName(kBetaSecondRange, kBetaCode), QString("Beta"));
        QCOMPARE(d->getDeviceName(kBetaSecondRange, kGammaCode), QString("Unknown Device"));
        QVERIFY(d->getTokenList(kRdmOnly).isEmpty());
        QCOMPARE(asSet(d->getSecondaryTokenList(kRdmOnly)),
                 QSet<QString>({"RDM_DMX_ADDRESS", "B_SHARED", "DEVICE_X", "RDM_DEVICE_INFO", "ONLY_GAMMA"}));
        QCOMPARE(d->getSecondaryTokenList(kRdmOnly, kGammaCode), QStringList({"ONLY_GAMMA", "RDM_DEVICE_INFO"}));
        QCOMPARE(d->getTokenReadAddresses(kRdmOnly, "RDM_DMX_ADDRESS"), AddressList({240}));
        QCOMPARE(d->getTokenNameWithReadAddresses(kRdmOnly, 300), QString("ONLY_GAMMA"));
        // Write addresses are sought among the primary device's tokens only.
        QCOMPARE(d->getTokenNameWithWriteAddresses(kRdmOnly, 240), QString("Unknown Token"));
        // Unlike the name lookup above, write addresses by token are found through the secondary
        // models. A plain "address" serves for both reading and writing.
        QCOMPARE(d->getTokenWriteAddresses(kRdmOnly, "RDM_DMX_ADDRESS"), AddressList({240}));
        QVERIFY(d->deviceHasProperty(kRdmOnly, kBetaCode, "RDM_DMX_ADDRESS"));
        // Without a product code, the property check looks at the primary device only, and
        // kRdmOnly has none.
        QVERIFY(!d->deviceHasProperty(kRdmOnly, "RDM_DMX_ADDRESS"));
        QVERIFY(d->hasDefaultValue(kRdmOnly, kBetaCode, "RDM_DMX_ADDRESS"));
        QCOMPARE(d->getDefaultValue(kRdmOnly, kBetaCode, "RDM_DMX_ADDRESS"), quint16(1));
        QVERIFY(d->hasStaticValue("LED_CHEMISTRY", kRdmOnly, kBetaCode));
        QVERIFY(!d->hasStaticValue("LED_CHEMISTRY", kRdmOnly));
        QCOMPARE(d->getStaticTokenList(kRdmOnly, kBetaCode), QStringList({"LED_CHEMISTRY"}));
        QCOMPARE(d->getLEDChemistries(kRdmOnly, kGammaCode), QStringList({"RGBW"}));
        QCOMPARE(d->getTintlockProfileId(kRdmOnly, kGammaCode, "RGBW"), quint64(6));
        QCOMPARE(d->getTintlockIoMode(kRdmOnly, kGammaCode, "RGBW", 1), quint64(0));
        QCOMPARE(d->getTintlockIoMode(kRdmOnly, kGammaCode, "RGBW", 0), quint64(2));
        // Both secondary models hold this serial. The base serial is the start of their shared
        // range.
        QCOMPARE(d->findSecondaryDevice(kRdmOnly).size(), 2);
        QCOMPARE(d->getBaseSerialNumberForDevice(kRdmOnly), kRdmStart);
        // Beta is reported; its code P.7103 sorts before Gamma's P.7104, the same order
        // getSecondaryDevicesByType shows.
        QCOMPARE(d->getFirstValidDeviceName(kRdmOnly), QString("Beta"));
    }

    // Product codes match regardless of case. An empty or null code falls back to primary lookup.
    // At kHost a matching code wins over Host's primary range. A single space counts as a code,
    // matches nothing, and gives no primary fallback.
    void followsProductCodeRule_data()
    {
        QTest::addColumn<quint64>("serial");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("other case") << kRdmOnly << "d.0512-p.7104-F.0004" << "Gamma";
        QTest::newRow("empty code, secondary only") << kRdmOnly << "" << "Unknown Device";
        QTest::newRow("null code, secondary only") << kRdmOnly << QString() << "Unknown Device";
        QTest::newRow("empty code, primary") << kHost << "" << "Host";
        QTest::newRow("code beats primary") << kHost << kBetaCode << "Beta";
        QTest::newRow("blank code is not empty") << kHost << " " << "Unknown Device";
        QTest::newRow("unknown code") << kRdmOnly << "D.0000-P.0000-F.0000" << "Unknown Device";
    }
    // When the code is empty, the coded overloads must behave like the code-free ones, and the
    // coded secondary token list must stay empty. That differs from the one-argument overload,
    // which merges all secondary models.
    void followsProductCodeRule()
    {
        QFETCH(quint64, serial);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const DeviceDictionary* d = m_dictionary.get();
        QCOMPARE(d->getDeviceName(serial, code), name);
        QCOMPARE(d->isSupportedDevice(serial, code), name != "Unknown Device");
        if (code.isEmpty()) {
            QCOMPARE(d->getTokenList(serial), d->findDevice(serial) ? d->findDevice(serial)->getDeviceTokenNames()
                                                                    : QStringList());
            QCOMPARE(d->deviceHasProperty(serial, code, "A_SHARED"), d->deviceHasProperty(serial, "A_SHARED"));
            QVERIFY(d->getSecondaryTokenList(serial, code).isEmpty());
        }
    }

    // Host gives address 5 to both Z_SHARED and A_SHARED; the ascending search returns A_SHARED
    // first.
    void prefersPrimaryTokensForSharedAddress()
    {
        const DeviceDictionary* d = m_dictionary.get();
        // Host's tokens come first, ascending; Beta's B_SHARED also has 5.
        QCOMPARE(d->getTokenNameWithReadAddresses(kHost, 5), QString("A_SHARED"));
        // A token the primary device lacks is read through a secondary one.
        QCOMPARE(d->getTokenReadAddresses(kHost, "ONLY_GAMMA"), AddressList({300}));
        // An empty primary answer falls through to the secondary devices.
        QCOMPARE(d->getTokenReadAddresses(kHost, "DEVICE_X"), AddressList({77}));
        // 240 is only Beta's RDM_DMX_ADDRESS, so the name is found through a secondary model.
        QCOMPARE(d->getTokenNameWithReadAddresses(kHost, 240), QString("RDM_DMX_ADDRESS"));
        // HOST_ONLY has a plain "address", which also serves as its write address.
        QCOMPARE(d->getTokenNameWithWriteAddresses(kHost, 7), QString("HOST_ONLY"));
    }

    // For serials in overlapping ranges, the range with the same start and smaller end wins,
    // otherwise the smaller start. With 0x3150 in both Early (3000-3FFF) and Late (3100-31FF),
    // Early wins. dup1 and dup2 both give 4000-40FF, and Second Dup owns it while First Dup keeps
    // 4100-41FF. 0x20FF is Narrow's last serial.
    void resolvesOverlapsAndDuplicates_data()
    {
        QTest::addColumn<quint64>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("same start, smaller end wins") << quint64(0x2050) << "Narrow";
        QTest::newRow("outside the smaller range") << quint64(0x2500) << "Wide";
        QTest::newRow("smaller start wins") << quint64(0x3150) << "Early";
        QTest::newRow("later file owns a shared range") << quint64(0x4050) << "Second Dup";
        QTest::newRow("other file keeps its other range") << quint64(0x4150) << "First Dup";
        QTest::newRow("upper bound inclusive") << quint64(0x20FF) << "Narrow";
        QTest::newRow("files other than json ignored") << quint64(0xB00000) << "Unknown Device";
    }
    void resolvesOverlapsAndDuplicates()
    {
        QFETCH(quint64, serial);
        QFETCH(QString, name);
        QCOMPARE(m_dictionary->getDeviceName(serial), name);
    }

    // Type matching ignores case and the result is sorted ascending. Wide and Narrow both start at
    // 0x2000, so it appears twice. Alpha contributes only its first range. The two Twin files
    // yield one serial, 0x6000, the smaller start. Zero's keypad range gives 0, and the gizmo type
    // is listed under "unknown".
    void listsDevicesByType()
    {
        const DeviceDictionary* d = m_dictionary.get();
        // One serial per name: "Twin" is given by two files.
        QCOMPARE(d->getDevicesByType("fixture"),
                 QList<quint64>({0x2000, 0x2000, 0x3000, 0x3100, 0x4000, 0x4100, 0x6000, 0x9000, 0xA10000,
                                 0x7FF600000000}));
        QVERIFY(d->getDevicesByType("RDM_FIXTURE").isEmpty()); // primary ranges only
        QCOMPARE(d->getDevicesByType("Keypad"), QList<quint64>({0}));
        QCOMPARE(d->getDevicesByType("unknown"), QList<quint64>({0xA000}));
        using Pairs = QList<QPair<quint64, QString>>;
        // Secondary models come as (range start, product code) pairs, one per model, ordered by
        // code. Node's P.6340 therefore precedes the splitter's P.6352.
        QCOMPARE(d->getSecondaryDevicesByType("RDM_FIXTURE"),
                 Pairs({{kRdmStart, kBetaCode}, {kRdmStart, kGammaCode}}));
        QCOMPARE(d->getSecondaryDevicesByType("znq_device"),
                 Pairs({{0x7FF500000000, kNodeCode}, {0x7FF500000000, kSplitterCode}}));
    }

    // With true, Delta Splitter (P.6352) drops out of the ZNQ names. RDM names are unaffected.
    // Epsilon Node's two ranges still give its name once.
    void leavesOutSplittersOnRequest()
    {
        const DeviceDictionary* d = m_dictionary.get();
        QCOMPARE(asSet(d->getSecondaryDeviceNamesByType("ZNQ_DEVICE", true)), QSet<QString>({"Epsilon Node"}));
        const QStringList all = d->getSecondaryDeviceNamesByType("znq_device", false);
        QCOMPARE(all.size(), 2); // each name once, however many ranges
        QCOMPARE(asSet(all), QSet<QString>({"Epsilon Node", "Delta Splitter"}));
        QCOMPARE(asSet(d->getSecondaryDeviceNamesByType("RDM_FIXTURE", true)), QSet<QString>({"Beta", "Gamma"}));
    }

    // Names match regardless of case. Beta, known only by product code, gives its range start and
    // code. Zero's primary range starts at 0, so its answer comes from its coded range
    // 7FF700000000. "twin" gives twin2's 0x6000. Unknown and empty names give 0 and a null code.
    void looksUpByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint64>("base");
        QTest::addColumn<QString>("code");
        QTest::newRow("primary") << "Alpha" << quint64(0xA10000) << QString();
        QTest::newRow("other case") << "ALPHA" << quint64(0xA10000) << QString();
        QTest::newRow("secondary only") << "beta" << kRdmStart << kBetaCode;
        QTest::newRow("primary range at 0") << "Zero" << quint64(0x7FF700000000) << "D.0001-P.0001-F.0001";
        QTest::newRow("first key of a shared name") << "twin" << quint64(0x6000) << QString();
        QTest::newRow("unknown") << "Nobody" << quint64(0) << QString();
        QTest::newRow("empty") << "" << quint64(0) << QString();
    }
    // The isNull check separates a missing code (null) from an empty one, which plain QString
    // equality would not do.
    void looksUpByName()
    {
        QFETCH(QString, name);
        QFETCH(quint64, base);
        QFETCH(QString, code);
        QCOMPARE(m_dictionary->getBaseSerialNumberForDevice(name), base);
        const QString found = m_dictionary->getBaseProductCodeForSecondaryDevice(name);
        QCOMPARE(found, code);
        QCOMPARE(found.isNull(), code.isNull());
    }

    // Names must match exactly, case included. kHost lies in Host's primary range and Gamma's
    // secondary range, so either name is accepted. A serial nothing covers rejects even "Unknown
    // Device".
    void checksModelNameForSerial_data()
    {
        QTest::addColumn<quint64>("serial");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("primary name") << kAlpha << "Alpha" << true;
        QTest::newRow("other case rejected") << kAlpha << "alpha" << false;
        QTest::newRow("secondary name") << kHost << "Gamma" << true;
        QTest::newRow("primary of a shared serial") << kHost << "Host" << true;
        QTest::newRow("another model") << kAlpha << "Beta" << false;
        QTest::newRow("no primary range, secondary name") << kRdmOnly << "Beta" << true;
        QTest::newRow("no primary range, other name") << kRdmOnly << "Host" << false;
        QTest::newRow("no range at all") << kUnknown << "Unknown Device" << false;
    }
    void checksModelNameForSerial()
    {
        QFETCH(quint64, serial);
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(m_dictionary->isValidSerialNumberForDevice(serial, name), valid);
    }

    // Picks the model at kRdmOnly whose tintlock chemistry matches, case-sensitively. RGB is
    // Beta's and RGBW is Gamma's. Tallo4 belongs to Epsilon Node, whose ranges do not hold
    // kRdmOnly.
    void findsSecondaryNameByChemistry_data()
    {
        QTest::addColumn<QString>("chemistry");
        QTest::addColumn<QString>("name");
        QTest::newRow("first in key order") << "RGB" << "Beta";
        QTest::newRow("second model") << "RGBW" << "Gamma";
        QTest::newRow("other case") << "rgbw" << "Unknown Device";
        QTest::newRow("unknown") << "Tallo4" << "Unknown Device";
    }
    void findsSecondaryNameByChemistry()
    {
        QFETCH(QString, chemistry);
        QFETCH(QString, name);
        QCOMPARE(m_dictionary->getSecondaryDeviceName(kRdmOnly, chemistry), name);
    }

    // Ranges come back as lowercase hex text without 0x, and the name is matched regardless of
    // case. Unique names cover primary ranges only, ordered by range start, with Narrow before
    // Wide at 2000 and Twin once. Beta, Gamma and the ZNQ models are absent. The property search
    // also covers only primary devices, and an empty token finds nothing.
    void listsNamesAndRanges()
    {
        const DeviceDictionary* d = m_dictionary.get();
        using TextRanges = QList<QPair<QString, QString>>;
        QCOMPARE(d->findSerialRangeList("alpha"), TextRanges({{"a10000", "a1ffff"}, {"a30000", "a3ffff"}}));
        QVERIFY(d->findSerialRangeList("Epsilon Node").isEmpty()); // no primary range holds its base serial
        QCOMPARE(d->getUniqueDeviceEntryNames(),
                 QStringList({"Zero", "Narrow", "Wide", "Early", "Late", "Second Dup", "First Dup", "Twin",
                              "Backwards", "Odd", "Alpha", "Host"}));
        QCOMPARE(d->findDevicesWithProperty("DMX_OFFSET"), QStringList({"Alpha"}));
        QCOMPARE(d->findDevicesWithProperty("A_SHARED"), QStringList({"Host"}));
        QVERIFY(d->findDevicesWithProperty("").isEmpty());
        QVERIFY(d->findDevicesWithProperty("ONLY_GAMMA").isEmpty()); // secondary models are not searched
    }
};

QTEST_GUILESS_MAIN(TestDeviceDictionary)
#include "tst_devicedictionary.moc"
