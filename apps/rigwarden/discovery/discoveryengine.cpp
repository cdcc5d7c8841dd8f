/*
 * Finds the pulsor interfaces on the network, their ports and the lights behind them, and reads
 * the properties of lights and of light chains. Replies arrive as client signals. Discover replies
 * make Controllers, indexed by IP and by uid, and scan replies make Lights, counted against a
 * per-IP LightScan. Chain replies are held per interface serial while its tokens are read, then
 * announced with channels assigned. Every read goes one token at a time through a TimedRequest
 * keyed by serial, whose single-shot timer paces RDM pauses and retries. A reply is taken only
 * when it matches that request. The effect engine stays paused while the engine lives.
 */
#include "discoveryengine.h"

#include "controller.h"
#include "devicedictionary.h"
#include "discoverylogging.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "light.h"
#include "lightpropertytable.h"
#include "mapmodel.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "pulsor.h"
#include "pulsorkeeper.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QTimer>

#include <arpa/inet.h>

#include <algorithm>

namespace {

// The discovery request carries this target's host part; nothing is sent to it.
const char DiscoverTarget[] = "10.1.1.222";
// Memory addresses of a light's DMX start address, high byte and then low byte. A memory read
// always starts with the high one.
constexpr quint16 DmxAddressHigh = 0x40;
constexpr quint16 DmxAddressLow = 0x41;
// The RDM parameter a light read starts with when the light's serial does not fit in 32 bits.
constexpr quint16 RdmDeviceInfo = 0x0060;
// Serials whose top 16 bits match this base's top 16 bits count as trunk or Ethernet devices.
constexpr quint32 TrunkSerialBase = 0x39000000u;
// One port's channels: no chain of one port can hold more lights.
constexpr quint64 MaxLightsPerChain = DiscoveryEngine::MaxLightsPerPort;
// RDM start addresses run one higher, up to 512.
constexpr uint LastDmxChannel = 511;  // counted from 0

// Matched case-insensitively anywhere in a token, so any token containing it is skipped.
const QLatin1String UnsupportedProperty("Unsupported Property");
// Removed from a device name before that name becomes a light's name prefix.
const QLatin1String UnknownDevice("Unknown Device");

bool isUnsupported(const QString& token)
{
    return token.contains(UnsupportedProperty, Qt::CaseInsensitive);
}

// The address as the client's validating requests accept it (inet_addr):
// false for texts they refuse, "255.255.255.255" included.
bool isSendableAddress(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    return !latin.isEmpty() && inet_addr(latin.constData()) != INADDR_NONE;
}

// Returns 0 when the text is not an IPv4 address, and so matches no reply address.
quint32 ipv4Of(const QString& text)
{
    return QHostAddress(text).toIPv4Address();
}

} // namespace

// The list is built once, on first use. The constructor copies it into m_propertyNames, which
// every token lookup walks in this order.
const QStringList& DiscoveryEngine::propertyNames()
{
    // What a light takes from its device, then one interface setting.
    static const QStringList names = [] {
        QStringList list = LightPropertyTable::names(LightPropertyTable::Discovery);
        list << PropertyNames::MaxBlinkscanSerials;
        return list;
    }();
    return names;
}

DiscoveryEngine::DiscoveryEngine(MapModel* model, EffectEngine* effectEngine)
    : QObject(nullptr)
    , m_effectEngine(effectEngine)
    , m_mapModel(model)
{
    // The pause state is remembered so the destructor can restore it rather than simply unpausing.
    if (m_effectEngine) {
        m_wasPaused = m_effectEngine->getPaused();
        m_effectEngine->setPaused(true);
    }
    // The client and both dictionaries are shared, not owned, so none is deleted here.
    m_pulsor = PulsorKeeper::client();
    m_propertyMapper = PropertyMapper::getInstance();
    m_deviceDictionary = DeviceDictionary::getInstance();

    // Each client reply type goes to one handler. Both discover versions and all scan replies
    // arrive only through these connections.
    connect(m_pulsor, &Pulsor::signalDiscoverResponse, this, &DiscoveryEngine::handlePulsorDiscoverResponse);
    connect(m_pulsor, &Pulsor::signalDiscoverPortsResponse, this, &DiscoveryEngine::handleDiscoverPortsResponse);
    connect(m_pulsor, &Pulsor::signalBlinkScanResponse, this, &DiscoveryEngine::handleBlinkScanResponse);
    connect(m_pulsor, &Pulsor::signalCAScanResponse, this, &DiscoveryEngine::handleCAScanResponse);
    connect(m_pulsor, &Pulsor::signalBlinkScan2SNResponse, this, &DiscoveryEngine::handleBlinkScan2SNResponse);
    connect(m_pulsor, &Pulsor::signalBlinkScan2CAResponse, this, &DiscoveryEngine::handleBlinkScan2CAResponse);
    connect(m_pulsor, &Pulsor::signalBlinkEEReadResponse, this, &DiscoveryEngine::handleBlinkEEReadResponse);
    connect(m_pulsor, &Pulsor::signalDeviceVariableReply, this, &DiscoveryEngine::handleDeviceVariableReply);
    connect(m_pulsor, &Pulsor::signalDiscoverResponseV3, this, &DiscoveryEngine::handlePulsorDiscoverV3Response);
    connect(m_pulsor, &Pulsor::signalBlinkScan2PulsorRDMResponse, this,
            &DiscoveryEngine::handleBlinkScan2PulsorRDMResponse);
    connect(m_pulsor, &Pulsor::signalRDMGetReply, this, &DiscoveryEngine::handleRDMGetReply);

    m_propertyNames = propertyNames();
}

DiscoveryEngine::~DiscoveryEngine()
{
    // Restores the effect engine to the pause state it had before this engine paused it.
    if (m_effectEngine)
        m_effectEngine->setPaused(m_wasPaused);
    // Lists still held were never announced, so nobody else owns their lights.
    for (QStack<QList<Light*>>& stack : m_heldLightLists)
        for (const QList<Light*>& list : qAsConst(stack))
            qDeleteAll(list);
    // The light requests' timers are children of this object and go with it.
    m_heldLightLists.clear();
    // The client stays with the keeper: the controllers found here keep
    // sending through it.
    m_pulsor = nullptr;
    m_mapModel = nullptr;
}

// ---- interface and controllers --------------------------------------------

bool DiscoveryEngine::setInterface(QNetworkAddressEntry* entry)
{
    // Fails without touching the client when there is no entry or no client.
    if (!entry || !m_pulsor)
        return false;
    const bool ok = m_pulsor->setInterface(*entry);
    if (ok)
        qCDebug(lcDiscovery).noquote() << QStringLiteral("Bound pulsor to: ") + entry->ip().toString();
    else
        qWarning().noquote() << QStringLiteral("Failed Bound pulsor to: ") + entry->ip().toString();
    return ok;
}

void DiscoveryEngine::discoverControllers()
{
    if (!m_pulsor)
        return;
    // The request goes out before the clearing below; replies are handled by the slots connected
    // in the constructor.
    m_pulsor->sendDiscover(DiscoverTarget);
    // Clears everything from earlier runs: controllers, held chain lists (their lights freed),
    // interface token state, scans and interface requests. The light map only forgets its lights;
    // it does not delete them. Light requests, read addresses and timeout marks stay.
    m_controllersByUid.clear();
    m_controllersByIp.clear();
    m_pendingControllerTokens.clear();
    for (QStack<QList<Light*>>& stack : m_heldLightLists)
        for (const QList<Light*>& list : qAsConst(stack))
            qDeleteAll(list);  // never announced: nobody else owns them
    m_heldLightLists.clear();
    m_controllerTokenValues.clear();
    m_lightsByUid.clear();
    m_scans.clear();
    for (const TimedRequest& request : qAsConst(m_controllerRequests))
        request.timer->deleteLater();
    m_controllerRequests.clear();
}

void DiscoveryEngine::handlePulsorDiscoverResponse(char* mac, uint ip, uint sn, ushort ver, uint uni,
                                                   char* verstring, char* idstring)
{
    // Both discover versions share one handler; the V3 reply differs only in carrying a 64-bit
    // serial.
    handleDiscoverResponse(mac, ip, sn, ver, uni, verstring, idstring);
}

void DiscoveryEngine::handlePulsorDiscoverV3Response(char* mac, uint ip, qulonglong sn, ushort ver, uint uni,
                                                     char* verstring, char* idstring)
{
    handleDiscoverResponse(mac, ip, sn, ver, uni, verstring, idstring);
}

void DiscoveryEngine::handleDiscoverResponse(const char* mac, uint ip, quint64 sn, ushort ver, uint uni,
                                             const char* verstring, const char* idstring)
{
    // The first reply from an IP makes its controller. Later replies from that IP are ignored
    // until discoverControllers clears the maps.
    if (!m_pulsor || m_controllersByIp.contains(ip))
        return;
    // The controller has no parent and sends through the same client as this engine.
    auto* controller = new Controller(PulsorController, m_pulsor, nullptr);
    controller->setName(idstring ? QString::fromLatin1(idstring) : QString());
    controller->setUID(sn);
    controller->setSerialNumber(sn);
    controller->setUniverseNumber(uni);
    controller->setIPAddress(QHostAddress(ip));
    if (mac) {
        // Copies six bytes, so a non-null mac must point to at least six.
        char bytes[6];
        std::copy(mac, mac + 6, bytes);
        controller->setMacAddress(bytes);
    }
    controller->setVersion(ver);
    controller->setVersionString(verstring);
    controller->setIdString(idstring);
    m_controllersByIp.insert(ip, controller);
    // The uid was just set to the serial, so both maps index the same controller, by address and
    // by serial.
    m_controllersByUid.insert(controller->uid(), controller);
    emit discoveredController(controller);
}

void DiscoveryEngine::discoverPorts(Controller* controller)
{
    if (!controller)
        return;
    const ushort version = controller->getVersion();
    // Versions 2 and 3 ask the device for its ports, and the count arrives later by reply. Version
    // 1 is reported at once as one port. Any other version gets no answer at all.
    if (version == 2 || version == 3) {
        if (m_pulsor)
            m_pulsor->sendDiscoverPorts(controller->getIPAddress().toLatin1().constData());
    } else if (version == 1) {
        emit discoveredPorts(controller->uid(), 1);
    }
}

void DiscoveryEngine::handleDiscoverPortsResponse(uint ip, uchar portcount, uchar* portnums, uchar* porttypes)
{
    Controller* controller = m_controllersByIp.value(ip);
    // Null arrays are accepted only with a port count of 0, since the loop below would read them.
    if (!controller || (portcount > 0 && (!portnums || !porttypes)))
        return;
    if (controller->getPortCount() != portcount)
        controller->setPortCount(portcount);
    for (unsigned int i = 0; i < portcount; ++i) {
        controller->setPortNumber(i, portnums[i]);
        controller->setPortType(i, porttypes[i]);
    }
    // The redirect is rebuilt only after every port number and type is set, because it is derived
    // from them.
    controller->buildPortRedirect();
    emit discoveredPorts(controller->uid(), portcount);
}

Controller* DiscoveryEngine::getDiscoveredController(quint64 uid) const
{
    return m_controllersByUid.value(uid);
}

Light* DiscoveryEngine::getDiscoveredLight(quint64 uid) const
{
    return m_lightsByUid.value(uid);
}

void DiscoveryEngine::deleteDiscoveredLight(quint64 uid)
{
    // Lights are keyed by uid, so only the light under this uid goes.
    Light* light = m_lightsByUid.take(uid);
    if (!light)
        return;
    // A light that goes is asked nothing more.
    const quint64 serial = light->serialNumber();
    // Scan lights use their serial as uid. The serial's reads stop only when no light remains
    // under that serial as uid.
    if (!m_lightsByUid.contains(serial)) {
        dropRequest(m_lightRequests, serial);
        m_pendingLightTokens.remove(serial);
    }
    delete light;
}

void DiscoveryEngine::forgetController(Controller* controller)
{
    if (!controller)
        return;
    // A controller may sit under more than one address or uid, so every entry pointing at it is
    // removed. The controller itself is not deleted.
    for (auto it = m_controllersByIp.begin(); it != m_controllersByIp.end();) {
        if (it.value() == controller)
            it = m_controllersByIp.erase(it);
        else
            ++it;
    }
    for (auto it = m_controllersByUid.begin(); it != m_controllersByUid.end();) {
        if (it.value() == controller)
            it = m_controllersByUid.erase(it);
        else
            ++it;
    }
    endInterfaceReads(controller->getSerialNumber());
}

void DiscoveryEngine::endInterfaceReads(quint64 serial)
{
    m_pendingControllerTokens.remove(serial);
    m_controllerTokenValues.remove(serial);
    m_interfaceAddresses.remove(serial);
    // Never announced: nobody else owns these lights.
    for (const QList<Light*>& list : m_heldLightLists.take(serial)) {
        for (Light* light : list)
            m_lightsByUid.remove(light->uid());
        qDeleteAll(list);
    }
    dropRequest(m_controllerRequests, serial);
}

bool DiscoveryEngine::isTimedOut(quint64 serial) const
{
    return m_timedOut.contains(serial);
}

QString DiscoveryEngine::readFailureReason(quint64 serial) const
{
    return m_failureReasons.value(serial);
}

bool DiscoveryEngine::isTrunkorEthernet(quint32 serial)
{
    // Only the top 16 bits count. Example: 0x3900ABCD is a trunk serial and 0x3901ABCD is not.
    return (serial & 0xFFFF0000u) == TrunkSerialBase;
}

// ---- light scans ------------------------------------------------------------

void DiscoveryEngine::discoverLights(Controller* controller)
{
    // A null controller starts nothing and changes no state.
    if (!controller)
        return;
    // An address that is not IPv4 maps to 0, and the scan is then keyed under 0.
    const quint32 ip = ipv4Of(controller->getIPAddress());
    // The map may hold one device twice, under two uids at one address:
    // replies from the address belong to the interface scanned now, not to
    // one found or scanned there before. The chains of that earlier scan
    // were read through the address, so they end with it.
    Controller* earlier = m_controllersByIp.value(ip);
    if (earlier && earlier != controller && m_scans.contains(ip))
        endInterfaceReads(earlier->getSerialNumber());
    m_controllersByIp.insert(ip, controller);
    if (!m_controllersByUid.contains(controller->uid()))
        m_controllersByUid.insert(controller->uid(), controller);
    // Only lights found by this scan can be looked up afterwards. The map forgets earlier lights
    // but does not delete them.
    m_lightsByUid.clear();
    // Replies to this scan are taken from this interface only, up to a
    // port's worth of lights per port.
    LightScan scan;
    // A controller reporting no ports still gets room for one port's lights.
    scan.portCount = std::max(1, int(controller->getPortCount()));
    // Replaces any earlier scan of this address, so its counts and seen serials start afresh.
    m_scans.insert(ip, scan);
    m_timedOut.remove(controller->getSerialNumber());
    // The scan is recorded even without a client, so replies would still be accepted.
    if (!m_pulsor)
        return;
    const QByteArray address = controller->getIPAddress().toLatin1();
    const ushort version = controller->getVersion();
    // Version 1 interfaces use the older scan, and other versions get no scan request.
    if (version == 2 || version == 3)
        m_pulsor->sendBlinkScan2(address.constData());
    else if (version == 1)
        m_pulsor->sendBlinkScan(address.constData());
}

Light* DiscoveryEngine::makeLight(quint64 uid, quint64 serial, quint64 controllerUid, int port)
{
    // The light has no parent; whoever receives the discovery signal decides its lifetime.
    auto* light = new Light(nullptr);
    light->setUID(uid);
    light->setSerialNumber(serial);
    light->setControllerUID(controllerUid);
    light->setPortNumber(uchar(port));
    return light;
}

void DiscoveryEngine::enterLight(Light* light)
{
    // A light with the same uid replaces the map entry, but the older light is not deleted.
    m_lightsByUid.insert(light->uid(), light);
}

DiscoveryEngine::LightScan* DiscoveryEngine::scanOf(uint ip)
{
    const auto it = m_scans.find(ip);
    // A scan counts only while a controller still sits at its address, so a forgotten controller's
    // replies find no scan.
    return it != m_scans.end() && m_controllersByIp.contains(ip) ? &*it : nullptr;
}

bool DiscoveryEngine::roomForLights(const LightScan& scan, int port, quint64 count)
{
    // A port with no lights yet counts as 0.
    const quint64 onPort = quint64(scan.lightsPerPort.value(port));
    quint64 all = 0;
    for (int n : scan.lightsPerPort)
        all += quint64(n);
    // Both the port's own limit and the whole scan's limit (MaxLightsPerPort times the port count)
    // must hold. Example: with N as the limit and one port, a port holding N - 1 lights accepts
    // one more light but not two.
    return onPort + count <= quint64(MaxLightsPerPort)
        && all + count <= quint64(MaxLightsPerPort) * quint64(scan.portCount);
}

void DiscoveryEngine::handleBlinkScanResponse(uint ip, uint sn)
{
    LightScan* scan = scanOf(ip);
    // Version 1 replies name one serial each, always on port 0.
    if (!scan || scan->serials.contains(sn) || !roomForLights(*scan, 0, 1))
        return;
    Controller* controller = m_controllersByIp.value(ip);
    scan->serials.insert(sn);
    scan->lightsPerPort[0] += 1;
    Light* light = makeLight(sn, sn, controller->uid(), 0);
    enterLight(light);
    emit discoveredLight(light);
}

void DiscoveryEngine::handleBlinkScan2SNResponse(uint ip, uchar portNum, uchar snCount, QVector<quint64> sn)
{
    Q_UNUSED(snCount)  // the list decides
    LightScan* scan = scanOf(ip);
    if (!scan)
        return;
    Controller* controller = m_controllersByIp.value(ip);
    // Reply ports count from 1, so port 1 becomes 0. A reply port of 0 wraps to 255 through the
    // uchar cast.
    const int port = uchar(portNum - 1);
    for (quint64 serial : qAsConst(sn)) {
        // A receiver may have started another scan meanwhile.
        scan = scanOf(ip);
        if (!scan)
            return;
        // A serial already taken (a repeated reply, or one listed twice)
        // is one light.
        if (scan->serials.contains(serial) || !roomForLights(*scan, port, 1))
            continue;
        scan->serials.insert(serial);
        scan->lightsPerPort[port] += 1;
        Light* light = makeLight(serial, serial, controller->uid(), port);
        enterLight(light);
        emit discoveredLight(light);
    }
}

void DiscoveryEngine::handleBlinkScan2PulsorRDMResponse(uint ip, uchar portNum, QVector<quint64> uids)
{
    LightScan* scan = scanOf(ip);
    if (!scan)
        return;
    Controller* controller = m_controllersByIp.value(ip);
    // Reply ports count from 1, as in the serial scan.
    const int port = uchar(portNum - 1);
    for (quint64 uid : qAsConst(uids)) {
        scan = scanOf(ip);
        if (!scan)
            return;
        // RDM uids are also skipped when any light already has that uid, not only when this scan
        // saw it.
        if (scan->serials.contains(uid) || m_lightsByUid.contains(uid) || !roomForLights(*scan, port, 1))
            continue;
        scan->serials.insert(uid);
        scan->lightsPerPort[port] += 1;
        Light* light = makeLight(uid, uid, controller->uid(), port);
        enterLight(light);
        emit discoveredLight(light);
    }
}

void DiscoveryEngine::handleCAScanResponse(uint ip, uchar port1, uchar port2)
{
    Controller* controller = m_controllersByIp.value(ip);
    // The older chain scan is not taken for trunk or Ethernet serials, nor without a map model to
    // hand out uids.
    if (!controller || !m_mapModel || isTrunkorEthernet(quint32(controller->getSerialNumber())))
        return;
    // One chain-scan reply answers a scan: any other is a repeat or unasked.
    const int count = port1 + port2;
    LightScan* scan = scanOf(ip);
    if (!scan || scan->chainScanTaken || !roomForLights(*scan, 0, quint64(count)))
        return;
    scan->chainScanTaken = true;
    // All the chain's lights count against port 0, whichever port they came on.
    scan->lightsPerPort[0] += count;
    QList<Light*> list;
    for (int i = 0; i < count; ++i) {
        // Chain lights get fresh uids from the model, and their serial repeats the uid. Example:
        // port1 = 2 and port2 = 1 give three lights on channels 0, 3 and 6.
        const quint64 uid = m_mapModel->getUniqueID();
        auto* light = new Light(nullptr);
        // Signals stay blocked while the fields are filled, so listeners get one updatedLight per
        // light, emitted after it is complete.
        light->blockSignals(true);
        light->setUID(uid);
        light->setSerialNumber(uid);
        light->setControllerUID(controller->uid());
        light->setPortNumber(0);
        light->setChannel(3 * i);
        light->blockSignals(false);
        emit light->updatedLight(uid);
        enterLight(light);
        list.append(light);
    }
    completeChainList(list, quint32(controller->getSerialNumber()), controller->getIPAddress());
}

void DiscoveryEngine::handleBlinkScan2CAResponse(uint ip, uchar portNum, uchar fixtureCount,
                                                 QVector<quint64> snCountPerPort)
{
    Controller* controller = m_controllersByIp.value(ip);
    LightScan* scan = scanOf(ip);
    // A reply listing more chains than it claims fixtures is dropped whole.
    if (!controller || !m_mapModel || fixtureCount < snCountPerPort.size() || !scan)
        return;
    // A chain entry already taken in this scan is a repeat.
    const int port = uchar(portNum - 1);
    // Repeat detection compares the whole list of counts for the port. A different list on the
    // same port is taken as another chain.
    if (scan->chainEntries.value(port).contains(snCountPerPort))
        return;
    // The counts come from the network: a chain longer than a port can
    // drive is refused whole rather than made light by light.
    quint64 total = 0;
    for (quint64 count : qAsConst(snCountPerPort)) {
        total += count;
        // Checking the running total at every step keeps the sum from overflowing, because each
        // addend and each partial sum stay within the limit.
        if (count > MaxLightsPerChain || total > MaxLightsPerChain) {
            qWarning().noquote() << QStringLiteral("Chained light counts of port %1 exceed %2 lights; reply dropped")
                                        .arg(portNum)
                                        .arg(MaxLightsPerChain);
            return;
        }
    }
    if (!roomForLights(*scan, port, total))
        return;
    scan->chainEntries[port].insert(snCountPerPort);
    scan->lightsPerPort[port] += int(total);
    QList<Light*> list;
    const quint64 serial = controller->getSerialNumber();
    for (quint64 count : qAsConst(snCountPerPort)) {
        // Each count is one fixture; its first light's uid doubles as the fixture uid. Example:
        // counts {2, 1} give uids u1 and u2 on channels 0 and 3 with fixture u1, then u3 on
        // channel 0 with fixture u3. Every light carries the interface's serial.
        const quint64 fixtureUid = m_mapModel->getUniqueID();
        for (quint64 k = 0; k < count; ++k) {
            const quint64 uid = k == 0 ? fixtureUid : m_mapModel->getUniqueID();
            auto* light = new Light(nullptr);
            light->blockSignals(true);
            light->setUID(uid);
            light->setSerialNumber(serial);
            light->setControllerUID(controller->uid());
            light->setPortNumber(uchar(portNum - 1));
            light->setChannel(int(3 * k));
            light->setFixtureUID(fixtureUid);
            light->blockSignals(false);
            emit light->updatedLight(uid);
            enterLight(light);
            list.append(light);
        }
    }
    completeChainList(list, serial, controller->getIPAddress());
}

void DiscoveryEngine::completeChainList(QList<Light*>& list, quint64 serial, const QString& ip)
{
    // Unsupported devices, and devices with nothing to read, have their list announced at once.
    if (!m_deviceDictionary->isSupportedDevice(serial)) {
        emit discoveredLights(list);
        return;
    }
    const QStringList deviceTokens = m_deviceDictionary->getTokenList(serial);
    QSet<QString> tokens;
    for (const QString& name : qAsConst(m_propertyNames)) {
        // Only names the device's token list can serve are kept; the set drops names that map to
        // the same token.
        const QString token = m_propertyMapper->getTokenFromPropertyName(name, deviceTokens);
        if (!isUnsupported(token))
            tokens.insert(token);
    }
    if (tokens.isEmpty()) {
        emit discoveredLights(list);
        return;
    }
    // Lists of one interface stack up while its reads run. Inserting the token set replaces any
    // set still pending for that serial, and the new request replaces any outstanding one.
    m_heldLightLists[serial].push(list);
    m_timedOut.remove(serial);
    m_pendingControllerTokens.insert(serial, tokens);
    m_interfaceAddresses.insert(serial, ip);
    requestNextControllerToken(serial);
}

void DiscoveryEngine::requestNextControllerToken(quint64 serial)
{
    // Only one interface request is outstanding per serial at a time. The loop only skips tokens
    // that cannot be asked for.
    for (;;) {
        auto pending = m_pendingControllerTokens.find(serial);
        if (pending == m_pendingControllerTokens.end())
            return;
        if (pending->isEmpty()) {
            // With every token read or skipped, the held lists go out with the values gathered.
            m_pendingControllerTokens.erase(pending);
            dropRequest(m_controllerRequests, serial);
            announceHeldLists(serial);
            return;
        }
        // The set is non-empty here, as takeFirstToken needs. The token stays pending until its
        // reply or its skip removes it.
        const QString token = takeFirstToken(*pending);
        const QList<quint16> addresses = m_deviceDictionary->getTokenReadAddresses(serial, token);
        if (addresses.size() == 1) {
            // Interface reads are sent without delay and are matched by address in
            // handleDeviceVariableReply.
            armRequest(RequestKind::PulsorGet, true, m_interfaceAddresses.value(serial), serial, addresses.first(), 0);
            return;
        }
        pending->remove(token);  // cannot be asked for: skipped
    }
}

void DiscoveryEngine::announceHeldLists(quint64 serial)
{
    // The lists leave the table before they are announced, so a later reset cannot free announced
    // lights. Lists go out last-held first.
    QStack<QList<Light*>> stack = m_heldLightLists.take(serial);
    const QMap<QString, quint32> values = m_controllerTokenValues.value(serial);
    while (!stack.isEmpty()) {
        QList<Light*> list = stack.pop();
        int channel = 0;
        for (Light* light : qAsConst(list)) {
            // Every value read for the interface is applied to every light of every held list.
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                readPropertyData(m_propertyMapper->getPropertyName(it.key()), QString::number(it.value()), light);
            light->setChannel(channel);
            // Channels run on from each light's last channel, replacing the 3-apart channels set
            // at creation. Example: if each light ends two channels after its start, they start at
            // 0, 3 and 6.
            channel = light->getMaxChannel() + 1;
        }
        // Announced lists are no longer freed by this engine.
        emit discoveredLights(list);
    }
}

void DiscoveryEngine::handleDeviceVariableReply(uint ip, ushort addr, uint value)
{
    Controller* controller = m_controllersByIp.value(ip);
    if (!controller)
        return;
    const quint64 serial = controller->getSerialNumber();
    // Only the answer to the outstanding request is taken: an unasked value
    // may be stale or made up.
    const auto request = m_controllerRequests.constFind(serial);
    // A reply during an RDM-style pause, or for another address, is ignored.
    if (request == m_controllerRequests.constEnd() || request->deferred || request->readAddress != addr)
        return;
    const QString token = m_deviceDictionary->getTokenNameWithReadAddresses(serial, addr);
    if (token == DeviceDictionary::unknownToken())
        return;
    QMap<QString, quint32>& values = m_controllerTokenValues[serial];
    // The first value read for a token is the one applied to the held lights; the controller's
    // property shows the latest one.
    if (!values.contains(token))
        values.insert(token, value);
    controller->setProperty(m_propertyMapper->getPropertyName(token),
                            m_propertyMapper->toTokenUserFormat(token, QString::number(value)));
    auto pending = m_pendingControllerTokens.find(serial);
    // A repeated or unasked reply for a token no longer pending moves nothing
    // on: it would send a second request beside the outstanding one.
    if (pending == m_pendingControllerTokens.end() || !pending->contains(token))
        return;
    // Removing the token before the next request keeps the same token from being asked twice.
    pending->remove(token);
    dropRequest(m_controllerRequests, serial);
    requestNextControllerToken(serial);
}

// ---- light data reads ---------------------------------------------------------

bool DiscoveryEngine::getLightData(Light* light, const QString& ip)
{
    // An address the client would refuse fails here, before any state is reset.
    if (!light || !m_pulsor || !isSendableAddress(ip))
        return false;
    const quint64 serial = light->serialNumber();
    // A new read clears the last read's failure, partial DMX byte and outstanding request for this
    // serial.
    m_timedOut.remove(serial);
    m_failureReasons.remove(serial);
    m_dmxHighBytes.remove(serial);
    dropRequest(m_lightRequests, serial);
    // Replies for this serial are now taken only from this address.
    m_readAddresses.insert(serial, ip);

    // The unknown-device text is removed, so an unknown model gives the bare prefix.
    light->setLightNamePrefix(m_deviceDictionary->getDeviceName(serial).remove(UnknownDevice));
    QSet<QString> pending;
    if (m_deviceDictionary->isSupportedDevice(serial)) {
        const QStringList tokens =
            m_deviceDictionary->getTokenList(serial) + m_deviceDictionary->getStaticTokenList(serial);
        for (const QString& name : qAsConst(m_propertyNames)) {
            const QString token = m_propertyMapper->getTokenFromPropertyName(name, tokens);
            if (isUnsupported(token))
                continue;
            // Static values are applied now and never requested.
            if (m_deviceDictionary->hasStaticValue(token, serial)) {
                readPropertyData(name, QString::number(m_deviceDictionary->getStaticValue(token, serial)), light);
            } else {
                const QList<quint16> addresses = m_deviceDictionary->getTokenReadAddresses(serial, token);
                // Tokens with no read address, or whose first address is 0, are not queued.
                if (!addresses.isEmpty() && addresses.first() != 0)
                    pending.insert(token);
            }
        }
    }
    if (pending.isEmpty())
        m_pendingLightTokens.remove(serial);
    else
        m_pendingLightTokens.insert(serial, pending);

    // Lights with serials of up to 32 bits are read from memory, starting with the DMX high byte.
    // The result is that first send's outcome.
    if (serial <= 0xFFFFFFFFu) {
        armRequest(RequestKind::EERead, false, ip, serial, DmxAddressHigh, 0);
        return m_lastSendOk;
    }
    // The RDM pause runs on a timer, so the window stays live meanwhile.
    armRequest(RequestKind::PulsorRDMGet, false, ip, serial, RdmDeviceInfo,
               DiscoveryTimings::current().rdmPauseMs);
    return true;
}

void DiscoveryEngine::handleBlinkEEReadResponse(uint ip, uint sn, uchar addr, uchar b)
{
    Light* light = m_lightsByUid.value(sn);
    if (!light)
        return;
    const auto started = m_readAddresses.constFind(sn);
    if (started != m_readAddresses.constEnd() && ipv4Of(*started) != ip)
        return;  // only the interface the read was started with may answer it
    // A reply outside any read started here uses the address it came from.
    const QString address = started != m_readAddresses.constEnd() ? *started : QHostAddress(ip).toString();
    const bool answered = answers(sn, addr);
    const bool outstanding = m_lightRequests.contains(sn);

    // A reply that answers no outstanding request of a read started here (a
    // duplicate, one arriving after its retry was answered, or one nobody
    // asked for) is dropped: its value may be stale or made up.
    if (!answered && (outstanding || m_readAddresses.contains(sn)))
        return;
    // The high byte waits for the low byte, so a half address is never applied. Outside a read,
    // the high byte replaces the channel's high byte at once. Example: b = 1 on channel 0x23 gives
    // 0x123.
    if (addr == DmxAddressHigh) {
        if (answered) {
            // The address is taken whole, once its low byte is in.
            m_dmxHighBytes.insert(sn, b);
            armRequest(RequestKind::EERead, false, address, sn, DmxAddressLow, 0);
        } else {
            light->setChannel(b * 256 + (light->channel() & 0xFF));
        }
        return;
    }
    uint value = b;
    if (addr == DmxAddressLow) {
        const auto high = m_dmxHighBytes.constFind(sn);
        // Outside a read, the channel's current high byte is used. Example: high byte 1 and b =
        // 0x2C give 300. High byte 2 with b = 0 gives 512, which is past channel 511 and is
        // reported as address 513.
        value = (high != m_dmxHighBytes.constEnd() ? uint(*high) << 8 : uint(light->channel() & 0xFF00)) + b;
        m_dmxHighBytes.remove(sn);
        if (value > LastDmxChannel) {
            if (answered)
                failRead(sn, tr("its memory holds DMX address %1, which no port has").arg(value + 1));
            return;
        }
        light->setChannel(int(value));
    }
    // The low-byte address and every other address are mapped back to their token to store the
    // value.
    const QString token = m_deviceDictionary->getTokenNameWithReadAddresses(sn, addr);
    const bool applied = readPropertyData(m_propertyMapper->getPropertyName(token), QString::number(value), light);
    if (!applied && answered)
        qCDebug(lcDiscovery).noquote() << QStringLiteral("Value %1 of %2 not applied").arg(value).arg(token);
    // A light read that has started moves on to its next token from here.
    pendingStep(sn, token, RequestKind::EERead, applied, answered);
}

void DiscoveryEngine::handleRDMGetReply(uint ip, qulonglong sn, ushort pid, QString value)
{
    Light* light = m_lightsByUid.value(sn);
    if (!light) {
        // A reply for a light this engine no longer holds still ends that serial's read for any
        // listener.
        emit lightDataReadComplete(sn);
        return;
    }
    const auto started = m_readAddresses.constFind(sn);
    if (started != m_readAddresses.constEnd() && ipv4Of(*started) != ip)
        return;
    const bool answered = answers(sn, pid);
    // As for memory replies: only the answer to the outstanding request of
    // a read started here is taken.
    if (!answered && (m_lightRequests.contains(sn) || m_readAddresses.contains(sn)))
        return;

    const QString token = m_deviceDictionary->getTokenNameWithReadAddresses(sn, pid);
    const QString name = m_propertyMapper->getPropertyName(token);
    if (name.compare(PropertyNames::DmxAddress, Qt::CaseInsensitive) == 0) {
        // RDM start addresses count from 1, channels from 0; 0 and anything
        // beyond a port's channels are no address.
        bool ok = false;
        const uint address = value.toUInt(&ok);
        // Example: "1" becomes channel 0 and "512" becomes channel 511. "0", "513" and non-numbers
        // fail an answered read.
        if (!ok || address < 1 || address > LastDmxChannel + 1) {
            if (answered)
                failRead(sn, tr("it reports DMX address %1, which no port has").arg(value));
            return;
        }
        value = QString::number(address - 1);
    } else if (name.compare(PropertyNames::DeviceModelDescription, Qt::CaseInsensitive) == 0) {
        value = m_propertyMapper->toPropertyUserFormat(name, value);
    } else if (name.compare(PropertyNames::DeviceInfo, Qt::CaseInsensitive) == 0) {
        // The device-info text picks further tokens for the model. They join the pending set
        // before the step below picks the next request.
        const QStringList secondary = m_deviceDictionary->getSecondaryTokenList(sn, value);
        for (const QString& propertyName : qAsConst(m_propertyNames)) {
            const QString extra = m_propertyMapper->getTokenFromPropertyName(propertyName, secondary);
            if (isUnsupported(extra))
                continue;
            const QList<quint16> addresses = m_deviceDictionary->getTokenReadAddresses(sn, extra);
            if (!addresses.isEmpty() && addresses.first() != 0)
                m_pendingLightTokens[sn].insert(extra);
        }
    }
    const bool applied = readPropertyData(name, value, light);
    if (!applied && answered)
        qCDebug(lcDiscovery).noquote() << QStringLiteral("Value %1 of %2 not applied").arg(value, token);
    pendingStep(sn, token, RequestKind::PulsorRDMGet, applied, answered);
}

void DiscoveryEngine::pendingStep(quint64 serial, const QString& token, RequestKind kind, bool applied,
                                  bool answered)
{
    // Called after every taken reply, whether or not it answered the outstanding request.
    auto pending = m_pendingLightTokens.find(serial);
    const bool outstanding = m_lightRequests.contains(serial);
    if (pending == m_pendingLightTokens.end()) {
        // Nothing left to read: the reply to the outstanding request (or one
        // outside any read started here) ends it; a duplicate or late reply
        // does not end it a second time.
        if (!answered && (outstanding || m_readAddresses.contains(serial)))
            return;
        dropRequest(m_lightRequests, serial);
        emit lightDataReadComplete(serial);
        return;
    }
    // A value that cannot be applied still answers its request: asking for
    // the same token again would loop as fast as the device replies.
    if (applied || answered)
        pending->remove(token);
    if (answered)
        dropRequest(m_lightRequests, serial);
    else if (outstanding && !pending->isEmpty())
        return;  // a stray reply: the outstanding request goes on

    for (;;) {
        if (pending->isEmpty()) {
            m_pendingLightTokens.erase(pending);
            dropRequest(m_lightRequests, serial);
            emit lightDataReadComplete(serial);
            return;
        }
        const QString next = takeFirstToken(*pending);
        const QList<quint16> addresses = m_deviceDictionary->getTokenReadAddresses(serial, next);
        if (addresses.size() == 1) {
            // RDM reads keep their pause between requests; memory reads go at once.
            const int delay = kind == RequestKind::PulsorRDMGet ? DiscoveryTimings::current().rdmPauseMs : 0;
            // The next request goes to the address this read was started with.
            armRequest(kind, false, m_readAddresses.value(serial), serial, addresses.first(), delay);
            return;
        }
        pending->remove(next);  // cannot be asked for: skipped
    }
}

bool DiscoveryEngine::readPropertyData(const QString& name, const QString& text, Light* light)
{
    if (!light)
        return false;
    // Only names in the discovery table can be written; any other name returns false.
    const LightPropertyTable::Row* row = LightPropertyTable::find(name, LightPropertyTable::Discovery);
    if (!row)
        return false;
    LightPropertyTable::write(light, *row, text, LightPropertyTable::Discovery);
    // A device-info text also tells a model's name, or an RDM fixture's
    // chemistry by its footprint.
    if (row->field == LightPropertyTable::Field::DeviceInfo) {
        QString type = m_deviceDictionary->getDeviceType(light->serialNumber());
        // Models known by product code only: the device-info text names it.
        if (type == DeviceDictionary::unknownDevice()) {
            if (const DeviceEntry* device = m_deviceDictionary->findSecondaryDevice(light->serialNumber(), text))
                type = device->getDeviceType();
        }
        if (type.compare(QLatin1String("ZNQ_DEVICE"), Qt::CaseInsensitive) == 0) {
            readPropertyData(PropertyNames::DeviceModelDescription,
                             m_deviceDictionary->getDeviceName(light->serialNumber(), text), light);
        } else if (type.compare(QLatin1String("RDM_FIXTURE"), Qt::CaseInsensitive) == 0) {
            // The footprint is the digits after "F.". Example: "F.012" gives "12". No digits give
            // "0".
            const int at = text.indexOf(QLatin1String("F."));
            if (at >= 0) {
                int end = at + 2;
                while (end < text.size() && text.at(end).isDigit())
                    ++end;
                const QString footprint = QString::number(text.mid(at + 2, end - at - 2).toUInt());
                const QString user = m_propertyMapper->toTokenUserFormat(QStringLiteral("RDM_DMX_FOOTPRINT"), footprint);
                readPropertyData(PropertyNames::LedChemistry,
                                 m_propertyMapper->toPropertyDeviceFormat(PropertyNames::LedChemistry, user), light);
            }
        }
    }
    // True once the row was written, whatever the nested calls do.
    return true;
}

// ---- timed requests --------------------------------------------------------------

QString DiscoveryEngine::takeFirstToken(QSet<QString>& tokens)
{
    // The smallest name: a fixed order keeps reads reproducible.
    return *std::min_element(tokens.constBegin(), tokens.constEnd());
}

QString DiscoveryEngine::kindText(RequestKind kind)
{
    // The text is stored on the request's timer; a value not listed gives an empty text.
    switch (kind) {
    case RequestKind::EERead:
        return QStringLiteral("EERead");
    case RequestKind::PulsorRDMGet:
        return QStringLiteral("PulsorRDMGet");
    case RequestKind::PulsorGet:
        return QStringLiteral("PulsorGet");
    }
    return QString();
}

bool DiscoveryEngine::answers(quint64 serial, quint16 readAddress) const
{
    const auto it = m_lightRequests.constFind(serial);
    // A request still in its RDM pause has not been sent, so nothing answers it yet.
    return it != m_lightRequests.constEnd() && !it->deferred && it->readAddress == readAddress;
}

void DiscoveryEngine::armRequest(RequestKind kind, bool forInterface, const QString& ip, quint64 serial,
                                 quint16 readAddress, int delayMs)
{
    // One request per serial per table; arming again reuses the timer and restarts the send count.
    QHash<quint64, TimedRequest>& table = forInterface ? m_controllerRequests : m_lightRequests;
    TimedRequest& request = table[serial];
    if (!request.timer) {
        request.timer = new QTimer(this);
        request.timer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early: a retry must not come
        // before the device had its full time to answer.
        request.timer->setTimerType(Qt::PreciseTimer);
        connect(request.timer, &QTimer::timeout, this, &DiscoveryEngine::handleTimeout);
    }
    request.timer->stop();
    request.kind = kind;
    request.forInterface = forInterface;
    request.ip = ip;
    request.serial = serial;
    request.readAddress = readAddress;
    request.sends = 0;
    // handleTimeout finds its table and key through these timer properties, and the rest is kept
    // for inspection.
    request.timer->setProperty("method", kindText(kind));
    request.timer->setProperty("ip", ip);
    request.timer->setProperty("sn", serial);
    request.timer->setProperty("readAddress", readAddress);
    request.timer->setProperty("interface", forInterface);
    // A delayed request is only marked; its timer runs the pause and handleTimeout sends it.
    if (delayMs > 0) {
        request.deferred = true;
        request.timer->start(delayMs);
    } else {
        request.deferred = false;
        // Only immediate sends update the last send result that getLightData returns.
        m_lastSendOk = sendRequest(request);
    }
}

bool DiscoveryEngine::sendRequest(TimedRequest& request)
{
    ++request.sends;
    bool sent = false;
    if (m_pulsor) {
        const QByteArray ip = request.ip.toLatin1();
        switch (request.kind) {
        case RequestKind::EERead:
            // Memory reads send the serial truncated to 32 bits; getLightData uses them only for
            // serials that fit.
            sent = m_pulsor->getBlinkEERead(ip.constData(), uint(request.serial), request.readAddress);
            break;
        case RequestKind::PulsorRDMGet:
            sent = m_pulsor->getRDM(ip.constData(), request.serial, request.readAddress);
            break;
        case RequestKind::PulsorGet:
            // Interface gets carry only the read address; their replies are matched by address and
            // serial.
            sent = m_pulsor->getValue(ip.constData(), request.readAddress);
            break;
        }
    }
    // A send the socket refused counts as unanswered: the retries report it.
    request.timer->start(DiscoveryTimings::current().requestTimeoutMs);
    return sent;
}

void DiscoveryEngine::dropRequest(QHash<quint64, TimedRequest>& table, quint64 serial)
{
    const auto it = table.find(serial);
    if (it == table.end())
        return;
    it->timer->stop();
    // deleteLater rather than delete: dropRequest can run inside this timer's own timeout, through
    // giveUp.
    it->timer->deleteLater();
    table.erase(it);
}

void DiscoveryEngine::handleTimeout()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    if (!timer)
        return;
    const bool forInterface = timer->property("interface").toBool();
    const quint64 serial = timer->property("sn").toULongLong();
    QHash<quint64, TimedRequest>& table = forInterface ? m_controllerRequests : m_lightRequests;
    const auto it = table.find(serial);
    // A timer that is no longer its entry's timer, or whose entry is gone, is ignored.
    if (it == table.end() || it->timer != timer)
        return;
    if (it->deferred) {  // the RDM pause is over
        it->deferred = false;
        sendRequest(*it);
        return;
    }
    qCDebug(lcDiscovery, "No response received from device");
    qCDebug(lcDiscovery).noquote() << QStringLiteral("ip: %1 sn : %2 read address: %3")
                                          .arg(it->ip, QString::number(it->serial, 16).toUpper())
                                          .arg(it->readAddress);
    // The send count includes the first send. Example: with maxSends 3, one send and two retries
    // go out, and the third timeout gives up.
    if (it->sends >= DiscoveryTimings::current().maxSends) {
        giveUp(*it);
        return;
    }
    // Replies to the old request that reach the old socket are lost.
    if (m_pulsor)
        m_pulsor->resetSocket();
    qCDebug(lcDiscovery, "Retry read");
    sendRequest(*it);
}

void DiscoveryEngine::failRead(quint64 serial, const QString& reason)
{
    dropRequest(m_lightRequests, serial);
    m_pendingLightTokens.remove(serial);
    // A failed read also counts as timed out, and readFailureReason then gives the reason.
    m_timedOut.insert(serial);
    m_failureReasons.insert(serial, reason);
    // Listeners get the failure first, then the read's end.
    emit readFailed(serial);
    emit lightDataReadComplete(serial);
}

// The request is taken by value because dropRequest erases the table entry it came from.
void DiscoveryEngine::giveUp(TimedRequest request)
{
    const quint64 serial = request.serial;
    if (request.forInterface) {
        dropRequest(m_controllerRequests, serial);
        m_pendingControllerTokens.remove(serial);
        m_timedOut.insert(serial);
        emit readFailed(serial);
        // A failed interface read still announces its held lists, with whatever values were read
        // before the failure.
        announceHeldLists(serial);
        return;
    }
    dropRequest(m_lightRequests, serial);
    m_pendingLightTokens.remove(serial);
    m_timedOut.insert(serial);
    emit readFailed(serial);
    // A light read that gives up ends like a finished one, after readFailed.
    emit lightDataReadComplete(serial);
}
