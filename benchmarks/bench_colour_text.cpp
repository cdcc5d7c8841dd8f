// Writing and reading colour texts: aName() is the screen-colour cache key,
// formatted per white colour per frame.
#include "vtcolor.h"

#include <benchmark/benchmark.h>

namespace {

// Each maker builds a colour of a different kind, so aName() and setNamedColor() are timed on an
// RGB, an Yxy and an n-channel text.
VtColor rgbColour()
{
    return VtColor::fromRgb16(0x1234, 0x5678, 0x9abc, 65535, ColorUtils::TintlockProfileID(5));
}

VtColor yxyColour()
{
    VtColor c;
    c.setYxy16(0.75, 0.3127, 0.329, 65535, ColorUtils::ProfileGenericRgb);
    return c;
}

VtColor nChannelColour()
{
    return VtColor::fromNChannel16({65535, 100, 20000, 40000, 65535, 0}, ColorUtils::ConfigRGBAW,
                                   ColorUtils::TintlockProfileID(3), true);
}

void writeText(benchmark::State& state, const VtColor& colour)
{
    // The colour is built once by the capture, outside the loop, so only aName() is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(colour.aName());
}

void readText(benchmark::State& state, const QString& text)
{
    // One colour object is reused across rounds, so each round times only the parse into an
    // existing value.
    VtColor colour;
    for (auto _ : state) {
        colour.setNamedColor(text);
        benchmark::DoNotOptimize(colour);
    }
}

} // namespace

BENCHMARK_CAPTURE(writeText, rgb, rgbColour());
BENCHMARK_CAPTURE(writeText, yxy, yxyColour());
BENCHMARK_CAPTURE(writeText, nchannel5, nChannelColour());
// The read cases parse the very texts that the matching write cases produce.
BENCHMARK_CAPTURE(readText, rgb, rgbColour().aName());
BENCHMARK_CAPTURE(readText, yxy, yxyColour().aName());
BENCHMARK_CAPTURE(readText, nchannel5, nChannelColour().aName());
// Two texts not made by aName(), handed to the same parser.
BENCHMARK_CAPTURE(readText, hex, QStringLiteral("#80ff8000"));
BENCHMARK_CAPTURE(readText, toolkitName, QStringLiteral("darkslateblue"));

BENCHMARK_MAIN();
