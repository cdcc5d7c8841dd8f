#pragma once

// What the benchmarks over the lighting libraries share: building a map of
// plain lights and groups, timing one effect's frames, and the main().

#include "colourresources.h"
#include "controller.h"
#include "devicesresources.h"
#include "effect.h"
#include "geometry.h"
#include "group.h"
#include "light.h"
#include "lightmapresources.h"
#include "mapmodel.h"
#include "pulsorsocket.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUdpSocket>
#include <QVector>

#include <benchmark/benchmark.h>

namespace BenchSupport {

// count plain lights added to the map (each with its single-light group);
// their uids in the order added.
inline QList<quint64> addLights(MapModel& model, int count)
{
    QList<quint64> uids;
    for (int i = 0; i < count; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        model.addLight(light);
        uids << light->uid();
    }
    return uids;
}

// columns x rows lights on a grid of 12 layout units (one cell), row by
// row, each placed before it joins the map.
inline QList<quint64> addGridLights(MapModel& model, int columns, int rows)
{
    QList<quint64> uids;
    for (int i = 0; i < columns * rows; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model.getUniqueID());
        Geometry g;
        g.x = 12.0 * (i % columns);
        g.y = 12.0 * (i / columns);
        light->setGeometry(g);
        model.addLight(light);
        uids << light->uid();
    }
    return uids;
}

// Lights wired as an installation has them: controllers unicast
// interfaces of protocol version 2 at 127.0.0.1 with ports ports each,
// lightsPerController RGB lights each, spread evenly over the ports and
// packed from channel 0. Output is enabled; the model sends unless it is
// set to simulation. The lights in the order added.
inline QVector<Light*> addWiredLights(MapModel& model, int controllers, int lightsPerController, int ports,
                                      bool tintlock = false)
{
    QVector<Light*> lights;
    const int lightsPerPort = (lightsPerController + ports - 1) / ports;
    for (int c = 0; c < controllers; ++c) {
        Controller* controller = model.createController(PulsorController);
        controller->setUID(model.getUniqueID());
        controller->setVersion(2);
        controller->setIPAddress(QHostAddress(QStringLiteral("127.0.0.1")));
        controller->setPortCount(uchar(ports));
        model.addController(controller);
        for (int i = 0; i < lightsPerController; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(model.getUniqueID());
            light->setPortNumber(uchar(i / lightsPerPort));
            light->setChannel(3 * (i % lightsPerPort));
            if (tintlock)
                light->setColorControlMode(2);
            model.addLight(light);
            light->setControllerUID(controller->uid());
            controller->addLight(light->uid());
            lights.append(light);
        }
        controller->shrinkBuffers();
    }
    model.enableOutput(true);
    return lights;
}

// A group over children (a chase's children are the lights' single-light
// groups: one node each), added to the map.
inline Group* addGroup(MapModel& model, GroupTypeEnum kind, const QList<quint64>& children,
                       const QString& name)
{
    auto* group = new Group(kind, model.getUniqueID(), name);
    group->appendChildren(children);
    model.addGroup(group);
    return group;
}

// Times one active effect frame by frame: each iteration moves the frame
// time on by periodMs and resets the lights untimed, as the engine does
// between frames, then times updateLights.
inline void runEffectFrames(benchmark::State& state, MapModel& model, Effect& effect, QDateTime& frameTime,
                            int periodMs)
{
    for (auto _ : state) {
        frameTime = frameTime.addMSecs(periodMs);
        state.PauseTiming();
        for (Light* light : model.getLights())
            light->resetProperties();
        state.ResumeTiming();
        effect.updateLights(frameTime, 0);
    }
}

// The lights whose frame colour is not black.
inline int colouredLights(MapModel& model)
{
    int coloured = 0;
    for (Light* light : model.getLights())
        coloured += light->getVtColor().isBlack() ? 0 : 1;
    return coloured;
}

// Binds the protocol's port on 127.0.0.1 (shared) with a large receive
// buffer and throws away what arrives, so that sends never meet a full
// socket.
struct PortReceiver
{
    QUdpSocket socket;
    char buffer[4096];

    explicit PortReceiver(int bufferBytes)
    {
        socket.bind(QHostAddress(QHostAddress::LocalHost), 6038,
                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, bufferBytes);
    }
    // The datagrams thrown away.
    int drain()
    {
        int n = 0;
        while (socket.hasPendingDatagrams()) {
            socket.readDatagram(buffer, sizeof buffer);
            ++n;
        }
        return n;
    }
};

enum class Resources { None, ColourAndDevices, ColourDevicesAndLightMap };

// The main() of a benchmark: everything stays on this machine (the
// protocol's start-up syncs go to the loopback broadcast), a core
// application, the resources asked for, then every benchmark.
inline int runOnLoopback(int& argc, char** argv, Resources resources)
{
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    QCoreApplication app(argc, argv);
    if (resources != Resources::None) {
        initColourResources();
        initDevicesResources();
    }
    if (resources == Resources::ColourDevicesAndLightMap)
        initLightMapResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
