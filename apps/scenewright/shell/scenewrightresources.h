#pragma once

// Registers every compiled-in resource bundle Scenewright needs, in order:
// the property maps, the device descriptions, the fixture profiles, the
// colour picker's images, then the program's own icons and splash picture.
void initScenewrightResources();
