/*
 * Checks each CatalogueNames constant against the singleton DeviceDictionary, which initTestCase
 * fills through initDevicesResources() before any test runs. Each test scans all unique entry
 * names, or looks up serials and tokens, and requires that the constant picks out exactly the
 * intended entries. So adding a catalogue entry that also matches a pattern, or renaming a model,
 * fails these tests.
 */
#include "cataloguenames.h"
#include "devicedictionary.h"
#include "devicesresources.h"

#include <QRegularExpression>
#include <QtTest>

// The catalogue names the dialogs single out still single out the models
// they are meant for.
class TestCatalogueNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initDevicesResources(); }
    void supplyPatternMatchesTheSupplyAlone();
    void familyNameSinglesOutTheCompactFixtures();
    void namedModelsExist();
    void strideFixtureIsTheOneWithItsChemistries();
};

namespace {

QStringList allNames()
{
    return DeviceDictionary::getInstance()->getUniqueDeviceEntryNames();
}

} // namespace

void TestCatalogueNames::supplyPatternMatchesTheSupplyAlone()
{
    // The pattern must compile, have four alternatives, and match only the supply's name among all
    // entries.
    const QRegularExpression pattern(CatalogueNames::SupplyPattern);
    QVERIFY(pattern.isValid());
    QCOMPARE(QString(CatalogueNames::SupplyPattern).split(QLatin1Char('|')).size(), 4);
    QStringList matched;
    for (const QString& name : allNames())
        if (pattern.match(name).hasMatch())
            matched.append(name);
    QCOMPARE(matched, QStringList{CatalogueNames::NduSupplyName});
    DeviceDictionary* d = DeviceDictionary::getInstance();
    // Both the lowest and highest serial of each of the two ranges must map to the supply name
    // with device type NDU.
    for (quint64 serial : {0x39020000ull, 0x3902FFFFull, 0x39070000ull, 0x3907FFFFull}) {
        QCOMPARE(d->getDeviceName(serial), QString(CatalogueNames::NduSupplyName));
        QCOMPARE(d->getDeviceType(serial).toUpper(), QStringLiteral("NDU"));
    }
}

void TestCatalogueNames::familyNameSinglesOutTheCompactFixtures()
{
    DeviceDictionary* d = DeviceDictionary::getInstance();
    QStringList family;
    for (const QString& name : allNames())
        if (name.contains(CatalogueNames::CompactFixtureFamily, Qt::CaseInsensitive))
            family.append(name);
    family.sort();
    QStringList expected;
    // The three base serials give the expected names. The checks after this loop confirm that the
    // top serial of each range maps to the same name as its base.
    for (quint64 serial : {0x70000000ull, 0x70010000ull, 0x70120000ull}) {
        QCOMPARE(d->getDeviceType(serial).toUpper(), QStringLiteral("ETHERNET_FIXTURE"));
        expected.append(d->getDeviceName(serial));
    }
    QCOMPARE(d->getDeviceName(0x7000FFFF), expected.at(0));
    QCOMPARE(d->getDeviceName(0x700FFFFF), expected.at(1));
    QCOMPARE(d->getDeviceName(0x7012FFFF), expected.at(2));
    expected.sort();
    QCOMPARE(family, expected);
}

void TestCatalogueNames::namedModelsExist()
{
    DeviceDictionary* d = DeviceDictionary::getInstance();
    QCOMPARE(d->getBaseSerialNumberForDevice(QString(CatalogueNames::GenericThreeChannelName)),
             CatalogueNames::GenericThreeChannelBase);
    QCOMPARE(d->getBaseSerialNumberForDevice(QString(CatalogueNames::ChainedStringName)),
             CatalogueNames::SupplyLightSerial);
    QVERIFY(d->isSupportedDevice(CatalogueNames::SupplyLightSerial));
    QStringList generic = d->getTokenList(CatalogueNames::GenericThreeChannelBase);
    generic.sort();
    // Sorting first makes the check independent of the dictionary's token order.
    QCOMPARE(generic, (QStringList{"DMX_OFFSET", "INPUT_RESOLUTION", "LED_CHEMISTRY", "TALLO_INPUT_MODE"}));
    QCOMPARE(d->getTokenReadAddresses(CatalogueNames::GenericThreeChannelBase, QStringLiteral("DMX_OFFSET")),
             (QList<quint16>{0x40, 0x41}));

    // An RDM fixture told by its serial alone, with the RDM reads' parameters.
    const quint64 spot = 0x7FF620000001ull;
    QCOMPARE(d->getDeviceType(spot).toUpper(), QStringLiteral("RDM_FIXTURE"));
    const QList<QPair<QString, quint16>> rdm = {{"RDM_DEVICE_INFO", 0x0060}, {"RDM_DEVICE_MODEL_DESCRIPTION", 0x0080},
                                                {"RDM_DMX_ADDRESS", 240}, {"RDM_DMX_PERSONALITY", 224}};
    for (const auto& token : rdm)
        QCOMPARE(d->getTokenReadAddresses(spot, token.first), QList<quint16>{token.second});

    // A fixture whose LED chemistry is only a static value.
    bool staticOnly = false;
    // Passes if at least one FIXTURE has LED_CHEMISTRY only as a static value, with no readable
    // property.
    for (quint64 serial : d->getDevicesByType(QStringLiteral("FIXTURE")))
        staticOnly |= d->hasStaticValue(QStringLiteral("LED_CHEMISTRY"), serial)
                      && !d->deviceHasProperty(serial, QString(), QStringLiteral("LED_CHEMISTRY"));
    QVERIFY(staticOnly);
}

void TestCatalogueNames::strideFixtureIsTheOneWithItsChemistries()
{
    DeviceDictionary* d = DeviceDictionary::getInstance();
    const QStringList expected = {"RGB", "RGB-RGB", "RGB-WWW"};
    QStringList found;
    for (const QString& name : allNames()) {
        const quint64 serial = d->getBaseSerialNumberForDevice(name);
        QStringList chemistries = d->getLEDChemistries(serial, QString());
        chemistries.sort();
        // Both conditions have to hold, and exactly one entry may meet them. The sorted
        // chemistries must equal the list above exactly.
        if (d->deviceHasProperty(serial, QString(), QStringLiteral("STRIDE_MULTI_CH_ENABLE")) && chemistries == expected)
            found.append(name);
    }
    QCOMPARE(found, QStringList{CatalogueNames::StrideFixtureName});
    const quint64 stride = d->getBaseSerialNumberForDevice(QString(CatalogueNames::StrideFixtureName));
    // The stride fixture's chemistries come from elsewhere, not from a LED_CHEMISTRY property.
    QVERIFY(!d->deviceHasProperty(stride, QString(), QStringLiteral("LED_CHEMISTRY")));
}

QTEST_MAIN(TestCatalogueNames)
#include "tst_cataloguenames.moc"
