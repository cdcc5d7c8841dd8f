#pragma once

#include <QtGlobal>

// What the relay-mode queries report for one controller.
struct RelayMode
{
    bool relayModeOn = false;
    quint64 controllerUid = 0;
    bool supportsRelayMode = false;
};
