/*
 * Defines the rigwarden logging category with info and higher messages enabled by default.
 */
#include "rigwardenlogging.h"

Q_LOGGING_CATEGORY(lcRigwarden, "rigwarden", QtInfoMsg)
