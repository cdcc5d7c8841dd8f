#include "colourresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called from outside any namespace.
void initColourResources()
{
    Q_INIT_RESOURCE(FixtureProfiles);
}
