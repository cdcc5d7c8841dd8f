#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// Builders of Pulsor reply datagrams as an interface sends them, for the
// simulated interface and for tests that feed the client's decoder directly.
// Addresses are host-order IPv4 values; they go into packets first octet first.
class PulsorPackets
{
public:
    struct BlinkEntry
    {
        quint8 port = 1;
        quint8 kind = 1;
        quint8 length = 0;  // the byte in the entry head
        QByteArray body;
    };

    static QByteArray header(quint16 type, quint32 value = 0, quint16 version = 1);

    static QByteArray discoverReply(quint16 type, quint32 ip, const QByteArray& mac, quint16 version, quint32 serial,
                                    quint32 universe, const QByteArray& versionText, const QByteArray& idText);
    static QByteArray discoverReplyV3(quint32 ip, const QByteArray& mac, quint16 version, quint64 serial,
                                      quint32 universe, const QByteArray& versionText, const QByteArray& idText);
    // Port entries of 8 bytes: number, type and six zero bytes.
    static QByteArray portsReply(quint32 ip, const QVector<QPair<quint8, quint8>>& ports);
    static QByteArray deviceVariableReply(quint16 id, quint32 value);
    static QByteArray arrayReply(quint16 id, const QVector<quint32>& values);
    static QByteArray byteArrayReply(quint16 id, const QByteArray& values);
    static QByteArray blinkScanReply(quint32 ip, quint32 serial);
    // 0x0206: the light counts of the chained fixtures on ports 1 and 2.
    static QByteArray caScanReply(quint32 ip, quint8 port1, quint8 port2);
    // 0x0204 or 0x020A: serial, address or token, byte.
    static QByteArray memoryReadReply(quint16 type, quint32 serial, quint16 address, quint8 value);
    static QByteArray blinkScan2Reply(quint32 ip, quint8 count, const QVector<BlinkEntry>& entries);
    // An entry of kind 1 or 2 carrying the serials (length 4 per serial).
    static BlinkEntry serialEntry(quint8 port, quint8 kind, const QVector<quint32>& serials);
    // A kind-4 entry (6 bytes per uid); its reply's count must be uids.size().
    static BlinkEntry rdmEntry(quint8 port, const QVector<quint64>& uids);

    // An RDM response of type 0x0304: the E1.20 message with its checksum.
    static QByteArray rdmReply(quint64 source, quint64 destination, quint8 transaction, quint8 responseType,
                               quint8 commandClass, quint16 pid, const QByteArray& data);
    // E1.20 DEVICE_INFO parameter data (19 bytes).
    static QByteArray deviceInfo(quint16 protocolVersion, quint16 model, quint16 category, quint32 software,
                                 quint16 footprint, quint16 startAddress);
};
