/*
 * Keeps one process-wide set of discovery intervals that tests may replace or shorten.
 */
#include "discoverytimings.h"

namespace {

DiscoveryTimings& instance()
{
    static DiscoveryTimings timings;
    return timings;
}

} // namespace

const DiscoveryTimings& DiscoveryTimings::current()
{
    return instance();
}

void DiscoveryTimings::setForTests(const DiscoveryTimings& timings)
{
    // Assigns into the shared static, so a reference taken from current earlier sees the new
    // values.
    instance() = timings;
}

DiscoveryTimings DiscoveryTimings::shortened()
{
    DiscoveryTimings t;
    t.requestTimeoutMs = 40;
    t.maxSends = 10;
    t.rdmPauseMs = 1;
    t.lightWindowMs = 300;
    t.glintraLightWindowMs = 400;
    t.syncInterfaceWindowMs = 300;
    t.syncLightWindowMs = 600;
    t.syncReadPauseMs = 50;
    return t;
}
