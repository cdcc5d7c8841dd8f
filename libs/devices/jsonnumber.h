#pragma once

#include <QJsonValue>

#include <cmath>

// Whole-number reading of JSON values. Files are outside input: a value that
// is not a number, not whole, or does not fit gives 0 instead of an
// out-of-range conversion.
namespace JsonNumber {

// A whole number within [min, max], else 0.
inline qint64 wholeInRange(const QJsonValue& value, double min, double max)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < min || d > max)
        return 0;
    return static_cast<qint64>(d);
}

// A whole number in the signed 64-bit range (2^63 itself is excluded), else 0.
inline qint64 toInt64(const QJsonValue& value)
{
    // -2^63 is exact as a double; 2^63 is not representable as qint64.
    if (value.isDouble() && value.toDouble() >= 9223372036854775808.0)
        return 0;
    return wholeInRange(value, -9223372036854775808.0, 9223372036854775807.0);
}

// A whole number in the signed 32-bit range, else 0.
inline qint32 toInt32(const QJsonValue& value)
{
    return static_cast<qint32>(wholeInRange(value, -2147483648.0, 2147483647.0));
}

// The low 16 bits of a whole number in the signed 64-bit range, else 0.
inline quint16 toLow16(const QJsonValue& value)
{
    return static_cast<quint16>(static_cast<quint64>(toInt64(value)) & 0xFFFFu);
}

// True for a number that is not a whole number within [min, max]: reading
// it would cut it. A value that is no number at all reads as 0 and is not
// out of range.
inline bool isOutOfRange(const QJsonValue& value, double min, double max)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return !std::isfinite(d) || d != std::trunc(d) || d < min || d > max;
}

} // namespace JsonNumber
