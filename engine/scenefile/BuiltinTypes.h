#pragma once
// Registers the engine's own component and asset types with the scene-file
// registries (once; later calls do nothing). The registries call it before
// every look-up, so no program has to.
namespace engine {
void RegisterBuiltinTypes();
}
