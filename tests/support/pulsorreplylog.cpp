/*
 * Turns each reply signal of a Pulsor client into one line of text appended to lines, copying the
 * pointed-to bytes while the signal runs. Addresses print as eight hex digits, numbers in decimal
 * unless noted, and lists as [a,b,c]. Tests read the lines, or call waitFor, which runs the event
 * loop until enough lines have arrived.
 */
#include "pulsorreplylog.h"

#include "pulsor.h"

#include <QTest>

namespace {

// A host-order address as eight zero-padded hex digits: 0x7F000002 prints as 7f000002.
QString ip8(uint ip)
{
    return QString::number(ip, 16).rightJustified(8, QLatin1Char('0'));
}

// Reads exactly n bytes from p and prints them as lowercase hex, two digits per byte, so p must
// cover n bytes.
QString hexBytes(const void* p, int n)
{
    return QString::fromLatin1(QByteArray(static_cast<const char*>(p), n).toHex());
}

// Prints any iterable of integers in the given base, e.g. [1,2,3]; an empty one gives [].
template <typename V>
QString list(const V& values, int base = 10)
{
    QStringList parts;
    for (auto v : values)
        parts << QString::number(v, base);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// mac is read as six bytes, v and id as NUL-terminated Latin-1 strings; sn is widened so that the
// 32-bit and V3 replies share one format.
QString discoverLine(const char* kind, const char* mac, uint ip, qulonglong sn, ushort ver, uint uni,
                     const char* v, const char* id)
{
    return QStringLiteral("%1 %2 mac=%3 sn=%4 ver=%5 uni=%6 '%7' '%8'")
        .arg(QLatin1String(kind), ip8(ip), hexBytes(mac, 6), QString::number(sn), QString::number(ver),
             QString::number(uni), QString::fromLatin1(v), QString::fromLatin1(id));
}

} // namespace

PulsorReplyLog::PulsorReplyLog(Pulsor* client, QObject* parent)
    : QObject(parent)
{
    // Every lambda writes through add into this object's lines; with this as the context object,
    // the connections end when the log is destroyed.
    auto add = [this](const QString& line) { lines << line; };
    connect(client, &Pulsor::signalDiscoverResponse, this,
            [add](char* mac, uint ip, uint sn, ushort ver, uint uni, char* v, char* id) {
                add(discoverLine("discover", mac, ip, sn, ver, uni, v, id));
            });
    connect(client, &Pulsor::signalDiscoverEOResponse, this,
            [add](char* mac, uint ip, uint sn, ushort ver, uint uni, char* v, char* id) {
                add(discoverLine("discoverEO", mac, ip, sn, ver, uni, v, id));
            });
    connect(client, &Pulsor::signalDiscoverResponseV3, this,
            [add](char* mac, uint ip, qulonglong sn, ushort ver, uint uni, char* v, char* id) {
                add(discoverLine("discoverV3", mac, ip, sn, ver, uni, v, id));
            });
    connect(client, &Pulsor::signalDiscoverPortsResponse, this,
            [add](uint ip, uchar count, unsigned char* nums, unsigned char* types) {
                // count bounds both arrays, which are copied into vectors of that many bytes;
                // count 2 gives a line like "ports 7f000002 [1,2] [0,1]".
                add(QStringLiteral("ports %1 %2 %3")
                        .arg(ip8(ip), list(QVector<uchar>(nums, nums + count)),
                             list(QVector<uchar>(types, types + count))));
            });
    connect(client, &Pulsor::signalDeviceVariableReply, this, [add](uint ip, ushort id, uint value) {
        add(QStringLiteral("variable %1 %2 %3").arg(ip8(ip)).arg(id).arg(value));
    });
    // The values arrive by non-const reference; list only reads them.
    connect(client, &Pulsor::signalGetArrayReply, this, [add](uint ip, uint id, QVector<quint32>& values) {
        add(QStringLiteral("array %1 %2 %3").arg(ip8(ip)).arg(id).arg(list(values)));
    });
    connect(client, &Pulsor::signalGetByteArrayReply, this, [add](uint ip, uint id, QVector<quint8>& values) {
        add(QStringLiteral("bytearray %1 %2 %3").arg(ip8(ip)).arg(id).arg(list(values)));
    });
    connect(client, &Pulsor::signalBlinkScanResponse, this,
            [add](uint ip, uint sn) { add(QStringLiteral("blink %1 %2").arg(ip8(ip)).arg(sn)); });
    connect(client, &Pulsor::signalBlinkEEReadResponse, this, [add](uint ip, uint sn, uchar a, uchar b) {
        add(QStringLiteral("ee %1 %2 %3 %4").arg(ip8(ip)).arg(sn).arg(a).arg(b));
    });
    connect(client, &Pulsor::signalPixelTokenByteReadResponse, this,
            [add](uint ip, uint sn, uchar pixel, uchar token, uchar b) {
                add(QStringLiteral("pixel %1 %2 %3 %4 %5").arg(ip8(ip)).arg(sn).arg(pixel).arg(token).arg(b));
            });
    connect(client, &Pulsor::signalTelemetryByteReadResponse, this, [add](uint ip, uint sn, ushort id, uchar b) {
        add(QStringLiteral("telemetry %1 %2 %3 %4").arg(ip8(ip)).arg(sn).arg(id).arg(b));
    });
    connect(client, &Pulsor::signalBEBlinkScanResponse, this, [add](uint ip, uchar port, unsigned char* sn) {
        // The serial here is six raw bytes, printed as hex rather than as a number.
        add(QStringLiteral("be %1 %2 %3").arg(ip8(ip)).arg(port).arg(hexBytes(sn, 6)));
    });
    connect(client, &Pulsor::signalCAScanResponse, this, [add](uint ip, uchar p1, uchar p2) {
        add(QStringLiteral("ca %1 %2 %3").arg(ip8(ip)).arg(p1).arg(p2));
    });
    connect(client, &Pulsor::signalBlinkScan2SNResponse, this,
            [add](uint ip, uchar port, uchar count, QVector<quint64> sn) {
                add(QStringLiteral("sn2 %1 %2 %3 %4").arg(ip8(ip)).arg(port).arg(count).arg(list(sn)));
            });
    connect(client, &Pulsor::signalBlinkScan2CAResponse, this,
            [add](uint ip, uchar port, uchar count, QVector<quint64> sn) {
                add(QStringLiteral("ca2 %1 %2 %3 %4").arg(ip8(ip)).arg(port).arg(count).arg(list(sn)));
            });
    connect(client, &Pulsor::signalBlinkScan2PulsorRDMResponse, this,
            [add](uint ip, uchar port, QVector<quint64> uids) {
                // The uids print in hex without zero padding.
                add(QStringLiteral("rdm2 %1 %2 %3").arg(ip8(ip)).arg(port).arg(list(uids, 16)));
            });
    connect(client, &Pulsor::signalExtPromTokenReadResponse, this, [add](uint ip, uint sn, ushort token, uchar b) {
        add(QStringLiteral("prom %1 %2 %3 %4").arg(ip8(ip)).arg(sn).arg(token).arg(b));
    });
    connect(client, &Pulsor::signalRDMGetReply, this, [add](uint ip, qulonglong uid, ushort pid, QString value) {
        // The uid and pid print in hex without padding; the value string is quoted as given.
        add(QStringLiteral("rdm %1 %2 %3 '%4'").arg(ip8(ip), QString::number(uid, 16),
                                                     QString::number(pid, 16), value));
    });
}

bool PulsorReplyLog::waitFor(int count, int timeoutMs)
{
    // Counts every line logged, those before the call included, so clear first to wait for new
    // replies; returns false if timeoutMs passes first.
    return QTest::qWaitFor([&] { return lines.size() >= count; }, timeoutMs);
}
