/*
 * Both lookups read one table indexed by the configuration's value. Any value outside 1..11,
 * including 0 and negatives, gets entry 0, so neither lookup reads past the table.
 */
#include "colorutils.h"

namespace {

struct ConfigurationInfo
{
    const char* name;
    int channels;
};

// Indexed by configuration value; entry 0 stands for every value outside 1..11.
constexpr ConfigurationInfo configurationTable[] = {
    {"Unknown", 0},
    {"RGB", 3},
    {"RGBAW", 5},
    {"RGBW", 4},
    {"Single Channel", 1},
    {"RGBWW", 5},
    {"RGBA", 4},
    {"Tallo2", 2},
    {"Tallo3", 3},
    {"Brio3", 3},
    {"Brio2", 2},
    {"Tallo4", 4},
};
constexpr int configurationTableSize = int(sizeof(configurationTable) / sizeof(configurationTable[0]));
// Stops the build if the table's length and the enum's highest value drift apart.
static_assert(configurationTableSize == ColorUtils::ConfigTallo4 + 1, "one entry per configuration");

const ConfigurationInfo& configurationInfo(ColorUtils::ChannelConfiguration configuration)
{
    const qint32 index = configuration;
    // For example 12 and -1 both fall here and give "Unknown" with 0 channels.
    if (index < 1 || index >= configurationTableSize)
        return configurationTable[0];
    return configurationTable[index];
}

} // namespace

int ColorUtils::configChannelCount(ChannelConfiguration configuration)
{
    return configurationInfo(configuration).channels;
}

QString ColorUtils::nameForChannelConfiguration(ChannelConfiguration configuration)
{
    return QString::fromLatin1(configurationInfo(configuration).name);
}
