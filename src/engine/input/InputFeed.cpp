// core/input.h's feeding side: the same entry points a device backend and an input script use.
#include "core/input.h"
#include "engine/Engine.h"
#include "engine/input/VirtualInput.h"

namespace rs::input::feed {

void pointer(bool down, Vec2 position) {
    engine::Engine::current().input().setPointer(down, position);
}

void movePointer(Vec2 position) {
    engine::Engine::current().input().movePointer(position);
}

void button(std::string_view name, bool down) {
    engine::Engine::current().input().setButton(name, down);
}

void axis(std::string_view name, float value) {
    engine::Engine::current().input().setAxis(name, value);
}

bool tapUiButton(std::string_view name) {
    return engine::Engine::current().click(name);
}

}  // namespace rs::input::feed
