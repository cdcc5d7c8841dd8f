/*
 * Implements the sparkle level arithmetic on std::rand. firstWait() reseeds the generator from the
 * current millisecond, so each init() restarts the draws that burst() uses afterwards.
 */
#include "sparklelevels.h"

#include "effectparameters.h"

#include <QTime>

#include <cstdlib>

uint SparkleLevels::heldDensity(uint density)
{
    return qBound(1u, density, MaxDensity);
}

bool SparkleLevels::bursts(double cycleSeconds)
{
    return cycleSeconds > 0.0;
}

int SparkleLevels::firstWait(uint density)
{
    std::srand(unsigned(QTime::currentTime().msec()));
    // Example: density 10 gives a wait from 0 to 99 ms; density 1000 always gives 0.
    return int(quint32(std::rand()) % (1000u / density));
}

int SparkleLevels::burst(std::vector<int>& levels, int count, uint density, double cycleSeconds)
{
    const quint32 sparkles = quint32(std::rand()) % (density + 1);
    for (quint32 k = 0; k < sparkles; ++k)
        levels[quint32(std::rand()) % quint32(count)] = FullLevel;
    const quint32 divisor = EffectParameters::divisor(EffectParameters::toUInt32(1000.0 / cycleSeconds));
    return int(quint32(std::rand()) % divisor);
}

void SparkleLevels::decay(std::vector<int>& levels, quint64 loss)
{
    if (loss == 0)
        return;
    for (int& level : levels) {
        if (level != 0)
            level = loss >= quint64(level) ? 0 : level - int(loss);
    }
}
