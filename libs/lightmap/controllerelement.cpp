// Controller: the map-file element "c".
#include "controller.h"

#include "devicedictionary.h"
#include "maprecordxml.h"
#include "propertymapper.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

namespace {

// Loading keeps this bit wherever the file sets it; only getDomElement clears it, from the flags
// of each port it writes.
constexpr quint32 PostSyncFlag = 4;

} // namespace

const QHash<QString, Controller::ControllerTag> Controller::s_parseMap = Controller::initParseMap();

// Each tag has a short and a long spelling that map to the same value, except "properties", which
// has only one. The lookup is case-sensitive, so "Name" matches nothing.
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

// Known children are applied in document order, so a repeated tag leaves its last value, except
// "l", whose uids accumulate. Unknown tags are skipped.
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
            // Text that does not parse gives kind 0, which is neither enum value. Any parsed
            // number is kept as cast, e.g. "7" becomes kind 7.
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
            // Light uids are hexadecimal. Bad text is dropped. A good uid is appended after those
            // already held, with no check for duplicates, and the cached pointers are marked stale
            // so they are rebuilt.
            const quint64 uid = text.toULongLong(&ok, 16);
            if (ok) {
                m_lightUids.append(uid);
                m_lightPtrsValid = false;
            }
            break;
        }
        case TagMissing:
            // Only text that parses as 0 clears the flag. For example, "0" means present, while
            // "", "no" or "2" all mean missing.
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
            // An address that does not parse becomes 10.0.0.0. setIPAddress is still called, so
            // the IP text follows the substituted address.
            if (!address.setAddress(text))
                address = QHostAddress(QStringLiteral("10.0.0.0"));
            setIPAddress(address);
            break;
        }
        case TagMacAddress:
            m_macText = QStringLiteral("00:00:00:00:00:00");
            // Only the field count is checked. "a:b:c:d:e:f" is kept as written, while
            // "aa-bb-cc-dd-ee-ff" leaves all zeros.
            if (text.split(QLatin1Char(':')).size() == 6)
                m_macText = text;
            break;
        case TagDmxBufferSize: {
            const int size = text.toInt(&ok, 10);
            // Unparseable text gives a full universe, PortBufferSize (512).
            m_dmxBufSize = ok ? size : PortBufferSize;
            break;
        }
        case TagVersion: {
            const ushort version = text.toUShort(&ok, 10);
            // Unparseable text gives protocol version 1.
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
            // childNodes includes text and comment nodes, so these count as entries and take port
            // slots.
            parsePortList(child.childNodes());
            break;
        case TagProperties:
            loadProperties(child);
            break;
        // These tags name the element itself or belong inside a port list, so they mean nothing at
        // this level.
        case TagController:
        case TagPort:
        case TagPortNumber:
        case TagPortType:
        case TagPortFlags:
            break;
        }
    }
    // Emitted even when no child matched, carrying the uid as it stands after loading.
    emit updatedController(m_uid);
}

void Controller::parsePortList(QDomNodeList ports)
{
    const int entries = ports.count();
    m_portListEntries = entries;
    // For example, 300 entries record portListEntries = 300 but make 255 ports.
    const int count = qMin(entries, MaxPortEntries);
    // Ports are resized only when the count changes. A slot whose node is not a port element, or
    // whose port lacks a field, keeps what it held before.
    if (count != int(m_ports.size()))
        setPortCount(uchar(count));
    for (int i = 0; i < count; ++i) {
        const QDomNode node = ports.at(i);
        if (s_parseMap.value(node.nodeName(), ControllerTag(0)) == TagPort)
            loadPort(node, m_ports[size_t(i)]);
    }
    // Must follow the loop because the redirect maps the port numbers just read to table indexes.
    buildPortRedirect();
}

void Controller::loadPort(const QDomNode& element, Port& port)
{
    // Text nodes have the name "#text", which is not in the map, so they fall to the default case.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = MapRecordXml::firstChildText(node);
        bool ok = false;
        switch (s_parseMap.value(node.nodeName(), ControllerTag(0))) {
        case TagPortNumber: {
            const int number = text.toInt(&ok, 10);
            // Only the low byte counts, and a zero byte becomes 1. For example, "258" gives port 2
            // and "256" gives port 1.
            port.number = (ok && (number & 0xFF) != 0) ? uchar(number & 0xFF) : 1;
            break;
        }
        case TagPortType: {
            const int type = text.toInt(&ok, 10);
            // As with the number, the low byte is used. "259" gives type 3 and therefore
            // GlintraStartCode, while "0" or bad text resets the port to type 1 with start code 0.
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
            // "10" reads as 16. Bad text clears every flag.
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
    // m_propertyMapper is dereferenced for every child, so it must be set before a file with
    // properties is loaded.
    for (QDomElement child = properties.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString token = child.tagName();
        // A value already held, under either the raw token or its mapped name, is never
        // overwritten. A property repeated in the file therefore keeps its first value, and values
        // set before load stay in place.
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
    // The children are always written in the order t, s, n, sn, ip, mac, u, d, v, vs, ids, pl,
    // then each l, then properties.
    QDomElement element = document.createElement(QStringLiteral("c"));
    auto add = [&](const QString& tag, const QString& text) {
        element.appendChild(MapRecordXml::textElement(document, tag, text));
    };
    add(QStringLiteral("t"), QString::number(int(m_kind)));
    add(QStringLiteral("s"), MapRecordXml::uidText(m_uid));
    add(QStringLiteral("n"), m_name);
    add(QStringLiteral("sn"), getSerialNumberString());
    // A null address is written as empty text. When read back, that text fails to parse and load
    // substitutes 10.0.0.0.
    add(QStringLiteral("ip"), m_ipAddress.isNull() ? QString() : m_ipText);
    // Written in upper case whatever the stored case. setMacAddress(char*) stores lower case, so
    // the two differ.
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

    // One "l" per uid in list order. load appends them in document order, so the order survives a
    // round trip.
    for (quint64 uid : m_lightUids)
        add(QStringLiteral("l"), MapRecordXml::uidText(uid));

    // The primary, secondary and static token lists for this serial number are joined in that
    // order and handed to propertiesElement with the properties. m_deviceDictionary must be set.
    QStringList tokens = m_deviceDictionary->getTokenList(m_serialNumber);
    tokens += m_deviceDictionary->getSecondaryTokenList(m_serialNumber);
    tokens += m_deviceDictionary->getStaticTokenList(m_serialNumber);
    element.appendChild(MapRecordXml::propertiesElement(document, m_properties, tokens, *m_propertyMapper));
    return element;
}
