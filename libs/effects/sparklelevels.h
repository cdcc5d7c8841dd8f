#pragma once

#include <QtGlobal>

#include <vector>

// The level arithmetic both sparkle kinds share. Each light (Sparkle) or
// node (Sparkle Group) has a level from 0 (background) to FullLevel (the
// sparkle colour); a burst sets random levels to FullLevel and the decay
// lowers them all. The random numbers come from std::rand, seeded from the
// clock's milliseconds.
class SparkleLevels
{
public:
    SparkleLevels() = delete;

    static constexpr int FullLevel = 1000;
    static constexpr uint MaxDensity = 1000;

    // density held to 1..MaxDensity.
    static uint heldDensity(uint density);
    // Whether a cycle time (seconds) gives bursts: any above 0, however
    // short; 0, below 0 and NaN give none, and nothing is drawn.
    static bool bursts(double cycleSeconds);
    // Seeds the generator; the first wait, below 1000 / density ms.
    static int firstWait(uint density);
    // 0 to density levels among the first count set to FullLevel; returns
    // the wait before the next burst, below 1000 / cycleSeconds ms (1 at
    // the least).
    static int burst(std::vector<int>& levels, int count, uint density, double cycleSeconds);
    // Lowers every level by loss, stopping at 0.
    static void decay(std::vector<int>& levels, quint64 loss);
};
