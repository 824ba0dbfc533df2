#include "engine/presentation/GlContext.h"

#include <SDL2/SDL.h>

namespace rs::engine::glcontext {

void request() {
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

std::uint32_t windowFlags() {
#ifdef __EMSCRIPTEN__
    // Resizable, so the canvas takes the size the page's style gives it (a fixed size keeps
    // SDL's while the style stretches the picture, and taps land off their buttons); high DPI,
    // so a phone's device pixels are drawn, not its CSS pixels.
    return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
#else
    return SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
#endif
}

const char* uiShaderVersion() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

const char* name() {
#ifdef __EMSCRIPTEN__
    return "GL ES 3.0 (WebGL 2)";
#else
    return "OpenGL 3.3 core";
#endif
}

}  // namespace rs::engine::glcontext
