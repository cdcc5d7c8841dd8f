#include "rigwardenresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called from outside any namespace.
void initRigwardenOwnResources()
{
    Q_INIT_RESOURCE(Rigwarden);
}

void initRigwardenLibraryResources()
{
    Q_INIT_RESOURCE(PropertyMapper);
    Q_INIT_RESOURCE(DeviceDictionary);
    Q_INIT_RESOURCE(FixtureProfiles);
}

void initRigwardenResources()
{
    initRigwardenOwnResources();
    initRigwardenLibraryResources();
}
