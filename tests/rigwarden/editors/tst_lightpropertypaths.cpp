#include "discoveryengine.h"
#include "light.h"
#include "lightpropertytable.h"
#include "lightsettings.h"
#include "mapmodelfixture.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "rigwardenresources.h"
#include "settingsfolder.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// Walks the light property table: every property, given to a light through
// each of the three ways a value reaches it (the light's own table,
// discovery, the light editor), sets the field its row names, converted as
// the row says, and a way the row leaves out sets no field.
namespace {

using Table = LightPropertyTable;
using Field = LightPropertyTable::Field;

// Channel 1 at full with a four-byte "Startup Colors" payload.
const QString FullFirstStartupChannel = QStringLiteral("4278190080");
const QString DeviceInfoText = QStringLiteral("00AB.0101.F.0004");

PropertyMapper* mapper()
{
    return PropertyMapper::getInstance();
}

QString pathName(Table::Path path)
{
    switch (path) {
    case Table::Stored:
        return QStringLiteral("stored");
    case Table::Discovery:
        return QStringLiteral("discovery");
    case Table::Editor:
        return QStringLiteral("editor");
    }
    return QString();
}

// The light's field that the row names, as text.
QString fieldText(const Light& light, const Table::Row& row)
{
    switch (row.field) {
    case Field::Channel:
        return QString::number(light.channel());
    case Field::Resolution:
        return QString::number(light.getResolution());
    case Field::DimmingCurve:
        return QString::number(light.getDimmingCurve());
    case Field::ColorControlMode:
        return QString::number(light.getColorControlMode());
    case Field::LedChemistry:
        return QString::number(light.getLedChemistry());
    case Field::StrideMultiChannel:
        return QString::number(light.getStrideMultiChannelEnabled() ? 1 : 0);
    case Field::TalloInputMode:
        return QString::number(light.getTalloInputMode());
    case Field::Tintlock:
        return QString::number(light.getTintlockEnabledMapValue());
    case Field::PropertyText:
        return mapper()->toPropertyDeviceFormat(row.name, light.getProperty(row.name));
    case Field::DeviceInfo:
        return QString::number(light.getChannelCount());
    case Field::NamePrefix:
        return light.getLightNamePrefix();
    case Field::StartupChannel:
        return light.getProperty(PropertyNames::StartupColors);
    case Field::None:
        break;
    }
    return QString();
}

// The field's text once the field has taken the value.
QString expectedText(Field field, quint32 value)
{
    if (field == Field::Tintlock)
        return QString::number(value == 4 ? 4 : 0);  // only "Enabled" enables
    return QString::number(value);
}

// A light as each case starts with it.
std::unique_ptr<Light> freshLight(const Table::Row& row)
{
    auto light = std::make_unique<Light>(nullptr);
    if (row.field == Field::StartupChannel)
        light->setProperty(PropertyNames::StartupColors, QStringLiteral("0"));
    return light;
}

// A device value of the property that changes the field of a fresh light.
bool changingValue(const Table::Row& row, quint32* value)
{
    QVector<quint32> candidates;
    const QHash<QString, QString> values = mapper()->getPropertyValues(row.name);
    for (const QString& text : values)
        candidates << text.toUInt();
    if (candidates.isEmpty())
        candidates << 9;
    std::sort(candidates.begin(), candidates.end());
    const QString fresh = fieldText(*freshLight(row), row);
    for (quint32 candidate : qAsConst(candidates)) {
        if (expectedText(row.field, Table::convert(row.conversion, candidate)) != fresh) {
            *value = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

class TestLightPropertyPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void eachWaySetsTheFieldOfItsRow_data();
    void eachWaySetsTheFieldOfItsRow();
    void editorReadsBackWhatItWrote_data();
    void editorReadsBackWhatItWrote();

private:
    // Gives the light the input the way takes; false when the way offers no
    // means to name the property (an editor row needs a token).
    bool give(Light* light, Table::Path path, const QString& name, const QString& input);

    std::unique_ptr<DiscoveryEngine> m_engine;
};

void TestLightPropertyPaths::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
    m_engine = std::make_unique<DiscoveryEngine>(nullptr, nullptr);
}

void TestLightPropertyPaths::cleanupTestCase()
{
    m_engine.reset();
}

bool TestLightPropertyPaths::give(Light* light, Table::Path path, const QString& name, const QString& input)
{
    switch (path) {
    case Table::Stored:
        light->setProperty(name, input);
        return true;
    case Table::Discovery:
        m_engine->readPropertyData(name, input, light);
        return true;
    case Table::Editor: {
        const QStringList tokens = mapper()->getTokenName(name);
        if (tokens.isEmpty())
            return false;
        LightSettings::write(light, tokens.first(), input.toUInt());
        return true;
    }
    }
    return false;
}

void TestLightPropertyPaths::eachWaySetsTheFieldOfItsRow_data()
{
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    for (int rowIndex = 0; rowIndex < Table::rows().size(); ++rowIndex) {
        const Table::Row& row = Table::rows().at(rowIndex);
        if (row.field == Field::None)
            continue;  // sets no field
        quint32 device = 0;
        QString expected;
        QString text;  // the text fields take their text as it is
        if (row.field == Field::DeviceInfo) {
            text = DeviceInfoText;
            expected = QStringLiteral("4");
        } else if (row.field == Field::NamePrefix) {
            text = expected = QStringLiteral("Test Prefix");
        } else if (row.field == Field::StartupChannel) {
            text = QStringLiteral("255");
            expected = FullFirstStartupChannel;
        } else {
            QVERIFY2(changingValue(row, &device), qPrintable(QString(row.name)));
            expected = expectedText(row.field, Table::convert(row.conversion, device));
        }
        const QString fresh = fieldText(*freshLight(row), row);
        QVERIFY2(expected != fresh, qPrintable(QString(row.name)));

        for (Table::Path path : {Table::Stored, Table::Discovery, Table::Editor}) {
            QString input = text;
            if (input.isEmpty()) {
                quint32 given = device;
                if (path == Table::Discovery && row.extras.testFlag(Table::DiscoveryTakesCurrentOfPair))
                    given = device * 255;  // current value, then a count of 0
                if (path == Table::Stored && row.field == Field::Channel)
                    input = QString::number(device + 1);  // stored addresses count from 1
                else if (path == Table::Stored)
                    input = mapper()->toPropertyUserFormat(row.name, QString::number(given));
                else
                    input = QString::number(given);
            }
            const bool applies = row.paths.testFlag(path);
            if (!applies && path == Table::Stored && row.field == Field::PropertyText)
                continue;  // the light's table holds every property's text
            QTest::addRow("%s, %s%s", qPrintable(QString(row.name)), qPrintable(pathName(path)),
                          applies ? "" : ", left out")
                << rowIndex << int(path) << input << (applies ? expected : fresh);
        }
    }
}

void TestLightPropertyPaths::eachWaySetsTheFieldOfItsRow()
{
    QFETCH(int, rowIndex);
    QFETCH(int, path);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    const Table::Row& row = Table::rows().at(rowIndex);
    // A prefix names numbered properties: take the first.
    const QString name = row.extras.testFlag(Table::NameIsPrefix) ? row.name + QLatin1String("1") : row.name;
    std::unique_ptr<Light> light = freshLight(row);
    if (!give(light.get(), Table::Path(path), name, input) && row.paths.testFlag(Table::Path(path)))
        QFAIL("the editor has no token for the property");
    QCOMPARE(fieldText(*light, row), expected);
}

void TestLightPropertyPaths::editorReadsBackWhatItWrote_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("value");
    for (const Table::Row& row : Table::rows()) {
        if (!row.paths.testFlag(Table::Editor))
            continue;
        const QHash<QString, QString> values = mapper()->getPropertyValues(row.name);
        QVERIFY2(!values.isEmpty(), qPrintable(QString(row.name)));
        for (const QString& text : values) {
            // Tintlock has two states: anything but "Enabled" reads "Disabled".
            if (row.field == Field::Tintlock && text.toUInt() != 4 && text.toUInt() != 1)
                continue;
            QTest::addRow("%s %s", qPrintable(QString(row.name)), qPrintable(text)) << QString(row.name)
                                                                                    << quint32(text.toUInt());
        }
    }
}

void TestLightPropertyPaths::editorReadsBackWhatItWrote()
{
    QFETCH(QString, name);
    QFETCH(quint32, value);
    const QString token = mapper()->getTokenName(name).value(0);
    QVERIFY(!token.isEmpty());
    Light light(nullptr);
    LightSettings::write(&light, token, value);
    QCOMPARE(LightSettings::read(&light, token), value);
}

QTEST_MAIN(TestLightPropertyPaths)
#include "tst_lightpropertypaths.moc"
