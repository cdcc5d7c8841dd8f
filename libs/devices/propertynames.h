#pragma once

#include <QLatin1String>

// Property names under which lights, interfaces, dialogs and editors keep
// their device settings; each is the user-facing name of one or more rows of
// the property map.
namespace PropertyNames {

constexpr QLatin1String DmxAddress("DMX Address");
constexpr QLatin1String BaseLightNumber("Base Light Number");
constexpr QLatin1String DimmingCurve("Dimming Curve");
constexpr QLatin1String Resolution("Resolution");
constexpr QLatin1String Tintlock("Tintlock");
constexpr QLatin1String ColorControlMode("Color Control Mode");
constexpr QLatin1String UnilockMode("Unilock Mode");
constexpr QLatin1String LedSpeed("Led Speed");
constexpr QLatin1String LedChemistry("Led Chemistry");
constexpr QLatin1String HalfFullMode("Half / Full Mode");
constexpr QLatin1String TalloInputMode("Tallo Input Mode");
constexpr QLatin1String TalloBrioInputMode("Tallo/Brio Input Mode");
constexpr QLatin1String DeviceInfo("Device Info");
constexpr QLatin1String DmxPersonality("DMX Personality");
constexpr QLatin1String StartupColors("Startup Colors");
// "Startup Channel " followed by the channel number, 1 to 5.
constexpr QLatin1String StartupChannel("Startup Channel ");
constexpr QLatin1String StartupChannel1("Startup Channel 1");
constexpr QLatin1String StartupChannel2("Startup Channel 2");
constexpr QLatin1String StartupChannel3("Startup Channel 3");
constexpr QLatin1String StartupChannel4("Startup Channel 4");
constexpr QLatin1String StartupChannel5("Startup Channel 5");
constexpr QLatin1String DeviceModelDescription("Device Model Description");
constexpr QLatin1String PulsorInputRouting("Pulsor Input Routing");
constexpr QLatin1String DmxInputRouting("DMX Input Routing");
constexpr QLatin1String DmxFootprint("DMX Footprint");
constexpr QLatin1String MaxBlinkscanSerials("Maximum Number of Serial Numbers");

// Not property names of the map, but keyed alongside them.
constexpr QLatin1String RdmColorNumber("RDM_COLOR_NUMBER");
constexpr QLatin1String GenericRgb("Generic RGB");

} // namespace PropertyNames
