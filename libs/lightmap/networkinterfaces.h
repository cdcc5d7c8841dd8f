#pragma once

#include <QHostAddress>
#include <QString>
#include <QVector>

#include <functional>

// One address entry of a network interface, as a plain record.
struct NetworkAddressRecord
{
    QHostAddress ip;
    QHostAddress netmask;
    QHostAddress broadcast;
};

// One network interface of the machine, as a plain record that tests can make.
struct NetworkInterfaceRecord
{
    QString name;  // the human-readable name
    bool valid = true;
    bool up = true;
    bool loopback = false;
    QVector<NetworkAddressRecord> entries;
};

// The process-wide list of network interfaces that protocol code walks when
// it looks for a network to talk to. By default it is the machine's own list;
// tests replace the source so that a search can be checked without a network.
class NetworkInterfaces
{
public:
    using Source = std::function<QVector<NetworkInterfaceRecord>()>;

    static QVector<NetworkInterfaceRecord> all();
    static QVector<NetworkInterfaceRecord> systemInterfaces();

    // An empty source restores the machine's own list.
    static void setSource(Source source);
};
