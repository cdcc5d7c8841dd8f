/*
 * Tests PropertyEntry, which turns one JSON row of a property map into a token name, display name,
 * description, parameter ID, payload size and a value table typed None, Range or List, and
 * converts values between user and device text. Rows come from parse-built QJsonObjects or from
 * direct constructor arguments. PropertyMapper is tested by writing whole map files into a
 * temporary directory and loading them in order. Data tables pin down key case, wrong JSON types,
 * rounding, 16-bit truncation, range checks and the shift by one for DMX_OFFSET.
 */
#include "debuglines.h"
#include "messagelog.h"
#include "propertyentry.h"
#include "propertymapper.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Table = QHash<QString, QString>;

// Aborts on malformed test JSON, so a typo in a row cannot quietly become an empty object. A valid
// document that is not an object still yields an empty object.
QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", json.constData());
    return object;
}

// values is inserted raw, so it may be any JSON value: "[]" gives {"tokenName": "T", "values":
// []}. token goes between quotes.
PropertyEntry rowWithValues(const QByteArray& values, const QByteArray& token = "T")
{
    return PropertyEntry(parse(R"({"tokenName": ")" + token + R"(", "values": )" + values + "}"));
}

QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

class TestPropertyEntry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;

    QString writeFile(const QByteArray& content)
    {
        // Pre-increment, so the names run map1.json, map2.json and so on, and files are never
        // overwritten.
        const QString path = m_dir.filePath(QStringLiteral("map%1.json").arg(++m_fileCount));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write test file");
        file.write(content);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Range needs a min object and a max object, and List needs name/value items. Keys match in
    // any letter case. Bounds are stored under lower-case min and max, and items under their name.
    void readsValueTypeAndTable_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QString>("type");
        QTest::addColumn<Table>("table");
        QTest::newRow("range") << QByteArray(R"([{"min": 1}, {"max": 512}])") << "Range"
                               << Table{{"min", "1"}, {"max", "512"}};
        QTest::newRow("list") << QByteArray(R"([{"name": "Linear", "value": 0}, {"name": "Normal", "value": 1}])")
                              << "List" << Table{{"Linear", "0"}, {"Normal", "1"}};
        // A list item and a min object in one array give None, yet both enter the table.
        QTest::newRow("keys ignore case") << QByteArray(R"([{"NAME": "A", "Value": 3}, {"MIN": 1}])") << "None"
                                          << Table{{"A", "3"}, {"min", "1"}};
        QTest::newRow("upper-case range") << QByteArray(R"([{"MIN": -5}, {"Max": 5}])") << "Range"
                                          << Table{{"min", "-5"}, {"max", "5"}};
        QTest::newRow("empty array") << QByteArray("[]") << "None" << Table{};
        QTest::newRow("not an array") << QByteArray(R"({"min": 1})") << "None" << Table{};
        // A lone value object is stored under an empty name and makes the type None.
        QTest::newRow("min plus value object") << QByteArray(R"([{"min": 1}, {"value": 4}])") << "None"
                                               << Table{{"min", "1"}, {"", "4"}};
        // With min and max in one element only min is stored, yet the type is Range.
        QTest::newRow("min and max in one element") << QByteArray(R"([{"min": 1, "max": 9}])") << "Range"
                                                    << Table{{"min", "1"}};
        QTest::newRow("empty element") << QByteArray("[{}]") << "None" << Table{{"", ""}};
        // A non-object element adds an empty key with empty text but does not stop List.
        QTest::newRow("element not an object") << QByteArray(R"([7, {"name": "A", "value": 1}])") << "List"
                                               << Table{{"", ""}, {"A", "1"}};
        // An extra member keeps the item in the table but makes the type None.
        QTest::newRow("foreign key") << QByteArray(R"([{"name": "A", "value": 1, "note": "x"}])") << "None"
                                     << Table{{"A", "1"}};
        QTest::newRow("later item replaces") << QByteArray(R"([{"name": "A", "value": 1}, {"name": "A", "value": 2}])")
                                             << "List" << Table{{"A", "2"}};
        QTest::newRow("unsigned 32-bit bound kept") << QByteArray(R"([{"min": 0}, {"max": 4294967295}])") << "Range"
                                                    << Table{{"min", "0"}, {"max", "4294967295"}};
        // Bounds that are not whole 64-bit numbers store "0". The later max 2.5 replaces 1e30, and
        // both give 0.
        QTest::newRow("bounds that are no whole 64-bit number")
            << QByteArray(R"([{"min": -1e30}, {"max": 1e30}, {"max": 2.5}])") << "Range"
            << Table{{"min", "0"}, {"max", "0"}};
        QTest::newRow("bound as text") << QByteArray(R"([{"min": "1"}, {"max": true}])") << "Range"
                                       << Table{{"min", "0"}, {"max", "0"}};
    }
    void readsValueTypeAndTable()
    {
        QFETCH(QByteArray, values);
        QFETCH(QString, type);
        QFETCH(Table, table);
        const PropertyEntry entry = rowWithValues(values);
        QCOMPARE(entry.getValueType(), type);
        QCOMPARE(entry.getPropertyValues(), table);
    }

    // Numbers are rounded (1.6 gives 2) and booleans become 1 or 0. A non-empty string is kept as
    // is. Null, an empty string, arrays and numbers beyond 64 bits give "0".
    void readsItemValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << QByteArray("2147745791") << "2147745791";
        QTest::newRow("fraction rounds") << QByteArray("1.6") << "2";
        QTest::newRow("negative") << QByteArray("-3") << "-3";
        QTest::newRow("true") << QByteArray("true") << "1";
        QTest::newRow("false") << QByteArray("false") << "0";
        QTest::newRow("null") << QByteArray("null") << "0";
        QTest::newRow("empty string") << QByteArray(R"("")") << "0";
        QTest::newRow("string kept") << QByteArray(R"("D.0512-P.7101-F.0001")") << "D.0512-P.7101-F.0001";
        QTest::newRow("array") << QByteArray("[1]") << "0";
        QTest::newRow("beyond 64 bits") << QByteArray("1e30") << "0";
    }
    void readsItemValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        const PropertyEntry entry = rowWithValues(R"([{"name": "A", "value": )" + value + "}]");
        QCOMPARE(entry.getPropertyValues().value("A"), text);
    }

    // parameterID and payloadSize share one rule. A whole number within signed 32 bits keeps its
    // low 16 bits: 70000 gives 70000 - 65536 = 4464, and -1 gives 65535. Fractions, larger numbers
    // and text give 0.
    void readsParameterIdAndPayload_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<int>("stored");
        QTest::newRow("whole") << QByteArray("835") << 835;
        QTest::newRow("fraction") << QByteArray("1.5") << 0;
        QTest::newRow("beyond signed 32 bits") << QByteArray("2147483648") << 0;
        QTest::newRow("low 16 bits") << QByteArray("70000") << 4464;
        QTest::newRow("text") << QByteArray(R"("240")") << 0;
        QTest::newRow("negative") << QByteArray("-1") << 65535;
    }
    void readsParameterIdAndPayload()
    {
        QFETCH(QByteArray, number);
        QFETCH(int, stored);
        const PropertyEntry entry(parse(R"({"tokenName": "T", "parameterID": )" + number + R"(, "payloadSize": )"
                                        + number + "}"));
        QCOMPARE(entry.getParameterID(), quint16(stored));
        QCOMPARE(entry.getPayloadSize(), quint16(stored));
    }

    // Without values the type is None and the ID 0. Text members of the wrong JSON type read
    // empty, and comments is not read back by any getter.
    void readsTextMembers()
    {
        const PropertyEntry entry(parse(R"({"tokenName": "LED_SPEED", "stringName": "Led Speed",
            "description": "Fade delay.", "comments": "ignored"})"));
        QCOMPARE(entry.getTokenName(), QString("LED_SPEED"));
        QCOMPARE(entry.getPropertyName(), QString("Led Speed"));
        QCOMPARE(entry.getDescription(), QString("Fade delay."));
        QCOMPARE(entry.getValueType(), QString("None"));
        QCOMPARE(entry.getParameterID(), quint16(0));
        const PropertyEntry wrong(parse(R"({"tokenName": 5, "stringName": [], "description": {}})"));
        QCOMPARE(wrong.getTokenName(), QString());
        QCOMPARE(wrong.getPropertyName(), QString());
        QCOMPARE(wrong.getDescription(), QString());
    }

    // DMX_OFFSET, matched in any letter case, is shown one higher than stored, so user 1 to 512
    // maps to device 0 to 511. Other Range tokens keep the number but need plain decimal within
    // min and max. A leading blank is trimmed, while a minus sign, 0x, empty text or more than 32
    // bits fail. On failure the input comes back unchanged.
    void convertsRangeTowardsDevice_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("ok");
        const QByteArray offset = R"([{"min": 0}, {"max": 511}])";
        const QByteArray signedRange = R"([{"min": -128}, {"max": 127}])";
        QTest::newRow("offset lowest") << "DMX_OFFSET" << offset << "1" << "0" << true;
        QTest::newRow("offset highest") << "DMX_OFFSET" << offset << "512" << "511" << true;
        QTest::newRow("offset token ignores case") << "dmx_offset" << offset << "10" << "9" << true;
        QTest::newRow("offset zero") << "DMX_OFFSET" << offset << "0" << "0" << false;
        QTest::newRow("offset above") << "DMX_OFFSET" << offset << "513" << "513" << false;
        QTest::newRow("not a number") << "DMX_OFFSET" << offset << "abc" << "abc" << false;
        QTest::newRow("minus sign") << "T" << signedRange << "-5" << "-5" << false;
        QTest::newRow("inside signed range") << "T" << signedRange << "100" << "100" << true;
        QTest::newRow("above 32 bits") << "T" << QByteArray(R"([{"min": 0}, {"max": 4294967295}])")
                                       << "99999999999" << "99999999999" << false;
        QTest::newRow("hexadecimal") << "T" << signedRange << "0x10" << "0x10" << false;
        QTest::newRow("empty") << "T" << signedRange << "" << "" << false;
        QTest::newRow("blank before digits") << "T" << signedRange << " 7" << "7" << true;
        // A missing max counts as 0, so 5 is outside [5, 0]. A missing min counts as 0, so 0 fits
        // [0, 0].
        QTest::newRow("missing bounds count as 0") << "T" << QByteArray(R"([{"min": 5}])") << "5" << "5" << false;
        QTest::newRow("missing bounds hold 0") << "T" << QByteArray(R"([{"max": 0}])") << "0" << "0" << true;
        QTest::newRow("many digits") << "T" << signedRange << QString(10000, '9') << QString(10000, '9') << false;
    }
    void convertsRangeTowardsDevice()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, values);
        QFETCH(QString, user);
        QFETCH(QString, device);
        QFETCH(bool, ok);
        const PropertyEntry entry = rowWithValues(values, token.toLatin1());
        // Preset to the opposite of the expected result, so the call must write the flag. The last
        // line checks that the overload without a flag returns the same text.
        bool valid = !ok;
        QCOMPARE(entry.toDeviceFormat(user, &valid), device);
        QCOMPARE(valid, ok);
        QCOMPARE(entry.toDeviceFormat(user), device);
    }

    // DMX_OFFSET adds one only inside the range (0 to 511 becomes 1 to 512). A value above the
    // range passes through, and text that does not parse counts as 0, so it shows as 1. The sum is
    // not wrapped: 4294967295 + 1 = 4294967296.
    void convertsRangeTowardsUser_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("user");
        const QByteArray offset = R"([{"min": 0}, {"max": 511}])";
        const QByteArray signedRange = R"([{"min": -128}, {"max": 127}])";
        QTest::newRow("offset lowest") << "DMX_OFFSET" << offset << "0" << "1";
        QTest::newRow("offset highest") << "DMX_OFFSET" << offset << "511" << "512";
        QTest::newRow("offset above") << "DMX_OFFSET" << offset << "512" << "512";
        QTest::newRow("not a number counts as 0") << "DMX_OFFSET" << offset << "abc" << "1";
        QTest::newRow("inside") << "T" << signedRange << "100" << "100";
        QTest::newRow("outside") << "T" << signedRange << "200" << "200";
        QTest::newRow("top of 32 bits") << "T" << QByteArray(R"([{"min": 0}, {"max": 4294967295}])")
                                        << "4294967295" << "4294967295";
        QTest::newRow("offset without wrap") << "DMX_OFFSET" << QByteArray(R"([{"min": 0}, {"max": 4294967295}])")
                                             << "4294967295" << "4294967296";
    }
    void convertsRangeTowardsUser()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, values);
        QFETCH(QString, device);
        QFETCH(QString, user);
        QCOMPARE(rowWithValues(values, token.toLatin1()).toUserFormat(device), user);
    }

    // For a List, user text matches an item name in any letter case, or an item's device value
    // exactly. toUserFormat maps a device value back to its name only on an exact text match, so
    // "01" stays "01".
    void convertsListValues_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("ok");
        QTest::newRow("item name") << "8 bit" << "1" << true;
        QTest::newRow("item name in other case") << "8 BIT" << "1" << true;
        QTest::newRow("item's device value") << "1" << "1" << true;
        QTest::newRow("no such value") << "2" << "2" << false;
        QTest::newRow("no such name") << "bogus" << "bogus" << false;
    }
    void convertsListValues()
    {
        QFETCH(QString, user);
        QFETCH(QString, device);
        QFETCH(bool, ok);
        const PropertyEntry entry = rowWithValues(R"([{"name": "16 bit", "value": 0}, {"name": "8 bit", "value": 1}])");
        bool valid = !ok;
        QCOMPARE(entry.toDeviceFormat(user, &valid), device);
        QCOMPARE(valid, ok);
        QCOMPARE(entry.toUserFormat("1"), QString("8 bit"));
        QCOMPARE(entry.toUserFormat("2"), QString("2"));
        QCOMPARE(entry.toUserFormat("01"), QString("01")); // values match exactly
    }

    // With type None the table is not consulted and the input is returned, with ok true for "42"
    // and false for "x". This constructor leaves the parameter ID and payload size at 0.
    void passesOtherTypesThrough()
    {
        const PropertyEntry entry(QStringLiteral("T"), QStringLiteral("Name"), QStringLiteral("None"),
                                  QString(), Table{{"a", "1"}});
        bool ok = false;
        QCOMPARE(entry.toDeviceFormat("42", &ok), QString("42"));
        QVERIFY(ok);
        QCOMPARE(entry.toDeviceFormat("x", &ok), QString("x"));
        QVERIFY(!ok);
        QCOMPARE(entry.toUserFormat("a"), QString("a"));
        QCOMPARE(entry.getParameterID(), quint16(0));
        QCOMPARE(entry.getPayloadSize(), quint16(0));
    }

    void loadsRowsOfResourceFiles()
    {
        // Rows with no token, an empty token or no object are not registered. OTHER_CURVE shares
        // the display name with the first DIMMING_CURVE row.
        const QString first = writeFile(R"({"PropertyMap": [
            {"tokenName": "DIMMING_CURVE", "stringName": "Dimming Curve", "description": "old"},
            {"stringName": "No Token"},
            {"tokenName": "", "stringName": "Empty Token"},
            "not a row",
            {"tokenName": "OTHER_CURVE", "stringName": "Dimming Curve", "payloadSize": 16}]})");
        const QString second = writeFile(R"({"PropertyMap": [
            {"tokenName": "DIMMING_CURVE", "stringName": "Curve", "description": "new",
             "values": [{"name": "Linear", "value": 0}]}]})");
        const PropertyMapper mapper({first, second});
        QCOMPARE(asSet(mapper.getPropertyEntries()),
                 QSet<QString>({"DIMMING_CURVE", "OTHER_CURVE"}));
        // By token, the later row answers; the earlier row stays under its name.
        QCOMPARE(mapper.getPropertyName("DIMMING_CURVE"), QString("Curve"));
        QCOMPARE(mapper.getTokenDescription("DIMMING_CURVE"), QString("new"));
        // Both tokens are listed under the old display name, even though the later DIMMING_CURVE
        // row renamed it.
        QCOMPARE(mapper.getTokenName("Dimming Curve"), QStringList({"OTHER_CURVE", "DIMMING_CURVE"}));
        QCOMPARE(mapper.getPropertyDescription("Dimming Curve"), QString());
        // A row whose payloadSize is 16 is reported here as 2.
        QCOMPARE(mapper.getPropertyPayloadSize("Dimming Curve"), quint16(2));
        QVERIFY(!mapper.isPropertySupported("No Token"));
        QVERIFY(!mapper.isPropertySupported("Empty Token"));
    }

    void reportsUnusableResourceFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not json") << QByteArray("PropertyMap = []");
        QTest::newRow("array") << QByteArray(R"([{"tokenName": "T"}])");
    }
    void reportsUnusableResourceFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = writeFile(content);
        // Created with the devices category before loading, while the expected debug line below is
        // declared.
        DebugLines on(QStringLiteral("devices"));
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("File \"%1\" is empty or improperly formatted").arg(path)));
        const PropertyMapper mapper({path});
        QVERIFY(mapper.getPropertyEntries().isEmpty());
    }

    // A PropertyMap that is not an array, a file without that key and a missing file all give no
    // message and no entries, unlike the files above. The paths are written while the table is
    // built, so each row holds a real path.
    void ignoresOtherResourceShapesSilently_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("map is an object") << writeFile(R"({"PropertyMap": {"tokenName": "T"}})");
        QTest::newRow("no map key") << writeFile(R"({"Other": [{"tokenName": "T"}]})");
        QTest::newRow("missing file") << m_dir.filePath("absent.json");
    }
    void ignoresOtherResourceShapesSilently()
    {
        QFETCH(QString, path);
        MessageLog log;
        // Braces build the mapper from an empty QStringList, so nothing is loaded until
        // loadJsonData.
        PropertyMapper mapper{QStringList()};
        mapper.loadJsonData(path);
        QVERIFY(log.messages.isEmpty());
        QVERIFY(mapper.getPropertyEntries().isEmpty());
    }
};

// Creates a QCoreApplication and runs the private slots in declaration order.
QTEST_GUILESS_MAIN(TestPropertyEntry)
#include "tst_propertyentry.moc"
