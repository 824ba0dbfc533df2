#pragma once
// The GL context each build asks SDL for: OpenGL 3.3 core on the desktop, GL ES 3.0 (WebGL 2)
// in the browser, where the canvas follows the page's size and its pixel ratio. The shaders
// are GLSL ES 3.00 in both, so only the context request differs.
#include <cstdint>

namespace rs::engine::glcontext {

// Sets SDL's GL attributes before the window is made.
void request();
// SDL window flags beside SDL_WINDOW_OPENGL.
std::uint32_t windowFlags();
// The version line the UI library's GL backend compiles its shaders with.
const char* uiShaderVersion();
// Named in the error line when no context could be made.
const char* name();

}  // namespace rs::engine::glcontext
