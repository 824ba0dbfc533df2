#pragma once
// Every engine layer beyond the core installs itself here: its component types in the
// registry, its module in the loop, its sections of scene data.

namespace rs::engine {

class Engine;
void installModules(Engine& engine);

}  // namespace rs::engine
