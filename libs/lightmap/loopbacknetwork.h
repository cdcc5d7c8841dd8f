#pragma once

// Keeps a program's protocol traffic on this machine: Pulsor broadcasts go to
// 127.255.255.255 and the interface list that the Pulsor client and the peer
// link walk holds loopback only. For starting a program on a build machine
// where no private network namespace is available; tests and the screenshot
// tool call confine() themselves.
class LoopbackNetwork
{
public:
    // The environment variable that asks a program to confine itself.
    static constexpr const char* EnvironmentVariable = "VT_LOOPBACK_ONLY";

    // Sets both seams. Call before the first map model or peer link is made.
    static void confine();

    // Calls confine() when the environment variable is set to anything but
    // empty or "0"; returns whether it did.
    static bool confineIfRequested();
};
