#pragma once

#include <QLatin1String>

// Member names and fixed texts of the device description files, shared by
// the record classes and the dictionary. QLatin1String keeps them free of
// static-initialisation order.
namespace DeviceFileKeys {

constexpr QLatin1String DeviceType("DeviceType");
constexpr QLatin1String DeviceName("DeviceName");
constexpr QLatin1String SerialNumberRanges("SerialNumberRanges");
constexpr QLatin1String MemoryMap("MemoryMap");
constexpr QLatin1String FileVerification("FileVerification");
constexpr QLatin1String StaticValues("StaticValues");
constexpr QLatin1String SftNumbers("SFTNumbers");
constexpr QLatin1String DiscoverPort("DiscoverPort");
constexpr QLatin1String TintlockProfiles("TintlockProfiles");
constexpr QLatin1String BootloaderInfo("BootloaderInfo");

// Range object
constexpr QLatin1String Start("start");
constexpr QLatin1String End("end");
constexpr QLatin1String ProductCode("productCode");

// Token object
constexpr QLatin1String Name("name");
constexpr QLatin1String Address("address");
constexpr QLatin1String ReadAddress("readAddress");
constexpr QLatin1String WriteAddress("writeAddress");
constexpr QLatin1String UserConfigurable("userConfigurable");
constexpr QLatin1String ReadOnly("readOnly");
constexpr QLatin1String DefaultValue("defaultValue");

// Review object
constexpr QLatin1String Verified("Verified");
constexpr QLatin1String VerifiedBy("Verified By");
constexpr QLatin1String VerifiedDate("Verified Date");
constexpr QLatin1String NotVerified("Not Verified");

// Static-value object (member names compared ignoring case)
constexpr QLatin1String Value("value");

// Profile object
constexpr QLatin1String LedChemistry("ledChemistry");
constexpr QLatin1String ProfileId("profileId");
constexpr QLatin1String InputModeMap("inputModeMap");

// Bootloader keys, in the order they are looked up.
constexpr QLatin1String BlRev("BLRev");
constexpr QLatin1String ProcName("ProcName");
constexpr QLatin1String Heirarchy("Heirarchy");
constexpr QLatin1String FileType("FileType");
constexpr QLatin1String PageSize("PageSize");
constexpr QLatin1String WordSize("WordSize");
constexpr QLatin1String WordCount("WordCount");
constexpr QLatin1String VerLoc("VerLoc");
constexpr QLatin1String MagicLoc("MagicLoc");
constexpr QLatin1String MagicFlag("MagicFlag");
constexpr QLatin1String Blid("BLID");
constexpr QLatin1String FirmwareMajorVersion("FirmwareMajorVersion");
constexpr QLatin1String Bl3SftLoc("BL3_SFTLoc");
constexpr QLatin1String Bl3SftVal("BL3_SFTVal");
constexpr QLatin1String Bl3RevLoc("BL3_RevLoc");

constexpr QLatin1String UnknownTokenName("UNKNOWN_TOKEN_NAME");
constexpr QLatin1String Unknown("UNKNOWN");

constexpr quint16 DefaultDiscoverPort = 6038;

} // namespace DeviceFileKeys
