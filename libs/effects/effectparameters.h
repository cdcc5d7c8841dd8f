#pragma once

#include <QString>
#include <QtGlobal>

// The one rule every effect kind applies to its numeric parameters, so that
// no value from a show file or an editor form can divide by zero, reach
// non-finite arithmetic, convert a double out of an integer's range, loop
// without end or size an allocation.
//
//   Reading   readDouble: "inf" and "nan" (which the C-locale reader takes)
//             count as text that does not parse: the element's default.
//             readClampedInt: a signed 32-bit decimal held to a range.
//   Setters   storeFinite: a non-finite value is ignored, the old one stays.
//             nonNegative: negative durations, fades and offsets count as 0.
//   Periods   periodMs: a fade time, cycle time or time per colour in
//             seconds as whole milliseconds; 0 when below 1 ms (zero and
//             negative included). A kind draws nothing for a period of 0.
//   Integers  toUInt32 / toInt32: truncate toward zero, clamped to the
//             type's range (NaN gives 0). Never cast a double directly.
//   Divisors  divisor: at least 1 (also for a NaN).
//   Hues      wrapHueForward into (0, 360], wrapHueBackward into [0, 360),
//             by fmod for any finite value; a non-finite hue gives 360 / 0.
class EffectParameters
{
public:
    EffectParameters() = delete;

    static double readDouble(const QString& text, double fallback);
    // Decimal text read as a signed 32-bit number, then held to lo..hi;
    // fallback (not held) when the text does not parse.
    static qint32 readClampedInt(const QString& text, qint32 fallback, qint32 lo, qint32 hi);

    // Stores value into field when it is finite; returns whether it did.
    static bool storeFinite(double& field, double value);
    // value, or 0 when it is negative (a NaN stays NaN: check finiteness first).
    static double nonNegative(double value) { return value < 0.0 ? 0.0 : value; }

    static quint32 periodMs(double seconds);

    static quint32 toUInt32(double value);
    static qint32 toInt32(double value);

    static double divisor(double value) { return value >= 1.0 ? value : 1.0; }
    static quint32 divisor(quint32 value) { return value ? value : 1u; }

    static double wrapHueForward(double degrees);
    static double wrapHueBackward(double degrees);
};
