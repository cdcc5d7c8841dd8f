#include "scenewrightresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called from outside any namespace. The library
// bundles are registered by name here, not through their libraries' own
// init functions, because the program's start-up order is fixed.
void initScenewrightResources()
{
    Q_INIT_RESOURCE(PropertyMapper);
    Q_INIT_RESOURCE(DeviceDictionary);
    Q_INIT_RESOURCE(FixtureProfiles);
    Q_INIT_RESOURCE(VtColorPicker);
    Q_INIT_RESOURCE(Scenewright);
}
