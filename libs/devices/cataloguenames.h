#pragma once

#include <QLatin1String>
#include <QtGlobal>

// Names and serials of catalogue models that the management program's
// dialogs single out. They must match the compiled-in device descriptions
// (resources/DeviceConfigFiles); a test checks that they do.
namespace CatalogueNames {

// The power/data supplies, matched case-sensitively against a model name.
// Of the compiled-in models it matches the NDU supply alone.
constexpr QLatin1String SupplyPattern(
    "PDS-750 Power/Data Supply|PDS-300 Power/Data Supply|Ledline Rail Supply 48|Quadsource Supply");
// The one supply whose chained lights the string dialog reads from it.
constexpr QLatin1String NduSupplyName("PDS-750 Power/Data Supply");
// Contained (ignoring case) in the names of the compact fixtures that carry
// their own interface.
constexpr QLatin1String CompactFixtureFamily("Lumatrel");
// The full-size colour fixture with the half/full (multi-channel) mode.
constexpr QLatin1String StrideFixtureName("Stride Linear Full");
// The chained lights a supply drives; the string dialog presets this model.
constexpr QLatin1String ChainedStringName("Threadline String RGB");
constexpr QLatin1String GenericThreeChannelName("Generic 3-Ch");

constexpr quint64 SupplyLightSerial = 0xFDAC0000u;
constexpr quint64 GenericThreeChannelBase = 0xD0000u;

} // namespace CatalogueNames
