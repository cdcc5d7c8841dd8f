// The discovery wizards' hot paths:
//   bench_identify_selection    200 listed v2 interfaces of 4 ports each (at 127.0.1.x, a
//                               draining receiver): one selection change sends all 800
//                               port-outs and returns (< 50 ms)
//   bench_light_wizard_finish   Finish of the read page on 1000 read lights: sort, name,
//                               group rename, place (< 500 ms)
#include "controller.h"
#include "discoverinterfaceswizard.h"
#include "discoverlightsreadpage.h"
#include "effectengine.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "pulsor.h"
#include "pulsorkeeper.h"
#include "rigwardenbench.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QListWidget>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void identifySelection(benchmark::State& state)
{
    // Takes every datagram sent to 127.0.1.x:6038 and throws it away.
    QUdpSocket receiver;
    // Binding AnyIPv4 on 6038 catches the datagrams sent to every 127.0.1.x address.
    receiver.bind(QHostAddress(QHostAddress::AnyIPv4), 6038, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    // An 8 MiB receive buffer (8 << 20) holds a round's datagrams until drain runs after the timed
    // span.
    receiver.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 << 20);
    char buffer[2048];
    long long received = 0;
    // drain counts what it reads, which feeds datagrams_per_change.
    auto drain = [&] {
        while (receiver.hasPendingDatagrams()) {
            receiver.readDatagram(buffer, sizeof buffer);
            ++received;
        }
    };

    MapModel model;
    EffectEngine effects(&model, nullptr, 100u);
    Pulsor client;
    {
        // The wizard lives in an inner scope so it is destroyed before PulsorKeeper::releaseAll
        // runs.
        DiscoverInterfacesWizard wizard(&model, &effects, nullptr);
        for (int i = 0; i < 200; ++i) {
            auto* c = new Controller(PulsorController, &client);
            c->setUID(0x00100000u + quint64(i));
            c->setName(QStringLiteral("Interface %1").arg(i));
            c->setVersion(2);
            c->setIPAddress(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)));
            c->setPortCount(4);
            for (int p = 0; p < 4; ++p) {
                c->setPortNumber(unsigned(p), uchar(p + 1));
                c->setPortType(unsigned(p), 1);
            }
            // Called after all four ports are set, so it sees every port.
            c->buildPortRedirect();
            wizard.handleDiscoveredController(c);
        }
        auto* list = wizard.findChild<QListWidget*>(QStringLiteral("m_discoverListBox"));
        int row = 0;
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            // Toggles one row's selection; row cycles through 200 entries, so round 200 deselects
            // row 0 again.
            list->item(row % 200)->setSelected(!list->item(row % 200)->isSelected());
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            ++row;
            // Draining happens after the time is taken, so reading datagrams is not counted
            // against the selection change.
            drain();
        }
        // The ternary avoids dividing by zero when no round ran.
        state.counters["datagrams_per_change"] = double(received) / double(row ? row : 1);
    }
    PulsorKeeper::releaseAll();
}

void lightWizardFinish(benchmark::State& state)
{
    // A fresh model, controller and page each round, so every Finish works on 1000 newly read
    // lights.
    for (auto _ : state) {
        MapModel model;
        auto* c = new Controller(PulsorController);
        c->setUID(0x0010ABCD);
        c->setName(QStringLiteral("Atrium"));
        model.addController(c);
        DiscoverLightsReadPage page(&model, nullptr);
        page.handleSelectedControllerChanged(c);
        for (int i = 0; i < 1000; ++i) {
            auto* light = new Light(nullptr);
            light->setUID(0xA00000 + quint64(i));
            light->setControllerUID(c->uid());
            light->setPortNumber(uchar(i % 4));
            // Ports cycle 0 to 3 and channels follow (997 * i) % 512, which scatters them, e.g.
            // light 1 gets channel 485 and light 2 channel 458, so the finish has real sorting to
            // do.
            light->setChannel((997 * i) % 512);
            model.addLight(light);
            c->addLight(light->uid());
            page.handleDiscoveredLight(light);
        }
        QElapsedTimer timer;
        timer.start();
        // validatePage is the Finish step; all the set-up above runs untimed.
        benchmark::DoNotOptimize(page.validatePage());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto ms = benchmark::kMillisecond;
    // Manual time limits each round to its QElapsedTimer span, leaving set-up and draining out.
    benchmark::RegisterBenchmark("bench_identify_selection", identifySelection)->Unit(ms)->UseManualTime()
        ->Iterations(50);
    benchmark::RegisterBenchmark("bench_light_wizard_finish", lightWizardFinish)->Unit(ms)->UseManualTime()
        ->Iterations(5);
    return RigwardenBench::run(argc, argv);
}
