/*
 * Points broadcasts at the loopback broadcast address and registers the resource bundles before a
 * MapModel is built.
 */
#include "mapmodelfixture.h"

#include "colourresources.h"
#include "devicesresources.h"
#include "lightmapresources.h"
#include "loopbacknetwork.h"
#include "mapmodel.h"
#include "pulsorsocket.h"

#include <QHostAddress>

void MapModelFixture::setUp()
{
    PulsorSocket::setDefaultBroadcastAddress(QHostAddress(QStringLiteral("127.255.255.255")));
    initColourResources();
    initDevicesResources();
    initLightMapResources();
}

void MapModelFixture::setUpLoopbackOnly()
{
    setUp();
    LoopbackNetwork::confine();
}

std::unique_ptr<MapModel> MapModelFixture::newModel()
{
    // setUp runs first, so the model's broadcasts as it is made already go to loopback.
    setUp();
    return std::make_unique<MapModel>();
}
