/*
 * Tests the PropertyMapper singleton against the two JSON property maps it ships: the main map and
 * the Pulsor RDM map. Some checks read the JSON resources directly through rowsOf, to pin token
 * order, raw ids and payload sizes. Others go through the mapper's lookups and format conversions.
 * initTestCase stores the single shared mapper in m_map before any other slot runs. sharedRows
 * supplies the expected property name, value type, value table, parameter id and payload bits for
 * the tokens that other code looks up by name or token. The *_data functions feed the table-driven
 * slots row by row.
 */
#include "devicesresources.h"
#include "propertymapper.h"
#include "propertynames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

using Table = QHash<QString, QString>;

// Every token of the two shipped files, in file order.
const char* const kMainTokens =
    "MEASURED_GAMUT_CHANNEL_4_X 5V_POWER_RAIL ACTIVE_BUTTON AVERAGE_TEMPERATURE "
    "BLINKY_LINKY_TESSEL_VOLTARC BOOTLOADER_ENTRY_KEY BUZZER_ENABLED CHANNEL_1_CURRENT_TEMPERATURE "
    "CHANNEL_2_CURRENT_TEMPERATURE CHANNEL_3_CURRENT_TEMPERATURE CHANNEL_4_CURRENT_TEMPERATURE "
    "CHANNEL_MAP_1 CHANNEL_MAP_2 CHANNEL_MAP_3 CHANNEL_MAP_4 CHANNEL_MAPPING_CHANNEL_1 "
    "CHANNEL_MAPPING_CHANNEL_2 CHANNEL_MAPPING_CHANNEL_3 CHANNEL_MAPPING_CHANNEL_4 "
    "CHANNEL_MAPPING_CHANNEL_5 GLINTRA_SPEED TINTLOCK_CRI_TARGETING TINTLOCK_SATURATION_BLEND "
    "TINTLOCK_ENABLED TINTLOCK_INPUT_MODE TINTLOCK_INPUT_MODE_5_CH CONSTANT_POWER_MODE_ENABLE "
    "CRI_TARGETING_RATIO_CHANNEL_1 CRI_TARGETING_RATIO_CHANNEL_2 CRI_TARGETING_RATIO_CHANNEL_3 "
    "CRI_TARGETING_RATIO_CHANNEL_4 CURRENT_NODE_COUNT CURRENT_PROBE CURRENT_TEMPERATURE "
    "CURRENT_TEMPERATURE_CELSIUS DATA_PACKET_COUNTER DATA_PACKET_COUNTER_RESET DATA_VALID DIMMING_CURVE "
    "DISCOVERY_DELAY_ENABLED DMX_ENABLED DMX_MODE VTDMX_INTERSLOT_DLY_US NDU_PROTOCOL_PORT_MAP_PULSOR "
    "NDU_PROTOCOL_PORT_MAP_DMX BOOT_TYPE DMX_ADDRESS DMX_OFFSET LIGHT_NUMBER EVER_HOT "
    "EVER_OVER_TEMPERATURE FACTORY_NODE_COUNT FIRMWARE_VERSION BOOTLOADER_VERSION FIXTURE_RUNTIME_HOURS "
    "FIXTURE_TYPE_WTC INPUT_RESOLUTION IS_OVER_TEMPERATURE TALLO_ENABLE TALLO_INPUT_MODE "
    "KEYPAD_PERSONALITY PULSORGET_15V_ANALOG_VOLTAGE_LIMIT_HIGH PULSORGET_15V_ANALOG_VOLTAGE_LIMIT_LOW "
    "PULSORGET_25V_ANALOG_VOLTAGE_LIMIT_HIGH PULSORGET_25V_ANALOG_VOLTAGE_LIMIT_LOW "
    "PULSORGET_24V_VOLTAGE_LIMIT_HIGH PULSORGET_24V_VOLTAGE_LIMIT_LOW PULSORGET_28VIN_VOLTAGE_LIMIT_HIGH "
    "PULSORGET_28VIN_VOLTAGE_LIMIT_LOW PULSORGET_28VOUT_VOLTAGE_LIMIT_HIGH "
    "PULSORGET_28VOUT_VOLTAGE_LIMIT_LOW PULSORGET_BAD_SUPPLY_RUNTIME PULSORGET_BOARD_POSITION "
    "PULSORGET_DIP_SWITCH_VALUE PULSORGET_FAN_B_ON PULSORGET_FAN_B_RPM_VALUE PULSORGET_FAN_FORCED_MODE "
    "PULSORGET_FAN_RUNTIME PULSORGET_FANVPOS_VOLTAGE_LIMIT_HIGH PULSORGET_FANVPOS_VOLTAGE_LIMIT_LOW "
    "FIXTURE_RUNTIME PULSORGET_MILLIVOLT_15V PULSORGET_MILLIVOLT_24V PULSORGET_MILLIVOLT_25V "
    "PULSORGET_MILLIVOLT_28VIN PULSORGET_MILLIVOLT_28VOUT PULSORGET_MILLIVOLT_FAN_VPOS "
    "PULSORGET_RELAY_CYCLES PULSORGET_RELAY_ON LED_CHEMISTRY LED_SPEED SORVEX LOCK_OUT MANUFACTURING_YEAR "
    "MANUFACTURING_MONTH MANUFACTURING_DAY MANUFACTURING_HOUR MANUFACTURING_MINUTE MANUFACTURING_SECOND "
    "PULSOR_PACKET_COUNTER LIGHT_PACKET_LATENCY_PERIOD LIGHT_PACKET_LATENCY_AVERAGE "
    "LIGHT_PACKET_LATENCY_MIN LIGHT_PACKET_LATENCY_MAX LIGHT_PACKET_SKIPPED_MAX MAX_BLINKSCAN_SERIALS "
    "MAX_GLINTRA_NODES FORCE_STRING_1_NODES FORCE_STRING_2_NODES NDU_PERSONALITY LIGHTS_ON_STRING_1 "
    "NO_DATA_ENABLE ENET_WATCHDOG_ENABLE ENET_WATCHDOG_SECONDS ANNOUNCE_ENABLE ANNOUNCE_INTERVAL "
    "ENET_INT_COUNT ENET_RX_PACKETS_COUNT ENET_RX_ERRORS_COUNT ENET_RX_OVERRUN_COUNT "
    "ENET_RX_Q_EMPTY_COUNT ENET_RX_BUFFERS_FULL_COUNT NO_DATA_TIMEOUT_SECS NO_DATA_GLINTRA_RED "
    "NO_DATA_GLINTRA_GRN NO_DATA_GLINTRA_BLU NO_DATA_GLINTRA_OUT_MILLISECS ACKS MAX_TEMPERATURE "
    "MEASURED_GAMUT_CHANNEL_1_X MEASURED_GAMUT_CHANNEL_1_Y MEASURED_GAMUT_CHANNEL_1_Z "
    "MEASURED_GAMUT_CHANNEL_2_X MEASURED_GAMUT_CHANNEL_2_Y MEASURED_GAMUT_CHANNEL_2_Z "
    "MEASURED_GAMUT_CHANNEL_3_X MEASURED_GAMUT_CHANNEL_3_Y MEASURED_GAMUT_CHANNEL_3_Z 24V_POWER_RAIL "
    "MEASURED_GAMUT_CHANNEL_4_Y MEASURED_GAMUT_CHANNEL_4_Z NIGHTLIGHT_ENABLED NODE_COUNT_TESSEL_VOLTARC "
    "NODE_COUNT_PORT_1 NODE_COUNT_PORT_2 NUM_ETHERNET_PHY_REBOOTS OPERATING_GAMUT_CHANNEL_1_X "
    "OPERATING_GAMUT_CHANNEL_1_Y OPERATING_GAMUT_CHANNEL_1_Z OPERATING_GAMUT_CHANNEL_2_X "
    "OPERATING_GAMUT_CHANNEL_2_Y OPERATING_GAMUT_CHANNEL_2_Z OPERATING_GAMUT_CHANNEL_3_X "
    "OPERATING_GAMUT_CHANNEL_3_Y OPERATING_GAMUT_CHANNEL_3_Z OPERATING_GAMUT_CHANNEL_4_X "
    "OPERATING_GAMUT_CHANNEL_4_Y OPERATING_GAMUT_CHANNEL_4_Z PIXEL_RESOLUTION BLINKSCAN_THRESHOLD "
    "POWER_MODE PORT_1_FUSE_VOLTAGE PORT_2_FUSE_VOLTAGE POST_RESULT POWER_TIME "
    "PULSORTOKEN_FIXTURE_LENGTH_INCHES PROXIMITY_ENABLED PSU_VOLTAGE_1 PSU_VOLTAGE_2 PSU_VOLTAGE_3 "
    "PSU_VOLTAGE_4 STRIDE_MULTI_CH_ENABLE REVERSE_PIXEL_DISPLAY_ORDER_ENABLE SCALE_FACTOR_CHANNEL_1 "
    "SCALE_FACTOR_CHANNEL_2 SCALE_FACTOR_CHANNEL_3 SCALE_FACTOR_CHANNEL_4 SCALE_FACTOR_CHANNEL_5 "
    "SCALE_FACTOR_GLOBAL SCALE_FACTOR_PORT_1 SCALE_FACTOR_PORT_2 SEND_PULSOR_VER SERIAL_NUMBER SFT_NUMBER "
    "SFT_VARIANT UNILOCK_INPUT_MODE STARTUP_CHANNEL_1 STARTUP_CHANNEL_2 STARTUP_CHANNEL_3 "
    "STARTUP_CHANNEL_4 STARTUP_CHANNEL_5 SYNC_ONLY_TESSEL_VOLTARC TC_MEASURED_TEMPERATURE_CHANNEL_1 "
    "TC_MEASURED_TEMPERATURE_CHANNEL_2 TC_MEASURED_TEMPERATURE_CHANNEL_3 "
    "TC_MEASURED_TEMPERATURE_CHANNEL_4 TC_SLOPE_CHANNEL_1_X TC_SLOPE_CHANNEL_1_Y TC_SLOPE_CHANNEL_1_Z "
    "TC_SLOPE_CHANNEL_2_X TC_SLOPE_CHANNEL_2_Y TC_SLOPE_CHANNEL_2_Z TC_SLOPE_CHANNEL_3_X "
    "TC_SLOPE_CHANNEL_3_Y TC_SLOPE_CHANNEL_3_Z TC_SLOPE_CHANNEL_4_X TC_SLOPE_CHANNEL_4_Y "
    "TC_SLOPE_CHANNEL_4_Z TC_SLOPE_CHANNEL_5_X TC_SLOPE_CHANNEL_5_Y TC_SLOPE_CHANNEL_5_Z "
    "TC_SLOPE_SCALE_FACTOR TC_TEMPERATURE_THRESHOLD DRIVER_TEMP RX_OVERRUN RTL_NCR RTL_CNTR0 RTL_CNTR1 "
    "RTL_CNTR2 DRIVER_OUTPUT TEMP_RATE FAULT_FLAGS DATASEQ_DISCON_COUNTER USE_DHCP TEMPERATURE_HIGH "
    "TEMPERATURE_HIGH_CELSIUS TEMPERATURE_LOW TEMPERATURE_LOW_CELSIUS THERMAL_SHUTDOWN_ACTIVE "
    "THERMAL_SHUTDOWN_ENABLED UI_MODE UPTIME_HOURS NUVRATUBE_POWERUP_BLINKSCAN "
    "NUVRATUBE_NDU_DMX_ONLY_FLAG VITALS_SERVER_ACTIVITY_COUNT VITALS_LIGHTPIPE_ACTIVITY_COUNT "
    "VITALS_MONITOR_ACTIVITY_COUNT VITALS_DMX_PACKET_COUNT VITALS_V1_COUNT VITALS_V2_COUNT WATCHDOG_COUNT "
    "WHITE_POINT_OPTIMIZATION IPV4_SUBNET_MASK IPV4_DEFAULT_GATEWAY ARTNET_ENABLE SACN_ENABLE "
    "PORT_1_UNIVERSE PORT_2_UNIVERSE PORT_3_UNIVERSE PORT_4_UNIVERSE PORT_5_UNIVERSE PORT_6_UNIVERSE "
    "PORT_7_UNIVERSE PORT_8_UNIVERSE DMX_BREAK_LENGTH DMX_MARK VTDMX_BREAK_LENGTH VTDMX_MARK "
    "RESET_TO_BOOTLOADER MONITORING_VOLTAGE_1 MONITORING_CURRENT_1 MONITORING_FUSE_1 NUM_PORTS "
    "MONITORING_CURRENT_ADC_1 CURRENT_0A_ADC_1 PULSOR_RDM_ENABLE "
    ;
// Must match the tokenName order of the RDM file exactly. All 362 tokens are unique and that
// file's rows hash to 96 keys, so this string holds 96 tokens and kMainTokens holds 266.
const char* const kRdmTokens =
    "RDM_DMX_FOOTPRINT RDM_PROXIED_DEVICES RDM_PROXIED_DEVICE_COUNT RDM_COMMS_STATUS RDM_PARAMETERS_LIST "
    "RDM_PARAMETER_DESCRIPTION RDM_DEVICE_INFO RDM_DEVICE_MODEL_DESCRIPTION RDM_MANUFACTURE_LABEL "
    "RDM_DEVICE_LABEL RDM_SOFTWARE_VERSION_LABEL RDM_BOOTLOADER_VERSION RDM_BOOTLOADER_VERSION_LABEL "
    "RDM_DMX_PERSONALITY RDM_DMX_ADDRESS RDM_SENSOR_DEFINITIONS RDM_SENSOR_DATA RDM_DIMMING_CURVE "
    "RDM_DEVICE_HOURS RDM_IDENTIFY_DEVICE RDM_RESET_DEVICE RDM_POWER_STATE ZNQ_NDU_DISCOVERY_TYPE "
    "ZNQ_OUTPUT_NETWORK_STATISTICS ZNQ_NDU_ERROR_LIST ZNQ_SELF_TEST ZNQ_SETTINGS_HASH "
    "ZNQ_AVAILABLE_PARAMATERS_LIST_SIZE ZNQ_AVAILABLE_PARAMATERS_LIST ZNQ_SERIAL_NUMBER ZNQ_DEVICE_TYPE "
    "ZNQ_NDU_BOARD_ID ZNQ_DEVICE_SKU ZNQ_MANUFACTURE_DATE ZNQ_NODE_LED_BIN_CODE ZNQ_SFT_VERSION "
    "ZNQ_NODE_ASSEMBLY_DATA ZNQ_NDU_SENSOR_DATA ZNQ_DEVICE_MODE ZNQ_NODE_CURRENT_TEMPERATURE "
    "ZNQ_NODE_SESSION_TEMPERATURE_STATISTICS ZNQ_TEMPERATURE_STATISTICS "
    "ZNQ_NODE_SESSION_THERMAL_SHUTDOWN_STATISTICS ZNQ_NODE_THERMAL_SHUTDOWN_STATISTICS "
    "ZNQ_NODE_LED_OPEN_STATUS ZNQ_NODE_LED_OPEN_TIMESTAMP ZNQ_NODE_LED_SHORTED_STATUS "
    "ZNQ_NODE_LED_SHORTED_TIMESTAMP ZNQ_NODE_LED_STUCK_STATUS ZNQ_NODE_LED_STUCK_TIMESTAMP "
    "ZNQ_NODE_INPUT_VOLTAGE ZNQ_NODE_SESSION_INPUT_VOLTAGE_STATISTICS ZNQ_NODE_INTERNAL_RAIL_VOLTAGE "
    "ZNQ_NODE_SESSION_INTERNAL_RAIL_VOLTAGE_STATISTICS ZNQ_OPERATION_TIME ZNQ_POWER_ON_TIMESTAMP "
    "ZNQ_SESSION_START_TIMESTAMP ZNQ_RESET_STATISTICS ZNQ_POWER_ON_STATISTICS ZNQ_NODE_INPUT_RESOLUTION "
    "ZNQ_NODE_DIMMING_CURVE ZNQ_NODE_FADE_SPEED ZNQ_NODE_TINTLOCK_MODE ZNQ_NODE_DMX_FOOTPRINT "
    "ZNQ_NODE_STARTUP_CHANNEL_1 ZNQ_NODE_STARTUP_CHANNEL_2 ZNQ_NODE_STARTUP_CHANNEL_3 "
    "ZNQ_NODE_STARTUP_CHANNEL_4 ZNQ_NODE_STARTUP_CHANNEL_5 ZNQ_MANUFACTURING_LOCK ZNQ_ADDRESS_LINE_STATE "
    "ZNQ_NDU_0_10V_MODE ZNQ_NDU_INPUT_ROUTING ZNQ_NODE_FIXTURE_HIGHLIGHT ZNQ_NDU_CONTRACTOR_TEST_MODE "
    "ZNQ_NDU_FIXED_COLOR_MODE ZNQ_NDU_FIXED_COLOR_PARAMETERS ZNQ_NDU_POWER_MODE ZNQ_NODE_CRI_TARGET_MODE "
    "ZNQ_NODE_SATURATION_BLEND_MODE ZNQ_NODE_LED_CHANNEL_MAP ZNQ_NODE_LED_CHEMISTRY "
    "ZNQ_NODE_SCALE_CHANNEL_1 ZNQ_NODE_SCALE_CHANNEL_2 ZNQ_NODE_SCALE_CHANNEL_3 ZNQ_NODE_SCALE_CHANNEL_4 "
    "ZNQ_NODE_SCALE_CHANNEL_5 ZNQ_NODE_THERMAL_SHUTDOWN_ACTIVATE_THRESHOLD "
    "ZNQ_NODE_THERMAL_SHUTDOWN_DEACTIVATE_THRESHOLD NUVRA_MANUFACTURER_ID NUVRA_MANUF_UPLOAD_PARAM "
    "NUVRA_STARTUP_COLOR NUVRA_DIMMING_CURVE NUVRA_SCALE_FACTOR NUVRA_COLOR_NUMBER NUVRA_PIXEL_NUMBER "
    ;

// One expected row: what the mapper must answer for a token, plus the raw RDM fields that token's
// JSON row must carry.
struct SharedRow
{
    // Token as written in the JSON. For the startup channels it points into static arrays, so it
    // stays valid after sharedRows returns.
    const char* token;
    // Property name shared by several tokens, such as the four dimming-curve tokens. The reverse
    // lookup by name must return exactly those tokens.
    QLatin1String name;
    // Value type string: "Range", "List" or "None" in these rows.
    const char* type;
    // For Range, keys "min" and "max". For List, label to decimal device code. Empty for None.
    Table values;
    // Compared with the JSON "parameterID" only when the token is in the RDM file. For main-file
    // rows the zero is never checked.
    int parameterId;
    // Payload size in bits, as the RDM JSON stores it; givesPayloadSizesInBytes covers the byte
    // conversion. Compared only for RDM-file tokens, like parameterId.
    int payloadBits;
};

// Builds a Range table with decimal strings; range(1, 512) gives {"min": "1", "max": "512"}. The
// int parameters cover every range used here, up to 65535.
Table range(int min, int max)
{
    return {{"min", QString::number(min)}, {"max", QString::number(max)}};
}

// Builds a List table mapping label to decimal code. The code is long long so routing codes above
// 2147483647 keep their full value. A repeated label would keep only its last code, since
// QHash::insert replaces.
Table list(std::initializer_list<std::pair<const char*, long long>> items)
{
    Table table;
    for (const auto& item : items)
        table.insert(item.first, QString::number(item.second));
    return table;
}

// The rows that other parts of the programs key by their property name or
// token, as they must read.
QList<SharedRow> sharedRows()
{
    using namespace PropertyNames;
    // Value tables reused by several tokens, so the RDM and main-file variants of one property are
    // held to the same labels and codes.
    const Table curve = list({{"Linear", 0}, {"Normal", 1}, {"Tungsten", 2}});
    const Table resolution = list({{"16 bit", 0}, {"8 bit", 1}});
    const Table controlMode = list({{"N-Ch In/Out", 0}, {"3-Ch In/Out", 1}, {"3-Ch In/N-Ch Out + Tintlock", 2},
                                    {"N-Ch In/Out + Tintlock", 3}, {"3-Ch In/Out + Tintlock", 4},
                                    {"3-Ch In/N-Ch Out + Unilock", 5}, {"1 Ch Intensity", 6}});
    // Same labels and codes as controlMode minus codes 5 and 6, which the 5-channel token does not
    // offer.
    const Table controlMode5 = list({{"N-Ch In/Out", 0}, {"3-Ch In/Out", 1}, {"3-Ch In/N-Ch Out + Tintlock", 2},
                                     {"N-Ch In/Out + Tintlock", 3}, {"3-Ch In/Out + Tintlock", 4}});
    const Table speed = list({{"Fast", 0}, {"Delay-1", 1}, {"Delay-2", 2}, {"Delay-3", 3}, {"Delay-4", 4}});
    // Tallo4 appears once here with code 15, although the main file lists it twice. A QHash cannot
    // hold the duplicate label, so getTokenValues is expected to collapse it to this single entry.
    const Table chemistry = list({{"RGB", 0}, {"RGBA", 1}, {"RGBW", 2}, {"RGBAW", 3}, {"Spectrel (RGBWW)", 4},
                                  {"Tallo2 (WC)", 5}, {"Tallo3 (WNC)", 6}, {"All Red", 7}, {"All Green", 8},
                                  {"All Blue", 9}, {"All Amber", 10}, {"All White", 11},
                                  {"Unspecified Non-Standard", 12}, {"Spectrel (RoGBBsY)", 13}, {"Brio3", 14},
                                  {"Tallo4", 15}, {"Tallo2", 251}, {"Brio2", 252}, {"RGB-RGB", 253},
                                  {"RGB-WWW", 254}});
    // Rows are token, name, type, values, parameterId, payloadBits. DMX_OFFSET shares the
    // DmxAddress name with a 0..511 range. The conversion tests show user 1..512 mapping to device
    // 0..511. RDM_DMX_FOOTPRINT is in the RDM file with parameterId 0, so its JSON row must carry
    // an explicit parameterID of 0. A missing field would read as -1.
    QList<SharedRow> rows = {
        {"DMX_ADDRESS", DmxAddress, "Range", range(1, 512), 0, 0},
        {"DMX_OFFSET", DmxAddress, "Range", range(0, 511), 0, 0},
        {"RDM_DMX_ADDRESS", DmxAddress, "Range", range(1, 512), 240, 16},
        {"LIGHT_NUMBER", BaseLightNumber, "Range", range(0, 169), 0, 0},
        {"DIMMING_CURVE", DimmingCurve, "List", curve, 0, 0},
        {"RDM_DIMMING_CURVE", DimmingCurve, "List", curve, 835, 16},
        {"ZNQ_NODE_DIMMING_CURVE", DimmingCurve, "List", curve, 34306, 8},
        {"NUVRA_DIMMING_CURVE", DimmingCurve, "List", curve, 41024, 8},
        {"INPUT_RESOLUTION", Resolution, "List", resolution, 0, 0},
        {"ZNQ_NODE_INPUT_RESOLUTION", Resolution, "List", resolution, 34304, 8},
        {"TINTLOCK_ENABLED", Tintlock, "List", list({{"Disabled", 1}, {"Enabled", 4}}), 0, 0},
        {"TINTLOCK_INPUT_MODE", ColorControlMode, "List", controlMode, 0, 0},
        {"TINTLOCK_INPUT_MODE_5_CH", ColorControlMode, "List", controlMode5, 0, 0},
        {"ZNQ_NODE_TINTLOCK_MODE", ColorControlMode, "List", controlMode, 34310, 8},
        {"UNILOCK_INPUT_MODE", UnilockMode, "List", list({{"4-Ch In/Out", 0}, {"3-Ch In/4-Ch Out", 5}}), 0, 0},
        {"LED_SPEED", LedSpeed, "List", speed, 0, 0},
        {"ZNQ_NODE_FADE_SPEED", LedSpeed, "List", speed, 34308, 8},
        {"LED_CHEMISTRY", LedChemistry, "List", chemistry, 0, 0},
        {"ZNQ_NODE_LED_CHEMISTRY", LedChemistry, "List", chemistry, 40706, 8},
        {"STRIDE_MULTI_CH_ENABLE", HalfFullMode, "List", list({{"Full Fixture", 0}, {"Half Fixture", 1}}), 0, 0},
        {"TALLO_ENABLE", TalloInputMode, "List",
         list({{"3-Channel Warm/Neutral/Cool", 0}, {"2-Channel Warm/Cool", 1}}), 0, 0},
        {"TALLO_INPUT_MODE", TalloBrioInputMode, "List",
         list({{"2-Channel Warm/Cool", 0}, {"3-Channel Warm/Neutral/Cool", 1}}), 0, 0},
        {"RDM_DEVICE_INFO", DeviceInfo, "None", {}, 96, 128},
        {"RDM_DMX_PERSONALITY", DmxPersonality, "List",
         list({{"N-Ch In/Out", 1}, {"3-Ch In/N-Ch Out + Unilock", 2}}), 224, 8},
        {"NUVRA_STARTUP_COLOR", StartupColors, "None", {}, 40993, 32},
        {"NDU_PROTOCOL_PORT_MAP_PULSOR", PulsorInputRouting, "List",
         list({{"Pulsor to DMX and Voltarc", 2147745791}, {"Pulsor to Voltarc Only", 2147614719},
               {"Pulsor Disabled", 2147549184}}), 0, 0},
        {"NDU_PROTOCOL_PORT_MAP_DMX", DmxInputRouting, "List",
         list({{"DMX to Pulsor and Voltarc", 2147745791}, {"DMX to Voltarc Only", 2147680255},
               {"DMX Disabled", 2147614720}}), 0, 0},
        {"POWER_MODE", QLatin1String("Power Mode"), "List",
         list({{"Enable Power", 255}, {"Disable Power", 171}, {"Turn off after no data for timeout period", 16},
               {"Turn off after black data for timeout period", 32}}), 0, 0},
        {"SEND_PULSOR_VER", QLatin1String("Protocol Version"), "List", list({{"Pulsor V1", 1}, {"Pulsor V2", 2}}), 0, 0},
        {"RDM_DMX_FOOTPRINT", DmxFootprint, "List", list({{"All White", 1}, {"RGB", 3}, {"RGBW", 4}}), 0, 128},
        {"MAX_BLINKSCAN_SERIALS", MaxBlinkscanSerials, "None", {}, 0, 0},
    };
    // Property names for startup channels 1 to 5, indexed in step with main and rdm below.
    const QLatin1String channels[] = {StartupChannel1, StartupChannel2, StartupChannel3, StartupChannel4,
                                      StartupChannel5};
    // Static so each constData() pointer stored in SharedRow::token outlives this call. A local
    // QByteArray would be destroyed on return and leave every startup-channel token dangling.
    static const QByteArray main[] = {"STARTUP_CHANNEL_1", "STARTUP_CHANNEL_2", "STARTUP_CHANNEL_3",
                                      "STARTUP_CHANNEL_4", "STARTUP_CHANNEL_5"};
    static const QByteArray rdm[] = {"ZNQ_NODE_STARTUP_CHANNEL_1", "ZNQ_NODE_STARTUP_CHANNEL_2",
                                     "ZNQ_NODE_STARTUP_CHANNEL_3", "ZNQ_NODE_STARTUP_CHANNEL_4",
                                     "ZNQ_NODE_STARTUP_CHANNEL_5"};
    // Five channels, each with two rows. The main-file token has range 0..255 and no RDM fields.
    // The RDM token has range 0..65535, 16 bits and id 34320 + i. For example, i = 2 gives
    // ZNQ_NODE_STARTUP_CHANNEL_3 with id 34322.
    for (int i = 0; i < 5; ++i) {
        rows.append({main[i].constData(), channels[i], "Range", range(0, 255), 0, 0});
        rows.append({rdm[i].constData(), channels[i], "Range", range(0, 65535), 34320 + i, 16});
    }
    return rows;
}

// Returns the "PropertyMap" array of a JSON resource.
QJsonArray rowsOf(const QString& path)
{
    QFile file(path);
    // An unopenable file gives an empty array. The order and count checks then fail against the
    // expected tokens instead of passing silently.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON or a missing key also ends in an empty array, because object() and value()
    // yield empty or null values that toArray turns into [].
    return QJsonDocument::fromJson(file.readAll()).object().value("PropertyMap").toArray();
}

// Order- and duplicate-insensitive view of a list. Used where the mapper's list order is not part
// of the contract.
QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

// Each private slot is one Qt Test case. Slots ending in _data supply rows to the slot of the same
// name without the suffix.
class TestPropertyMapper : public QObject
{
    Q_OBJECT

private:
    // Singleton obtained in initTestCase and used by every test; the test does not delete it.
    PropertyMapper* m_map = nullptr;

private slots:
    // Runs once before all other slots, so every test can rely on m_map being set.
    void initTestCase()
    {
        // Called before the first getInstance. The second QCOMPARE checks that a repeated
        // getInstance call returns the same object.
        initDevicesResources();
        m_map = PropertyMapper::getInstance();
        QCOMPARE(PropertyMapper::getInstance(), m_map);
    }

    // Pairs each resource path with the space-separated token string it must match.
    void shipsTheTokensInOrder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tokens");
        QTest::newRow("main") << ":/PropertyMap/PropertyMap.json" << kMainTokens;
        QTest::newRow("rdm") << ":/PropertyMap/PulsorRDMPropertyMap.json" << kRdmTokens;
    }
    // Collects tokenName from each JSON row in file order. Both order and count must match the
    // expected string.
    void shipsTheTokensInOrder()
    {
        QFETCH(QString, path);
        QFETCH(QString, tokens);
        QStringList inFile;
        for (const QJsonValue& row : rowsOf(path))
            inFile.append(row.toObject().value("tokenName").toString());
        // SkipEmptyParts drops the empty piece left by the trailing space in each token string.
        QCOMPARE(inFile, tokens.split(' ', Qt::SkipEmptyParts));
    }

    // 362 entries with a set size of 362 proves no token repeats, within one file or across both.
    // The mapper's entries must then be exactly this set.
    void holdsEveryTokenOnce()
    {
        const QStringList all = QString(kMainTokens).split(' ', Qt::SkipEmptyParts)
                                + QString(kRdmTokens).split(' ', Qt::SkipEmptyParts);
        QCOMPARE(all.size(), 362);
        QCOMPARE(asSet(all).size(), 362);
        QCOMPARE(asSet(m_map->getPropertyEntries()), asSet(all));
        // Exact-case lookup succeeds; answersLookupsByToken shows the lower-case form is rejected.
        QVERIFY(m_map->isTokenSupported("LED_CHEMISTRY"));
    }

    // For each shared row, checks the forward lookups by token and that the reverse lookup by name
    // includes the token.
    void shipsTheSharedRows()
    {
        for (const SharedRow& row : sharedRows()) {
            const QString token = row.token;
            QCOMPARE(m_map->getPropertyName(token), QString(row.name));
            QCOMPARE(m_map->getTokenValueType(token), QString(row.type));
            QCOMPARE(m_map->getTokenValues(token), row.values);
            // The failure message is the token, so a mismatch names the offending row.
            QVERIFY2(m_map->getTokenName(row.name).contains(token), row.token);
        }
        // Each shared name belongs to the listed rows alone.
        QHash<QString, QSet<QString>> tokensOfName;
        for (const SharedRow& row : sharedRows())
            tokensOfName[row.name].insert(row.token);
        for (auto it = tokensOfName.begin(); it != tokensOfName.end(); ++it)
            QCOMPARE(asSet(m_map->getTokenName(it.key())), it.value());
    }

    // Reads the RDM file directly to check the raw parameterID and payloadSize fields, which the
    // mapper's lookups do not expose.
    void shipsTheRdmIdsAndPayloads()
    {
        QHash<QString, QJsonObject> rows;
        for (const QJsonValue& row : rowsOf(":/PropertyMap/PulsorRDMPropertyMap.json"))
            rows.insert(row.toObject().value("tokenName").toString(), row.toObject());
        // 96 distinct tokenName keys, matching the length of kRdmTokens.
        QCOMPARE(rows.size(), 96);
        for (const SharedRow& row : sharedRows()) {
            // Main-file rows are skipped, so their zero ids and payloads are not compared.
            if (!rows.contains(row.token))
                continue;
            // toInt(-1) makes a missing or non-numeric field fail against every expected value
            // here, including the explicit 0 of RDM_DMX_FOOTPRINT.
            QCOMPARE(rows.value(row.token).value("parameterID").toInt(-1), row.parameterId);
            QCOMPARE(rows.value(row.token).value("payloadSize").toInt(-1), row.payloadBits);
        }
        const QJsonObject models = rows.value("RDM_DEVICE_MODEL_DESCRIPTION");
        QCOMPARE(models.value("parameterID").toInt(), 128);
        QCOMPARE(models.value("payloadSize").toInt(), 32);
        // The model description token carries a 24-entry value table that maps device text to a
        // product label; convertsTowardsUser uses it.
        QCOMPARE(m_map->getTokenValues("RDM_DEVICE_MODEL_DESCRIPTION").size(), 24);
        QCOMPARE(m_map->getPropertyName("RDM_DEVICE_MODEL_DESCRIPTION"), QString(PropertyNames::DeviceModelDescription));
        // 52 bits is not a whole number of bytes. givesPayloadSizesInBytes expects the name
        // "Parameter Description" to report 6 bytes.
        QCOMPARE(rows.value("RDM_PARAMETER_DESCRIPTION").value("payloadSize").toInt(), 52);
    }

    // The raw main file lists the label Tallo4 twice under LED_CHEMISTRY. Device code 15 must
    // still convert back to that label.
    void listsTallo4TwiceInTheMainChemistryRow()
    {
        int tallo4 = 0;
        for (const QJsonValue& row : rowsOf(":/PropertyMap/PropertyMap.json")) {
            if (row.toObject().value("tokenName").toString() != "LED_CHEMISTRY")
                continue;
            // Counts items in that row's values array whose name is Tallo4. Other rows are skipped
            // by the token check above.
            for (const QJsonValue& item : row.toObject().value("values").toArray())
                tallo4 += item.toObject().value("name").toString() == "Tallo4" ? 1 : 0;
        }
        QCOMPARE(tallo4, 2);
        QCOMPARE(m_map->toTokenUserFormat("LED_CHEMISTRY", "15"), QString("Tallo4"));
    }

    // Lookups by token that fall outside the maps, plus a few value tables read through the token
    // API.
    void answersLookupsByToken()
    {
        // An unknown token yields the text "Unsupported Token: " followed by the token, rather
        // than an empty string. The empty token gets the same prefix with nothing after it.
        QCOMPARE(m_map->getPropertyName("NOPE"), QString("Unsupported Token: NOPE"));
        QCOMPARE(m_map->getTokenDescription("NOPE"), QString("Unsupported Token: NOPE"));
        QCOMPARE(m_map->getTokenValueType(""), QString("Unsupported Token: "));
        // Value tables and their user- and device-format lists come back empty for unknown or
        // empty tokens.
        QVERIFY(m_map->getTokenValues("").isEmpty());
        QVERIFY(m_map->getTokenValuesInUserFormat("NOPE").isEmpty());
        QVERIFY(m_map->getTokenValuesInDeviceFormat("NOPE").isEmpty());
        // Token lookup is case-sensitive.
        QVERIFY(!m_map->isTokenSupported("led_chemistry"));
        // Compared as sets, because these lists come from the table's labels and codes, whose
        // order is not fixed.
        QCOMPARE(asSet(m_map->getTokenValuesInUserFormat("INPUT_RESOLUTION")), QSet<QString>({"16 bit", "8 bit"}));
        QCOMPARE(asSet(m_map->getTokenValuesInDeviceFormat("INPUT_RESOLUTION")), QSet<QString>({"0", "1"}));
        // 4294967295 is the largest quint32, so the range must hold the full unsigned 32-bit
        // maximum as text.
        QCOMPARE(m_map->getTokenValues("UPTIME_HOURS"), Table({{"min", "0"}, {"max", "4294967295"}}));
    }

    // Lookups by property name. Failures use the same "Unsupported Token: " prefix as token
    // lookups.
    void answersLookupsByName()
    {
        QCOMPARE(m_map->getPropertyDescription("No Such Name"), QString("Unsupported Token: No Such Name"));
        QCOMPARE(m_map->getPropertyValueType("No Such Name"), QString("Unsupported Token: No Such Name"));
        // Property names are matched case-sensitively here, unlike getTokenFromPropertyName below.
        QVERIFY(!m_map->isPropertySupported("dmx address"));
        QVERIFY(m_map->isPropertySupported("DMX Address"));
        // Order matters. The expected list runs from the last of these tokens in kRdmTokens back
        // to the one in kMainTokens.
        QCOMPARE(m_map->getTokenName("Dimming Curve"),
                 QStringList({"NUVRA_DIMMING_CURVE", "ZNQ_NODE_DIMMING_CURVE", "RDM_DIMMING_CURVE", "DIMMING_CURVE"}));
        QVERIFY(m_map->getTokenName("").isEmpty());
        // The by-name values for Serial Number are expected empty even though the token
        // SERIAL_NUMBER is typed Range. A name lookup therefore need not answer from that token's
        // row.
        QVERIFY(m_map->getPropertyValues("Serial Number").isEmpty());
        QCOMPARE(m_map->getTokenValueType("SERIAL_NUMBER"), QString("Range"));
        // Among the DmxAddress rows, the name answers with the 1..512 range, not the 0..511 of
        // DMX_OFFSET.
        QCOMPARE(m_map->getPropertyValues("DMX Address"), Table({{"min", "1"}, {"max", "512"}}));
        QCOMPARE(m_map->getPropertyValueType("Device Info"), QString("None"));
    }

    // The name here is matched regardless of case ("dmx address" finds DMX_OFFSET). Candidates are
    // tried in list order, so DMX_OFFSET wins over the later DMX_ADDRESS. Unknown candidates such
    // as NOPE are passed over.
    void findsTokenOfPropertyAmongCandidates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("token");
        QTest::newRow("first qualifying") << "dmx address" << QStringList{"NOPE", "DMX_OFFSET", "DMX_ADDRESS"}
                                          << "DMX_OFFSET";
        QTest::newRow("none qualifies") << "dmx address" << QStringList{"NOPE", "LED_CHEMISTRY"}
                                        << "Unsupported Property: dmx address";
        // An empty candidate list or an empty name yields "Unsupported Property: " plus the name.
        // For the empty name this holds even with a valid candidate.
        QTest::newRow("empty list") << "dmx address" << QStringList{} << "Unsupported Property: dmx address";
        QTest::newRow("empty name") << "" << QStringList{"DMX_OFFSET"} << "Unsupported Property: ";
    }
    void findsTokenOfPropertyAmongCandidates()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, candidates);
        QFETCH(QString, token);
        QCOMPARE(m_map->getTokenFromPropertyName(name, candidates), token);
    }

    // Expected bytes by name. 16 bits gives 2 and 128 gives 16. 52 bits gives 6, so the partial
    // byte is dropped. A name whose rows all carry 0, a missing name and an empty name all give 1.
    void givesPayloadSizesInBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        QTest::newRow("dmx address") << "DMX Address" << 2;
        QTest::newRow("startup channel") << "Startup Channel 1" << 2;
        QTest::newRow("no payload in any row") << "Base Light Number" << 1;
        QTest::newRow("52 bits") << "Parameter Description" << 6;
        QTest::newRow("device info") << "Device Info" << 16;
        QTest::newRow("missing name") << "No Such Name" << 1;
        QTest::newRow("empty name") << "" << 1;
    }
    void givesPayloadSizesInBytes()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QCOMPARE(m_map->getPropertyPayloadSize(name), quint16(bytes));
    }

    // Columns are token, user text, expected device value and the expected validity flag.
    void convertsTowardsDevice_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("user");
        QTest::addColumn<quint32>("device");
        QTest::addColumn<bool>("ok");
        // DMX_OFFSET subtracts one: 1 gives 0 and 512 gives 511. Out of range, 0 reports 0 and 513
        // reports 513 unchanged, both invalid.
        QTest::newRow("offset 1") << "DMX_OFFSET" << "1" << 0u << true;
        QTest::newRow("offset 512") << "DMX_OFFSET" << "512" << 511u << true;
        QTest::newRow("offset 0") << "DMX_OFFSET" << "0" << 0u << false;
        QTest::newRow("offset 513") << "DMX_OFFSET" << "513" << 513u << false;
        QTest::newRow("offset text") << "DMX_OFFSET" << "abc" << 0u << false;
        // For List tokens, a label matches regardless of case ("8 BIT" gives 1), and a bare device
        // code is also accepted. A code not in the table, such as 2, comes back as the number but
        // flagged invalid.
        QTest::newRow("resolution name") << "INPUT_RESOLUTION" << "8 bit" << 1u << true;
        QTest::newRow("resolution capitals") << "INPUT_RESOLUTION" << "8 BIT" << 1u << true;
        QTest::newRow("resolution device value") << "INPUT_RESOLUTION" << "1" << 1u << true;
        QTest::newRow("resolution bogus") << "INPUT_RESOLUTION" << "bogus" << 0u << false;
        QTest::newRow("resolution unknown value") << "INPUT_RESOLUTION" << "2" << 2u << false;
        QTest::newRow("negative temperature") << "CHANNEL_1_CURRENT_TEMPERATURE" << "-5" << 0u << false;
        // 4000000000 exceeds the signed 32-bit range but is valid for this token, whose range
        // reaches the quint32 maximum.
        QTest::newRow("uptime above 31 bits") << "UPTIME_HOURS" << "4000000000" << 4000000000u << true;
        QTest::newRow("routing") << "NDU_PROTOCOL_PORT_MAP_DMX" << "DMX Disabled" << 2147614720u << true;
        // Text-valued tokens have no numeric device form: 0, invalid.
        QTest::newRow("text device value") << "RDM_DEVICE_MODEL_DESCRIPTION" << "Tessaline RDM RGB" << 0u << false;
        // Tokens outside the maps, including the empty token, accept any decimal number unchecked
        // and reject text.
        QTest::newRow("unknown token number") << "NO_SUCH_TOKEN" << "42" << 42u << true;
        QTest::newRow("unknown token text") << "NO_SUCH_TOKEN" << "x" << 0u << false;
        QTest::newRow("empty token") << "" << "7" << 7u << true;
        // Number parsing accepts a leading blank (" 7" gives 7). It rejects a minus sign, values
        // beyond 32 bits, empty text, hexadecimal and a 10000-digit string, each giving 0 and
        // invalid.
        QTest::newRow("minus one") << "LIGHT_NUMBER" << "-1" << 0u << false;
        QTest::newRow("beyond 32 bits") << "LIGHT_NUMBER" << "99999999999" << 0u << false;
        QTest::newRow("empty") << "LIGHT_NUMBER" << "" << 0u << false;
        QTest::newRow("blank first") << "LIGHT_NUMBER" << " 7" << 7u << true;
        QTest::newRow("hexadecimal") << "LIGHT_NUMBER" << "0x10" << 0u << false;
        QTest::newRow("ten thousand digits") << "LIGHT_NUMBER" << QString(10000, '1') << 0u << false;
        // A None-typed token passes the number through as valid.
        QTest::newRow("none type") << "MAX_BLINKSCAN_SERIALS" << "64" << 64u << true;
    }
    // Each row is checked twice: once with the validity pointer and once without, and both must
    // return the same value.
    void convertsTowardsDevice()
    {
        QFETCH(QString, token);
        QFETCH(QString, user);
        QFETCH(quint32, device);
        QFETCH(bool, ok);
        // Starts the flag at the opposite of the expected result, so the test passes only if the
        // call writes it in either direction.
        bool valid = !ok;
        QCOMPARE(m_map->toTokenDeviceFormat(token, user, &valid), device);
        QCOMPARE(valid, ok);
        // The overload without the flag must return the same device value.
        QCOMPARE(m_map->toTokenDeviceFormat(token, user), device);
    }

    // Columns are token, device text and expected user text.
    void convertsTowardsUser_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("user");
        // DMX_OFFSET adds one (0 gives "1" and 511 gives "512"). 512 is outside the device range
        // and passes through. "abc" gives "1", so non-numeric text is treated as 0 before the
        // offset.
        QTest::newRow("offset 0") << "DMX_OFFSET" << "0" << "1";
        QTest::newRow("offset 511") << "DMX_OFFSET" << "511" << "512";
        QTest::newRow("offset 512") << "DMX_OFFSET" << "512" << "512";
        QTest::newRow("offset text") << "DMX_OFFSET" << "abc" << "1";
        QTest::newRow("resolution 1") << "INPUT_RESOLUTION" << "1" << "8 bit";
        // List codes become labels, but a code missing from the table, or non-numeric text, passes
        // through unchanged.
        QTest::newRow("resolution 2") << "INPUT_RESOLUTION" << "2" << "2";
        // Range tokens show the value as is, whether inside or outside the range.
        QTest::newRow("temperature inside") << "CHANNEL_1_CURRENT_TEMPERATURE" << "100" << "100";
        QTest::newRow("temperature outside") << "CHANNEL_1_CURRENT_TEMPERATURE" << "200" << "200";
        QTest::newRow("footprint") << "RDM_DMX_FOOTPRINT" << "4" << "RGBW";
        // Text-valued tokens map the device string to its label through the 24-entry table.
        QTest::newRow("text value") << "RDM_DEVICE_MODEL_DESCRIPTION" << "D.0512-P.7103-F.0003" << "Tessaline RDM RGB";
        QTest::newRow("list not a number") << "DIMMING_CURVE" << "curvy" << "curvy";
        // Unknown and empty tokens return the device text unchanged.
        QTest::newRow("unknown token") << "NO_SUCH_TOKEN" << "x" << "x";
        QTest::newRow("empty token") << "" << "5" << "5";
    }
    void convertsTowardsUser()
    {
        QFETCH(QString, token);
        QFETCH(QString, device);
        QFETCH(QString, user);
        QCOMPARE(m_map->toTokenUserFormat(token, device), user);
    }

    // Name-based conversions return QString, unlike toTokenDeviceFormat's quint32. "10" stays
    // "10", so the DMX_OFFSET rule (which would give 9) is not applied to "DMX Address".
    void convertsByNameThroughTheOldestRow()
    {
        bool ok = false;
        QCOMPARE(m_map->toPropertyDeviceFormat("DMX Address", "10", &ok), QString("10"));
        QVERIFY(ok);
        QCOMPARE(m_map->toPropertyUserFormat("DMX Address", "10"), QString("10"));
        // Out-of-range input is returned unchanged with ok cleared.
        QCOMPARE(m_map->toPropertyDeviceFormat("DMX Address", "513", &ok), QString("513"));
        QVERIFY(!ok);
        // Unknown and empty names also pass the text through and clear ok.
        QCOMPARE(m_map->toPropertyDeviceFormat("No Such Name", "7", &ok), QString("7"));
        QVERIFY(!ok);
        QCOMPARE(m_map->toPropertyUserFormat("No Such Name", "7"), QString("7"));
        QCOMPARE(m_map->toPropertyDeviceFormat("", "7", &ok), QString("7"));
        QVERIFY(!ok);
    }

    // The footprint labels are chemistry labels, so the user text from one conversion feeds the
    // next. Footprint 4 gives "RGBW", which gives code 2 in the chemistry table.
    void derivesChemistryFromFootprint_data()
    {
        QTest::addColumn<QString>("footprint");
        QTest::addColumn<QString>("chemistry");
        QTest::addColumn<QString>("code");
        QTest::newRow("1") << "1" << "All White" << "11";
        QTest::newRow("3") << "3" << "RGB" << "0";
        QTest::newRow("4") << "4" << "RGBW" << "2";
    }
    void derivesChemistryFromFootprint()
    {
        QFETCH(QString, footprint);
        QFETCH(QString, chemistry);
        QFETCH(QString, code);
        QCOMPARE(m_map->toTokenUserFormat("RDM_DMX_FOOTPRINT", footprint), chemistry);
        // Converts through the LedChemistry name; the expected codes are the ones listed in the
        // chemistry table of sharedRows.
        QCOMPARE(m_map->toPropertyDeviceFormat(PropertyNames::LedChemistry, chemistry), code);
    }
};

// Runs the tests without a GUI application object. The .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestPropertyMapper)
#include "tst_propertymapper.moc"
