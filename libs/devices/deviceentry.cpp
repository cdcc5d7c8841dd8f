/*
 * DeviceEntry reads one JSON device description file when it is constructed and then answers
 * lookups against what it parsed. parseFromJsonFile reads the root object and passes each member
 * to a parser: serial ranges (primary, or secondary when a product code is given), memory-map
 * tokens kept as owned MemoryMapEntry objects, a verification stamp, static values, SFT numbers, a
 * discover port, Tintlock profiles and bootloader info kept as text. The getters read those maps
 * and return fixed fallbacks for names that are absent. A file that cannot be opened or parsed
 * leaves the entry empty, with the default discover port.
 */
#include "deviceentry.h"

#include "devicefilekeys.h"
#include "deviceslogging.h"
#include "jsonnumber.h"
#include "memorymapentry.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace DeviceFileKeys;

// The device type in a file is matched against these names ignoring case, and the first match is
// stored in capitalised form.
const QStringList DeviceEntry::m_deviceTypesList = {
    QStringLiteral("NDU"),           QStringLiteral("ETHERNET"),
    QStringLiteral("FIXTURE"),       QStringLiteral("ETHERNET_FIXTURE"),
    QStringLiteral("RDM_FIXTURE"),   QStringLiteral("ZNQ_DEVICE"),
    QStringLiteral("KEYPAD"),        QStringLiteral("OTHER"),
};

// Only these keys are copied out of the bootloader info object; any other member is ignored.
const QStringList DeviceEntry::m_bootloaderTokenList = {
    BlRev,     ProcName, Heirarchy, FileType,  PageSize,
    WordSize,  WordCount, VerLoc,   MagicLoc,  MagicFlag,
    Blid,      FirmwareMajorVersion, Bl3SftLoc, Bl3SftVal, Bl3RevLoc,
};

namespace {

// "FIXTURE" is stored as "Fixture", "RDM_FIXTURE" as "Rdm_fixture".
QString capitalised(const QString& text)
{
    const QString lower = text.toLower();
    if (lower.isEmpty())
        return lower;
    return lower.left(1).toUpper() + lower.mid(1);
}

} // namespace

DeviceEntry::DeviceEntry(QString jsonFilePath)
    : m_fileName(std::move(jsonFilePath))
    , m_discoverPort(DefaultDiscoverPort)
{
    // The result of parsing is not checked here, so an unreadable file still yields an entry with
    // no ranges, an empty name and the default discover port.
    parseFromJsonFile(m_fileName);
}

DeviceEntry::~DeviceEntry()
{
    // The entry owns every MemoryMapEntry that insertToken put into the map, so they are freed
    // here.
    qDeleteAll(m_memoryMap);
}

bool DeviceEntry::parseFromJsonFile(const QString& path)
{
    QFile file(path);
    // An unreadable file returns false without a log line; only a file that opens but does not
    // parse is logged below.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();

    // Text that is not valid JSON gives a null document whose object() is empty, so invalid JSON
    // and an empty "{}" both take the logged path.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (root.isEmpty()) {
        qCDebug(lcDevices).noquote() << QStringLiteral("File \"%1\" is empty or improperly formatted").arg(path);
        return false;
    }

    // With no type member the previous type is kept; with text outside the list the type becomes
    // the capitalised Unknown constant. For example, "rdm_fixture" matches RDM_FIXTURE and is
    // stored as "Rdm_fixture".
    if (root.contains(DeviceType)) {
        const QString text = root.value(DeviceType).toString();
        m_deviceType = capitalised(Unknown);
        for (const QString& type : m_deviceTypesList) {
            if (type.compare(text, Qt::CaseInsensitive) == 0) {
                m_deviceType = capitalised(type);
                break;
            }
        }
    }
    m_deviceName = root.value(DeviceName).toString();
    parseSerialNumberRanges(root.value(SerialNumberRanges));
    parseMemoryMap(root.value(MemoryMap), path);

    // Each array element overwrites all three fields, so the stamp in the last element is the one
    // kept.
    const QJsonValue verification = root.value(FileVerification);
    if (verification.isArray()) {
        for (const QJsonValue& element : verification.toArray()) {
            const FileVerifyEntry stamp(element.toObject());
            m_fileVerify.setVerified(stamp.getVerified());
            m_fileVerify.setVerifiedBy(stamp.getVerifiedBy());
            m_fileVerify.setVerifiedDate(stamp.getVerifiedDate());
        }
    }

    parseStaticValues(root.value(StaticValues));

    // Either an array or a single value is accepted; an element that is not a string is appended
    // as an empty string.
    if (root.contains(SftNumbers)) {
        const QJsonValue sft = root.value(SftNumbers);
        if (sft.isArray()) {
            for (const QJsonValue& element : sft.toArray())
                m_sftNumbers.append(element.toString());
        } else {
            m_sftNumbers.append(sft.toString());
        }
    }

    if (root.contains(DiscoverPort)) {
        bool ok = false;
        // The port must be decimal text: a bare JSON number reads as empty text, fails to parse
        // and falls back to the default. Only the low 16 bits are kept, so "70000" becomes 70000 -
        // 65536 = 4464.
        const qulonglong port = root.value(DiscoverPort).toString().toULongLong(&ok, 10);
        m_discoverPort = ok ? static_cast<quint16>(port & 0xFFFFu) : DefaultDiscoverPort;
    }

    parseTintlockProfiles(root.value(TintlockProfiles), path);
    parseBootloaderInfo(root.value(BootloaderInfo));
    return true;
}

void DeviceEntry::parseSerialNumberRanges(const QJsonValue& value)
{
    if (!value.isArray())
        return;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject range = element.toObject();
        // A range lacking either bound is skipped, and a range carrying a product code goes to the
        // secondary list.
        if (!range.contains(Start) || !range.contains(End))
            continue;
        // Text that is not a hexadecimal number reads as 0; blanks around
        // the digits are ignored.
        const quint64 start = range.value(Start).toString().toULongLong(nullptr, 16);
        const quint64 end = range.value(End).toString().toULongLong(nullptr, 16);
        if (range.contains(ProductCode))
            setSecondarySerialNumberRange(start, end, range.value(ProductCode).toString());
        else
            setSerialNumberRange(start, end);
    }
}

void DeviceEntry::parseMemoryMap(const QJsonValue& value, const QString& path)
{
    if (!value.isArray())
        return;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject token = element.toObject();
        // outOfRangeMember returns a null string when every member fits, and otherwise the name of
        // the member that does not fit.
        const QString cut = MemoryMapEntry::outOfRangeMember(token);
        if (!cut.isNull()) {
            // The fallback name is used only in the log line, because the token is not stored.
            const QString name = token.contains(Name) ? token.value(Name).toString() : QString(UnknownTokenName);
            refuseEntry(path, QStringLiteral("token \"%1\"").arg(name), cut);
            continue;
        }
        insertToken(new MemoryMapEntry(token));
    }
}

void DeviceEntry::refuseEntry(const QString& path, const QString& entry, const QString& member)
{
    // Stored cut, the number would stand for another one (an address aliasing
    // another token's): the entry is left out and the rest of the file read.
    qWarning().noquote() << QStringLiteral("File \"%1\": %2 not loaded, its \"%3\" is out of range")
                                .arg(path, entry, member);
}

void DeviceEntry::insertToken(MemoryMapEntry* entry)
{
    // A later token of the same name replaces the earlier one.
    delete m_memoryMap.value(entry->getTokenName(), nullptr);
    m_memoryMap.insert(entry->getTokenName(), entry);
}

void DeviceEntry::parseStaticValues(const QJsonValue& value)
{
    if (!value.isArray())
        return;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject object = element.toObject();
        QString name;
        quint16 staticValue = 0;
        // Keys are matched ignoring case. An object with no name member is stored under an empty
        // name, and one with no value member is stored as 0.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key().compare(Name, Qt::CaseInsensitive) == 0)
                name = it.value().toString();
            else if (it.key().compare(Value, Qt::CaseInsensitive) == 0)
                staticValue = JsonNumber::toLow16(it.value());
        }
        m_staticValues.insert(name, staticValue);
    }
}

void DeviceEntry::parseTintlockProfiles(const QJsonValue& value, const QString& path)
{
    if (!value.isArray())
        return;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject profile = element.toObject();
        // A profile is skipped without a log line unless it has all three members.
        if (!profile.contains(LedChemistry) || !profile.contains(ProfileId)
            || !profile.contains(InputModeMap))
            continue;
        const QString chemistry = profile.value(LedChemistry).toString();
        // The id must lie between 0 and 2147483647; otherwise the whole profile, including its
        // input-mode map, is refused.
        if (JsonNumber::isOutOfRange(profile.value(ProfileId), 0, 2147483647.0)) {
            refuseEntry(path, QStringLiteral("Tintlock profile \"%1\"").arg(chemistry), ProfileId);
            continue;
        }
        m_tintlockProfileIds.insert(chemistry,
                                    static_cast<quint64>(JsonNumber::toInt64(profile.value(ProfileId))));
        QMap<quint64, quint64> modes;
        const QJsonObject inputModes = profile.value(InputModeMap).toObject();
        for (auto it = inputModes.constBegin(); it != inputModes.constEnd(); ++it) {
            // Input-mode keys are decimal text, and a key that does not parse becomes mode 0.
            const quint64 inputMode = it.key().toULongLong(nullptr, 10);
            modes.insert(inputMode, static_cast<quint64>(JsonNumber::toInt64(it.value())));
        }
        m_ioModeMaps.insert(chemistry, modes);
    }
}

void DeviceEntry::parseBootloaderInfo(const QJsonValue& value)
{
    // A bootloader member that is not an object reads as an empty object, so nothing is stored.
    const QJsonObject info = value.toObject();
    for (const QString& key : m_bootloaderTokenList) {
        if (!info.contains(key))
            continue;
        const QJsonValue member = info.value(key);
        // Numbers are stored as decimal text and parsed again by the getters. A hex getter
        // therefore reads a JSON number 16 as "16" in base 16, which is 22.
        m_bootloaderInfo.insert(key, member.isString()
                                         ? member.toString()
                                         : QString::number(JsonNumber::toInt64(member)));
    }
}

void DeviceEntry::setSerialNumberRange(quint64 start, quint64 end)
{
    // Ranges are appended as given, without any overlap or order check; the dictionary decides
    // which entry owns each range.
    m_serialNumberRanges.append(qMakePair(start, end));
}

void DeviceEntry::setSecondarySerialNumberRange(quint64 start, quint64 end,
                                                const QString& productCode)
{
    m_secondarySerialNumberRanges.append(SecondarySerialNumberRange{start, end, productCode});
}

MemoryMapEntry* DeviceEntry::getEntry(const QString& token) const
{
    return m_memoryMap.value(token, nullptr);
}

bool DeviceEntry::deviceHasProperty(const QString& token) const
{
    return m_memoryMap.contains(token);
}

QList<quint16> DeviceEntry::getReadAddressForToken(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    return entry ? entry->getReadAddresses() : QList<quint16>();
}

QList<quint16> DeviceEntry::getWriteAddressForToken(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    return entry ? entry->getWriteAddresses() : QList<quint16>();
}

bool DeviceEntry::getUserConfigurableForToken(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    return entry ? entry->getUserConfigurable() : false;
}

bool DeviceEntry::getReadOnlyForToken(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    // A missing token reads as read-only, while getUserConfigurableForToken reports it as not
    // configurable.
    return entry ? entry->getReadOnly() : true;
}

// The result is built from the two flags: "r" for read-only, "w" for user-configurable, "rw" for
// both, and empty for a missing token or one with neither flag.
QString DeviceEntry::getAccessForToken(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    QString access;
    if (!entry)
        return access;
    if (entry->getReadOnly())
        access += QLatin1Char('r');
    if (entry->getUserConfigurable())
        access += QLatin1Char('w');
    return access;
}

bool DeviceEntry::propertyHasDefaultValue(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    return entry ? entry->hasDefaultValue() : false;
}

quint16 DeviceEntry::getPropertyDefaultValue(const QString& token) const
{
    const MemoryMapEntry* entry = getEntry(token);
    return entry ? entry->getDefaultValue() : 0;
}

bool DeviceEntry::hasStaticValue(const QString& name) const
{
    return m_staticValues.contains(name);
}

quint16 DeviceEntry::getStaticValue(const QString& name) const
{
    // A missing name gives 0, the same result as a stored 0; hasStaticValue tells the two apart.
    return m_staticValues.value(name, 0);
}

quint64 DeviceEntry::getTintlockProfileId(const QString& ledChemistry) const
{
    return m_tintlockProfileIds.value(ledChemistry, 0);
}

quint64 DeviceEntry::getTintlockIoMode(const QString& ledChemistry, quint64 inputMode) const
{
    // This is a two-level lookup: a missing chemistry, or a mode missing under a chemistry that is
    // present, both give 0.
    const auto it = m_ioModeMaps.constFind(ledChemistry);
    if (it == m_ioModeMaps.constEnd())
        return 0;
    return it->value(inputMode, 0);
}

quint64 DeviceEntry::bootloaderDecimal(const QString& key) const
{
    // A missing key gives empty text, and both empty and non-decimal text parse as 0.
    return m_bootloaderInfo.value(key).toULongLong(nullptr, 10);
}

quint64 DeviceEntry::bootloaderHex(const QString& key) const
{
    // Accepts the "0x" prefix that the files write.
    return m_bootloaderInfo.value(key).toULongLong(nullptr, 16);
}

// Revisions, sizes, hierarchy, major version and the BL3 SFT value are read as decimal; word
// count, the version, magic and BL3 locations, and the magic flag are read as hex. ProcName,
// FileType and BLID are returned as stored text.
quint64 DeviceEntry::getBLRev() const { return bootloaderDecimal(BlRev); }
QString DeviceEntry::getProcName() const { return m_bootloaderInfo.value(ProcName); }
quint64 DeviceEntry::getHeirarchy() const { return bootloaderDecimal(Heirarchy); }
QString DeviceEntry::getFileType() const { return m_bootloaderInfo.value(FileType); }
quint64 DeviceEntry::getPageSize() const { return bootloaderDecimal(PageSize); }
quint64 DeviceEntry::getWordSize() const { return bootloaderDecimal(WordSize); }
quint64 DeviceEntry::getWordCount() const { return bootloaderHex(WordCount); }
quint64 DeviceEntry::getVerLoc() const { return bootloaderHex(VerLoc); }
quint64 DeviceEntry::getMagicLoc() const { return bootloaderHex(MagicLoc); }
quint64 DeviceEntry::getMagicFlag() const { return bootloaderHex(MagicFlag); }
QString DeviceEntry::getBLID() const { return m_bootloaderInfo.value(Blid); }
quint64 DeviceEntry::getFirmwareMajorVersion() const { return bootloaderDecimal(FirmwareMajorVersion); }
quint64 DeviceEntry::getBL3SFTLoc() const { return bootloaderHex(Bl3SftLoc); }
quint64 DeviceEntry::getBL3SFTVal() const { return bootloaderDecimal(Bl3SftVal); }
quint64 DeviceEntry::getBL3RevLoc() const { return bootloaderHex(Bl3RevLoc); }
