/*
 * Lists the machine's network interfaces as plain records, taken from Qt's interface list unless a
 * replacement source has been set. The source lives in one function-local static, so setSource
 * changes what every later all() returns, and a source that tests false brings back the system
 * list.
 */
#include "networkinterfaces.h"

#include <QNetworkInterface>

namespace {

NetworkInterfaces::Source& currentSource()
{
    static NetworkInterfaces::Source source;
    return source;
}

} // namespace

QVector<NetworkInterfaceRecord> NetworkInterfaces::all()
{
    const Source& source = currentSource();
    return source ? source() : systemInterfaces();
}

QVector<NetworkInterfaceRecord> NetworkInterfaces::systemInterfaces()
{
    QVector<NetworkInterfaceRecord> records;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    records.reserve(interfaces.size());
    for (const QNetworkInterface& iface : interfaces) {
        NetworkInterfaceRecord record;
        record.name = iface.humanReadableName();
        record.valid = iface.isValid();
        record.up = iface.flags().testFlag(QNetworkInterface::IsUp);
        record.loopback = iface.flags().testFlag(QNetworkInterface::IsLoopBack);
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries)
            record.entries.append({entry.ip(), entry.netmask(), entry.broadcast()});
        records.append(record);
    }
    return records;
}

void NetworkInterfaces::setSource(Source source)
{
    currentSource() = std::move(source);
}
