/*
 * Reads one token of a device's memory map from a JSON object, and checks which of its numbers
 * would be cut to 16 bits. The constructor picks the address members, flags and default value,
 * turning each number into 16 bits through JsonNumber::toLow16. populateAddressesList does the
 * address reading for it. outOfRangeMember walks the same members in the same order, so its answer
 * concerns exactly the members the constructor reads.
 */
#include "memorymapentry.h"

#include "devicefilekeys.h"
#include "deviceslogging.h"
#include "jsonnumber.h"

#include <QDebug>
#include <QJsonArray>
#include <QStringList>

#include <algorithm>

MemoryMapEntry::MemoryMapEntry(const QJsonObject& object)
    : m_tokenName(DeviceFileKeys::UnknownTokenName)
{
    using namespace DeviceFileKeys;
    if (object.contains(Name))
        m_tokenName = object.value(Name).toString();

    const bool hasAddress = object.contains(Address);
    const bool hasRead = object.contains(ReadAddress);
    const bool hasWrite = object.contains(WriteAddress);
    // "address" counts only when neither split member is present. With just one of
    // "readAddress"/"writeAddress", or with "address" beside one of them, no address is read and
    // both lists stay empty.
    if (hasAddress && !hasRead && !hasWrite) {
        populateAddressesList(Address, &object, &m_readAddresses);
        populateAddressesList(Address, &object, &m_writeAddresses);
    } else if (hasRead && hasWrite) {
        populateAddressesList(ReadAddress, &object, &m_readAddresses);
        populateAddressesList(WriteAddress, &object, &m_writeAddresses);
        m_singleAddressSet = false;
    } else {
        qCDebug(lcDevices, "Json file missing read/write addresses or is invalid");
    }

    if (object.contains(UserConfigurable))
        m_userConfigurable = object.value(UserConfigurable).toBool();
    if (object.contains(ReadOnly))
        m_readOnly = object.value(ReadOnly).toBool();
    if (object.contains(DefaultValue)) {
        // Only the low 16 bits are kept: 70000 becomes 4464 and -1 becomes 65535. A non-number
        // gives 0 but still sets the flag.
        m_defaultValue = JsonNumber::toLow16(object.value(DefaultValue));
        m_hasDefaultValue = true;
    }
}

MemoryMapEntry::~MemoryMapEntry() = default;

QString MemoryMapEntry::outOfRangeMember(const QJsonObject& object)
{
    using namespace DeviceFileKeys;
    auto cut = [&](const QString& key) {
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            return JsonNumber::isOutOfRange(value, 0, 65535);
        const QJsonArray array = value.toArray();
        return std::any_of(array.begin(), array.end(),
                           [](const QJsonValue& element) { return JsonNumber::isOutOfRange(element, 0, 65535); });
    };
    // The same members, in the same order, as the reading takes.
    const bool hasRead = object.contains(ReadAddress);
    const bool hasWrite = object.contains(WriteAddress);
    QStringList read;
    if (object.contains(Address) && !hasRead && !hasWrite)
        read << Address;
    else if (hasRead && hasWrite)
        read << ReadAddress << WriteAddress;
    if (object.contains(DefaultValue))
        read << DefaultValue;
    // The first match wins: {"readAddress": 5, "writeAddress": [1, 70000]} gives "writeAddress".
    for (const QString& key : qAsConst(read)) {
        if (cut(key))
            return key;
    }
    return QString();
}

void MemoryMapEntry::populateAddressesList(const QString& key, const QJsonObject* object,
                                           QList<quint16>* list)
{
    if (!object || !list)
        return;
    const QJsonValue value = object->value(key);
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        list->reserve(list->size() + array.size());
        for (const QJsonValue& element : array)
            list->append(JsonNumber::toLow16(element));
        return;
    }
    // A missing member reads as 0 here, so it adds nothing to the list.
    const quint16 address = JsonNumber::toLow16(value);
    if (address != 0)
        list->append(address);
}
