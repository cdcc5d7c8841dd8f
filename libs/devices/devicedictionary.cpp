/*
 * Loads every device description file of a folder into DeviceEntry objects that the dictionary
 * owns. Each entry is indexed under its primary serial ranges and under its secondary ranges, the
 * latter keyed with a product code. Queries take a serial and, for many, a product code:
 * chosenDevice sends an empty code to the primary ranges and any other code to the secondary
 * ranges, and most callers then read one property of the entry found. When no entry holds the
 * serial, queries answer with a fixed fallback: the unknown-device or unknown-token text, 0, false
 * or an empty list. getInstance builds one shared dictionary from the resource folder on first
 * use.
 */
#include "devicedictionary.h"

#include "devicefilekeys.h"
#include "memorymapentry.h"

#include <QDir>
#include <QSet>

DeviceDictionary* DeviceDictionary::s_instance = nullptr;

namespace {

// Both ends are inclusive: a range of 0x100 to 0x1FF holds 0x100 and 0x1FF alike.
bool holds(quint64 start, quint64 end, quint64 serial)
{
    return start <= serial && serial <= end;
}

const QString kP6352 = QStringLiteral("P.6352");

// The start of the first primary range that matches, else of the first
// secondary one; 0 when none does. A primary match starting at 0 reads as
// no match, so the secondary ranges are asked then.
template <typename Match>
quint64 firstMatchingStart(const QMap<DeviceDictionary::SerialRange, DeviceEntry*>& primary,
                           const QMap<SecondarySerialNumberRange, DeviceEntry*>& secondary, Match match)
{
    // Primary ranges are walked in key order, so among overlapping matches the lowest-ordered key
    // wins.
    for (auto it = primary.constBegin(); it != primary.constEnd(); ++it) {
        if (match(it.key().first, it.key().second, it.value())) {
            if (it.key().first != 0)
                return it.key().first;
            break;
        }
    }
    for (auto it = secondary.constBegin(); it != secondary.constEnd(); ++it) {
        if (match(it.key().start, it.key().end, it.value()))
            return it.key().start;
    }
    return 0;
}

} // namespace

DeviceDictionary* DeviceDictionary::getInstance()
{
    // Built on the first call from the resource folder; every later call returns that same
    // dictionary.
    if (!s_instance) {
        // Stored only once it is completely loaded.
        auto* dictionary = new DeviceDictionary(defaultFolder());
        s_instance = dictionary;
    }
    return s_instance;
}

DeviceDictionary::DeviceDictionary(const QString& folder)
    : QObject(nullptr)
{
    // All files are read and indexed during construction, before the object is handed out.
    loadJsonData(folder);
}

DeviceDictionary::~DeviceDictionary() = default;

QString DeviceDictionary::defaultFolder()
{
    return QStringLiteral(":/DeviceConfigFiles");
}

QString DeviceDictionary::unknownDevice()
{
    return QStringLiteral("Unknown Device");
}

QString DeviceDictionary::unknownToken()
{
    return QStringLiteral("Unknown Token");
}

void DeviceDictionary::loadJsonData(const QString& folder)
{
    const QDir dir(folder);
    // Only files ending in .json that lie directly in the folder are read; subfolders are not
    // entered.
    QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::NoSort);
    // Sorted so that the owner of a duplicated range does not depend on how
    // the resource system lists the folder.
    files.sort(Qt::CaseSensitive);
    for (const QString& file : files) {
        // m_entries owns each entry; the two maps hold raw pointers to it, valid as long as the
        // dictionary lives.
        auto entry = std::make_unique<DeviceEntry>(folder + QLatin1Char('/') + file);
        DeviceEntry* raw = entry.get();
        m_entries.push_back(std::move(entry));
        for (const SerialRange& range : raw->getSerialNumberRanges())
            m_serialNumberRangeMap.insert(range, raw);
        for (const SecondarySerialNumberRange& range : raw->getSecondarySerialNumberRanges())
            m_secondarySerialNumberRangeMap.insert(range, raw);
    }
}

DeviceEntry* DeviceDictionary::findDevice(quint64 serial) const
{
    for (auto it = m_serialNumberRangeMap.constBegin(); it != m_serialNumberRangeMap.constEnd(); ++it) {
        // Keys are ordered by start: no later key can hold the serial.
        if (it.key().first > serial)
            break;
        // The first key in order whose range holds the serial decides, even when later keys would
        // also hold it.
        if (holds(it.key().first, it.key().second, serial))
            return it.value();
    }
    return nullptr;
}

DeviceEntry* DeviceDictionary::findSecondaryDevice(quint64 serial, const QString& productCode) const
{
    for (auto it = m_secondarySerialNumberRangeMap.constBegin();
         it != m_secondarySerialNumberRangeMap.constEnd(); ++it) {
        // Walked in key order and stopped at the first range starting past the serial.
        if (it.key().start > serial)
            break;
        // Product codes match ignoring case, so abc and ABC count as one code.
        if (holds(it.key().start, it.key().end, serial)
            && it.key().productCode.compare(productCode, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

QList<DeviceEntry*> DeviceDictionary::findSecondaryDevice(quint64 serial) const
{
    QList<DeviceEntry*> devices;
    // Collects every holding secondary range in key order, so an entry with two ranges around the
    // serial appears twice.
    for (auto it = m_secondarySerialNumberRangeMap.constBegin();
         it != m_secondarySerialNumberRangeMap.constEnd(); ++it) {
        if (it.key().start > serial)
            break;
        if (holds(it.key().start, it.key().end, serial))
            devices.append(it.value());
    }
    return devices;
}

bool DeviceDictionary::contains(const SerialRange& range) const
{
    return m_serialNumberRangeMap.contains(range);
}

DeviceEntry* DeviceDictionary::chosenDevice(quint64 serial, const QString& productCode) const
{
    // An empty code means the primary ranges, and a non-empty one only the secondary ranges. There
    // is no fallback to the primary device when no secondary range matches.
    if (productCode.isEmpty())
        return findDevice(serial);
    return findSecondaryDevice(serial, productCode);
}

// Every lookup without a product code is its product-code form with an empty
// code: chosenDevice then falls back to the primary device.

bool DeviceDictionary::isSupportedDevice(quint64 serial) const
{
    return isSupportedDevice(serial, QString());
}

bool DeviceDictionary::isSupportedDevice(quint64 serial, const QString& productCode) const
{
    return chosenDevice(serial, productCode) != nullptr;
}

QString DeviceDictionary::getDeviceName(quint64 serial) const
{
    return getDeviceName(serial, QString());
}

QString DeviceDictionary::getDeviceName(quint64 serial, const QString& productCode) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device ? device->getDeviceName() : unknownDevice();
}

QString DeviceDictionary::getDeviceType(quint64 serial) const
{
    // Uses the primary ranges alone, whatever secondary range might hold the serial.
    const DeviceEntry* device = findDevice(serial);
    return device ? device->getDeviceType() : unknownDevice();
}

QString DeviceDictionary::getSecondaryDeviceName(quint64 serial, const QString& ledChemistry) const
{
    // Returns the first secondary entry in key order whose chemistries contain the given one,
    // compared case-sensitively.
    for (const DeviceEntry* device : findSecondaryDevice(serial)) {
        if (device->getLEDChemistries().contains(ledChemistry, Qt::CaseSensitive))
            return device->getDeviceName();
    }
    return unknownDevice();
}

QString DeviceDictionary::getFirstValidDeviceName(quint64 serial) const
{
    // The primary entry takes precedence; only without one does the first holding secondary entry
    // name the device.
    if (const DeviceEntry* device = findDevice(serial))
        return device->getDeviceName();
    const QList<DeviceEntry*> secondary = findSecondaryDevice(serial);
    return secondary.isEmpty() ? unknownDevice() : secondary.first()->getDeviceName();
}

bool DeviceDictionary::isValidSerialNumberForDevice(quint64 serial, const QString& deviceName) const
{
    // Names are compared exactly; secondary entries are asked first, though a match on either side
    // gives true.
    for (const DeviceEntry* device : findSecondaryDevice(serial)) {
        if (device->getDeviceName() == deviceName)
            return true;
    }
    const DeviceEntry* device = findDevice(serial);
    return device && device->getDeviceName() == deviceName;
}

quint64 DeviceDictionary::getBaseSerialNumberForDevice(quint64 serial) const
{
    // Example: with a primary range of 0x1000 to 0x10FF, serial 0x1042 gives 0x1000. A serial held
    // by no range gives 0.
    return firstMatchingStart(m_serialNumberRangeMap, m_secondarySerialNumberRangeMap,
                              [serial](quint64 start, quint64 end, const DeviceEntry*) {
                                  return holds(start, end, serial);
                              });
}

QStringList DeviceDictionary::getTokenList(quint64 serial) const
{
    const DeviceEntry* device = findDevice(serial);
    // Returns tokens of the primary entry only, or an empty list when none holds the serial.
    return device ? device->getDeviceTokenNames() : QStringList();
}

QStringList DeviceDictionary::getSecondaryTokenList(quint64 serial, const QString& productCode) const
{
    const DeviceEntry* device = findSecondaryDevice(serial, productCode);
    // An empty product code yields an empty list, even if a secondary range keyed with an empty
    // code holds the serial.
    return device && !productCode.isEmpty() ? device->getDeviceTokenNames() : QStringList();
}

QStringList DeviceDictionary::getSecondaryTokenList(quint64 serial) const
{
    // First-seen order: secondary devices in key order, tokens ascending.
    QStringList tokens;
    // seen lets each token in only once, though several entries, or one entry through several
    // ranges, may list it.
    QSet<QString> seen;
    for (const DeviceEntry* device : findSecondaryDevice(serial)) {
        for (const QString& token : device->getDeviceTokenNames()) {
            if (!seen.contains(token)) {
                seen.insert(token);
                tokens.append(token);
            }
        }
    }
    return tokens;
}

QStringList DeviceDictionary::getStaticTokenList(quint64 serial) const
{
    return getStaticTokenList(serial, QString());
}

QStringList DeviceDictionary::getStaticTokenList(quint64 serial, const QString& productCode) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device ? device->getStaticTokenNames() : QStringList();
}

bool DeviceDictionary::deviceHasProperty(quint64 serial, const QString& token) const
{
    return deviceHasProperty(serial, QString(), token);
}

bool DeviceDictionary::deviceHasProperty(quint64 serial, const QString& productCode,
                                         const QString& token) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device && device->deviceHasProperty(token);
}

bool DeviceDictionary::hasDefaultValue(quint64 serial, const QString& token) const
{
    return hasDefaultValue(serial, QString(), token);
}

bool DeviceDictionary::hasDefaultValue(quint64 serial, const QString& productCode,
                                       const QString& token) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device && device->propertyHasDefaultValue(token);
}

quint16 DeviceDictionary::getDefaultValue(quint64 serial, const QString& token) const
{
    return getDefaultValue(serial, QString(), token);
}

quint16 DeviceDictionary::getDefaultValue(quint64 serial, const QString& productCode,
                                          const QString& token) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device ? device->getPropertyDefaultValue(token) : 0;
}

bool DeviceDictionary::hasStaticValue(const QString& token, quint64 serial) const
{
    return hasStaticValue(token, serial, QString());
}

bool DeviceDictionary::hasStaticValue(const QString& token, quint64 serial,
                                      const QString& productCode) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device && device->hasStaticValue(token);
}

quint16 DeviceDictionary::getStaticValue(const QString& token, quint64 serial) const
{
    return getStaticValue(token, serial, QString());
}

quint16 DeviceDictionary::getStaticValue(const QString& token, quint64 serial,
                                         const QString& productCode) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device ? device->getStaticValue(token) : 0;
}

bool DeviceDictionary::getUserConfigurable(quint64 serial, const QString& token) const
{
    const DeviceEntry* device = findDevice(serial);
    return device && device->getUserConfigurableForToken(token);
}

bool DeviceDictionary::getReadOnly(quint64 serial, const QString& token) const
{
    const DeviceEntry* device = findDevice(serial);
    return device && device->getReadOnlyForToken(token);
}

namespace {

// The first non-empty address list of a token: the primary device's, else
// the first secondary device's that has one.
QList<quint16> firstAddresses(const DeviceDictionary& dictionary, quint64 serial, const QString& token,
                              QList<quint16> (DeviceEntry::*addressesOf)(const QString&) const)
{
    QList<quint16> addresses;
    // Secondary entries are asked only when the primary has no addresses for the token, which
    // includes having no primary entry; if every list is empty, the result is empty.
    if (const DeviceEntry* device = dictionary.findDevice(serial))
        addresses = (device->*addressesOf)(token);
    if (!addresses.isEmpty())
        return addresses;
    for (const DeviceEntry* device : dictionary.findSecondaryDevice(serial)) {
        addresses = (device->*addressesOf)(token);
        if (!addresses.isEmpty())
            return addresses;
    }
    return addresses;
}

} // namespace

QList<quint16> DeviceDictionary::getTokenReadAddresses(quint64 serial, const QString& token) const
{
    // The member pointer lets reads and writes share one search order.
    return firstAddresses(*this, serial, token, &DeviceEntry::getReadAddressForToken);
}

QList<quint16> DeviceDictionary::getTokenWriteAddresses(quint64 serial, const QString& token) const
{
    return firstAddresses(*this, serial, token, &DeviceEntry::getWriteAddressForToken);
}

QString DeviceDictionary::getTokenNameWithReadAddresses(quint64 serial, quint16 address) const
{
    // Primary tokens are tried before secondary ones, so a read address shared by both resolves to
    // the primary token; a token listed twice only repeats a check.
    const QStringList candidates = getTokenList(serial) + getSecondaryTokenList(serial);
    for (const QString& candidate : candidates) {
        if (getTokenReadAddresses(serial, candidate).contains(address))
            return candidate;
    }
    return unknownToken();
}

QString DeviceDictionary::getTokenNameWithWriteAddresses(quint64 serial, quint16 address) const
{
    // Only primary tokens are searched here, although getTokenWriteAddresses itself can fall back
    // to secondary entries.
    for (const QString& candidate : getTokenList(serial)) {
        if (getTokenWriteAddresses(serial, candidate).contains(address))
            return candidate;
    }
    return unknownToken();
}

QStringList DeviceDictionary::getLEDChemistries(quint64 serial) const
{
    return getLEDChemistries(serial, QString());
}

QStringList DeviceDictionary::getLEDChemistries(quint64 serial, const QString& productCode) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device ? device->getLEDChemistries() : QStringList();
}

quint64 DeviceDictionary::getTintlockProfileId(quint64 serial, const QString& ledChemistry) const
{
    return getTintlockProfileId(serial, QString(), ledChemistry);
}

quint64 DeviceDictionary::getTintlockProfileId(quint64 serial, const QString& productCode,
                                               const QString& ledChemistry) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    // Answers 0 when no entry holds the serial.
    return device ? device->getTintlockProfileId(ledChemistry) : 0;
}

quint64 DeviceDictionary::getTintlockIoMode(quint64 serial, const QString& ledChemistry,
                                            quint64 inputMode) const
{
    return getTintlockIoMode(serial, QString(), ledChemistry, inputMode);
}

quint64 DeviceDictionary::getTintlockIoMode(quint64 serial, const QString& productCode,
                                            const QString& ledChemistry, quint64 inputMode) const
{
    const DeviceEntry* device = chosenDevice(serial, productCode);
    return device ? device->getTintlockIoMode(ledChemistry, inputMode) : 0;
}

QStringList DeviceDictionary::getSFTNumbers(quint64 serial) const
{
    const DeviceEntry* device = findDevice(serial);
    return device ? device->getSftNumbers() : QStringList();
}

bool DeviceDictionary::getFileVerified(quint64 serial) const
{
    const DeviceEntry* device = findDevice(serial);
    return device && device->getFileVerified();
}

QString DeviceDictionary::getFileVerifiedBy(quint64 serial) const
{
    const DeviceEntry* device = findDevice(serial);
    // Without a primary entry the text is DeviceFileKeys::NotVerified, not an empty string.
    return device ? device->getFileVerifiedBy() : QString(DeviceFileKeys::NotVerified);
}

QString DeviceDictionary::getFileVerifiedDate(quint64 serial) const
{
    const DeviceEntry* device = findDevice(serial);
    return device ? device->getFileVerifiedDate() : QString(DeviceFileKeys::NotVerified);
}

QList<DeviceDictionary::SerialRange> DeviceDictionary::findSerialRangeForDevice(quint64 serial) const
{
    const DeviceEntry* device = findDevice(serial);
    // Returns all ranges of the holding primary entry, not just the one around the serial.
    return device ? device->getSerialNumberRanges() : QList<SerialRange>();
}

QList<quint64> DeviceDictionary::getDevicesByType(const QString& deviceType) const
{
    QList<quint64> serials;
    QSet<QString> names;
    for (auto it = m_serialNumberRangeMap.constBegin(); it != m_serialNumberRangeMap.constEnd(); ++it) {
        const DeviceEntry* device = it.value();
        // Type is compared ignoring case, names exactly. Each distinct name contributes one
        // serial, the start of its first range in key order: an entry with ranges starting at
        // 0x100 and 0x500 gives 0x100 only.
        if (device->getDeviceType().compare(deviceType, Qt::CaseInsensitive) != 0)
            continue;
        if (names.contains(device->getDeviceName()))
            continue;
        names.insert(device->getDeviceName());
        serials.append(it.key().first);
    }
    return serials;
}

QList<QPair<quint64, QString>> DeviceDictionary::getSecondaryDevicesByType(const QString& deviceType) const
{
    QList<QPair<quint64, QString>> devices;
    QSet<QString> names;
    for (auto it = m_secondarySerialNumberRangeMap.constBegin();
         it != m_secondarySerialNumberRangeMap.constEnd(); ++it) {
        const DeviceEntry* device = it.value();
        if (device->getDeviceType().compare(deviceType, Qt::CaseInsensitive) != 0)
            continue;
        if (names.contains(device->getDeviceName()))
            continue;
        names.insert(device->getDeviceName());
        // The product code travels with the start, because a secondary entry is looked up by both.
        devices.append(qMakePair(it.key().start, it.key().productCode));
    }
    return devices;
}

QStringList DeviceDictionary::getSecondaryDeviceNamesByType(const QString& deviceType, bool exclude) const
{
    QStringList names;
    QSet<QString> seen;
    for (auto it = m_secondarySerialNumberRangeMap.constBegin();
         it != m_secondarySerialNumberRangeMap.constEnd(); ++it) {
        const DeviceEntry* device = it.value();
        if (device->getDeviceType().compare(deviceType, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = device->getDeviceName();
        if (seen.contains(name))
            continue;
        // Marked seen before the exclusion test, so a repeated excluded name is skipped at the
        // seen check.
        seen.insert(name);
        // With exclude set, names whose base product code contains kP6352 are left out.
        if (exclude && getBaseProductCodeForSecondaryDevice(name).contains(kP6352, Qt::CaseSensitive))
            continue;
        names.append(name);
    }
    return names;
}

QString DeviceDictionary::getBaseProductCodeForSecondaryDevice(const QString& deviceName) const
{
    for (auto it = m_secondarySerialNumberRangeMap.constBegin();
         it != m_secondarySerialNumberRangeMap.constEnd(); ++it) {
        // The first secondary range in key order whose entry name matches ignoring case gives the
        // code; an unknown name gives an empty string.
        if (it.value()->getDeviceName().compare(deviceName, Qt::CaseInsensitive) == 0)
            return it.key().productCode;
    }
    return QString();
}

quint64 DeviceDictionary::getBaseSerialNumberForDevice(const QString& deviceName) const
{
    return firstMatchingStart(m_serialNumberRangeMap, m_secondarySerialNumberRangeMap,
                              [&deviceName](quint64, quint64, const DeviceEntry* device) {
                                  // Names match ignoring case; the first matching primary range in
                                  // key order gives the start, unless that start is 0.
                                  return device->getDeviceName().compare(deviceName, Qt::CaseInsensitive) == 0;
                              });
}

QList<QPair<QString, QString>> DeviceDictionary::findSerialRangeList(const QString& deviceName) const
{
    QList<QPair<QString, QString>> ranges;
    // The name is turned into a base serial, and that serial is looked up among primary ranges;
    // when no primary range holds it, the list stays empty.
    const DeviceEntry* device = findDevice(getBaseSerialNumberForDevice(deviceName));
    if (!device)
        return ranges;
    for (const SerialRange& range : device->getSerialNumberRanges())
        ranges.append(qMakePair(QString::number(range.first, 16), QString::number(range.second, 16)));
    return ranges;
}

QStringList DeviceDictionary::getUniqueDeviceEntryNames() const
{
    QStringList names;
    QSet<QString> seen;
    // Iterating the map walks values in key order, so names come in the order of their lowest
    // primary range; entries with only secondary ranges are not listed.
    for (const DeviceEntry* device : m_serialNumberRangeMap) {
        if (seen.contains(device->getDeviceName()))
            continue;
        seen.insert(device->getDeviceName());
        names.append(device->getDeviceName());
    }
    return names;
}

QStringList DeviceDictionary::findDevicesWithProperty(const QString& token) const
{
    QStringList names;
    // An empty token gives an empty list at once, without asking any entry.
    if (token.isEmpty())
        return names;
    QSet<QString> seen;
    for (const DeviceEntry* device : m_serialNumberRangeMap) {
        if (!device->deviceHasProperty(token) || seen.contains(device->getDeviceName()))
            continue;
        seen.insert(device->getDeviceName());
        names.append(device->getDeviceName());
    }
    return names;
}
