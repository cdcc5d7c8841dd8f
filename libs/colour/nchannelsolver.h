#pragma once

// The search that drives a fixture's channels to a chromaticity: of all mixes
// that put two channels at solved levels and the others fully on or off, the
// brightest one with the target chromaticity. ColorUtils::convertYxyToNChannel
// looks up the table and the gamut; this works on plain arrays so that any
// table, also one authored by hand, can be searched.
class NChannelSolver
{
public:
    // The search doubles with every channel; no fixture comes near this.
    static constexpr int MaxChannels = 16;

    // A level within 0.00005 outside 0..1 is taken as the border.
    static constexpr double SnapBelowZero = -0.00005;
    static constexpr double SnapAboveOne = 1.00005;

    // X, Y, Z: n entries each. Writes n levels: the best mix times intensity,
    // or all 0 when no mix was accepted (fewer than three channels, more than
    // MaxChannels, a chromaticity outside the channels' gamut or not a
    // number). Returns the number of candidate mixes tried.
    static int solve(const double* X, const double* Y, const double* Z, int n, double x, double y,
                     double intensity, double* channels);

    // Rounds to single precision as the hardware does (overflow to infinity),
    // without the undefined conversion of a double beyond the float range.
    static double toSingle(double value);
};
