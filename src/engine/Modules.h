#pragma once
// The engine's standard set of layers. A new Engine has only its core (clock, world, scenes,
// stores, input); whoever makes one installs the layers it wants, each with its component
// types in the registry, its module in the loop and its sections of scene data. The game and
// most tests want them all, in this order; a test or a benchmark may install fewer
// (installPhysics alone, say), keeping the order of the standard set.

namespace rs::engine {

class Engine;
void installStandardModules(Engine& engine);

}  // namespace rs::engine
