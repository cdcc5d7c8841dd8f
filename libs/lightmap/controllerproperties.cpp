// Controller: device properties, and the lights they move.
#include "controller.h"

#include "light.h"
#include "propertymapper.h"
#include "propertynames.h"

#include <climits>

namespace {

const QLatin1String ProtocolVersion("Protocol Version");
// Resolution and Unilock values are compared exactly, whereas property names are compared without
// regard to case.
const QLatin1String SixteenBit("16 bit");
const QLatin1String EightBit("8 bit");
const QLatin1String UnilockFourIn("4-Ch In/Out");
const QLatin1String UnilockThreeIn("3-Ch In/4-Ch Out");

constexpr int MaxDmxAddress = 512;

bool sameName(const QString& a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// (c - old) modulo 65536, taken mathematically, plus the new offset.
int shifted(int channel, quint32 oldOffset, quint32 newOffset)
{
    // Example: channel 5, old offset 0, new offset 9 gives 14; channel 3 with old offset 9 and new
    // offset 0 gives (3 - 9) mod 65536 = 65530.
    return int(quint16(quint32(channel) - oldOffset)) + int(newOffset);
}

// A channel computed in 64 bits, held to what a light's channel keeps: a
// product past the range stays past the universe instead of wrapping.
int heldChannel(qint64 channel)
{
    return int(qBound<qint64>(INT_MIN, channel, INT_MAX));
}

} // namespace

// An unchanged value returns at once. A DMX address must parse as decimal 1 to 512, so "0", "513"
// and "abc" are refused with a message and nothing is stored.
void Controller::setProperty(const QString& name, const QString& value)
{
    const auto current = m_properties.constFind(name);
    if (current != m_properties.constEnd() && *current == value)
        return;

    if (sameName(name, PropertyNames::DmxAddress)) {
        // A start address outside the universe would move every light by
        // nonsense offsets: refuse it before anything changes.
        bool ok = false;
        const uint address = value.toUInt(&ok, 10);
        if (!ok || address < 1 || address > MaxDmxAddress) {
            emit msg(QStringLiteral("Invalid DMX Address: ") + value);
            return;
        }
    }
    storeProperty(name, value);
}

// Lights are moved before the value is stored because moveLights reads the old value from
// m_properties to work out the shift.
void Controller::storeProperty(const QString& name, const QString& value)
{
    const auto current = m_properties.constFind(name);
    if (current != m_properties.constEnd() && *current == value)
        return;
    moveLights(name, value);
    m_properties.insert(name, value);
    emit updatedControllerProperty(m_uid, name, value);
}

void Controller::moveLights(const QString& name, const QString& value)
{
    const QList<Light*> lights = getAllLights();
    const auto current = m_properties.constFind(name);
    const bool hasCurrent = current != m_properties.constEnd();

    if (sameName(name, PropertyNames::DmxAddress)) {
        // Address 1 is offset 0; going from 1 to 10 moves every channel up by 9. Without a stored
        // address, the old offset is 0.
        const quint32 oldOffset = hasCurrent ? ((current->toUInt() - 1u) & 0xFFFFu) : 0u;
        const quint32 newOffset = (value.toUInt() - 1u) & 0xFFFFu;
        for (Light* light : lights)
            light->setChannel(shifted(light->channel(), oldOffset, newOffset));
    } else if (sameName(name, PropertyNames::BaseLightNumber)) {
        // Each base light number takes 3 channels: going from base 2 to base 5 changes the offset
        // from 6 to 15, moving channels up by 9.
        const quint32 oldOffset = hasCurrent ? 3u * (current->toUInt() & 0xFFFFu) : 0u;
        const quint32 newOffset = 3u * (value.toUInt() & 0xFFFFu);
        for (Light* light : lights)
            light->setChannel(shifted(light->channel(), oldOffset, newOffset));
    } else if (sameName(name, PropertyNames::Resolution)) {
        const QString previous = m_properties.value(PropertyNames::Resolution);
        for (Light* light : lights) {
            // Each light gets the value even when it is unchanged; only the channel waits for a
            // change.
            light->setProperty(PropertyNames::Resolution, value);
            if (previous == value)
                continue;
            const int c = light->channel();
            // A change to 16 bit doubles the channel whatever the previous value was. Going from
            // 16 bit back to 8 bit halves it, except below 4: channel 10 becomes 5, and 3 stays 3.
            if (value == SixteenBit)
                light->setChannel(heldChannel(2 * qint64(c)));
            else if (previous == SixteenBit && value == EightBit)
                light->setChannel(c < 4 ? c : c / 2);
        }
    } else if (sameName(name, PropertyNames::UnilockMode)) {
        const QString previous = m_properties.value(PropertyNames::UnilockMode);
        for (Light* light : lights) {
            light->setProperty(PropertyNames::UnilockMode, value);
            if (previous == value)
                continue;
            const int c = light->channel();
            // 3-in to 4-in maps 7 to (7/3)*4 = 8; 4-in to 3-in maps 9 to (9/4)*3 = 6. Any other
            // pair leaves channels alone.
            if (previous == UnilockThreeIn && value == UnilockFourIn)
                light->setChannel(heldChannel(qint64(c / 3) * 4));
            else if (previous == UnilockFourIn && value == UnilockThreeIn)
                light->setChannel((c / 4) * 3);
        }
    } else if (sameName(name, ProtocolVersion)) {
        bool ok = false;
        // Text that does not parse as an unsigned short sets version 0, which frameProtocol treats
        // as no protocol.
        const ushort version = m_propertyMapper->toPropertyDeviceFormat(ProtocolVersion, value).toUShort(&ok);
        m_version = ok ? version : 0;
    }
}

void Controller::copyProperties(Controller* other)
{
    if (!other)
        return;
    // Iterating a copy keeps the loop valid even when other is this controller. Each value goes
    // through setProperty's checks, so a bad DMX address is not copied.
    const QHash<QString, QString> theirs = other->m_properties;
    for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it)
        setProperty(it.key(), it.value());
}

unsigned int Controller::getDMXStartAddress() const
{
    // Without a stored address, the start address is 1.
    return m_properties.value(PropertyNames::DmxAddress, QStringLiteral("1")).toUInt();
}
