#pragma once

// The intervals of discovery in one place: the engine and the discovering
// windows read them only from here. Tests shorten them, since the real ones
// would make a single network sync last half a minute.
struct DiscoveryTimings
{
    int requestTimeoutMs = 500;        // an unanswered read request is sent again
    int maxSends = 10;                 // sends of one request before the read is given up
    int rdmPauseMs = 7;                // before each RDM GET that is not a retry
    int lightWindowMs = 6000;          // light discovery, restarted by each light found
    int glintraLightWindowMs = 8000;   // the same for interfaces of chained lights
    int syncInterfaceWindowMs = 3000;  // network sync: interface discovery
    int syncLightWindowMs = 20000;     // network sync: lights of one interface
    int syncReadPauseMs = 1500;        // network sync: between scan and reads

    static const DiscoveryTimings& current();
    // Test-only: replaces the process-wide values.
    static void setForTests(const DiscoveryTimings& timings);
    // Test-only: short values that keep every ratio the windows rely on.
    static DiscoveryTimings shortened();
};
