#pragma once

// Shared by the discovery benchmarks: an engine whose client is found on
// loopback, and Pulsor reply datagrams built by hand (the benchmarks build
// without the test support).
#include "discoveryengine.h"
#include "effectengine.h"
#include "mapmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <memory>

namespace DiscoveryBench {

inline QByteArray header(quint16 type)
{
    QByteArray a = QByteArray::fromHex("0401DC4A0100");
    a.append(char(type & 0xFF)).append(char(type >> 8));
    a.append(QByteArray(4, '\0'));
    return a;
}

inline void appendU16(QByteArray& a, quint16 v)
{
    a.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void appendU32(QByteArray& a, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        a.append(char((v >> (8 * i)) & 0xFF));
}

inline void appendU32BE(QByteArray& a, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        a.append(char((v >> (8 * i)) & 0xFF));
}

// Runs the event loop until done() or the time is up; false on time-out.
template <typename Done>
bool spinUntil(Done done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A map model, an effect engine and a discovery engine, with the port the
// engine's client answers on, learnt from the syncs it broadcasts when made.
struct EngineOnLoopback
{
    MapModel model;
    EffectEngine effects{&model, nullptr, 100u};
    std::unique_ptr<DiscoveryEngine> engine;
    quint16 clientPort = 0;

    EngineOnLoopback()
    {
        QUdpSocket listener;
        listener.bind(QHostAddress(QHostAddress::AnyIPv4), 6038,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        engine = std::make_unique<DiscoveryEngine>(&model, &effects);
        spinUntil([&] { return listener.hasPendingDatagrams(); }, 2000);
        while (listener.hasPendingDatagrams())
            clientPort = quint16(listener.receiveDatagram().senderPort());
    }
};

} // namespace DiscoveryBench
