#pragma once

// The tristimulus values compiled into the program, from which
// TristimulusFactory builds each table once. Which values are nominal is
// listed in resources/README.md.
struct BuiltInTristimulus
{
    static constexpr int MaxEntries = 5;

    // X, Y, Z of up to five channels, on the table's own scale.
    struct Values
    {
        int count;
        double x[MaxEntries];
        double y[MaxEntries];
        double z[MaxEntries];
    };

    // Untranslated channel names; may be fewer than the entries (the white
    // tables lay their channels onto a three-entry triple).
    struct Names
    {
        int count;
        const char* names[MaxEntries];
    };

    const Values* gamut[2]; // 0 Tintlock-calibrated, 1 native
    const Names* names;

    // The values of a profile id; every id without values of its own, 0
    // included, gets the generic RGB table.
    static const BuiltInTristimulus& forProfile(int profileId);
};
