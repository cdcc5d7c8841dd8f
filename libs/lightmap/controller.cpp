// Controller: its record, ports and light list, and its copy. The map-file
// element, the re-addressing by properties, the output and the DMX export
// live in controllerelement.cpp, controllerproperties.cpp,
// controlleroutput.cpp and controllerexport.cpp.
#include "controller.h"

#include "devicedictionary.h"
#include "geometry.h"
#include "light.h"
#include "lightmaplogging.h"
#include "mapmodel.h"
#include "propertymapper.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

// One default port is set first, and load runs last, after the property mapper and device
// dictionary are fetched. A null client leaves m_client as it was.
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

// Orders controllers by discovery index only.
bool Controller::operator<(Controller& other)
{
    return m_discoveryIndex < other.m_discoveryIndex;
}

// A null map is refused and the current map is kept. The old map's connections from this object
// are dropped first, so signals reach only the new map. The light list is marked stale, so the
// next cachedLights call looks up uids in the new map.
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
    // Identified means any address that does not compare equal to 0.0.0.0.
    m_identified = !(address == QHostAddress(QStringLiteral("0.0.0.0")));
    emit updatedController(m_uid);
}

QString Controller::getIPAddress() const
{
    // An empty text reads as 0.0.0.0.
    return m_ipText.isEmpty() ? QStringLiteral("0.0.0.0") : m_ipText;
}

// Reads exactly six bytes and writes them as lowercase two-digit hex pairs joined by colons, e.g.
// 00:1a:2b:3c:4d:5e. A null pointer leaves the text unchanged.
void Controller::setMacAddress(char* bytes)
{
    if (!bytes)
        return;
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    m_macText = QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
}

QString Controller::getSerialNumberString() const
{
    // Upper-case hex with no prefix: 255 gives FF.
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

// Splits the raw text on CR and LF, drops empty lines and scans every line. With withBuild, a line
// containing #: becomes the build, with #: removed. Otherwise, a line containing V: or starting
// with V becomes the version, with every V and colon removed; lines with R are handled the same
// way. A later match overwrites an earlier one, so the lines V:0123 and #:45 give version 0123 and
// build 45.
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
    // Build 45 and version 0123 give (45 0123).
    return QLatin1Char('(') + build + QLatin1Char(' ') + version + QLatin1Char(')');
}

QString Controller::getFirmwareVersion() const
{
    if (m_rawVersion.isEmpty())
        return QString();
    QString version = versionFromLines(false, nullptr);
    // Leading zeros are stripped: 0123 gives 123, and an all-zero version gives an empty string.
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

// Grow-only: a size that is not larger is ignored and returns false, so 512 followed by 300 keeps
// 512.
bool Controller::setDMXBufSize(int size)
{
    if (size <= m_dmxBufSize)
        return false;
    m_dmxBufSize = size;
    return true;
}

void Controller::setMaxChannel(int channel)
{
    // Follows the grow-only rule, so a lower channel does not shrink the buffer.
    setDMXBufSize(channel);
}

void Controller::setPortCount(unsigned char count)
{
    // Replaces every port with defaults numbered 1 to count, so earlier types and flags are lost.
    // A count of 0 leaves no ports and an empty redirect.
    m_ports.assign(count, Port());
    for (unsigned int i = 0; i < count; ++i)
        m_ports[i].number = uchar(i + 1);
    buildPortRedirect();
}

// Maps a one-based port number to a port index, with entry number-1 holding the index. Ports
// numbered 1 and 3 give three entries, [0]=0 and [2]=1, with [1] left 0. Ports numbered 0 are
// skipped, and for a repeated number the later port wins.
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
    // A number of 0 is stored as 1. The redirect is not rebuilt here; clone calls
    // buildPortRedirect after setting the numbers.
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
    // Types 1 and 3 are kept and any other value becomes 2. Only type 3 gets GlintraStartCode; the
    // others get start code 0.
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

void Controller::setPortFlags(unsigned int index, quint32 flags)
{
    Q_ASSERT(index < m_ports.size());
    m_ports[index].flags = flags;
}

void Controller::appendToPortFlags(unsigned char bits)
{
    // Sets the bits on every port; removeFromPortFlags clears them on every port.
    for (Port& port : m_ports)
        port.flags |= bits;
}

void Controller::removeFromPortFlags(unsigned char bits)
{
    for (Port& port : m_ports)
        port.flags &= ~quint32(bits);
}

bool Controller::isGlintra() const
{
    if (m_ports.empty())
        return false;
    // True only when there is at least one port and every port is type 3.
    return std::all_of(m_ports.begin(), m_ports.end(), [](const Port& port) { return port.type == 3; });
}

const QVector<Light*>& Controller::cachedLights()
{
    // Rebuilt when marked stale or when the map's generation has changed since the last build.
    // With no map, the held list is returned as it is.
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
    // A file may list a light twice: it is written once a frame, since a
    // frame writes and resets each light in one visit (a second visit would
    // write the reset state over its colour).
    QSet<quint64> listed;
    listed.reserve(m_lightUids.size());
    // A uid the map has no light for is skipped, and the list still counts
    // as built: a light that comes later with that uid changes the map's
    // generation, which rebuilds the list. Building it again every frame
    // would keep every frame of the map from repeating.
    for (quint64 uid : qAsConst(m_lightUids)) {
        if (Light* light = m_map->getLight(uid)) {
            if (!listed.contains(uid)) {
                listed.insert(uid);
                m_lightPtrs.append(light);
            }
        }
    }
    m_lightPtrsValid = true;
    m_lightPtrsGeneration = m_map->generation();
    ++m_lightPtrsBuilds;
}

void Controller::shrinkBuffers()
{
    const QVector<Light*> lights = cachedLights();
    // Port indexes here are zero-based: a light whose portNumber equals i belongs to port i.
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
        // A highest channel of 100 gives a length of 116, a highest of 10 gives the minimum of 24,
        // and no lights gives 0.
        if (!any)
            m_ports[i].length = 0;
        else if (highest <= 23)
            m_ports[i].length = 24;
        else
            // Never past the universe: the client would cut a longer frame
            // and call every frame of a full port a failure.
            m_ports[i].length = quint32(qMin<qint64>(qint64(highest) + 16, PortBufferSize));
    }
}

int Controller::getPortLastUsedChannel(unsigned char lightPort)
{
    // Returns -1 when no light is on the port. The port is compared zero-based, as in
    // shrinkBuffers.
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
    // The first light in cached order with that port and channel, or null.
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
        // The port number here is one-based: port 1 matches lights whose portNumber is 0. The list
        // comes from getAllLights, so a uid listed twice gives its light twice.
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
    // Counts through getLightsOnPort, with the same one-based port number.
    return getLightsOnPort(portNumber).size();
}

Controller::Record Controller::record() const
{
    // A snapshot of the settings and ports for restoreRecord. The uid, the kind and the light list
    // are not part of it.
    Record saved;
    saved.name = m_name;
    saved.identified = m_identified;
    saved.ipText = m_ipText;
    saved.ipAddress = m_ipAddress;
    saved.macText = m_macText;
    saved.universe = m_universe;
    saved.serialNumber = m_serialNumber;
    saved.version = m_version;
    saved.rawVersion = m_rawVersion;
    saved.idText = m_idText;
    saved.networkAdapter = m_networkAdapter;
    saved.dmxBufSize = m_dmxBufSize;
    saved.missing = m_missing;
    saved.properties = m_properties;
    for (const Port& port : m_ports)
        saved.ports.push_back({port.number, port.type, port.startCode, port.flags, port.length});
    return saved;
}

void Controller::restoreRecord(const Record& saved)
{
    m_name = saved.name;
    m_identified = saved.identified;
    m_ipText = saved.ipText;
    m_ipAddress = saved.ipAddress;
    m_macText = saved.macText;
    m_universe = saved.universe;
    m_serialNumber = saved.serialNumber;
    m_version = saved.version;
    m_rawVersion = saved.rawVersion;
    m_idText = saved.idText;
    m_networkAdapter = saved.networkAdapter;
    m_dmxBufSize = saved.dmxBufSize;
    m_missing = saved.missing;
    // Straight back, not through setProperty: that would move the lights,
    // which put back their own settings.
    m_properties = saved.properties;
    // Ports are reallocated only when the count differs. Each listed field is then overwritten,
    // and the port buffers of a same-sized vector are kept.
    if (m_ports.size() != saved.ports.size())
        m_ports.assign(saved.ports.size(), Port());
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const Record::PortSettings& settings = saved.ports[i];
        Port& port = m_ports[i];
        port.number = settings.number;
        port.type = settings.type;
        port.startCode = settings.startCode;
        port.flags = settings.flags;
        port.length = settings.length;
    }
    // Port numbers may have changed, so the redirect is rebuilt.
    buildPortRedirect();
    emit updatedController(m_uid);
}

bool Controller::addLight(qulonglong uid)
{
    // New uids go to the front, so the list runs newest first. A duplicate is ignored, but the
    // update is still emitted and the result is true.
    if (!m_lightUids.contains(uid)) {
        m_lightUids.prepend(uid);
        m_lightPtrsValid = false;
    }
    emit updatedController(m_uid);
    return true;
}

bool Controller::removeLight(qulonglong uid)
{
    // Only the first occurrence is removed. The update is emitted even when nothing was removed.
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
    // In uid-list order, skipping uids the map has no light for. Duplicates are kept.
    for (quint64 uid : m_lightUids) {
        if (Light* light = m_map->getLight(uid))
            lights.append(light);
    }
    return lights;
}

QRect Controller::getControllerLightBoundRect() const
{
    // An empty rectangle when the uid list is empty or there is no map.
    if (m_lightUids.isEmpty() || !m_map)
        return QRect();
    return positionBounds(getAllLights());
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
        // Numbers restart at 0 on each port. Channels 10, 1 and 10 in list order give the
        // channel-1 light number 0, and the two channel-10 lights numbers 1 and 2 in list order.
        uint number = 0;
        for (Light* light : qAsConst(lights))
            light->setLightNumber(number++);
    }
}

Controller* Controller::clone(int x, int y)
{
    if (!m_map)
        return nullptr;
    // The map makes the copy, and it gets a new uid and joins the map before its settings are
    // copied.
    Controller* copy = m_map->createController(m_kind);
    if (!copy)
        return nullptr;
    copy->setUID(m_map->getUniqueID());
    m_map->addController(copy);

    copy->setVersion(m_version);
    copy->setUniverseNumber(m_universe);
    copy->setDMXBufSize(m_dmxBufSize);

    // Only port numbers and types are copied. Flags and lengths keep the copy's defaults, and the
    // start code follows from the type.
    copy->setPortCount(getPortCount());
    for (unsigned int i = 0; i < m_ports.size(); ++i) {
        copy->setPortNumber(i, m_ports[i].number);
        copy->setPortType(i, m_ports[i].type);
    }
    copy->buildPortRedirect();

    // The table as it stands, also a start address that only a map file can
    // bring (setProperty refuses it): the copy, which has no lights yet to
    // move, then reads the same start address, and a later one moves the
    // lights of both alike.
    const QHash<QString, QString> properties = m_properties;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        copy->storeProperty(it.key(), it.value());

    const QRect rect = getControllerLightBoundRect();
    // Lights that shared a fixture share one new fixture uid.
    QHash<quint32, quint32> newFixtures;
    const QList<quint64> sourceUids = m_lightUids;
    for (quint64 uid : sourceUids) {
        Light* light = m_map->getLight(uid);
        // Lights that cannot be cloned are left out of the copy.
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
        // Offsets from the source's bounding rectangle are truncated toward zero and moved to (x,
        // y). With a rectangle left of 100, a light at x 130.7 and x = 500 lands at 530.
        placed.x = std::trunc(source.x - rect.left()) + double(x);
        placed.y = std::trunc(source.y - rect.top()) + double(y);
        lightCopy->setGeometry(placed);
        lightCopy->setFixtureUID(newFixtures.value(fixture));

        // A refused copy is deleted by the map; its uid is still listed.
        const quint64 copyUid = lightCopy->uid();
        if (!m_map->addLight(lightCopy))
            qCDebug(lcLightmap) << "Failed to add light to map!";
        // addLight prepends, so the copy lists its lights in the reverse of the source's order.
        copy->addLight(copyUid);
    }
    return copy;
}
