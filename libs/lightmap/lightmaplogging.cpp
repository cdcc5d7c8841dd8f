/*
 * Defines the lightmap category; info messages and above are enabled by default.
 */
#include "lightmaplogging.h"

Q_LOGGING_CATEGORY(lcLightmap, "lightmap", QtInfoMsg)
