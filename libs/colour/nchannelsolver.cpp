#include "nchannelsolver.h"

#include <cfloat>
#include <cmath>
#include <limits>

double NChannelSolver::toSingle(double value)
{
    // Half an ulp above FLT_MAX: from here on, round-to-nearest gives infinity.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::fabs(value) >= overflow)
        return std::copysign(std::numeric_limits<double>::infinity(), value);
    return double(float(value));
}

int NChannelSolver::solve(const double* X, const double* Y, const double* Z, int n, double x, double y,
                          double intensity, double* channels)
{
    for (int i = 0; i < n; ++i)
        channels[i] = 0.0;
    // Two channels cannot fix both the chromaticity and the scale.
    if (n < 3 || n > MaxChannels)
        return 0;

    // A mix u has the target chromaticity when sum u_i * ax_i and
    // sum u_i * az_i are both 0. Division by zero (x = 0, z = 0) gives
    // infinities and NaNs that make every candidate fail below.
    const double z = 1.0 - x - y;
    const double kx = y / x;
    const double kz = y / z;
    double ax[MaxChannels];
    double az[MaxChannels];
    for (int i = 0; i < n; ++i) {
        ax[i] = X[i] * kx - Y[i];
        az[i] = Z[i] * kz - Y[i];
    }

    double best[MaxChannels] = {};
    double bestLuminance = 0.0;
    bool found = false;
    double level[MaxChannels];
    // Room for any channel count: no heap on this path.
    int others[256];
    const unsigned patterns = 1u << (n - 2);
    int tried = 0;

    for (int a = 0; a < n - 1; ++a) {
        for (int b = a + 1; b < n; ++b) {
            int otherCount = 0;
            for (int i = 0; i < n; ++i) {
                if (i != a && i != b)
                    others[otherCount++] = i;
            }

            // Elimination factors once per pair, each in single precision.
            const double A1 = ax[a];
            const double B1 = ax[b];
            const double A2 = az[a];
            const double B2 = az[b];
            const double l1 = toSingle(A2 / A1);
            const double B2r = B2 - B1 * l1;
            const double l2 = toSingle(B1 / B2r);
            const double A1r = A1 - (A2 - A1 * l1) * l2;
            const double iA = toSingle(1.0 / A1r);
            const double iB = toSingle(1.0 / B2r);

            for (unsigned j = 1; j < patterns; ++j) {
                ++tried;
                double R1 = 0.0;
                double R2 = 0.0;
                for (int m = 0; m < otherCount; ++m) {
                    if ((j >> m) & 1u) {
                        R1 -= ax[others[m]];
                        R2 -= az[others[m]];
                    }
                }
                const double R2r = R2 - l1 * R1;
                double ua = (R1 - l2 * R2r) * iA;
                double ub = R2r * iB;

                if (ua > SnapBelowZero && ua < 0.0)
                    ua = 0.0;
                else if (ua < SnapAboveOne && ua > 1.0)
                    ua = 1.0;
                if (ub > SnapBelowZero && ub < 0.0)
                    ub = 0.0;
                else if (ub < SnapAboveOne && ub > 1.0)
                    ub = 1.0;
                if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0)
                    continue;
                // Only mixes that pass are spelled out.
                for (int i = 0; i < n; ++i)
                    level[i] = 0.0;
                for (int m = 0; m < otherCount; ++m)
                    level[others[m]] = double((j >> m) & 1u);
                level[a] = ua;
                level[b] = ub;

                double luminance = 0.0;
                for (int i = 0; i < n; ++i)
                    luminance += level[i] * Y[i];
                // NaN never compares greater; of equal mixes the first stays.
                if (luminance > bestLuminance) {
                    bestLuminance = luminance;
                    for (int i = 0; i < n; ++i)
                        best[i] = level[i];
                    found = true;
                }
            }
        }
    }

    if (found) {
        for (int i = 0; i < n; ++i)
            channels[i] = best[i] * intensity;
    }
    return tried;
}
