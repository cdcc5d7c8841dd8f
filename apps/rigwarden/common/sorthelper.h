#pragma once

#include <QtGlobal>

// The sort record of one light: two distances and the light's uid, ordered
// by the first distance, then by the second.
struct SortHelper
{
    double a = 0.0;
    double b = 0.0;
    quint64 uid = 0;

    SortHelper() = default;
    SortHelper(double primary, double secondary, quint64 lightUid)
        : a(primary), b(secondary), uid(lightUid)
    {
    }

    bool operator<(const SortHelper& other) const
    {
        if (a != other.a)
            return a < other.a;
        return b < other.b;
    }
};
