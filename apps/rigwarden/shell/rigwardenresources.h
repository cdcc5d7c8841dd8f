#pragma once

// The program's own bundle: its icons and splash picture. Registered first,
// before the splash is shown.
void initRigwardenOwnResources();

// The library bundles Rigwarden needs, in the start-up's order: the property
// maps, the device descriptions, the fixture profiles.
void initRigwardenLibraryResources();

// Both of the above, for tests and tools.
void initRigwardenResources();
