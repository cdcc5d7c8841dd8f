#pragma once

#include <QLatin1String>

// Keys and fixed texts of the property-map resources.
namespace PropertyMapKeys {

constexpr QLatin1String PropertyMap("PropertyMap");
constexpr QLatin1String TokenName("tokenName");
constexpr QLatin1String StringName("stringName");
constexpr QLatin1String Values("values");
constexpr QLatin1String Description("description");
constexpr QLatin1String ParameterId("parameterID");
constexpr QLatin1String PayloadSize("payloadSize");

// Keys inside a "values" element, compared ignoring case.
constexpr QLatin1String Min("min");
constexpr QLatin1String Max("max");
constexpr QLatin1String Name("name");
constexpr QLatin1String Value("value");

// Value types
constexpr QLatin1String Range("Range");
constexpr QLatin1String List("List");
constexpr QLatin1String None("None");

constexpr QLatin1String UnsupportedToken("Unsupported Token");
constexpr QLatin1String UnsupportedProperty("Unsupported Property");
constexpr QLatin1String Separator(": ");

// The device holds this token's value one below what the user sees.
constexpr QLatin1String DmxOffset("DMX_OFFSET");

constexpr QLatin1String MainMapPath(":/PropertyMap/PropertyMap.json");
constexpr QLatin1String RdmMapPath(":/PropertyMap/PulsorRDMPropertyMap.json");

} // namespace PropertyMapKeys
