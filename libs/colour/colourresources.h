#pragma once

// Registers this library's compiled-in resource bundles. A bundle linked
// into a static library is absent at run time until this is called; programs
// and tests call it once at start.
void initColourResources();
