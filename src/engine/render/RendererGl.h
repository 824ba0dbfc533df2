#pragma once
// GL for the presentation files only. The desktop links OpenGL 3.3 core directly (Debian's
// libGL exports every core entry point, so no loader is needed); the browser build has GL ES
// 3.0 on WebGL 2, whose calls are a subset of the same, so one renderer serves both.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
