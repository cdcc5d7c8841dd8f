/*
 * Checks the device description files shipped in DeviceDictionary's default folder against the
 * rules the rest of the program relies on. initTestCase registers the device resources, lists
 * every *.json file in that folder and loads each one into a DeviceEntry kept in m_entries. The
 * per-entry slots loop over those entries to check format, ranges, chemistries and token names
 * against the PropertyMapper singleton. The remaining slots ask the DeviceDictionary singleton
 * about particular models by serial number, product code or name. QtTest runs initTestCase before
 * any other slot, so m_files and m_entries are filled before the loops use them.
 */
#include "devicedictionary.h"
#include "devicesresources.h"
#include "propertymapper.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The names that other parts of the programs single out (resources/README.md).
const QString kSupplyName = QStringLiteral("PDS-750 Power/Data Supply");
const QString kCompactFamily = QStringLiteral("Lumatrel");
const QString kSplitterName = QStringLiteral("ZNQ Splitter 4");
const QString kStringFixtureName = QStringLiteral("Threadline String RGB");

// Item names of the property map's "Led Chemistry" list.
const QStringList kChemistries = {
    "RGB", "RGBA", "RGBW", "RGBAW", "Spectrel (RGBWW)", "Tallo2 (WC)", "Tallo3 (WNC)", "All Red",
    "All Green", "All Blue", "All Amber", "All White", "Unspecified Non-Standard", "Spectrel (RoGBBsY)",
    "Brio3", "Tallo4", "Tallo2", "Brio2", "RGB-RGB", "RGB-WWW"};

// Device types in the form DeviceEntry::getDeviceType reports them. The dictionary tests show a
// file's "FIXTURE" coming back as "Fixture", and a type it does not know coming back as "Unknown",
// which this list rejects.
const QStringList kStoredTypes = {"Ndu", "Ethernet", "Fixture", "Ethernet_fixture", "Rdm_fixture",
                                  "Znq_device", "Keypad", "Other"};

} // namespace

class TestDeviceCatalogue : public QObject
{
    Q_OBJECT

private:
    // File names in m_files are sorted by name (QDir::Name), so entries and failure messages come
    // in a stable order.
    QStringList m_files;
    // One entry per listed file, built once in initTestCase and shared read-only by the other
    // slots.
    std::vector<std::unique_ptr<DeviceEntry>> m_entries;

    // Device names in the order of m_entries. Callers filter them by substring, so one name can
    // match several entries.
    QStringList allNames() const
    {
        QStringList names;
        for (const auto& entry : m_entries)
            names.append(entry->getDeviceName());
        return names;
    }

private slots:
    void initTestCase()
    {
        // Called before the default folder is listed and before the singletons are queried in
        // later slots.
        initDevicesResources();
        const QString folder = DeviceDictionary::defaultFolder();
        m_files = QDir(folder).entryList({"*.json"}, QDir::Files, QDir::Name);
        // The lower bound makes a wrong or empty folder fail here, instead of letting every later
        // loop pass with nothing to check.
        QVERIFY(m_files.size() >= 20);
        for (const QString& file : m_files)
            m_entries.push_back(std::make_unique<DeviceEntry>(folder + '/' + file));
    }

    // Each file must parse as a non-empty JSON object and give a known type, a name and at least
    // one range. Primary ranges must have start <= end. Secondary ranges must also carry a product
    // code such as "D.0512-P.7103-F.0003".
    void everyFileIsAUsableDescription()
    {
        for (const auto& entry : m_entries) {
            QFile file(entry->getJsonFileName());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(entry->getJsonFileName()));
            QVERIFY(!document.object().isEmpty());
            QVERIFY2(kStoredTypes.contains(entry->getDeviceType()), qPrintable(entry->getJsonFileName()));
            QVERIFY(!entry->getDeviceName().isEmpty());
            // A model needs a primary serial range or a product-coded range, or the dictionary has
            // no way to find it.
            QVERIFY2(!entry->getSerialNumberRanges().isEmpty() || !entry->getSecondarySerialNumberRanges().isEmpty(),
                     qPrintable(entry->getJsonFileName()));
            for (const auto& range : entry->getSerialNumberRanges())
                QVERIFY(range.first <= range.second);
            // Anchored at both ends, so a code with extra text before or after it is rejected;
            // static so the pattern is compiled once.
            static const QRegularExpression productCode("^D\\.\\d{4}-P\\.\\d{4}-F\\.\\d{4}$");
            for (const auto& range : entry->getSecondarySerialNumberRanges()) {
                QVERIFY(range.start <= range.end);
                QVERIFY2(productCode.match(range.productCode).hasMatch(), qPrintable(range.productCode));
            }
        }
    }

    // For every chemistry a file declares, the name must be one of kChemistries, the tintlock
    // profile id at most 46, and the io mode for each input mode 0 to 6 at most 23.
    void chemistriesProfilesAndModesAreKnown()
    {
        for (const auto& entry : m_entries) {
            for (const QString& chemistry : entry->getLEDChemistries()) {
                QVERIFY2(kChemistries.contains(chemistry), qPrintable(chemistry));
                QVERIFY(entry->getTintlockProfileId(chemistry) <= 46);
                for (quint64 inputMode = 0; inputMode <= 6; ++inputMode)
                    QVERIFY(entry->getTintlockIoMode(chemistry, inputMode) <= 23);
            }
        }
    }

    // Every memory-map and static token must be known to the property map. The final compare uses
    // sets, so order and duplicates in the "LED_CHEMISTRY" list do not matter, but every name must
    // appear on both sides.
    void usesOnlyTokensOfThePropertyMap()
    {
        const PropertyMapper* map = PropertyMapper::getInstance();
        for (const auto& entry : m_entries) {
            for (const QString& token : entry->getDeviceTokenNames() + entry->getStaticTokenNames())
                QVERIFY2(map->isTokenSupported(token), qPrintable(entry->getDeviceName() + ' ' + token));
        }
        // The chemistry names are the item names of the "Led Chemistry" list.
        QCOMPARE(QSet<QString>(kChemistries.begin(), kChemistries.end()),
                 [&] { const QStringList names = map->getTokenValuesInUserFormat("LED_CHEMISTRY"); return QSet<QString>(names.begin(), names.end()); }());
    }

    // Builds a tokenName to parameterID table from the RDM property map resource; a repeated
    // tokenName keeps its last row. Each model is a (range start, product code) pair, which
    // findSecondaryDevice turns back into its entry.
    void givesRdmTokensTheirParameterIds()
    {
        // RDM and ZNQ models are read by parameter id: a token's address is
        // the id of its row in the RDM property map.
        QFile file(":/PropertyMap/PulsorRDMPropertyMap.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<QString, int> parameterIds;
        for (const QJsonValue& row : QJsonDocument::fromJson(file.readAll()).object().value("PropertyMap").toArray())
            parameterIds.insert(row.toObject().value("tokenName").toString(), row.toObject().value("parameterID").toInt());
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        const auto models = d->getSecondaryDevicesByType("RDM_FIXTURE") + d->getSecondaryDevicesByType("ZNQ_DEVICE");
        QVERIFY(models.size() >= 6);
        for (const auto& model : models) {
            const DeviceEntry* entry = d->findSecondaryDevice(model.first, model.second);
            for (const QString& token : entry->getDeviceTokenNames()) {
                QVERIFY2(parameterIds.contains(token), qPrintable(token));
                // The read address must be exactly one element, the parameter id; for example, a
                // row with parameterID 240 gives {240}.
                QCOMPARE(entry->getReadAddressForToken(token), QList<quint16>({quint16(parameterIds.value(token))}));
            }
        }
    }

    // Collects every chemistry declared by any file and requires each profile chemistry listed
    // below to appear at least once.
    void coversTheProfileChemistries()
    {
        QSet<QString> covered;
        for (const auto& entry : m_entries) {
            for (const QString& chemistry : entry->getLEDChemistries())
                covered.insert(chemistry);
        }
        for (const char* chemistry : {"RGB", "RGBA", "RGBW", "RGBAW", "Spectrel (RGBWW)", "Tallo2 (WC)",
                                         "Tallo2", "Tallo3 (WNC)", "Tallo4", "Brio2", "Brio3", "All White"})
            QVERIFY2(covered.contains(QString(chemistry)), chemistry);
    }

    // 0x39020000 and 0x3907FFFF are the two ends of the supply's range, so both inclusive bounds
    // are checked. filter() matches substrings, so the last line also rules out a second file
    // whose name contains the supply's name.
    void namesTheSupplyModel()
    {
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        QCOMPARE(d->getDeviceName(0x39020000), kSupplyName);
        QCOMPARE(d->getDeviceName(0x3907FFFF), kSupplyName);
        QCOMPARE(d->getDeviceType(0x39020000), QString("Ndu"));
        QCOMPARE(allNames().filter(kSupplyName).size(), 1);
    }

    // The six serials are the ends of three ranges, 0x70000000-0x7000FFFF, 0x70010000-0x700FFFFF
    // and 0x70120000-0x7012FFFF. Each must name a family member of type Ethernet_fixture, and the
    // three names must differ.
    void namesTheCompactFixtureFamily()
    {
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        QSet<QString> family;
        for (quint64 serial : {quint64(0x70000000), quint64(0x7000FFFF), quint64(0x70010000), quint64(0x700FFFFF),
                               quint64(0x70120000), quint64(0x7012FFFF)}) {
            QVERIFY(d->getDeviceName(serial).contains(kCompactFamily, Qt::CaseInsensitive));
            QCOMPARE(d->getDeviceType(serial), QString("Ethernet_fixture"));
            family.insert(d->getDeviceName(serial));
        }
        QCOMPARE(family.size(), 3);
        // Case-insensitive substring match: exactly three file names mention the family.
        QCOMPARE(allNames().filter(kCompactFamily, Qt::CaseInsensitive).size(), 3);
    }

    void namesTheStringFixture()
    {
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        QCOMPARE(d->getDeviceName(0xFDAC0000), kStringFixtureName);
        QCOMPARE(d->getDeviceType(0xFDACFFFF), QString("Fixture"));
        // The base serial looked up by name is the start of the model's range, 0xFDAC0000, not its
        // end.
        QCOMPARE(d->getBaseSerialNumberForDevice(kStringFixtureName), quint64(0xFDAC0000));
    }

    // With true the splitter drops out of the ZNQ name list while other ZNQ models stay. Its
    // product code has the product part P.6352.
    void leavesOutTheSplitter()
    {
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        const QStringList withSplitter = d->getSecondaryDeviceNamesByType("ZNQ_DEVICE", false);
        const QStringList withoutSplitter = d->getSecondaryDeviceNamesByType("ZNQ_DEVICE", true);
        QVERIFY(withSplitter.contains(kSplitterName));
        QVERIFY(!withoutSplitter.contains(kSplitterName));
        QVERIFY(!withoutSplitter.isEmpty());
        QVERIFY(d->getBaseProductCodeForSecondaryDevice(kSplitterName).contains("P.6352"));
    }

    // Each RDM model is found only by product code. Its last six characters, the footprint (for
    // example "F.0003" of "D.0512-P.7103-F.0003"), give the one chemistry it must declare.
    void findsEachRdmModelByProductCode()
    {
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        const QHash<QString, QString> chemistryOfFootprint = {
            {"F.0001", "All White"}, {"F.0003", "RGB"}, {"F.0004", "RGBW"}};
        const auto models = d->getSecondaryDevicesByType("RDM_FIXTURE");
        QVERIFY(models.size() >= 3);
        for (const auto& model : models) {
            const QString name = d->getDeviceName(model.first, model.second);
            QVERIFY(name != "Unknown Device");
            QCOMPARE(d->getDeviceType(model.first), QString("Unknown Device")); // no primary range
            // right(6) takes the "F.dddd" part of the code.
            const QString footprint = model.second.right(6);
            QVERIFY2(chemistryOfFootprint.contains(footprint), qPrintable(model.second));
            QCOMPARE(d->getLEDChemistries(model.first, model.second),
                     QStringList{chemistryOfFootprint.value(footprint)});
        }
    }

    // Every primary fixture must have the listed setting tokens, unless its name is in ownLists.
    // All of them, ownLists included, must read DMX_OFFSET at 0x40 and 0x41 and declare at least
    // one chemistry.
    void fixturesCarryTheSettingTokens()
    {
        const DeviceDictionary* d = DeviceDictionary::getInstance();
        const QStringList tokens = {"DMX_OFFSET", "LED_CHEMISTRY", "DIMMING_CURVE", "INPUT_RESOLUTION",
                                    "TINTLOCK_ENABLED", "TINTLOCK_INPUT_MODE", "LIGHT_NUMBER"};
        const QList<quint64> fixtures = d->getDevicesByType("FIXTURE");
        QVERIFY(fixtures.size() >= 10);
        // These two have token lists of their own (resources/README.md).
        const QStringList ownLists = {"Generic 3-Ch", "Stride Linear Full", "Linear White Fixed"};
        for (quint64 serial : fixtures) {
            for (const QString& token : tokens)
                if (!ownLists.contains(d->getDeviceName(serial)))
                        QVERIFY2(d->deviceHasProperty(serial, token),
                             qPrintable(d->getDeviceName(serial) + ' ' + token));
            QCOMPARE(d->getTokenReadAddresses(serial, "DMX_OFFSET"), QList<quint16>({0x40, 0x41}));
            QVERIFY(!d->getLEDChemistries(serial).isEmpty());
        }
    }
};

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDeviceCatalogue)
#include "tst_devicecatalogue.moc"
