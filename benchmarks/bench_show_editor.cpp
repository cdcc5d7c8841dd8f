// The show editor's running marks after a frame: a 500-row table, either
// with no mark changing (target: under 0.5 ms a call) or with every mark
// flipping (target: under 5 ms a call).
// Arg 0: no change; Arg 1: every effect's active flag flips each call.
//
// show_editor_link_fill: the start and end boxes filled for the last effect
// of a 500-effect show whose every start and end link to the effect before
// it (target: under 20 ms a fill).
//
// show_editor_paste: one clipboard text of 500 copied effects pasted into a
// 500-effect show (target: under 1 s a paste); the pasted rows go again
// between pastes, outside the timing.
#include "colourresources.h"
#include "devicesresources.h"
#include "effectfactory.h"
#include "mapmodel.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "pulsorsocket.h"

#include <QApplication>
#include <QClipboard>
#include <QTextStream>
#include <QHostAddress>

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 500;

void BM_ShowEditorRunningMarks(benchmark::State& state)
{
    const bool flipping = state.range(0) != 0;
    MapModel model;
    MetaEffect root(&model, 0, nullptr);
    for (int i = 1; i <= RowCount; ++i) {
        Effect* effect = EffectFactory::effectMaker(QStringLiteral("Fixed Color"), &model, nullptr);
        effect->setEid(i);
        effect->setName(QStringLiteral("Effect %1").arg(i));
        effect->setPriority(quint32(i % 7));
        root.addChild(effect);
    }
    MetaWidget editor(&root, &model, nullptr);
    editor.refreshMetaWidget();
    const QList<Effect*> children = root.getEffects();

    bool active = false;
    for (auto _ : state) {
        if (flipping) {
            active = !active;
            for (Effect* child : children)
                child->setActive(active);
        }
        editor.handleInternalUpdateLightsComplete();
    }
    state.counters["rows"] = RowCount;
}

void BM_ShowEditorLinkFill(benchmark::State& state)
{
    MapModel model;
    MetaEffect root(&model, 0, nullptr);
    Effect* last = nullptr;
    for (int i = 1; i <= RowCount; ++i) {
        Effect* effect = EffectFactory::effectMaker(QStringLiteral("Fixed Color"), &model, nullptr);
        effect->setEid(i);
        effect->setName(QStringLiteral("Effect %1").arg(i));
        effect->setPriority(quint32(i));
        if (i > 1) {
            effect->setStartType(Effect::StartLinked);
            effect->setStartLinkEid(i - 1);
            effect->setEndType(Effect::EndLinked);
            effect->setEndLinkEid(i - 1);
        }
        root.addChild(effect);
        last = effect;
    }
    MetaWidget editor(&root, &model, nullptr);
    editor.refreshMetaWidget();

    for (auto _ : state) {
        editor.refreshStartTimeEditor(last);
        editor.refreshEndTimeEditor(last);
    }
    state.counters["effects"] = RowCount;
}

void BM_ShowEditorPaste(benchmark::State& state)
{
    MapModel model;
    MetaEffect root(&model, 0, nullptr);
    for (int i = 1; i <= RowCount; ++i) {
        Effect* effect = EffectFactory::effectMaker(QStringLiteral("Fixed Color"), &model, nullptr);
        effect->setEid(i);
        effect->setName(QStringLiteral("Effect %1").arg(i));
        effect->setPriority(quint32(i % 7));
        root.addChild(effect);
    }
    MetaWidget editor(&root, &model, nullptr);
    editor.refreshMetaWidget();
    // The clipboard text of all 500, as copy writes it.
    QString text;
    {
        QTextStream stream(&text);
        for (Effect* effect : root.getEffects()) {
            stream << "<EFFECT-ENTRY>\n";
            effect->save(stream);
        }
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);

    for (auto _ : state) {
        editor.handlePasteEffect();
        state.PauseTiming();
        for (unsigned int eid = RowCount + 1; eid <= 2 * RowCount; ++eid)
            editor.deleteEffect(editor.getEffect(eid));
        state.ResumeTiming();
    }
    state.counters["pasted"] = RowCount;
}

} // namespace

BENCHMARK(BM_ShowEditorPaste)->Name("show_editor_paste")->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ShowEditorLinkFill)->Name("show_editor_link_fill")->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ShowEditorRunningMarks)
    ->Name("show_editor_running_marks")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Only this machine: no display, and the model's syncs stay on loopback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    QApplication app(argc, argv);
    initColourResources();
    initDevicesResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
