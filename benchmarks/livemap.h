#pragma once

// The map both live benchmarks run on, the environment of the program they
// measure, and the process clocks they read.

#include "controller.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"

#include <QHostAddress>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>

namespace LiveMap {

constexpr int LightsPerPort = 165;
constexpr int PortsPerInterface = 4;
constexpr int LightsPerInterface = LightsPerPort * PortsPerInterface;
constexpr int Columns = 150;
constexpr int Spacing = 12;

inline int interfaceCount(int lights)
{
    return (lights + LightsPerInterface - 1) / LightsPerInterface;
}

// 127.0.0.1 on, one address per interface.
inline QString interfaceAddress(int index)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + index / 250).arg(1 + index % 250);
}

inline qint64 realtimeNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The measured program's environment: a runtime folder of its own, and the
// offscreen platform unless one is named.
inline QProcessEnvironment childEnvironment(const QString& runtimePath)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// This process's CPU time, user and system.
inline double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The map through the library's own writer: interfaces of four ports at
// 127.0.x.y, protocol version 2; RGB lights on a grid, 165 a port, each in
// its own group; one chase over all lights (one node per light) and one
// synchronized group of all.
inline bool writeMap(const QString& path, int lightCount, quint64& chaseUid, quint64& allUid)
{
    MapModel model;
    QList<quint64> lightUids;
    const int interfaces = interfaceCount(lightCount);
    for (int c = 0; c < interfaces; ++c) {
        Controller* controller = model.createController(PulsorController);
        controller->setUID(model.getUniqueID());
        controller->setName(QStringLiteral("Interface %1").arg(c + 1));
        controller->setIPAddress(QHostAddress(interfaceAddress(c)));
        controller->setSerialNumber(quint64(39030001 + c));
        controller->setVersion(2);
        controller->setDMXBufSize(512);
        controller->setPortCount(PortsPerInterface);
        model.addController(controller);
        const int first = c * LightsPerInterface;
        const int last = std::min(lightCount, first + LightsPerInterface);
        for (int i = first; i < last; ++i) {
            const int onInterface = i - first;
            auto* light = new Light(nullptr);
            light->setUID(model.getUniqueID());
            light->setName(QStringLiteral("Light %1").arg(i + 1));
            light->setSerialNumber(quint64(268500000 + i));
            light->setControllerUID(controller->uid());
            light->setPortNumber(uchar(onInterface / LightsPerPort));
            light->setLightNumber(uint(onInterface % LightsPerPort));
            light->setChannel(3 * (onInterface % LightsPerPort));
            Geometry g;
            g.x = (i % Columns) * Spacing;
            g.y = (i / Columns) * Spacing;
            light->setGeometry(g);
            model.addLight(light);
            controller->addLight(light->uid());
            lightUids.append(light->uid());
        }
    }
    auto* chase = new Group(ChasingGroup, model.getUniqueID(), QStringLiteral("Chase of all"));
    chase->appendChildren(lightUids);  // the single-light groups share the lights' uids
    model.addGroup(chase);
    auto* all = new Group(SynchronizedGroup, model.getUniqueID(), QStringLiteral("All"));
    all->appendChildren(lightUids);
    model.addGroup(all);
    chaseUid = chase->uid();
    allUid = all->uid();
    return model.saveToFile(path);
}

} // namespace LiveMap
