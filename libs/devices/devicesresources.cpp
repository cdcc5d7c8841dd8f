#include "devicesresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called from outside any namespace.
void initDevicesResources()
{
    Q_INIT_RESOURCE(DeviceDictionary);
    Q_INIT_RESOURCE(PropertyMapper);
}
