/*
 * Holds one fixture's record: its identity, layout position, DMX channel and settings, the
 * settings kept both as typed fields and as a table of property texts. It reads and writes the map
 * element "l". recomputeLightConfiguration derives the channel counts, tintlock state and profile
 * from the settings, and renewOutputState turns them into the colour-cache key and the output
 * size. Each frame, resetProperties starts a light at opaque black; the add and set calls blend
 * colours into the frame colour; and outputProperties converts it to DMX bytes through a colour
 * cache shared by all lights, writing them into the universe buffer at the light's channel.
 * inputProperties reads such bytes back into a colour.
 */
#include "light.h"

#include "lightarena.h"
#include "lightpropertytable.h"

#include "controller.h"
#include "devicedictionary.h"
#include "mapmodel.h"
#include "maprecordxml.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "vtcolorpickerutils.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHostAddress>

#include <climits>
#include <cstring>

namespace {

// The raw channels each LED chemistry gives when no colour-control-mode rule
// applies; chemistries not listed give 3.
int chemistryChannels(uint chemistry)
{
    switch (chemistry) {
    case 1: // RGBA
    case 2: // RGBW
    case 13: // Spectrel (RoGBBsY)
    case 15: // Tallo4
        return 4;
    case 3: // RGBAW
    case 4: // Spectrel (RGBWW)
        return 5;
    case 5: // Tallo2 (WC)
        return 2;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: // the single-colour chemistries
        return 1;
    default:
        return 3;
    }
}

// Startup-channel properties are numbered up to this; recomputeLightConfiguration removes those
// past the light's channel count.
constexpr int StartupChannelLimit = 7;
// The tintlock profile id at which recomputeLightConfiguration picks the Tallo4 IO modes.
constexpr uint QuadWhiteProfile = 40;

// Chemistries whose output rules differ.
constexpr uint ChemistryTallo2 = 251;
constexpr uint ChemistryBrio2 = 252;
// The conversion keeps at most ten channel fractions.
constexpr int ConverterChannelLimit = 10;

// The default converter, restored whenever a null converter is set.
void convertWithColorUtils(VtColor& colour, bool tintlock, int channelCount, int bytesPerChannel,
                           unsigned char* out, int curveDirect, int curveConverted,
                           ColorUtils::TintlockProfileID profile, int ioMode)
{
    ColorUtils::convertVtColorToDMX(colour, tintlock, channelCount, bytesPerChannel, out, curveDirect,
                                    curveConverted, profile, ioMode);
}

// One converter for the whole process, used by every light's conversion.
Light::DmxConverter s_dmxConverter = &convertWithColorUtils;

// The N-channel configuration that channel bytes read back are taken as.
ColorUtils::ChannelConfiguration inputConfiguration(uint chemistry, int channelCount)
{
    // The chemistry decides first; other chemistries fall back on the channel count, so chemistry
    // 3 with 5 channels reads as RGBAW, and an unlisted count gives configuration 0.
    switch (chemistry) {
    case 0:
        return ColorUtils::ConfigRGB;
    case 1:
        return ColorUtils::ConfigRGBA;
    case 2:
        return ColorUtils::ConfigRGBW;
    case 4:
        return ColorUtils::ConfigRGBWW;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return ColorUtils::ConfigSingleChannel;
    case 14:
        return ColorUtils::ConfigBrio3;
    case 15:
        return ColorUtils::ConfigTallo4;
    case 251:
        return ColorUtils::ConfigTallo2;
    default:
        break;
    }
    switch (channelCount) {
    case 3:
        return ColorUtils::ConfigRGB;
    case 4:
        return ColorUtils::ConfigRGBA;
    case 5:
        return ColorUtils::ConfigRGBAW;
    default:
        return ColorUtils::ChannelConfiguration(0);
    }
}

} // namespace

// Shared by every light: lights with equal settings and an equal colour reuse one set of converted
// bytes.
ColorCache Light::s_colorCache(Light::ColorCacheCapacity);
quint64 Light::s_outputRevision = 0;

void Light::setDmxConverter(DmxConverter converter)
{
    // A null converter restores the ColorUtils conversion.
    s_dmxConverter = converter ? converter : &convertWithColorUtils;
    noteOutputChange();
}

Light::DmxConverter Light::dmxConverter()
{
    return s_dmxConverter;
}

Light::Light(QDomElement* element)
{
    m_propertyMapper = PropertyMapper::getInstance();
    m_deviceDictionary = DeviceDictionary::getInstance();
    // Builds the output key and size before load, so they are set even when the element is null.
    renewOutputState();
    load(element);
}

Light::~Light() = default;

// The address sanitizer checks each light on its own (bounds, use after
// free, leaks) only while each has an allocation of its own.
#if defined(__SANITIZE_ADDRESS__)
void* Light::operator new(std::size_t size)
{
    return ::operator new(size);
}

void Light::operator delete(void* pointer, std::size_t) noexcept
{
    ::operator delete(pointer);
}
#else
void* Light::operator new(std::size_t size)
{
    // Outside the sanitizer, lights come from LightArena; the sized delete hands the size back to
    // it.
    return LightArena::allocate(size);
}

void Light::operator delete(void* pointer, std::size_t size) noexcept
{
    LightArena::release(pointer, size);
}
#endif

// Orders lights by controller IPv4 address, then port, then DMX address property, then serial
// number.
bool Light::operator<(Light& other)
{
    // Without a map, or when either controller is missing, the comparison returns false.
    if (!m_map)
        return false;
    const Controller* mine = m_map->getController(m_controllerUid);
    const Controller* theirs = m_map->getController(other.m_controllerUid);
    if (!mine || !theirs)
        return false;

    // Text that is no IPv4 address converts to 0, so it sorts first.
    const quint32 myAddress = QHostAddress(mine->getIPAddress()).toIPv4Address();
    const quint32 theirAddress = QHostAddress(theirs->getIPAddress()).toIPv4Address();
    if (myAddress != theirAddress)
        return myAddress < theirAddress;
    if (m_port != other.m_port)
        return m_port < other.m_port;
    const uint myDmx = getProperty(PropertyNames::DmxAddress).toUInt();
    const uint theirDmx = other.getProperty(PropertyNames::DmxAddress).toUInt();
    if (myDmx != theirDmx)
        return myDmx < theirDmx;
    return m_serialNumber < other.m_serialNumber;
}

namespace {

// The last channel a light at channel with count channels takes; a file may
// give any int as the channel, so the sum is taken wide and held in range.
int lastChannelOf(int channel, int count)
{
    // Example: channel 10 with 3 channels ends at 12; channel INT_MAX with 3 stays at INT_MAX
    // instead of wrapping.
    return int(qBound<qint64>(INT_MIN, qint64(channel) + count - 1, INT_MAX));
}

const QLatin1String LedChemistryToken("LED_CHEMISTRY");
const QLatin1String DmxOffsetToken("DMX_OFFSET");
const QLatin1String UnknownDevice("Unknown Device");

// Text that is no number reads as 0.0.
double number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

int decimal(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

// Hexadecimal with a sign: QString::number would write a negative value
// as its two's complement.
QString signedHex(int value)
{
    // Widened before negating, so INT_MIN has a magnitude; -26 is written "-1A".
    const qint64 wide = value;
    const QString magnitude = QString::number(quint64(wide < 0 ? -wide : wide), 16).toUpper();
    return wide < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

QString geometryText(double value)
{
    // Six significant digits with an uppercase exponent, so 15000000 is written "1.5E+07".
    return QString::number(value, 'g', 6).toUpper();
}

} // namespace

// Built during static initialization; only "pn" has no long form.
const QHash<QString, Light::LightTag> Light::s_parseMap = Light::initParseMap();

QHash<QString, Light::LightTag> Light::initParseMap()
{
    return {
        {QStringLiteral("l"), TagLight},
        {QStringLiteral("light"), TagLight},
        {QStringLiteral("n"), TagName},
        {QStringLiteral("name"), TagName},
        {QStringLiteral("c"), TagController},
        {QStringLiteral("controller"), TagController},
        {QStringLiteral("fc"), TagFixtureCode},
        {QStringLiteral("fixturecode"), TagFixtureCode},
        {QStringLiteral("f"), TagFixture},
        {QStringLiteral("fixture"), TagFixture},
        {QStringLiteral("s"), TagSelf},
        {QStringLiteral("self"), TagSelf},
        {QStringLiteral("pn"), TagPort},
        {QStringLiteral("ln"), TagLightNumber},
        {QStringLiteral("lightnumber"), TagLightNumber},
        {QStringLiteral("x"), TagX},
        {QStringLiteral("y"), TagY},
        {QStringLiteral("z"), TagZ},
        {QStringLiteral("q0"), TagQ0},
        {QStringLiteral("q1"), TagQ1},
        {QStringLiteral("q2"), TagQ2},
        {QStringLiteral("q3"), TagQ3},
        {QStringLiteral("ch"), TagChannel},
        {QStringLiteral("channel"), TagChannel},
        {QStringLiteral("sn"), TagSerialNumber},
        {QStringLiteral("tintlockprofileid"), TagTintlockProfileId},
        {QStringLiteral("tintlockiomode"), TagTintlockIoMode},
        {QStringLiteral("properties"), TagProperties},
    };
}

void Light::load(QDomElement* element)
{
    if (!element)
        return;

    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Unknown names map to tag 0, which matches no case; a repeated tag overwrites the earlier
        // value.
        const LightTag tag = s_parseMap.value(node.nodeName(), LightTag(0));
        const QString text = MapRecordXml::firstChildText(node);
        bool ok = false;
        switch (tag) {
        case TagLight:
            break;
        case TagName:
            m_name = text;
            break;
        case TagController:
            m_controllerUid = MapRecordXml::uidFromText(text);
            break;
        case TagFixtureCode: {
            const int code = text.toInt(&ok, 16);
            // Fixture codes are hexadecimal; text that does not parse gives -1.
            m_fixtureCode = ok ? code : -1;
            break;
        }
        case TagFixture:
            m_fixtureUid = MapRecordXml::uidFromText(text);
            break;
        case TagSelf:
            m_uid = MapRecordXml::uidFromText(text);
            break;
        case TagPort:
            // Only the low 8 bits are kept, so port 300 is stored as 44.
            m_port = uchar(decimal(text, 0) & 0xFF);
            break;
        case TagLightNumber: {
            const uint value = text.toUInt(&ok, 10);
            m_lightNumber = ok ? value : 0;
            break;
        }
        case TagX:
            m_geometry.x = number(text);
            break;
        case TagY:
            m_geometry.y = number(text);
            break;
        case TagZ:
            m_geometry.z = number(text);
            break;
        case TagQ0:
            m_geometry.q0 = number(text);
            break;
        case TagQ1:
            m_geometry.q1 = number(text);
            break;
        case TagQ2:
            m_geometry.q2 = number(text);
            break;
        case TagQ3:
            m_geometry.q3 = number(text);
            break;
        case TagChannel:
            // The file counts channels from 0 and "DMX Address" from 1, so ch 511 stores address
            // 512. loadProperties keeps the first entry, so this wins over a properties block read
            // later.
            m_channel = decimal(text, 0);
            // Widened: the largest channel must not overflow.
            m_properties.insert(PropertyNames::DmxAddress, QString::number(qint64(m_channel) + 1));
            break;
        case TagSerialNumber: {
            const quint64 value = text.toULongLong(&ok, 10);
            // A serial number that does not parse becomes BadUid.
            m_serialNumber = ok ? value : MapRecordXml::BadUid;
            break;
        }
        case TagTintlockProfileId:
            m_tintlockProfileId = ColorUtils::TintlockProfileID(decimal(text, 0));
            break;
        case TagTintlockIoMode:
            m_tintlockIoMode = ColorUtils::IOModeID(decimal(text, 0));
            break;
        case TagProperties:
            loadProperties(node);
            break;
        }
    }

    // Derives the counts, tintlock and profile from everything just read, before the chemistry is
    // looked up by its user text.
    recomputeLightConfiguration();

    const QString chemistry =
        m_propertyMapper->toTokenUserFormat(LedChemistryToken, QString::number(m_ledChemistry));
    const QString device = m_deviceDictionary->getSecondaryDeviceName(m_serialNumber, chemistry);
    // When the dictionary knows the device, its name becomes the prefix and updatedLight is
    // emitted twice; otherwise once.
    if (device.compare(UnknownDevice, Qt::CaseInsensitive) != 0) {
        m_namePrefix = device;
        emit updatedLight(m_uid);
    }
    emit updatedLight(m_uid);
}

void Light::loadProperties(const QDomNode& properties)
{
    for (QDomNode child = properties.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString token = child.nodeName();
        // Each child of the properties element is a device token, mapped to its property name and
        // stored in user format; processProperties then updates the matching typed field.
        const QString name = m_propertyMapper->getPropertyName(token);
        // The first entry wins, so a "DMX Address" from "ch" stays.
        if (m_properties.contains(name))
            continue;
        // Tokens containing DMX_OFFSET are not stored.
        if (token.contains(DmxOffsetToken))
            continue;
        m_properties.insert(name, m_propertyMapper->toPropertyUserFormat(name, MapRecordXml::firstChildText(child)));
        processProperties(name);
    }
}

QStringList Light::candidateTokens() const
{
    // The tokens written for this light: the dictionary's three lists for its serial number, with
    // LED_CHEMISTRY added when absent.
    QStringList tokens = m_deviceDictionary->getTokenList(m_serialNumber);
    tokens += m_deviceDictionary->getSecondaryTokenList(m_serialNumber);
    tokens += m_deviceDictionary->getStaticTokenList(m_serialNumber);
    if (!tokens.contains(LedChemistryToken))
        tokens.append(LedChemistryToken);
    return tokens;
}

QDomElement Light::getDomElement(QDomDocument document) const
{
    QDomElement element = document.createElement(QStringLiteral("l"));
    auto add = [&](const QString& tag, const QString& text) {
        element.appendChild(MapRecordXml::textElement(document, tag, text));
    };
    add(QStringLiteral("s"), MapRecordXml::uidText(m_uid));
    add(QStringLiteral("n"), m_name);
    add(QStringLiteral("pn"), QString::number(m_port));
    add(QStringLiteral("ln"), QString::number(m_lightNumber));
    add(QStringLiteral("f"), MapRecordXml::uidText(m_fixtureUid));
    add(QStringLiteral("c"), MapRecordXml::uidText(m_controllerUid));
    // Signed hexadecimal, which load's base-16 toInt reads back with its sign.
    add(QStringLiteral("fc"), signedHex(m_fixtureCode));
    add(QStringLiteral("x"), geometryText(m_geometry.x));
    add(QStringLiteral("y"), geometryText(m_geometry.y));
    add(QStringLiteral("z"), geometryText(m_geometry.z));
    add(QStringLiteral("q0"), geometryText(m_geometry.q0));
    add(QStringLiteral("q1"), geometryText(m_geometry.q1));
    add(QStringLiteral("q2"), geometryText(m_geometry.q2));
    add(QStringLiteral("q3"), geometryText(m_geometry.q3));
    add(QStringLiteral("ch"), QString::number(m_channel));
    add(QStringLiteral("sn"), QString::number(m_serialNumber));
    add(QStringLiteral("tintlockprofileid"), QString::number(qint32(m_tintlockProfileId)));
    add(QStringLiteral("tintlockiomode"), QString::number(qint32(m_tintlockIoMode)));

    // Properties are written only for the candidate tokens of this light's serial number.
    element.appendChild(
        MapRecordXml::propertiesElement(document, m_properties, candidateTokens(), *m_propertyMapper));
    return element;
}

void Light::setMap(MapModel* map)
{
    if (m_map) {
        // Removes only the three connections made below, leaving any others in place.
        disconnect(this, &Light::updatedLight, m_map, &MapModel::updatedLight);
        disconnect(this, &Light::updatedLightPosition, m_map, &MapModel::updatedLightPosition);
        disconnect(this, &Light::msg, m_map, &MapModel::msg);
    }
    m_map = map;
    if (m_map) {
        connect(this, &Light::updatedLight, m_map, &MapModel::updatedLight);
        connect(this, &Light::updatedLightPosition, m_map, &MapModel::updatedLightPosition);
        connect(this, &Light::msg, m_map, &MapModel::msg);
    }
}

QString Light::getSerialNumberString() const
{
    // Uppercase hexadecimal, unlike the decimal "sn" in the map file.
    return QString::number(m_serialNumber, 16).toUpper();
}

int Light::getMaxChannel()
{
    // Recomputed first so the channel count matches the current settings.
    recomputeLightConfiguration();
    return lastChannelOf(m_channel, m_channelCount);
}

void Light::setUID(quint64 uid)
{
    m_uid = uid;
    emit updatedLight(m_uid);
}

void Light::setChannel(int channel)
{
    m_channel = channel;
    recomputeLightConfiguration();
    if (m_map) {
        // The controller is told the light's last channel so its extent covers it.
        if (Controller* controller = m_map->getController(m_controllerUid))
            controller->setMaxChannel(lastChannelOf(m_channel, m_channelCount));
    }
    emit updatedLight(m_uid);
}

void Light::setSerialNumber(quint64 serialNumber)
{
    m_serialNumber = serialNumber;
    emit updatedLight(m_uid);
}

void Light::setName(const QString& name)
{
    m_name = name;
    emit updatedLight(m_uid);
}

void Light::setLightNumber(uint number)
{
    m_lightNumber = number;
    emit updatedLight(m_uid);
}

void Light::setPortNumber(uchar port)
{
    m_port = port;
    // Port changes affect output, so the output state is marked changed.
    noteOutputChange();
    emit updatedLight(m_uid);
}

void Light::setControllerUID(quint64 uid)
{
    m_controllerUid = uid;
    emit updatedLight(m_uid);
}

void Light::setFixtureUID(quint64 uid)
{
    m_fixtureUid = uid;
    emit updatedLight(m_uid);
}

void Light::setFixtureCode(int code)
{
    m_fixtureCode = code;
    emit updatedLight(m_uid);
}

void Light::setLightNamePrefix(const QString& prefix)
{
    m_namePrefix = prefix;
    emit updatedLight(m_uid);
}

void Light::setTintlockProfileId(int id)
{
    // recomputeLightConfiguration replaces this id with the dictionary's, so it lasts only until
    // the next recompute.
    m_tintlockProfileId = ColorUtils::TintlockProfileID(id);
    renewOutputState();
    emit updatedLight(m_uid);
}

void Light::setTintlockIoMode(int mode)
{
    // For the quad-white profile, the next recompute replaces this mode when the colour control
    // mode is 0 or 5.
    m_tintlockIoMode = ColorUtils::IOModeID(mode);
    renewOutputState();
    emit updatedLight(m_uid);
}

void Light::setGeometry(const Geometry& geometry)
{
    // Written as "not equal" so that a NaN on either side counts as a move.
    const bool moved = !(geometry.x == m_geometry.x) || !(geometry.y == m_geometry.y);
    m_geometry = geometry;
    if (moved)
        emit updatedLightPosition(m_uid);
}

void Light::setPropertyToUserForm(const QString& name, uint value)
{
    // Stores only the user-format text; typed fields are left to the caller.
    m_properties.insert(name, m_propertyMapper->toPropertyUserFormat(name, QString::number(value)));
}

void Light::setResolution(uint resolution)
{
    m_resolution = resolution;
    // Each setter of this kind updates the typed field and its property text together, then
    // recomputes the derived counts.
    setPropertyToUserForm(PropertyNames::Resolution, resolution);
    recomputeLightConfiguration();
    emit updatedLight(m_uid);
}

void Light::setColorControlMode(uint mode)
{
    m_colorControlMode = mode;
    setPropertyToUserForm(PropertyNames::ColorControlMode, mode);
    recomputeLightConfiguration();
    emit updatedLight(m_uid);
}

void Light::setLedChemistry(uint chemistry)
{
    m_ledChemistry = chemistry;
    setPropertyToUserForm(PropertyNames::LedChemistry, chemistry);
    recomputeLightConfiguration();
    emit updatedLight(m_uid);
}

void Light::setTalloInputMode(int mode)
{
    m_talloInputMode = mode;
    m_properties.insert(PropertyNames::TalloBrioInputMode,
                        m_propertyMapper->toPropertyUserFormat(PropertyNames::TalloBrioInputMode,
                                                               QString::number(mode)));
    recomputeLightConfiguration();
    emit updatedLight(m_uid);
}

void Light::setDimmingCurve(uint curve)
{
    m_dimmingCurve = curve;
    setPropertyToUserForm(PropertyNames::DimmingCurve, curve);
    renewOutputState();
    emit updatedLight(m_uid);
}

void Light::setStrideMultiChannelEnabled(bool enabled)
{
    m_strideMultiChannel = enabled;
    setPropertyToUserForm(PropertyNames::HalfFullMode, enabled ? 1 : 0);
    // Switching on turns an RGB chemistry into RGB-RGB; switching off turns RGB-RGB and RGB-WWW
    // back into RGB. Other chemistries stay.
    if (enabled && m_ledChemistry == ChemistryRgb) {
        m_ledChemistry = ChemistryRgbRgb;
        setPropertyToUserForm(PropertyNames::LedChemistry, ChemistryRgbRgb);
    } else if (!enabled && (m_ledChemistry == ChemistryRgbRgb || m_ledChemistry == ChemistryRgbWww)) {
        m_ledChemistry = ChemistryRgb;
        setPropertyToUserForm(PropertyNames::LedChemistry, ChemistryRgb);
    }
    recomputeLightConfiguration();
    emit updatedLight(m_uid);
}

void Light::setTintlockEnabled(uint value)
{
    // Only the value 4 switches tintlock on; the next recompute sets it again from the colour
    // control mode.
    m_tintlockEnabled = (value == 4);
    renewOutputState();
}

void Light::setProperty(const QString& name, const QString& value)
{
    // Stores the text, updates the typed field it drives, recomputes when the property table asks
    // for it, and reports the name and value.
    m_properties.insert(name, value);
    processProperties(name);
    if (LightPropertyTable::recomputes(name))
        recomputeLightConfiguration();
    emit updatedLightProperty(m_uid, name, value);
}

void Light::processProperties(const QString& name)
{
    const QString value = m_properties[name];
    const LightPropertyTable::Row* row = LightPropertyTable::find(name, LightPropertyTable::Stored);
    if (!row)
        return;
    // Converts the user text to device form, then applies the row's own conversion.
    auto deviceForm = [&] {
        return LightPropertyTable::convert(row->conversion,
                                           m_propertyMapper->toPropertyDeviceFormat(row->name, value).toUInt());
    };

    switch (row->field) {
    case LightPropertyTable::Field::Channel: {
        bool ok = false;
        const uint address = value.toUInt(&ok);
        // Unsigned arithmetic: address 0 (or a huge one) must not overflow.
        m_channel = ok ? int(quint32(address - 1u)) : -1;
        break;
    }
    case LightPropertyTable::Field::Resolution:
        m_resolution = deviceForm();
        break;
    case LightPropertyTable::Field::DimmingCurve:
        m_dimmingCurve = deviceForm();
        break;
    case LightPropertyTable::Field::ColorControlMode:
        m_colorControlMode = deviceForm();
        break;
    case LightPropertyTable::Field::LedChemistry:
        m_ledChemistry = deviceForm();
        break;
    case LightPropertyTable::Field::StrideMultiChannel:
        m_strideMultiChannel = deviceForm() != 0;
        break;
    case LightPropertyTable::Field::TalloInputMode:
        m_talloInputMode = int(deviceForm());
        break;
    case LightPropertyTable::Field::DeviceInfo: {
        // The DMX footprint is the last "."-separated field of the RDM
        // device-information text.
        const int footprint = value.split(QLatin1Char('.')).constLast().toInt();
        // Sets both counts directly; a later recompute derives them again from the settings.
        m_rawChannelCount = footprint;
        m_channelCount = footprint;
        break;
    }
    case LightPropertyTable::Field::StartupChannel:
        // Folded only when a startup-colours property exists; the output state is not renewed.
        if (m_properties.contains(PropertyNames::StartupColors))
            foldStartupChannel(name);
        return;
    case LightPropertyTable::Field::None:
    case LightPropertyTable::Field::Tintlock:
    case LightPropertyTable::Field::PropertyText:
    case LightPropertyTable::Field::NamePrefix:
        return;  // no stored row sets these
    }
    // Each field above is a setting that the output depends on.
    renewOutputState();
}

void Light::foldStartupChannel(const QString& name)
{
    // The channel number is the text after the startup-channel prefix.
    const qint64 channelNumber = name.mid(PropertyNames::StartupChannel.size()).toUInt();
    const qint64 payloadBytes = m_propertyMapper->getPropertyPayloadSize(PropertyNames::StartupColors);
    // A mathematical modulo: a channel number beyond the payload still lands
    // on one of the four bytes.
    const int shift = int(((8 * (payloadBytes - channelNumber)) % 32 + 32) % 32);

    const quint32 colors = m_properties.value(PropertyNames::StartupColors).toUInt();
    // Only the low byte of the channel's value is folded in; the other bytes of the colours keep
    // their values.
    const quint32 level = m_properties.value(name).toUInt() & 0xFFu;
    const quint32 folded = (colors & ~(0xFFu << shift)) | (level << shift);
    m_properties.insert(PropertyNames::StartupColors, QString::number(folded));
}

void Light::resetPropertyValues()
{
    // Typed fields go back to their defaults, and the property table gets matching user-format
    // texts.
    m_tintlockEnabled = false;
    m_dimmingCurve = 0;
    m_resolution = 1;
    m_colorControlMode = 0;
    m_ledChemistry = ChemistryRgb;
    m_talloInputMode = 1;
    m_strideMultiChannel = false;
    m_channelCount = 3;
    m_rawChannelCount = 3;
    m_tintlockProfileId = ColorUtils::ProfileGenericRgb;
    m_tintlockIoMode = ColorUtils::IOModeRgb;

    setPropertyToUserForm(PropertyNames::Resolution, 1);
    setPropertyToUserForm(PropertyNames::DimmingCurve, 0);
    setPropertyToUserForm(PropertyNames::ColorControlMode, 0);
    setPropertyToUserForm(PropertyNames::LedChemistry, 0);
    setPropertyToUserForm(PropertyNames::HalfFullMode, 0);
    setPropertyToUserForm(PropertyNames::TalloBrioInputMode, 1);
    renewOutputState();
}

void Light::recomputeLightConfiguration()
{
    // The first matching rule wins: mode 6 gives one raw channel, input mode 0 gives two, modes 1,
    // 2, 4 and 5 give three, and otherwise the chemistry decides.
    if (m_colorControlMode == 6)
        m_rawChannelCount = 1;
    else if (m_talloInputMode == 0)
        m_rawChannelCount = 2;
    else if (m_colorControlMode == 1 || m_colorControlMode == 2 || m_colorControlMode == 4
             || m_colorControlMode == 5)
        m_rawChannelCount = 3;
    else
        m_rawChannelCount = chemistryChannels(m_ledChemistry);

    m_bytesPerChannel = (m_resolution == 0) ? 2 : 1;
    // Example: resolution 0 (two bytes per channel), a four-channel chemistry and stride on give 2
    // * 4 * 2 = 16 channels.
    m_channelCount = m_bytesPerChannel * m_rawChannelCount * (m_strideMultiChannel ? 2 : 1);

    // Startup channels past the channel count are removed: a count of 3 removes channels 4 to 7,
    // and a count of 7 or more removes none.
    for (int n = qMax(m_channelCount + 1, 1); n <= StartupChannelLimit; ++n)
        m_properties.remove(PropertyNames::StartupChannel + QString::number(n));

    // Replaces any value set by setTintlockEnabled.
    m_tintlockEnabled = m_colorControlMode > 1;

    const QString productCode = m_properties.value(PropertyNames::DeviceInfo);
    const QString chemistry = m_properties[PropertyNames::LedChemistry];
    // The profile comes from the dictionary, by serial number, device info and chemistry text,
    // replacing any id set before.
    m_tintlockProfileId = ColorUtils::TintlockProfileID(
        qint32(m_deviceDictionary->getTintlockProfileId(m_serialNumber, productCode, chemistry)));

    if (uint(m_tintlockProfileId) == QuadWhiteProfile) {
        // With the quad-white profile only modes 5 and 0 choose an IO mode; other modes keep the
        // current one.
        if (m_colorControlMode == 5)
            m_tintlockIoMode = ColorUtils::IOModeRgbToTallo4;
        else if (m_colorControlMode == 0)
            m_tintlockIoMode = ColorUtils::IOModeTallo4;
    }

    renewOutputState();
}

void Light::renewOutputState()
{
    noteOutputChange();
    // Clearing the last output colour makes the next outputProperties convert or look up again,
    // even for an unchanged colour.
    m_lastOutputColor = VtColor();

    m_currentKey.colour = m_frameColor;
    m_currentKey.tintlockEnabled = m_tintlockEnabled;
    m_currentKey.rawChannelCount = m_rawChannelCount;
    m_currentKey.bytesPerChannel = m_bytesPerChannel;
    m_currentKey.fixedCurve = 0;
    m_currentKey.dimmingCurve = qint32(m_dimmingCurve);
    m_currentKey.tintlockProfileId = m_tintlockProfileId;
    // Input mode 0 always uses the Tallo2 IO mode, whatever the stored IO mode is.
    m_currentKey.ioMode = m_talloInputMode != 0 ? qint32(m_tintlockIoMode) : qint32(ColorUtils::IOModeTallo2);
    m_currentKey.strideMultiChannel = m_strideMultiChannel;
    m_currentKey.ledChemistry = qint32(m_ledChemistry);

    // The bytes a result may hold: a raw channel count from "Device Info"
    // can ask for more than the output bytes or the conversion can take,
    // and a negative one outputs nothing.
    const int b = m_bytesPerChannel;
    const int s = m_strideMultiChannel ? 2 : 1;
    // Only one or two bytes per channel produce output.
    if (b < 1 || b > 2) {
        m_convertedChannels = 0;
        m_outputSize = 0;
        return;
    }
    // Example: with two bytes and stride on, no more than a quarter of OutputBytesSize in
    // channels, and never more than ten, is converted.
    const int limit = qMin(ConverterChannelLimit, OutputBytesSize / (b * s));
    const int raw = qBound(0, m_rawChannelCount, limit);
    m_outputSize = raw * b * s;
    // RGB-WWW with stride converts four channels, and convertOutputBytes fills the remaining white
    // slots itself.
    const int channels = (m_strideMultiChannel && m_ledChemistry == ChemistryRgbWww) ? 4 : raw;
    m_convertedChannels = qMin(channels, limit);
}

Light::Settings Light::settings() const
{
    // A snapshot of the settings and the property table, taken before an edit that may be undone.
    Settings saved;
    saved.channel = m_channel;
    saved.properties = m_properties;
    saved.resolution = m_resolution;
    saved.dimmingCurve = m_dimmingCurve;
    saved.colorControlMode = m_colorControlMode;
    saved.ledChemistry = m_ledChemistry;
    saved.strideMultiChannel = m_strideMultiChannel;
    saved.talloInputMode = m_talloInputMode;
    saved.tintlockEnabled = m_tintlockEnabled;
    saved.tintlockProfileId = m_tintlockProfileId;
    saved.tintlockIoMode = m_tintlockIoMode;
    saved.channelCount = m_channelCount;
    saved.rawChannelCount = m_rawChannelCount;
    saved.bytesPerChannel = m_bytesPerChannel;
    return saved;
}

void Light::restoreSettings(const Settings& saved)
{
    m_channel = saved.channel;
    m_properties = saved.properties;
    m_resolution = saved.resolution;
    m_dimmingCurve = saved.dimmingCurve;
    m_colorControlMode = saved.colorControlMode;
    m_ledChemistry = saved.ledChemistry;
    m_strideMultiChannel = saved.strideMultiChannel;
    m_talloInputMode = saved.talloInputMode;
    m_tintlockEnabled = saved.tintlockEnabled;
    m_tintlockProfileId = saved.tintlockProfileId;
    m_tintlockIoMode = saved.tintlockIoMode;
    m_channelCount = saved.channelCount;
    m_rawChannelCount = saved.rawChannelCount;
    m_bytesPerChannel = saved.bytesPerChannel;
    // The counts are restored as saved, not recomputed, before the output state is renewed.
    renewOutputState();
    emit updatedLight(m_uid);
}

bool Light::isFixture() const
{
    const auto info = m_properties.constFind(PropertyNames::DeviceInfo);
    // A light without device info counts as a fixture; info containing "F.0000", in any case, does
    // not.
    if (info == m_properties.constEnd())
        return true;
    return !info->contains(QLatin1String("F.0000"), Qt::CaseInsensitive);
}

void Light::copySyncProperties(Light* other)
{
    if (!other)
        return;
    m_serialNumber = other->m_serialNumber;
    m_channel = other->m_channel;
    m_port = other->m_port;
    m_dimmingCurve = other->m_dimmingCurve;
    m_resolution = other->m_resolution;
    m_colorControlMode = other->m_colorControlMode;
    m_ledChemistry = other->m_ledChemistry;
    m_strideMultiChannel = other->m_strideMultiChannel;
    m_talloInputMode = other->m_talloInputMode;
    m_tintlockProfileId = other->m_tintlockProfileId;
    m_frameColor = other->m_frameColor;
    m_frameStateReset = false;
    noteOutputChange();
    m_namePrefix = other->m_namePrefix;

    // Copied first, so the loop still works when other is this light and its table has just been
    // cleared.
    const QHash<QString, QString> theirs = other->m_properties;
    m_properties.clear();
    for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it)
        setProperty(it.key(), it.value());

    recomputeLightConfiguration();
    emit updatedLight(m_uid);
}

void Light::copyProperties(Light* other)
{
    if (!other)
        return;
    // Merges the other light's properties: same names are overwritten and the rest are kept.
    const QHash<QString, QString> theirs = other->m_properties;
    for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it)
        setProperty(it.key(), it.value());
}

Light* Light::clone()
{
    // A fresh uid needs the map; without one no copy is made.
    if (!m_map)
        return nullptr;

    // The caller owns the copy, which is given no map; its fixture uid is its own uid.
    auto* copy = new Light(nullptr);
    copy->setUID(m_map->getUniqueID());
    copy->setChannel(m_channel);
    copy->setSerialNumber(m_serialNumber);
    copy->setName(m_name);
    copy->setLightNumber(m_lightNumber);
    copy->setPortNumber(m_port);
    copy->setGeometry(m_geometry);
    copy->setResolution(m_resolution);
    copy->setDimmingCurve(m_dimmingCurve);
    copy->setColorControlMode(m_colorControlMode);
    copy->setLedChemistry(m_ledChemistry);
    copy->setTintlockProfileId(m_tintlockProfileId);
    copy->setTintlockIoMode(m_tintlockIoMode);
    copy->setTalloInputMode(m_talloInputMode);
    copy->setLightNamePrefix(m_namePrefix);
    copy->setFixtureCode(m_fixtureCode);
    copy->setFixtureUID(copy->uid());

    // Properties are copied after the setters, so where a property and a setter disagree the
    // property decides.
    for (auto it = m_properties.constBegin(); it != m_properties.constEnd(); ++it)
        copy->setProperty(it.key(), it.value());
    copy->recomputeLightConfiguration();
    return copy;
}

void Light::resetProperties()
{
    // Every light is reset every frame: the reset state is made once and
    // copied.
    static const VtColor opaqueBlack = [] {
        VtColor colour;
        colour.setRgb8(0, 0, 0, 255);
        return colour;
    }();
    static const QColor screenBlack(Qt::black);
    // Once reset, repeated calls return at once until a colour or state change clears the flag.
    if (m_frameStateReset)
        return;
    m_frameStateReset = true;
    m_frameColor = opaqueBlack;
    m_firstColorPending = true;
    m_screenColor = screenBlack;
    m_firstScreenColorPending = true;
    m_priority = 0;
    m_screenPriority = 0;
}

// The two trailing arguments are not used.
void Light::addVtColorProperty(const VtColor& colour, int priority, double, double)
{
    m_frameStateReset = false;
    noteOutputChange();
    if (m_firstColorPending) {
        m_firstColorPending = false;
        // The first colour of a frame is mixed over the reset colour, opaque black by default.
        m_frameColor = VtColor::mix(colour, m_frameColor);
        m_priority = priority;
        m_equalPriorityCount = 1;
    } else if (priority > m_priority) {
        m_frameColor = VtColor::mix(colour, m_frameColor);
        m_priority = priority;
    } else if (priority == m_priority) {
        // Each colour of one priority ends up with the same weight.
        const double c = m_equalPriorityCount;
        ++m_equalPriorityCount;
        // The weight passed is 1/2 for the second colour of a priority and 1/3 for the third. A
        // colour of lower priority is ignored.
        m_frameColor = VtColor::blend(m_frameColor, colour, 1.0 - c / (c + 1.0));
    }
}

void Light::setScreenColor(const QColor& colour, int priority)
{
    m_frameStateReset = false;
    noteOutputChange();
    if (m_firstScreenColorPending || priority > m_screenPriority) {
        m_firstScreenColorPending = false;
        m_screenPriority = priority;
        // An opaque colour (an invalid one counts as opaque black) covers
        // what lies below, so the mix gives the colour itself and the result
        // depends on nothing else. The last RGB one is remembered, by its
        // components (what tells two RGB colours apart).
        if (!colour.isValid() || colour.alpha() == 255) {
            const bool rgb = colour.spec() == QColor::Rgb;
            const QRgba64 input = colour.rgba64();
            // Converted again unless this RGB colour equals the last remembered one; a non-RGB
            // colour is always converted and clears the memory.
            if (!rgb || !m_opaqueScreenKnown || m_opaqueScreenInput != input) {
                m_opaqueScreenOutput =
                    VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(colour));
                m_opaqueScreenInput = input;
                m_opaqueScreenKnown = rgb;
            }
            m_screenColor = m_opaqueScreenOutput;
            return;
        }
        m_screenColor = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(
            VtColor::mix(VtColor(colour), VtColor(m_screenColor)));
    } else if (priority == m_screenPriority) {
        // The frame colour's count already includes this colour; with no
        // colour counted at all the new one simply replaces the old.
        const double c = m_equalPriorityCount;
        // Uses the frame colour's count of equal-priority colours: with a count of 2 the weight is
        // 1/2, with 3 it is 1/3. A colour of lower priority is ignored.
        const double weight = c > 0.0 ? 1.0 - (c - 1.0) / c : 1.0;
        m_screenColor = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(
            VtColor::blend(VtColor(m_screenColor), VtColor(colour), weight));
    }
}

void Light::setBrightness(double factor)
{
    m_frameStateReset = false;
    noteOutputChange();
    double h = 0.0;
    double s = 0.0;
    double v = 0.0;
    double a = 0.0;
    m_frameColor.getHsvF(&h, &s, &v, &a);
    // Only the value is scaled: factor 0.5 on value 0.8 gives 0.4, while hue, saturation, alpha
    // and profile stay.
    m_frameColor.setHsvF(h, s, factor * v, a, m_frameColor.tintlockProfile);
}

void Light::setTransparency(double alpha)
{
    m_frameStateReset = false;
    noteOutputChange();
    m_frameColor.setAlphaF(alpha);
}

void Light::postProcessProperties(bool hold)
{
    // Clearing the flag first makes the resetProperties below reset even when nothing changed
    // since the last reset.
    m_frameStateReset = false;
    noteOutputChange();
    if (hold) {
        // Holding keeps the frame colour and clears the light for the next layer; the call without
        // hold mixes the held colour over what that layer produced.
        m_heldColor = m_frameColor;
        resetProperties();
    } else {
        m_frameColor = VtColor::mix(m_heldColor, m_frameColor);
        m_heldColor = VtColor();
    }
}

void Light::outputProperties(uchar* buffer, int length)
{
    // A light without a colour writes nothing.
    if (!buffer || !hasVtColor())
        return;
    // A channel that is not a number (-1), or channels past the end, write
    // nothing.
    if (m_channel < 0 || qint64(m_channel) + m_channelCount > length)
        return;

    // Bytes are converted or fetched only when the colour changed since the last output; otherwise
    // the previous bytes are written again.
    if (!(m_frameColor == m_lastOutputColor)) {
        m_lastOutputColor = m_frameColor;
        m_currentKey.colour = m_frameColor;
        if (const LightBuffer* cached = s_colorCache.object(m_currentKey)) {
            // A cached entry never copies more than the output bytes can hold.
            std::memcpy(m_outputBytes, cached->bytes, size_t(qMin(int(cached->size), OutputBytesSize)));
        } else {
            convertOutputBytes();
            LightBuffer entry;
            entry.size = quint8(m_outputSize);
            std::memcpy(entry.bytes, m_outputBytes, size_t(m_outputSize));
            s_colorCache.insert(m_currentKey, entry);
        }
    }

    // Settings changed without a recompute can make the bytes outrun the
    // channel count checked above: stay inside the buffer.
    const qint64 room = qint64(length) - m_channel;
    const int count = int(qMin<qint64>(m_outputSize, room));
    if (count > 0)
        std::memcpy(buffer + m_channel, m_outputBytes, size_t(count));
}

void Light::convertOutputBytes()
{
    // Unwritten bytes stay 0, as does the whole result when there is nothing to convert.
    std::memset(m_outputBytes, 0, sizeof m_outputBytes);
    const int b = m_currentKey.bytesPerChannel;
    if (m_outputSize == 0 || m_convertedChannels == 0)
        return;

    VtColor colour = m_frameColor;
    s_dmxConverter(colour, m_tintlockEnabled, m_convertedChannels, b, m_outputBytes, 0, int(m_dimmingCurve),
                   m_tintlockProfileId, m_currentKey.ioMode);

    // With stride on, the first half is the first pixel: 12 output bytes give 6 for each pixel.
    const int rawBytes = (m_outputSize / (m_strideMultiChannel ? 2 : 1));
    if (m_ledChemistry == ChemistryTallo2 || m_ledChemistry == ChemistryBrio2) {
        // The last channel of the first pixel stays dark.
        std::memset(m_outputBytes + rawBytes - b, 0, size_t(b));
    }
    if (m_strideMultiChannel) {
        if (m_ledChemistry == ChemistryRgbWww) {
            // Slots 5 and 6 repeat the white of slot 4.
            if (6 * b <= OutputBytesSize) {
                std::memcpy(m_outputBytes + 4 * b, m_outputBytes + 3 * b, size_t(b));
                std::memcpy(m_outputBytes + 5 * b, m_outputBytes + 3 * b, size_t(b));
            }
        } else {
            // The second pixel repeats the first.
            std::memcpy(m_outputBytes + rawBytes, m_outputBytes, size_t(rawBytes));
        }
    }
}

void Light::inputProperties(uchar* buffer, int length)
{
    m_frameStateReset = false;
    // Reading input replaces the frame colour, so the frame counts as changed.
    noteOutputChange();
    // Only bytes inside the buffer are read.
    QVector<int> values;
    values.reserve(1 + qMax(0, m_channelCount));
    // The list starts with the value 1, ahead of the channel bytes, and setNChannel8 receives it
    // as it stands.
    values.append(1);
    if (buffer && m_channel >= 0) {
        // Reading stops at the buffer end, so a light near the end gives fewer values; a null
        // buffer or a negative channel gives none.
        const qint64 end = qMin<qint64>(qint64(m_channel) + qMax(0, m_channelCount), length);
        for (qint64 i = m_channel; i < end; ++i)
            values.append(buffer[i]);
    }
    VtColor colour;
    // Chemistry decides the configuration first, and the channel count only for unlisted
    // chemistries.
    colour.setNChannel8(values, inputConfiguration(m_ledChemistry, m_channelCount), m_tintlockProfileId, true);
    m_frameColor = colour;
}
