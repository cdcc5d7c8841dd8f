/*
 * Builds reply datagrams byte by byte, each starting with header's magic, version, type and 32-bit
 * value, all little-endian. Most builders append their fields after that header. Addresses and RDM
 * fields are written big-endian through the BE helpers, and other integers little-endian. Builders
 * whose packet has no value word chop its last four bytes and put the address there instead.
 * Nothing is checked, so sizes too large for their byte or word keep only their low bits.
 */
#include "pulsorpackets.h"

#include "pulsorwire.h"

using namespace PulsorWire;

namespace {

void appendU16(QByteArray& a, quint16 v)
{
    // Little-endian, low byte first: 0x1234 gives the bytes 34 12.
    a.append(char(v & 0xFF)).append(char(v >> 8));
}

void appendU32(QByteArray& a, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        a.append(char((v >> (8 * i)) & 0xFF));
}

void appendU16BE(QByteArray& a, quint16 v)
{
    a.append(char(v >> 8)).append(char(v & 0xFF));
}

// Big-endian, first octet first: 0x7F000002 gives 7F 00 00 02.
void appendU32BE(QByteArray& a, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        a.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray mac6(const QByteArray& mac)
{
    // Pads a short MAC with zero bytes or cuts a long one, so it always takes exactly six bytes.
    return mac.leftJustified(6, '\0', true);
}

} // namespace

// Twelve bytes: magic, version, type, then the value word that several builders chop.
QByteArray PulsorPackets::header(quint16 type, quint32 value, quint16 version)
{
    QByteArray a;
    appendU32(a, Magic);
    appendU16(a, version);
    appendU16(a, type);
    appendU32(a, value);
    return a;
}

QByteArray PulsorPackets::discoverReply(quint16 type, quint32 ip, const QByteArray& mac, quint16 version,
                                        quint32 serial, quint32 universe, const QByteArray& versionText,
                                        const QByteArray& idText)
{
    QByteArray a = header(type);
    appendU32BE(a, ip);
    a += mac6(mac);
    appendU16(a, version);
    appendU32(a, serial);
    appendU32(a, universe);
    // Each text is followed by a NUL byte.
    a += versionText + '\0' + idText + '\0';
    return a;
}

QByteArray PulsorPackets::discoverReplyV3(quint32 ip, const QByteArray& mac, quint16 version, quint64 serial,
                                          quint32 universe, const QByteArray& versionText, const QByteArray& idText)
{
    QByteArray a = header(Type::DiscoverReplyV3);
    appendU32BE(a, ip);
    a += mac6(mac);
    appendU16(a, version);
    // The 64-bit serial goes as two little-endian words, low word first, then a zero word before
    // the universe.
    appendU32(a, quint32(serial));
    appendU32(a, quint32(serial >> 32));
    appendU32(a, 0);
    appendU32(a, universe);
    a += versionText + '\0' + idText + '\0';
    return a;
}

QByteArray PulsorPackets::portsReply(quint32 ip, const QVector<QPair<quint8, quint8>>& ports)
{
    QByteArray a = header(Type::DiscoverPortsReply);
    // Drops the value word so that the address follows the type directly.
    a.chop(4);
    appendU32BE(a, ip);
    // The count byte keeps only the low eight bits of ports.size(), but every entry is still
    // appended.
    a.append(char(ports.size())).append(QByteArray(3, '\0'));
    for (const auto& port : ports)
        a.append(char(port.first)).append(char(port.second)).append(QByteArray(6, '\0'));
    return a;
}

QByteArray PulsorPackets::deviceVariableReply(quint16 id, quint32 value)
{
    QByteArray a = header(Type::GetValueReply);
    appendU16(a, id);
    // A zero 16-bit word sits between the id and the value.
    appendU16(a, 0);
    appendU32(a, value);
    return a;
}

QByteArray PulsorPackets::arrayReply(quint16 id, const QVector<quint32>& values)
{
    QByteArray a = header(Type::GetArrayReply);
    appendU16(a, id);
    appendU32(a, 0);
    // After the id come four zero bytes, a 16-bit count and each value as 32 bits, so {1,2} gives
    // 12+2+4+2+8 = 28 bytes.
    appendU16(a, quint16(values.size()));
    for (quint32 v : values)
        appendU32(a, v);
    return a;
}

QByteArray PulsorPackets::byteArrayReply(quint16 id, const QByteArray& values)
{
    QByteArray a = header(Type::GetByteArrayReply);
    appendU16(a, id);
    appendU32(a, 0);
    appendU16(a, quint16(values.size()));
    return a + values;
}

QByteArray PulsorPackets::blinkScanReply(quint32 ip, quint32 serial)
{
    QByteArray a = header(Type::BlinkScanReply);
    a.chop(4);
    appendU32BE(a, ip);
    appendU32(a, serial);
    return a;
}

QByteArray PulsorPackets::caScanReply(quint32 ip, quint8 port1, quint8 port2)
{
    QByteArray a = header(Type::CaScanReply);
    a.chop(4);
    appendU32BE(a, ip);
    a.append(char(port1));
    a.append(char(port2));
    return a;
}

QByteArray PulsorPackets::memoryReadReply(quint16 type, quint32 serial, quint16 address, quint8 value)
{
    QByteArray a = header(type);
    appendU32(a, serial);
    appendU16(a, address);
    a.append(char(value));
    return a;
}

QByteArray PulsorPackets::blinkScan2Reply(quint32 ip, quint8 count, const QVector<BlinkEntry>& entries)
{
    QByteArray a = header(Type::BlinkScan2Reply);
    a.chop(4);
    appendU32BE(a, ip);
    // count is written as given, not taken from entries, so a reply can claim more or fewer
    // entries than it carries.
    a.append(char(count)).append(QByteArray(3, '\0'));
    for (const BlinkEntry& e : entries)
        a.append(char(e.port)).append(char(e.kind)).append(char(e.length)).append('\0').append(e.body);
    return a;
}

PulsorPackets::BlinkEntry PulsorPackets::serialEntry(quint8 port, quint8 kind, const QVector<quint32>& serials)
{
    BlinkEntry e;
    e.port = port;
    e.kind = kind;
    // Four bytes per serial; 64 serials would make 256, which wraps to 0 in the byte.
    e.length = quint8(4 * serials.size());
    for (quint32 s : serials)
        appendU32(e.body, s);
    return e;
}

PulsorPackets::BlinkEntry PulsorPackets::rdmEntry(quint8 port, const QVector<quint64>& uids)
{
    BlinkEntry e;
    e.port = port;
    e.kind = BlinkScan2Reply::KindRdmShort;
    // Clamped to 255, so 43 or more uids give 255 while body still holds all 6 bytes of each.
    e.length = quint8(qMin(255, 6 * uids.size()));
    for (quint64 uid : uids) {
        // Each uid goes low 32 bits first, then the next 16 bits, both little-endian; bits above
        // 48 are dropped.
        appendU32(e.body, quint32(uid));
        appendU16(e.body, quint16(uid >> 32));
    }
    return e;
}

QByteArray PulsorPackets::rdmReply(quint64 source, quint64 destination, quint8 transaction, quint8 responseType,
                                   quint8 commandClass, quint16 pid, const QByteArray& data)
{
    QByteArray m;
    m.append(char(Rdm::StartCodeValue)).append(char(Rdm::SubStartCodeValue));
    m.append(char(Rdm::MessageHeaderSize + data.size()));
    // 48-bit UIDs, each as its top 16 bits then its low 32 bits, big-endian; the destination comes
    // before the source.
    appendU16BE(m, quint16(destination >> 32));
    appendU32BE(m, quint32(destination));
    appendU16BE(m, quint16(source >> 32));
    appendU32BE(m, quint32(source));
    // After the transaction and response type come a zero message count and a zero sub-device
    // word.
    m.append(char(transaction)).append(char(responseType)).append('\0');
    appendU16BE(m, 0);
    m.append(char(commandClass));
    appendU16BE(m, pid);
    m.append(char(data.size()));
    m += data;
    // The checksum is the 16-bit sum of every byte so far, start codes included, wrapping on
    // overflow; bytes summing to 0x10005 give 0x0005.
    quint16 sum = 0;
    for (char c : qAsConst(m))
        sum = quint16(sum + uchar(c));
    appendU16BE(m, sum);
    // The message follows a header of the RDM reply type that carries RdmProtocolVersion and a
    // zero value.
    return header(Type::RdmGetReply, 0, RdmProtocolVersion) + m;
}

QByteArray PulsorPackets::deviceInfo(quint16 protocolVersion, quint16 model, quint16 category, quint32 software,
                                     quint16 footprint, quint16 startAddress)
{
    // All fields big-endian, in order: 2+2+2+4+2+1+1+2+2+1 = 19 bytes.
    QByteArray d;
    appendU16BE(d, protocolVersion);
    appendU16BE(d, model);
    appendU16BE(d, category);
    appendU32BE(d, software);
    appendU16BE(d, footprint);
    d.append('\x01').append('\x01');  // current personality 1 of 1
    appendU16BE(d, startAddress);
    appendU16BE(d, 0);  // sub-devices
    d.append('\0');     // sensors
    return d;
}
