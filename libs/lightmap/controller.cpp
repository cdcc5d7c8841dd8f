#include "controller.h"

#include "citpclient.h"
#include "devicedictionary.h"
#include "geometry.h"
#include "light.h"
#include "mapmodel.h"
#include "maprecordxml.h"
#include "propertymapper.h"
#include "propertynames.h"

#include "pulsor.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QLatin1String ProtocolVersion("Protocol Version");
const QLatin1String SixteenBit("16 bit");
const QLatin1String EightBit("8 bit");
const QLatin1String UnilockFourIn("4-Ch In/Out");
const QLatin1String UnilockThreeIn("3-Ch In/4-Ch Out");

constexpr quint32 GlintraStartCode = 0xFFF0;
constexpr int MaxDmxAddress = 512;

// Port-out frames address the interface's ports, not a universe.
constexpr quint32 AnyUniverse = 0xFFFFFFFFu;
// Device variable of the interface's power relay, and its two values.
constexpr ushort RelayVariable = 81;
constexpr uint RelayOn = 255;
constexpr uint RelayOff = 171;

// The DMX export block: head, one light number per light, then the frames.
namespace ExportBlock {
constexpr quint32 Marker = 0xBEEBFEEDu;
constexpr int MarkerOffset = 0;
constexpr int FrameCountOffset = 4;
constexpr int LightCountOffset = 8;
constexpr int ClosingOffset = 12;
constexpr quint32 Closing = 0xDEADBEEFu; // bytes EF BE AD DE
constexpr int HeadSize = 16;
constexpr int NumberSize = 4;
constexpr int BytesPerLight = 3;
constexpr qint64 CopyChunk = 64 * 1024;
static_assert(ClosingOffset + 4 == HeadSize, "the head ends with the closing bytes");
} // namespace ExportBlock

bool sameName(const QString& a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// (c - old) modulo 65536, taken mathematically, plus the new offset.
int shifted(int channel, quint32 oldOffset, quint32 newOffset)
{
    return int(quint16(quint32(channel) - oldOffset)) + int(newOffset);
}

} // namespace

Controller::Controller(ControllerTypeEnum kind, Pulsor* client, QDomElement* element)
    : m_kind(kind)
{
    setPortCount(1);
    m_propertyMapper = PropertyMapper::getInstance();
    m_deviceDictionary = DeviceDictionary::getInstance();
    if (client)
        m_client = client;
    load(element);
}

Controller::~Controller() = default;

bool Controller::operator<(Controller& other)
{
    return m_discoveryIndex < other.m_discoveryIndex;
}

namespace {

constexpr quint32 PostSyncFlag = 4;

} // namespace

const QHash<QString, Controller::ControllerTag> Controller::s_parseMap = Controller::initParseMap();

QHash<QString, Controller::ControllerTag> Controller::initParseMap()
{
    return {
        {QStringLiteral("t"), TagType},
        {QStringLiteral("type"), TagType},
        {QStringLiteral("c"), TagController},
        {QStringLiteral("controller"), TagController},
        {QStringLiteral("n"), TagName},
        {QStringLiteral("name"), TagName},
        {QStringLiteral("s"), TagSelf},
        {QStringLiteral("self"), TagSelf},
        {QStringLiteral("l"), TagLight},
        {QStringLiteral("light"), TagLight},
        {QStringLiteral("m"), TagMissing},
        {QStringLiteral("missing"), TagMissing},
        {QStringLiteral("sn"), TagSerialNumber},
        {QStringLiteral("serialnumber"), TagSerialNumber},
        {QStringLiteral("u"), TagUniverse},
        {QStringLiteral("universenumber"), TagUniverse},
        {QStringLiteral("ip"), TagIpAddress},
        {QStringLiteral("ipaddress"), TagIpAddress},
        {QStringLiteral("mac"), TagMacAddress},
        {QStringLiteral("macaddress"), TagMacAddress},
        {QStringLiteral("d"), TagDmxBufferSize},
        {QStringLiteral("dmxbuffersize"), TagDmxBufferSize},
        {QStringLiteral("v"), TagVersion},
        {QStringLiteral("version"), TagVersion},
        {QStringLiteral("vs"), TagVersionString},
        {QStringLiteral("versionstring"), TagVersionString},
        {QStringLiteral("ids"), TagIdString},
        {QStringLiteral("idstring"), TagIdString},
        {QStringLiteral("pl"), TagPortList},
        {QStringLiteral("portlist"), TagPortList},
        {QStringLiteral("p"), TagPort},
        {QStringLiteral("port"), TagPort},
        {QStringLiteral("pn"), TagPortNumber},
        {QStringLiteral("portnum"), TagPortNumber},
        {QStringLiteral("pt"), TagPortType},
        {QStringLiteral("porttype"), TagPortType},
        {QStringLiteral("pf"), TagPortFlags},
        {QStringLiteral("portflags"), TagPortFlags},
        {QStringLiteral("properties"), TagProperties},
    };
}

void Controller::load(QDomElement* element)
{
    if (!element)
        return;

    for (QDomElement child = element->firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const auto tag = s_parseMap.constFind(child.tagName());
        if (tag == s_parseMap.constEnd())
            continue;
        const QString text = MapRecordXml::firstChildText(child);
        bool ok = false;
        switch (*tag) {
        case TagType: {
            const int kind = text.toInt(&ok, 10);
            m_kind = ControllerTypeEnum(ok ? kind : 0);
            break;
        }
        case TagName:
            m_name = text;
            break;
        case TagSelf:
            m_uid = MapRecordXml::uidFromText(text);
            break;
        case TagLight: {
            const quint64 uid = text.toULongLong(&ok, 16);
            if (ok) {
                m_lightUids.append(uid);
                m_lightPtrsValid = false;
            }
            break;
        }
        case TagMissing:
            m_missing = !(text.toInt(&ok, 10) == 0 && ok);
            break;
        case TagSerialNumber:
            m_serialNumber = MapRecordXml::uidFromText(text);
            break;
        case TagUniverse: {
            const uint universe = text.toUInt(&ok, 10);
            m_universe = ok ? universe : 0;
            break;
        }
        case TagIpAddress: {
            QHostAddress address;
            if (!address.setAddress(text))
                address = QHostAddress(QStringLiteral("10.0.0.0"));
            setIPAddress(address);
            break;
        }
        case TagMacAddress:
            m_macText = QStringLiteral("00:00:00:00:00:00");
            if (text.split(QLatin1Char(':')).size() == 6)
                m_macText = text;
            break;
        case TagDmxBufferSize: {
            const int size = text.toInt(&ok, 10);
            m_dmxBufSize = ok ? size : PortBufferSize;
            break;
        }
        case TagVersion: {
            const ushort version = text.toUShort(&ok, 10);
            m_version = ok ? version : 1;
            break;
        }
        case TagVersionString:
            m_rawVersion = text;
            break;
        case TagIdString:
            m_idText = text;
            break;
        case TagPortList:
            parsePortList(child.childNodes());
            break;
        case TagProperties:
            loadProperties(child);
            break;
        case TagController:
        case TagPort:
        case TagPortNumber:
        case TagPortType:
        case TagPortFlags:
            break;
        }
    }
    emit updatedController(m_uid);
}

void Controller::parsePortList(QDomNodeList ports)
{
    const int entries = ports.count();
    m_portListEntries = entries;
    const int count = qMin(entries, MaxPortEntries);
    if (count != int(m_ports.size()))
        setPortCount(uchar(count));
    for (int i = 0; i < count; ++i) {
        const QDomNode node = ports.at(i);
        if (s_parseMap.value(node.nodeName(), ControllerTag(0)) == TagPort)
            loadPort(node, m_ports[size_t(i)]);
    }
    buildPortRedirect();
}

void Controller::loadPort(const QDomNode& element, Port& port)
{
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = MapRecordXml::firstChildText(node);
        bool ok = false;
        switch (s_parseMap.value(node.nodeName(), ControllerTag(0))) {
        case TagPortNumber: {
            const int number = text.toInt(&ok, 10);
            port.number = (ok && (number & 0xFF) != 0) ? uchar(number & 0xFF) : 1;
            break;
        }
        case TagPortType: {
            const int type = text.toInt(&ok, 10);
            if (!ok || (type & 0xFF) == 0) {
                port.type = 1;
                port.startCode = 0;
            } else {
                // Kept as read, whatever the number: only 3 has its own start code.
                port.type = uchar(type & 0xFF);
                port.startCode = port.type == 3 ? GlintraStartCode : 0;
            }
            break;
        }
        case TagPortFlags: {
            // Hexadecimal, the base the writer uses.
            const uint flags = text.toUInt(&ok, 16);
            port.flags = ok ? flags : 0;
            break;
        }
        default:
            break;
        }
    }
}

void Controller::loadProperties(const QDomNode& properties)
{
    for (QDomElement child = properties.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString token = child.tagName();
        if (m_properties.contains(token))
            continue;
        const QString name = m_propertyMapper->getPropertyName(token);
        if (m_properties.contains(name))
            continue;
        m_properties.insert(name, m_propertyMapper->toPropertyUserFormat(name, MapRecordXml::firstChildText(child)));
    }
}

QDomElement Controller::getDomElement(QDomDocument document) const
{
    QDomElement element = document.createElement(QStringLiteral("c"));
    auto add = [&](const QString& tag, const QString& text) {
        element.appendChild(MapRecordXml::textElement(document, tag, text));
    };
    add(QStringLiteral("t"), QString::number(int(m_kind)));
    add(QStringLiteral("s"), MapRecordXml::uidText(m_uid));
    add(QStringLiteral("n"), m_name);
    add(QStringLiteral("sn"), getSerialNumberString());
    add(QStringLiteral("ip"), m_ipAddress.isNull() ? QString() : m_ipText);
    add(QStringLiteral("mac"), m_macText.toUpper());
    add(QStringLiteral("u"), QString::number(m_universe));
    add(QStringLiteral("d"), QString::number(m_dmxBufSize));
    add(QStringLiteral("v"), QString::number(m_version));
    add(QStringLiteral("vs"), m_rawVersion);
    add(QStringLiteral("ids"), m_idText);

    QDomElement portList = document.createElement(QStringLiteral("pl"));
    for (const Port& port : m_ports) {
        QDomElement p = document.createElement(QStringLiteral("p"));
        p.appendChild(MapRecordXml::textElement(document, QStringLiteral("pn"), QString::number(port.number)));
        p.appendChild(MapRecordXml::textElement(document, QStringLiteral("pt"), QString::number(port.type)));
        // The post-sync bit follows the model's flag, not the file.
        p.appendChild(MapRecordXml::textElement(document, QStringLiteral("pf"),
                                                QString::number(port.flags & ~PostSyncFlag, 16)));
        portList.appendChild(p);
    }
    element.appendChild(portList);

    for (quint64 uid : m_lightUids)
        add(QStringLiteral("l"), MapRecordXml::uidText(uid));

    QStringList tokens = m_deviceDictionary->getTokenList(m_serialNumber);
    tokens += m_deviceDictionary->getSecondaryTokenList(m_serialNumber);
    tokens += m_deviceDictionary->getStaticTokenList(m_serialNumber);
    element.appendChild(MapRecordXml::propertiesElement(document, m_properties, tokens, *m_propertyMapper));
    return element;
}

bool Controller::setMap(MapModel* map)
{
    if (!map)
        return false;
    if (m_map)
        disconnect(this, nullptr, m_map, nullptr);
    m_map = map;
    connect(this, &Controller::updatedController, map, &MapModel::updatedController);
    connect(this, &Controller::signalSendDmxFrame, map, &MapModel::signalSendDmxFrame);
    connect(this, &Controller::signalSendBroadcastDmxFrame, map, &MapModel::signalSendBroadcastDmxFrame);
    connect(this, &Controller::signalSendPortOut, map, &MapModel::signalSendPortOut);
    connect(this, &Controller::signalSendBroadcastPortOut, map, &MapModel::signalSendBroadcastPortOut);
    connect(this, &Controller::signalSendSetValue, map, &MapModel::signalSendSetValue);
    connect(this, &Controller::msg, map, &MapModel::msg);
    m_lightPtrsValid = false;
    return true;
}

void Controller::setName(const QString& name)
{
    m_name = name;
    emit updatedController(m_uid);
}

void Controller::setIPAddress(const QHostAddress& address)
{
    m_ipAddress = address;
    m_ipText = address.toString();
    m_identified = !(address == QHostAddress(QStringLiteral("0.0.0.0")));
    emit updatedController(m_uid);
}

QString Controller::getIPAddress() const
{
    return m_ipText.isEmpty() ? QStringLiteral("0.0.0.0") : m_ipText;
}

void Controller::setMacAddress(char* bytes)
{
    if (!bytes)
        return;
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    m_macText = QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
}

QString Controller::getSerialNumberString() const
{
    return QString::number(m_serialNumber, 16).toUpper();
}

void Controller::setVersionString(const char* text)
{
    if (text)
        m_rawVersion = QString::fromLatin1(text);
}

void Controller::setIdString(const char* text)
{
    if (text)
        m_idText = QString::fromLatin1(text);
}

QString Controller::versionFromLines(bool withBuild, QString* build) const
{
    QString version;
    const QStringList lines = m_rawVersion.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (QString line : lines) {
        if (withBuild && line.contains(QLatin1String("#:"))) {
            *build = line.remove(QLatin1String("#:"));
        } else if (line.contains(QLatin1String("V:")) || line.startsWith(QLatin1Char('V'))) {
            version = line.remove(QLatin1Char('V')).remove(QLatin1Char(':'));
        } else if (line.contains(QLatin1String("R:")) || line.startsWith(QLatin1Char('R'))) {
            version = line.remove(QLatin1Char('R')).remove(QLatin1Char(':'));
        }
    }
    return version;
}

QString Controller::getVersionString() const
{
    if (m_rawVersion.isEmpty())
        return QString::number(m_version);
    QString build;
    const QString version = versionFromLines(true, &build);
    return QLatin1Char('(') + build + QLatin1Char(' ') + version + QLatin1Char(')');
}

QString Controller::getFirmwareVersion() const
{
    if (m_rawVersion.isEmpty())
        return QString();
    QString version = versionFromLines(false, nullptr);
    int leading = 0;
    while (leading < version.size() && version.at(leading) == QLatin1Char('0'))
        ++leading;
    return version.mid(leading);
}

void Controller::setVisualizer(CITPClient** slot, int universeBase)
{
    m_visualizer = slot;
    m_visualizerUniverseBase = universeBase;
}

bool Controller::setDMXBufSize(int size)
{
    if (size <= m_dmxBufSize)
        return false;
    m_dmxBufSize = size;
    return true;
}

void Controller::setMaxChannel(int channel)
{
    setDMXBufSize(channel);
}

void Controller::setPortCount(unsigned char count)
{
    m_ports.assign(count, Port());
    for (unsigned int i = 0; i < count; ++i)
        m_ports[i].number = uchar(i + 1);
    buildPortRedirect();
}

void Controller::buildPortRedirect()
{
    int size = 0;
    for (const Port& port : m_ports)
        size = qMax(size, int(port.number));
    m_portRedirect = QByteArray(size, '\0');
    for (size_t i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i].number > 0)
            m_portRedirect[m_ports[i].number - 1] = char(i);
    }
}

unsigned char Controller::getPortNumber(unsigned int index) const
{
    Q_ASSERT(index < m_ports.size());
    return m_ports[index].number;
}

void Controller::setPortNumber(unsigned int index, unsigned char number)
{
    Q_ASSERT(index < m_ports.size());
    m_ports[index].number = number == 0 ? 1 : number;
}

unsigned char Controller::getPortType(unsigned int index) const
{
    Q_ASSERT(index < m_ports.size());
    return m_ports[index].type;
}

void Controller::setPortType(unsigned int index, unsigned char type)
{
    Q_ASSERT(index < m_ports.size());
    Port& port = m_ports[index];
    if (type == 1) {
        port.type = 1;
        port.startCode = 0;
    } else if (type == 3) {
        port.type = 3;
        port.startCode = GlintraStartCode;
    } else {
        port.type = 2;
        port.startCode = 0;
    }
}

quint32 Controller::getPortStartCode(unsigned int index) const
{
    Q_ASSERT(index < m_ports.size());
    return m_ports[index].startCode;
}

quint32 Controller::getPortFlags(unsigned int index) const
{
    Q_ASSERT(index < m_ports.size());
    return m_ports[index].flags;
}

quint32 Controller::getPortLength(unsigned int index) const
{
    Q_ASSERT(index < m_ports.size());
    return m_ports[index].length;
}

uchar* Controller::getPortBuffer(unsigned int index)
{
    Q_ASSERT(index < m_ports.size());
    return m_ports[index].buffer.data();
}

bool Controller::isGlintra() const
{
    if (m_ports.empty())
        return false;
    return std::all_of(m_ports.begin(), m_ports.end(), [](const Port& port) { return port.type == 3; });
}

const QVector<Light*>& Controller::cachedLights()
{
    if (m_map && (!m_lightPtrsValid || m_lightPtrsGeneration != m_map->generation()))
        buildLightPtrList();
    return m_lightPtrs;
}

void Controller::buildLightPtrList()
{
    if (!m_map)
        return;
    m_lightPtrs.clear();
    m_lightPtrs.reserve(m_lightUids.size());
    bool complete = true;
    for (quint64 uid : qAsConst(m_lightUids)) {
        if (Light* light = m_map->getLight(uid))
            m_lightPtrs.append(light);
        else
            complete = false;
    }
    m_lightPtrsValid = complete;
    m_lightPtrsGeneration = m_map->generation();
}

void Controller::shrinkBuffers()
{
    const QVector<Light*> lights = cachedLights();
    for (size_t i = 0; i < m_ports.size(); ++i) {
        int highest = -1;
        bool any = false;
        for (Light* light : lights) {
            if (size_t(light->portNumber()) != i)
                continue;
            const int last = light->getMaxChannel();
            highest = any ? qMax(highest, last) : last;
            any = true;
        }
        if (!any)
            m_ports[i].length = 0;
        else if (highest <= 23)
            m_ports[i].length = 24;
        else
            m_ports[i].length = quint32(highest + 16);
    }
}

int Controller::getPortLastUsedChannel(unsigned char lightPort)
{
    int highest = -1;
    const QVector<Light*> lights = cachedLights();
    for (Light* light : lights) {
        if (light->portNumber() == lightPort)
            highest = qMax(highest, light->getMaxChannel());
    }
    return highest;
}

Light* Controller::getLight(int lightPort, int channel)
{
    for (Light* light : cachedLights()) {
        if (int(light->portNumber()) == lightPort && light->channel() == channel)
            return light;
    }
    return nullptr;
}

QList<Light*> Controller::getLightsOnPort(unsigned char portNumber) const
{
    QList<Light*> lights;
    for (Light* light : getAllLights()) {
        if (int(light->portNumber()) == int(portNumber) - 1)
            lights.append(light);
    }
    return lights;
}

QList<quint64> Controller::getLightUidsOnPort(unsigned char portNumber) const
{
    QList<quint64> uids;
    for (Light* light : getLightsOnPort(portNumber))
        uids.append(light->uid());
    return uids;
}

int Controller::getNodeCount(unsigned char portNumber) const
{
    return getLightsOnPort(portNumber).size();
}

bool Controller::addLight(qulonglong uid)
{
    if (!m_lightUids.contains(uid)) {
        m_lightUids.prepend(uid);
        m_lightPtrsValid = false;
    }
    emit updatedController(m_uid);
    return true;
}

bool Controller::removeLight(qulonglong uid)
{
    const bool removed = m_lightUids.removeOne(uid);
    if (removed)
        m_lightPtrsValid = false;
    emit updatedController(m_uid);
    return removed;
}

QList<Light*> Controller::getAllLights() const
{
    QList<Light*> lights;
    if (!m_map)
        return lights;
    for (quint64 uid : m_lightUids) {
        if (Light* light = m_map->getLight(uid))
            lights.append(light);
    }
    return lights;
}

QRect Controller::getControllerLightBoundRect() const
{
    if (m_lightUids.isEmpty() || !m_map)
        return QRect();
    return positionBounds(getAllLights());
}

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
        const quint32 oldOffset = hasCurrent ? ((current->toUInt() - 1u) & 0xFFFFu) : 0u;
        const quint32 newOffset = (value.toUInt() - 1u) & 0xFFFFu;
        for (Light* light : lights)
            light->setChannel(shifted(light->channel(), oldOffset, newOffset));
    } else if (sameName(name, PropertyNames::BaseLightNumber)) {
        const quint32 oldOffset = hasCurrent ? 3u * (current->toUInt() & 0xFFFFu) : 0u;
        const quint32 newOffset = 3u * (value.toUInt() & 0xFFFFu);
        for (Light* light : lights)
            light->setChannel(shifted(light->channel(), oldOffset, newOffset));
    } else if (sameName(name, PropertyNames::Resolution)) {
        const QString previous = m_properties.value(PropertyNames::Resolution);
        for (Light* light : lights) {
            light->setProperty(PropertyNames::Resolution, value);
            if (previous == value)
                continue;
            const int c = light->channel();
            if (value == SixteenBit)
                light->setChannel(2 * c);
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
            if (previous == UnilockThreeIn && value == UnilockFourIn)
                light->setChannel((c / 3) * 4);
            else if (previous == UnilockFourIn && value == UnilockThreeIn)
                light->setChannel((c / 4) * 3);
        }
    } else if (sameName(name, ProtocolVersion)) {
        bool ok = false;
        const ushort version = m_propertyMapper->toPropertyDeviceFormat(ProtocolVersion, value).toUShort(&ok);
        m_version = ok ? version : 0;
    }
}

void Controller::copyProperties(Controller* other)
{
    if (!other)
        return;
    const QHash<QString, QString> theirs = other->m_properties;
    for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it)
        setProperty(it.key(), it.value());
}

unsigned int Controller::getDMXStartAddress() const
{
    return m_properties.value(PropertyNames::DmxAddress, QStringLiteral("1")).toUInt();
}

void Controller::updateLightNumbers()
{
    if (!m_map)
        return;
    // Port value -> lights in list order; a stable sort by channel keeps
    // list order among lights that share a channel.
    QMap<int, QList<Light*>> byPort;
    for (Light* light : getAllLights())
        byPort[light->portNumber()].append(light);
    for (QList<Light*>& lights : byPort) {
        std::stable_sort(lights.begin(), lights.end(),
                         [](const Light* a, const Light* b) { return a->channel() < b->channel(); });
        uint number = 0;
        for (Light* light : qAsConst(lights))
            light->setLightNumber(number++);
    }
}

Controller* Controller::clone(int x, int y)
{
    if (!m_map)
        return nullptr;
    Controller* copy = m_map->createController(m_kind);
    if (!copy)
        return nullptr;
    copy->setUID(m_map->getUniqueID());
    m_map->addController(copy);

    copy->setVersion(m_version);
    copy->setUniverseNumber(m_universe);
    copy->setDMXBufSize(m_dmxBufSize);

    copy->setPortCount(getPortCount());
    for (unsigned int i = 0; i < m_ports.size(); ++i) {
        copy->setPortNumber(i, m_ports[i].number);
        copy->setPortType(i, m_ports[i].type);
    }
    copy->buildPortRedirect();

    const QHash<QString, QString> properties = m_properties;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        copy->setProperty(it.key(), it.value());

    const QRect rect = getControllerLightBoundRect();
    // Lights that shared a fixture share one new fixture uid.
    QHash<quint32, quint32> newFixtures;
    const QList<quint64> sourceUids = m_lightUids;
    for (quint64 uid : sourceUids) {
        Light* light = m_map->getLight(uid);
        if (!light || !light->supportsClone())
            continue;
        const quint32 fixture = quint32(light->fixtureUID());
        if (!newFixtures.contains(fixture))
            newFixtures.insert(fixture, quint32(m_map->getUniqueID()));

        const Geometry source = light->geometry();
        Light* lightCopy = light->clone();
        if (!lightCopy)
            continue;
        lightCopy->setControllerUID(copy->uid());
        Geometry placed = lightCopy->geometry();
        placed.x = std::trunc(source.x - rect.left()) + double(x);
        placed.y = std::trunc(source.y - rect.top()) + double(y);
        lightCopy->setGeometry(placed);
        lightCopy->setFixtureUID(newFixtures.value(fixture));

        // A refused copy is deleted by the map; its uid is still listed.
        const quint64 copyUid = lightCopy->uid();
        if (!m_map->addLight(lightCopy))
            qDebug() << "Failed to add light to map!";
        copy->addLight(copyUid);
    }
    return copy;
}

void Controller::setPortFlags(unsigned int index, quint32 flags)
{
    Q_ASSERT(index < m_ports.size());
    m_ports[index].flags = flags;
}

void Controller::appendToPortFlags(unsigned char bits)
{
    for (Port& port : m_ports)
        port.flags |= bits;
}

void Controller::removeFromPortFlags(unsigned char bits)
{
    for (Port& port : m_ports)
        port.flags &= ~quint32(bits);
}

int Controller::portIndexOf(const Light* light) const
{
    const int p = light->portNumber();
    if (p >= m_portRedirect.size())
        return -1;
    const int index = uchar(m_portRedirect.at(p));
    return index < int(m_ports.size()) ? index : -1;
}

const char* Controller::ipTextForSend()
{
    const QString text = getIPAddress();
    if (m_ipSendText.isNull() || text != m_ipSendTextOf) {
        m_ipSendTextOf = text;
        m_ipSendText = text.toLatin1();
    }
    return m_ipSendText.constData();
}

bool Controller::updateLights()
{
    const QVector<Light*>& lights = cachedLights();
    if (lights.isEmpty() || m_ports.empty())
        return false;

    for (Port& port : m_ports)
        port.buffer.fill(0);
    for (Light* light : lights) {
        const int index = portIndexOf(light);
        if (index >= 0)
            light->outputProperties(m_ports[size_t(index)].buffer.data(), PortBufferSize);
    }

    if (m_mode == ControllerDmxFile)
        writeFrameToFile();

    // Only the lights that were written start the next frame afresh here;
    // the map resets the others after all its controllers ran.
    for (Light* light : lights) {
        if (portIndexOf(light) >= 0)
            light->resetProperties();
    }

    if (m_mode != ControllerLive)
        return true;
    const bool result = (m_missing || !m_outputEnabled) ? true : sendFrame();
    mirrorToVisualizer();
    return result;
}

void Controller::mirrorToVisualizer()
{
    CITPClient* client = m_visualizer ? *m_visualizer : nullptr;
    if (!client || m_ports.empty())
        return;
    const bool blind = !m_outputEnabled;
    // The same ports and lengths the frame goes out with; a length past the
    // buffer is cut to it.
    auto mirror = [&](int universe, const Port& port, quint32 length) {
        client->sendData(universe, port.buffer.data(), int(qMin<quint32>(length, PortBufferSize)), blind);
    };
    if (m_version == 2 || m_version == 3) {
        for (const Port& port : m_ports) {
            const int universe = m_visualizerUniverseBase + int(port.number) - 1;
            if (m_kind == BroadcastController)
                mirror(universe, port, PortBufferSize);
            else if (port.length != 0)
                mirror(universe, port, port.length);
        }
    } else if (m_version == 1) {
        const Port& first = m_ports.front();
        if (m_kind == BroadcastController)
            mirror(m_visualizerUniverseBase, first, PortBufferSize);
        else if (first.length != 0)
            mirror(m_visualizerUniverseBase, first, first.length);
    }
}

bool Controller::sendFrame()
{
    bool result = true;
    if (m_version == 2 || m_version == 3) {
        if (m_kind == BroadcastController) {
            for (const Port& port : m_ports) {
                if (m_client) {
                    result &= m_client->sendPortOut(AnyUniverse, port.number, port.flags, PortBufferSize,
                                                    port.startCode, port.buffer.data());
                } else {
                    emit signalSendBroadcastPortOut(AnyUniverse, port.number, ushort(port.flags),
                                                    uchar(port.startCode),
                                                    QByteArray(reinterpret_cast<const char*>(port.buffer.data()),
                                                               PortBufferSize));
                }
            }
        } else {
            const uint priorityBits = uint(m_priority) * 16u;
            for (const Port& port : m_ports) {
                if (port.length == 0)
                    continue;
                const uint flags = priorityBits | port.flags;
                if (m_client) {
                    result &= m_client->sendPortOut(ipTextForSend(), AnyUniverse, port.number, flags, port.length,
                                                    port.startCode, port.buffer.data());
                } else {
                    const int carried = int(qMin<quint32>(port.length, PortBufferSize));
                    emit signalSendPortOut(getIPAddress(), AnyUniverse, port.number, ushort(flags),
                                           uchar(port.startCode),
                                           QByteArray(reinterpret_cast<const char*>(port.buffer.data()), carried));
                }
            }
        }
    } else if (m_version == 1) {
        const Port& first = m_ports.front();
        if (m_kind == BroadcastController) {
            if (m_client) {
                result = m_client->sendDMXFrame(m_universe, 0, 0, first.buffer.data(), PortBufferSize);
            } else {
                emit signalSendBroadcastDmxFrame(
                    m_universe, 0, 0,
                    QByteArray(reinterpret_cast<const char*>(first.buffer.data()), PortBufferSize));
            }
        } else if (first.length != 0) {
            // Lengths past the buffer are cut (and reported) by the client.
            const int length = int(qMin<quint32>(first.length, quint32(INT_MAX)));
            if (m_client) {
                result = m_client->sendDMXFrame(ipTextForSend(), 0, 0, first.buffer.data(), length);
            } else {
                emit signalSendDmxFrame(getIPAddress(), 0, 0,
                                        QByteArray(reinterpret_cast<const char*>(first.buffer.data()),
                                                   qMin(length, PortBufferSize)));
            }
        }
    }
    return result;
}

bool Controller::setAllLights(unsigned char value)
{
    std::array<uchar, PortBufferSize> frame;
    frame.fill(value);
    const QByteArray frameBytes = m_client ? QByteArray()
                                           : QByteArray(reinterpret_cast<const char*>(frame.data()), PortBufferSize);

    if (m_version == 2 || m_version == 3) {
        // Broadcast interfaces are addressed through their IP text as well.
        if (!m_client) {
            for (const Port& port : m_ports)
                emit signalSendPortOut(getIPAddress(), AnyUniverse, port.number, 0, uchar(port.startCode), frameBytes);
            return true;
        }
        bool result = !m_ports.empty();
        for (const Port& port : m_ports) {
            if (!m_client->sendPortOut(ipTextForSend(), AnyUniverse, port.number, 0, PortBufferSize, port.startCode,
                                       frame.data())) {
                result = false;
                break;
            }
        }
        return result;
    }
    if (m_version == 1) {
        if (!m_client) {
            emit signalSendDmxFrame(getIPAddress(), 0, 0, frameBytes);
            return true;
        }
        return m_client->sendDMXFrame(ipTextForSend(), 0, 0, frame.data(), PortBufferSize);
    }
    return false;
}

void Controller::setRelayMode(bool on)
{
    if (!m_outputEnabled)
        return;
    m_relayMode = on;
    if (m_client) {
        m_client->sendSetValue(m_ipAddress.toString().toLatin1().constData(), RelayVariable,
                               on ? RelayOn : RelayOff);
    } else {
        emit signalSendSetValue(getIPAddress(), m_serialNumber, QStringLiteral("Power Mode"),
                                on ? QStringLiteral("Enable Power") : QStringLiteral("Disable Power"));
    }
}

bool Controller::setMode(ControllerModeEnum mode, QString path)
{
    if (mode == ControllerDmxFile) {
        if (path.isEmpty()) {
            emit msg(QStringLiteral("No filename specified"));
            return false;
        }
        m_exportFile = std::make_unique<QFile>(path);
        aboutToOpenFile();
        if (!m_spool || !m_exportFile->open(QIODevice::WriteOnly | QIODevice::Append)) {
            emit msg(QStringLiteral("Unable to open file for write"));
            m_spool.reset();
            return false;
        }
        m_mode = ControllerDmxFile;
        return true;
    }
    if (mode != ControllerLive)
        return false;

    bool ok = true;
    if (m_exportFile && m_exportFile->isOpen()) {
        aboutToCloseFile();
        if (!m_exportFile->flush())
            exportWriteFailed();
        m_exportFile->close();
        ok = !m_exportFailed;
    }
    m_mode = ControllerLive;
    return ok;
}

void Controller::aboutToOpenFile()
{
    m_spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/dmx-export-XXXXXX.spool"));
    if (!m_spool->open())
        m_spool.reset();
    m_frameCount = 0;
    m_exportFailed = false;
    startExportList();
}

QString Controller::exportSpoolFileName() const
{
    return m_spool ? m_spool->fileName() : QString();
}

void Controller::startExportList()
{
    m_exportUids.clear();
    m_exportNumbers.clear();
    m_exportPtrs.clear();
    m_exportUnknownUids = 0;
    for (quint64 uid : qAsConst(m_lightUids)) {
        Light* light = m_map ? m_map->getLight(uid) : nullptr;
        if (!light) {
            ++m_exportUnknownUids;
            continue;
        }
        m_exportUids.append(uid);
        m_exportNumbers.append(quint32(light->lightNumber()));
        m_exportPtrs.append(light);
    }
    m_exportPtrsGeneration = m_map ? m_map->generation() : 0;
    m_exportMissingReported = QVector<bool>(m_exportUids.size(), false);
    m_frameBytes = QByteArray(ExportBlock::BytesPerLight * m_exportUids.size(), '\0');
}

const QVector<Light*>& Controller::exportLights()
{
    // A light deleted during the export is looked for no more.
    if (m_map && m_exportPtrsGeneration != m_map->generation()) {
        for (int i = 0; i < m_exportUids.size(); ++i)
            m_exportPtrs[i] = m_map->getLight(m_exportUids.at(i));
        m_exportPtrsGeneration = m_map->generation();
    }
    return m_exportPtrs;
}

void Controller::writeFrameToFile()
{
    if (!m_spool)
        return;
    const QVector<Light*>& lights = exportLights();
    auto* out = reinterpret_cast<uchar*>(m_frameBytes.data());
    for (int i = 0; i < lights.size(); ++i, out += ExportBlock::BytesPerLight) {
        Light* light = lights.at(i);
        if (!light) {
            // Three zero bytes keep the frame's length.
            out[0] = out[1] = out[2] = 0;
            if (!m_exportMissingReported.at(i)) {
                m_exportMissingReported[i] = true;
                emit msg(QStringLiteral("writeFrame: unknown light in list"));
            }
            continue;
        }
        const VtColor& colour = light->getVtColor();
        out[0] = uchar(colour.red8());
        out[1] = uchar(colour.green8());
        out[2] = uchar(colour.blue8());
        light->getWriteableVtColor() = VtColor();
    }
    if (m_exportFailed)
        return;
    if (m_spool->write(m_frameBytes) != m_frameBytes.size() || !m_spool->flush()) {
        exportWriteFailed();
        return;
    }
    ++m_frameCount;
}

void Controller::exportWriteFailed()
{
    if (m_exportFailed)
        return;
    m_exportFailed = true;
    emit msg(QStringLiteral("Unable to write DMX export data"));
}

void Controller::aboutToCloseFile()
{
    for (int i = 0; i < m_exportUnknownUids; ++i)
        emit msg(QStringLiteral("aboutToCloseFile: unknown light in list"));
    m_exportUnknownUids = 0;

    std::unique_ptr<QTemporaryFile> spool = std::move(m_spool);
    // A block with lost frames would be read as a valid one: none is written.
    if (!m_exportFile || !m_exportFile->isOpen() || m_exportFailed)
        return;

    using namespace ExportBlock;
    QByteArray head(HeadSize + NumberSize * m_exportNumbers.size(), '\0');
    auto* h = reinterpret_cast<uchar*>(head.data());
    qToLittleEndian<quint32>(Marker, h + MarkerOffset);
    qToLittleEndian<quint32>(quint32(spool ? m_frameCount : 0), h + FrameCountOffset);
    qToLittleEndian<quint32>(quint32(m_exportNumbers.size()), h + LightCountOffset);
    qToLittleEndian<quint32>(Closing, h + ClosingOffset);
    for (int i = 0; i < m_exportNumbers.size(); ++i)
        qToLittleEndian<quint32>(m_exportNumbers.at(i), h + HeadSize + NumberSize * i);
    if (m_exportFile->write(head) != head.size()) {
        exportWriteFailed();
        return;
    }

    if (!spool || !spool->seek(0)) {
        if (spool)
            exportWriteFailed();
        return;
    }
    QByteArray chunk(int(CopyChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 got = spool->read(chunk.data(), CopyChunk);
        if (got < 0) {
            exportWriteFailed();
            return;
        }
        if (got == 0)
            break;
        if (m_exportFile->write(chunk.constData(), got) != got) {
            exportWriteFailed();
            return;
        }
    }
}
