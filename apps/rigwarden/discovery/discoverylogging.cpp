/*
 * Defines the discovery logging category, enabled from info messages up by default.
 */
#include "discoverylogging.h"

Q_LOGGING_CATEGORY(lcDiscovery, "rigwarden.discovery", QtInfoMsg)
