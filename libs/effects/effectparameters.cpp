/*
 * Numeric guards shared by the effect kinds. Text that does not parse, or parses to a non-finite
 * value, falls back to the caller's default. A double is clamped before it is turned into an
 * integer, never cast out of range. Any finite hue is wrapped by fmod into a half-open window of
 * 360 degrees.
 */
#include "effectparameters.h"

#include <cmath>

double EffectParameters::readDouble(const QString& text, double fallback)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

qint32 EffectParameters::readClampedInt(const QString& text, qint32 fallback, qint32 lo, qint32 hi)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? qBound(lo, value, hi) : fallback;
}

bool EffectParameters::storeFinite(double& field, double value)
{
    if (!std::isfinite(value))
        return false;
    field = value;
    return true;
}

quint32 EffectParameters::periodMs(double seconds)
{
    return toUInt32(seconds * 1000.0);
}

quint32 EffectParameters::toUInt32(double value)
{
    // Written as !(value > 0) so that NaN, zero and negative values all give 0.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return quint32(value);
}

qint32 EffectParameters::toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // -2147483647 - 1 builds the lowest qint32 without an integer literal that is out of range.
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    if (value >= 2147483647.0)
        return 2147483647;
    return qint32(value);
}

double EffectParameters::wrapHueForward(double degrees)
{
    if (!std::isfinite(degrees))
        return 360.0;
    if (degrees > 0.0 && degrees <= 360.0)
        return degrees;
    // fmod keeps the dividend's sign: (-360, 360).
    double wrapped = std::fmod(degrees, 360.0);
    // For example, -90 stays -90 under fmod and becomes 270 after adding 360, and 720 gives 0,
    // which becomes 360.
    if (wrapped <= 0.0)
        wrapped += 360.0;
    return wrapped;
}

double EffectParameters::wrapHueBackward(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    if (degrees >= 0.0 && degrees < 360.0)
        return degrees;
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    // A tiny negative value plus 360 may round to 360 itself.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}
