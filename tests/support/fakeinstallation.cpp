/*
 * Builds FakePulsorInterface simulators from a JSON description, starts them and can log their
 * traffic to a text stream. load reads and parses the file and hands the object to loadJson. For
 * each interface entry loadJson fills a Config, creates the fake, seeds its light memory and
 * silences, and keeps it in m_interfaces until destruction. start binds the fakes in list order.
 * printTo connects each fake's requestReceived to print, which writes a line and then clears that
 * fake's request and frame logs, so once printing is on those logs no longer grow.
 */
#include "fakeinstallation.h"

#include "pulsorwire.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// Reads the value as base-16 text, e.g. "0010ABCD" gives 0x10ABCD; a missing or unparsable value
// gives 0.
quint64 hexNumber(const QJsonValue& v)
{
    return v.toString().toULongLong(nullptr, 16);
}

QByteArray hexBytes(const QJsonValue& v)
{
    // fromHex skips characters that are not hex digits, e.g. "0001" gives the two bytes 0x00 0x01.
    return QByteArray::fromHex(v.toString().toLatin1());
}

bool isLoopback(const QHostAddress& a)
{
    return a.protocol() == QAbstractSocket::IPv4Protocol && (a.toIPv4Address() >> 24) == 127;
}

} // namespace

FakeInstallation::FakeInstallation(QObject* parent)
    : QObject(parent)
{
}

FakeInstallation::~FakeInstallation()
{
    // The fakes are created without a parent argument and are deleted here.
    qDeleteAll(m_interfaces);
}

bool FakeInstallation::load(const QString& path, QString* error)
{
    QFile file(path);
    // error is written without a null check, so callers must pass a valid pointer.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // A top-level array is rejected as well as malformed text.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 holds no JSON object: %2").arg(path, parse.errorString());
        return false;
    }
    return loadJson(doc.object(), error);
}

bool FakeInstallation::loadJson(const QJsonObject& root, QString* error)
{
    // A missing or non-array "interfaces" makes this loop empty, which ends in the "No interface"
    // error below.
    for (const QJsonValue& item : root.value(QLatin1String("interfaces")).toArray()) {
        const QJsonObject o = item.toObject();
        FakePulsorInterface::Config c;
        c.address = QHostAddress(o.value(QLatin1String("address")).toString());
        if (!isLoopback(c.address)) {  // a simulator answers on this machine only
            *error = QStringLiteral("Not a loopback address: %1").arg(o.value(QLatin1String("address")).toString());
            return false;
        }
        c.serial = hexNumber(o.value(QLatin1String("serial")));
        // Missing fields take defaults: version 2, port number and type 1, RDM port 1 and start
        // address 1. Other numbers become 0.
        c.protocolVersion = quint16(o.value(QLatin1String("version")).toInt(2));
        // The MAC is forced to exactly six bytes: a shorter one is padded with zero bytes and a
        // longer one is truncated.
        c.mac = hexBytes(o.value(QLatin1String("mac"))).leftJustified(6, '\0', true);
        c.universe = quint32(o.value(QLatin1String("universe")).toInt());
        c.versionText = o.value(QLatin1String("versionText")).toString().toLatin1();
        c.idText = o.value(QLatin1String("id")).toString().toLatin1();
        for (const QJsonValue& p : o.value(QLatin1String("ports")).toArray()) {
            const QJsonObject po = p.toObject();
            FakePulsorInterface::Port port;
            port.number = quint8(po.value(QLatin1String("number")).toInt(1));
            port.type = quint8(po.value(QLatin1String("type")).toInt(1));
            for (const QJsonValue& s : po.value(QLatin1String("serials")).toArray())
                port.serials.append(quint32(hexNumber(s)));
            for (const QJsonValue& n : po.value(QLatin1String("chainCounts")).toArray())
                port.chainCounts.append(quint32(n.toInt()));
            c.ports.append(port);
        }
        for (const QJsonValue& n : o.value(QLatin1String("chainScanCounts")).toArray())
            c.chainScanCounts.append(quint8(n.toInt()));
        const QJsonObject variables = o.value(QLatin1String("deviceVariables")).toObject();
        for (auto it = variables.begin(); it != variables.end(); ++it)
            c.deviceVariables.insert(quint16(it.key().toUInt()), quint32(it.value().toDouble()));
        for (const QJsonValue& r : o.value(QLatin1String("rdm")).toArray()) {
            const QJsonObject ro = r.toObject();
            FakePulsorInterface::RdmResponder responder;
            responder.uid = hexNumber(ro.value(QLatin1String("uid")));
            responder.port = quint8(ro.value(QLatin1String("port")).toInt(1));
            responder.deviceModel = quint16(hexNumber(ro.value(QLatin1String("deviceModel"))));
            responder.productCategory = quint16(hexNumber(ro.value(QLatin1String("category"))));
            responder.footprint = quint16(ro.value(QLatin1String("footprint")).toInt());
            responder.startAddress = quint16(ro.value(QLatin1String("startAddress")).toInt(1));
            // The description is set only when the key is present and otherwise stays null, which
            // answerRdm reads as no description configured.
            if (ro.contains(QLatin1String("modelDescription")))
                responder.modelDescription = ro.value(QLatin1String("modelDescription")).toString().toLatin1();
            const QJsonObject parameters = ro.value(QLatin1String("parameters")).toObject();
            for (auto it = parameters.begin(); it != parameters.end(); ++it)
                responder.parameters.insert(quint16(it.key().toUInt()), hexBytes(it.value()));
            c.rdmResponders.append(responder);
        }
        // Memory and silences are set on the fake object, so it is built before they are applied.
        auto* fake = new FakePulsorInterface(c);
        const QJsonObject memory = o.value(QLatin1String("memory")).toObject();
        for (auto light = memory.begin(); light != memory.end(); ++light) {
            // Light keys are hex serials and byte keys decimal addresses, e.g. "000D0001": {"65":
            // 12} sets address 65 of serial 0xD0001 to 12.
            const quint32 serial = quint32(light.key().toUInt(nullptr, 16));
            const QJsonObject bytes = light.value().toObject();
            for (auto b = bytes.begin(); b != bytes.end(); ++b)
                fake->setMemoryByte(serial, quint16(b.key().toUInt()), quint8(b.value().toInt()));
        }
        for (const QJsonValue& a : o.value(QLatin1String("silentMemoryAddresses")).toArray())
            fake->setSilentForMemoryAddress(quint16(a.toInt()));
        for (const QJsonValue& pid : o.value(QLatin1String("silentPids")).toArray())
            fake->setSilentForPid(quint16(pid.toInt()));
        // If a later entry has a bad address, the fakes already appended stay here and are deleted
        // with the installation.
        m_interfaces.append(fake);
    }
    if (m_interfaces.isEmpty()) {
        *error = QStringLiteral("No interface is described");
        return false;
    }
    return true;
}

bool FakeInstallation::start()
{
    // Stops at the first fake that cannot bind; the fakes before it stay bound.
    for (FakePulsorInterface* fake : qAsConst(m_interfaces))
        if (!fake->start())
            return false;
    return true;
}

void FakeInstallation::printTo(QTextStream* out)
{
    // m_out is used on every later signal, so the stream must outlive this installation's
    // connections.
    m_out = out;
    for (FakePulsorInterface* fake : qAsConst(m_interfaces))
        connect(fake, &FakePulsorInterface::requestReceived, this, [this, fake](quint16 type) { print(fake, type); });
}

void FakeInstallation::print(FakePulsorInterface* fake, quint16 type)
{
    // Nothing is printed without a stream, or when the request log is already empty.
    if (!m_out || fake->requests().isEmpty())
        return;
    const FakePulsorInterface::Request& r = fake->requests().last();
    const QString who = fake->config().address.toString();
    // Frame requests are summarised per port instead of printed one by one.
    if (type == PulsorWire::Type::PortOut || type == PulsorWire::Type::DmxOut) {
        if (fake->frames().isEmpty())
            return;
        // A DMX out frame keeps port 0, so each fake has one state slot for DMX out.
        const quint16 port = fake->frames().last().port;
        // Only a port's switch between all on and all off: identification
        // repeats its frames, and live frames would flood the output.
        const PortState state = fake->lastFrameAll(port, 255) ? PortState::AllOn
                                : fake->lastFrameAll(port, 0) ? PortState::AllOff
                                                              : PortState::Mixed;
        // operator[] inserts Mixed for a port seen for the first time, so its first all-on or
        // all-off frame prints.
        PortState& printed = m_portStates[qMakePair(fake, port)];
        // Mixed frames print nothing but are still stored, so on, mixed, on prints "all on" twice,
        // while on, on prints it once.
        if (state != printed && state != PortState::Mixed)
            *m_out << who << " port " << port << (state == PortState::AllOn ? ": all on" : ": all off")
                   << Qt::endl;
        printed = state;
        forget(fake);
        return;
    }
    // PortOutSync requests are left out of the log.
    if (type != PulsorWire::Type::PortOutSync)
        *m_out << who << " <- 0x" << QString::number(type, 16).rightJustified(4, QLatin1Char('0'))
               << " from " << r.sender.toString() << ':' << r.senderPort << " (" << r.bytes.size()
               << " bytes" << (r.broadcast ? ", broadcast" : "") << ')' << Qt::endl;
    forget(fake);
}

void FakeInstallation::forget(FakePulsorInterface* fake)
{
    // What is printed is not kept: a simulator runs for hours of live frames.
    fake->clearRequests();
    fake->clearFrames();
}
