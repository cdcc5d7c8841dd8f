/*
 * Defines the scenewright logging category, with debug messages off by default.
 */
#include "scenewrightlogging.h"

Q_LOGGING_CATEGORY(lcScenewright, "scenewright", QtInfoMsg)
