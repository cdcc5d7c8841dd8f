/*
 * Builds and tears down the shared setup that the discovery test classes keep as a member: a map
 * model, an effect engine, one discovery engine and simulated interfaces on loopback addresses.
 * setUpOnce runs once per test class, start once per test and finish after each test. newEngine
 * can be called again to replace the engine; it wires the engine's announcement signals into the
 * controllers, lights and lists records. discover runs one controller pass and waits on those
 * records, and finish frees everything in a fixed order before releasing the clients that
 * PulsorKeeper holds.
 */
#pragma once

#include "controller.h"
#include "discoveryengine.h"
#include "discoverytimings.h"
#include "effectengine.h"
#include "fakepulsorinterface.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "pulsorkeeper.h"
#include "pulsorwire.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>

// What every discovery test sets up: a map model and a running effect
// engine, one discovery engine, simulated interfaces on loopback, and the
// records the engine announced (which the test owns and frees).
class DiscoveryFixture
{
public:
    static void setUpOnce()
    {
        MapModelFixture::setUp();
        // Engines built after this call run on the shortened intervals.
        DiscoveryTimings::setForTests(DiscoveryTimings::shortened());
        QLoggingCategory::setFilterRules(QStringLiteral("lightmap.pulsor.replies.debug=false"));
    }

    void start()
    {
        model = MapModelFixture::newModel();
        effects = std::make_unique<EffectEngine>(model.get(), nullptr, 100u);
        newEngine();
    }

    void newEngine()
    {
        // Assigning destroys any previous engine; records it announced stay in the lists until
        // finish.
        engine = std::make_unique<DiscoveryEngine>(model.get(), effects.get());
        QObject::connect(engine.get(), &DiscoveryEngine::discoveredController,
                         [this](Controller* c) { controllers.append(c); });
        QObject::connect(engine.get(), &DiscoveryEngine::discoveredLight, [this](Light* l) { lights.append(l); });
        // A batch is kept whole in lists and also appended to lights, so lights holds every
        // announced light whichever signal carried it.
        QObject::connect(engine.get(), &DiscoveryEngine::discoveredLights, [this](QList<Light*>& list) {
            lists.append(list);
            lights.append(list);
        });
    }

    // Frees everything in the order the program would: engine, records,
    // the kept clients.
    void finish()
    {
        engine.reset();
        qDeleteAll(controllers);
        controllers.clear();
        qDeleteAll(lights);
        lights.clear();
        // lists is only cleared, not freed, because its pointers are the same Light objects
        // already deleted through lights.
        lists.clear();
        effects.reset();
        model.reset();
        qDeleteAll(fakes);
        fakes.clear();
        PulsorKeeper::releaseAll();
    }

    FakePulsorInterface* addFake(const FakePulsorInterface::Config& config)
    {
        auto* fake = new FakePulsorInterface(config);
        if (!fake->start())
            qWarning("simulated interface failed to bind");
        fakes.append(fake);
        return fake;
    }

    static FakePulsorInterface::Config config(int host, quint64 serial, quint16 version = 2)
    {
        FakePulsorInterface::Config c;
        c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
        c.serial = serial;
        c.mac = QByteArray::fromHex("0A1B2C3D4E5F");
        c.protocolVersion = version;
        c.universe = 7;
        c.versionText = "1.2";
        c.idText = "Interface " + QByteArray::number(host);
        FakePulsorInterface::Port port;
        c.ports.append(port);
        return c;
    }

    // Discovers and waits for count controllers; then lets late replies in.
    bool discover(int count)
    {
        engine->discoverControllers();
        // Returns false if fewer than count controllers arrive within 3000 ms, and discover passes
        // that on after the extra 30 ms.
        const bool ok = QTest::qWaitFor([&] { return controllers.size() >= count; }, 3000);
        QTest::qWait(30);
        return ok;
    }

    Controller* controllerAt(const QString& ip) const
    {
        for (Controller* c : controllers)
            if (c->getIPAddress() == ip)
                return c;
        return nullptr;
    }

    std::unique_ptr<MapModel> model;
    std::unique_ptr<EffectEngine> effects;
    std::unique_ptr<DiscoveryEngine> engine;
    QList<FakePulsorInterface*> fakes;
    QList<Controller*> controllers;
    QList<Light*> lights;
    QList<QList<Light*>> lists;
};
