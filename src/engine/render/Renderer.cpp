/*
 * Turns the live scene into OpenGL draws, for the screen, for offscreen camera views and for a
 * top-down map. Each entry point picks a framebuffer, fills a View with matrices, sky and light,
 * clears to the sky, then hands that View to the shape, particle and line passes it needs. GPU
 * objects live in Gpu: meshes are uploaded on first use and offscreen targets are rebuilt on a
 * size change. Particles and lines share one scratch vertex list, so each pass must finish drawing
 * before the next refills it. drawScene starts the numbering of the frame's camera views, so it
 * comes before them.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/particles.h"
#include "core/render.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/render/Lighting.h"
#include "engine/render/Render.h"
#include "engine/render/RendererGl.h"
#include "engine/render/RendererMeshes.h"
#include "engine/render/RendererTextures.h"

namespace rs::engine {

namespace {

// The attribute locations 0, 1 and 2 must match the pointers set in upload. Normals go through a
// matrix of their own because a size that differs by axis would tilt them off the surface if
// uModel turned them. The world position is passed on because fog, highlights and local lights are
// all worked out per pixel in world space.
const char* kLitVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * w;
})";

// Ambient is brighter from above than from below, so unlit sides of a building still read as
// shapes; distance fog in the sky's colour gives depth. The reflective term is a highlight of
// the light and the sky mirrored at grazing angles (a Schlick fresnel), both weighted by the
// scene's reflection intensity, so a night without reflections loses its sheen too. Spot and
// point lights add their diffuse term through localLightReach's window (Lighting.h): one
// loop over a fixed budget, so the cost per pixel has a ceiling.
const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uReflection;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLocalCount;
uniform vec4 uLocalPos[8];    // position, range
uniform vec4 uLocalDir[8];    // cone direction, cosine of its half angle (-1: point light)
uniform vec4 uLocalColor[8];  // colour times intensity, cosine of the cone's full-strength part
out vec4 outColor;
vec3 localLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLocalCount; ++i) {
        vec3 toPoint = vWorld - uLocalPos[i].xyz;
        float d = max(length(toPoint), 1e-4);
        vec3 l = toPoint / d;
        float r = uLocalPos[i].w;
        float x = clamp(1.0 - d * d / (r * r), 0.0, 1.0);
        float reach = x * x;
        float cosOuter = uLocalDir[i].w;
        if (cosOuter > -1.0) {
            float cosInner = uLocalColor[i].w;
            float t = clamp((dot(l, uLocalDir[i].xyz) - cosOuter) /
                            max(cosInner - cosOuter, 1e-4), 0.0, 1.0);
            reach *= t * t * (3.0 - 2.0 * t);
        }
        sum += uLocalColor[i].rgb * reach * max(dot(n, -l), 0.0);
    }
    return sum;
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec4 base = uColor * texture(uTex, vUv);
    vec3 ambient = uAmbient * (0.7 + 0.3 * n.y);
    vec3 c = base.rgb * (ambient + uLightColor * diffuse + localLights(n));
    vec3 halfway = normalize(toEye - uLightDir);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), 32.0) : 0.0;
    float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
    c += uReflection * (0.25 * highlight * uLightColor + 0.3 * fresnel * uFogColor);
    float fog = 1.0 - exp(-uFogDensity * length(vWorld - uEye));
    outColor = vec4(mix(c, uFogColor, clamp(fog, 0.0, 0.85)), base.a);
})";

// Positions arrive already in world space and colours already faded, so one program serves both
// particles and lines, and the view matrix is its only uniform. Locations 0, 1 and 2 must match
// flatBuffers, where colour sits at 1 rather than a normal.
const char* kFlatVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// Particles are soft round sprites; lines use the sprite's centre, which is fully opaque.
const char* kFlatFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec2 vUv;
out vec4 outColor;
void main() {
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.6, 1.0, r);
    if (a <= 0.0) discard;
    outColor = vec4(vColor.rgb, vColor.a * a);
})";

// The shader source is plain text and cannot see the C++ constant, while setLocalLights uploads
// kMaxLocalLights entries to each array. Changing the constant means changing the three array
// sizes in kLitFragment as well.
static_assert(kMaxLocalLights == 8, "the lit shader's light arrays hold 8 lights");

// Nine tightly packed floats, 36 bytes: position at byte 0, colour at 12, uv at 28. flatBuffers
// describes this layout to GL, so a field added or moved here has to be matched there.
struct FlatVertex {
    float position[3];
    float color[4];
    float uv[2];
};

// Returns the shader even when it failed to compile, leaving the reason in `error`; the caller
// carries on and the text is what later stops the drawing.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is cut to 511 characters and a terminator, enough for the first messages of a
        // driver.
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("renderer: shader does not compile: ") + log;
    }
    return s;
}

// Builds one program from two sources. `error` is shared by every build of the constructor and is
// left untouched on success, so an empty string at the end means that both programs are usable.
GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // so nothing else has to keep their names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // A shader that did not compile makes the link fail too. The compile message says more, so it
    // is kept and this one is used only when there is none.
    if (!ok && error.empty()) error = "renderer: shader program does not link";
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Copies the mesh into GL buffers and records its layout in a vertex array, so drawing needs only
// to bind that and know the index count. The caller owns the result and hands it to release.
GpuMesh upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The index buffer binding is stored in the bound vertex array, so it must be made while m.vao
    // is bound and must not be undone before the vertex array itself is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t),
                 data.indices.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    // Counts indices, not vertices, as glDrawElements expects: a quad of two triangles gives 6
    // even if it has 4 vertices.
    m.count = static_cast<GLsizei>(data.indices.size());
    return m;
}

void release(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
}

}  // namespace

// An offscreen picture: colour texture and depth buffer, remade when its size changes.
struct Renderer::Target {
    GLuint fbo = 0, color = 0, depth = 0;
    // The size the storage was last made for. It starts at 0 x 0, so the first bind with a
    // positive size builds everything.
    int width = 0, height = 0;
};

// Owns every GL name the renderer creates. Its definition stays in this file so that the header
// needs no GL types.
struct Renderer::Gpu {
    GLuint lit = 0, flat = 0;
    std::map<int, GpuMesh> meshes;  // by shape, capsules by ratio after the plain shapes
    GLuint flatVao = 0, flatVbo = 0;
    // Shared by drawParticles and drawLines, each of which clears it before filling it. Keeping it
    // between frames saves allocating the list anew.
    std::vector<FlatVertex> flatScratch;
    Target map;
    std::vector<Target> views;  // the frame's camera views, in the order drawn

    // Binds the target as the framebuffer, sized to width x height; false if it is incomplete
    // (the default framebuffer is bound again then).
    bool bind(Target& t, int width, int height) {
        // The GL names are made once and kept; a new size only replaces their storage. A texture
        // id handed out earlier therefore stays the same name after a resize, but its old picture
        // is gone.
        if (t.width != width || t.height != height) {
            if (!t.fbo) glGenFramebuffers(1, &t.fbo);
            if (!t.color) glGenTextures(1, &t.color);
            if (!t.depth) glGenRenderbuffers(1, &t.depth);
            glBindTexture(GL_TEXTURE_2D, t.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            // GL's default minifying filter expects mipmaps, and this texture has only level 0;
            // without a plain filter it would count as incomplete when sampled.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depth);
            t.width = width;
            t.height = height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }

    static void releaseTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }

    // Gives -1 for a name the linked program does not use, and the glUniform calls ignore that
    // location, so a uniform dropped by the shader compiler does no harm.
    GLint loc(GLuint program, const char* name) const {
        return glGetUniformLocation(program, name);
    }

    // Packs each light into three vec4 arrays, putting a scalar in the spare fourth component:
    // range, outer cosine and inner cosine. Lights beyond the budget are cut off, and unused slots
    // stay zero, which the shader does not reach because its loop stops at uLocalCount. The
    // program must be in use already.
    void setLocalLights(GLuint program, const std::vector<LocalLight>& locals) const {
        std::array<float, 4 * kMaxLocalLights> pos{}, dir{}, color{};
        int n = std::min(static_cast<int>(locals.size()), kMaxLocalLights);
        for (int i = 0; i < n; ++i) {
            const LocalLight& l = locals[static_cast<std::size_t>(i)];
            auto put = [i](std::array<float, 4 * kMaxLocalLights>& a, Vec3 v, float w) {
                // Four floats a light: the third one, i = 2, fills elements 8 to 11.
                std::size_t k = static_cast<std::size_t>(i) * 4;
                a[k] = v.x;
                a[k + 1] = v.y;
                a[k + 2] = v.z;
                a[k + 3] = w;
            };
            put(pos, l.position, l.range);
            put(dir, l.direction, l.cosOuter);
            put(color, l.color, l.cosInner);
        }
        glUniform1i(loc(program, "uLocalCount"), n);
        glUniform4fv(loc(program, "uLocalPos"), kMaxLocalLights, pos.data());
        glUniform4fv(loc(program, "uLocalDir"), kMaxLocalLights, dir.data());
        glUniform4fv(loc(program, "uLocalColor"), kMaxLocalLights, color.data());
    }

    // Finds the mesh or uploads it on first use. The upload leaves no vertex array bound, so
    // callers bind the mesh after this call. The reference stays valid as more meshes are added,
    // since a std::map does not move its elements.
    const GpuMesh& mesh(Shape shape, float ratio) {
        int key = static_cast<int>(shape);
        // Capsule ratios are rounded to tenths so that slightly different sizes share a mesh: 2.0
        // and 2.04 both give key 120, and the first one asked for decides the ratio built. Plain
        // shape values must stay below the capsule keys.
        if (shape == Shape::Capsule) key = 100 + static_cast<int>(std::lround(ratio * 10));
        auto it = meshes.find(key);
        if (it == meshes.end()) it = meshes.emplace(key, upload(meshFor(shape, ratio))).first;
        return it->second;
    }

    void flatBuffers() {
        glGenVertexArrays(1, &flatVao);
        glBindVertexArray(flatVao);
        glGenBuffers(1, &flatVbo);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(FlatVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
        glBindVertexArray(0);
    }

    // Uploads the scratch list and draws it without indices. The caller sets the program, its
    // matrix and the blend state first; an empty list draws nothing.
    void drawFlat(GLenum mode) {
        if (flatScratch.empty()) return;
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, flatScratch.size() * sizeof(FlatVertex), flatScratch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(flatScratch.size()));
        glBindVertexArray(0);
    }

    // Deletes GL names, so the context must still be current when the renderer goes.
    ~Gpu() {
        for (auto& [key, m] : meshes) release(m);
        glDeleteBuffers(1, &flatVbo);
        glDeleteVertexArrays(1, &flatVao);
        releaseTarget(map);
        for (Target& t : views) releaseTarget(t);
        glDeleteProgram(lit);
        glDeleteProgram(flat);
    }
};

// What one pass sees: where from, the sky, the light.
struct Renderer::View {
    Mat4 viewProj;
    Vec3 eye;
    Vec3 right, up;  // for camera-facing quads
    Vec3 lightDir{0, -1, 0};
    Vec3 lightColor;
    Vec3 ambient;
    float reflection = 0;
    Vec3 sky;
    // Per world unit: at 100 units the fog covers 1 - exp(-0.4), about a third. The shader caps it
    // at 0.85, reached near 474 units, so distant shapes never vanish wholly into the sky.
    float fogDensity = 0.004f;
    std::vector<LocalLight> locals;
};

Renderer::Renderer(RendererTextures& textures)
    : textures_(textures), gpu_(std::make_unique<Gpu>()) {
    gpu_->lit = link(kLitVertex, kLitFragment, error_);
    gpu_->flat = link(kFlatVertex, kFlatFragment, error_);
    gpu_->flatBuffers();
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete Gpu
// type.
Renderer::~Renderer() = default;

// Gathers light and camera into one View. Without a camera the local lights are ranked from the
// origin and the matrix stays at its default, which is enough for drawScene to clear with the sky
// colour.
Renderer::View Renderer::viewThrough(Engine& engine, const Camera* camera, float aspect) {
    View v;
    SceneLighting lit = sceneLighting(engine, camera ? camera->object().position() : Vec3{});
    v.lightDir = lit.lightDir;
    v.lightColor = lit.lightColor;
    v.ambient = lit.ambient;
    v.reflection = lit.reflection;
    v.sky = lit.sky;
    v.locals = std::move(lit.locals);
    if (!camera) return v;
    const Object& eye = camera->object();
    // The right-hand matrix applies first: world to eye space, then the projection.
    v.viewProj = perspective(camera->fieldOfView, aspect, camera->nearClip, camera->farClip) *
                 viewMatrix(eye.position(), eye.rotation());
    v.eye = eye.position();
    v.right = eye.right();
    v.up = eye.up();
    return v;
}

// Draws into whatever framebuffer is bound; the offscreen calls put the default one back when they
// finish.
RenderCounts Renderer::drawScene(Engine& engine, int width, int height) {
    RenderCounts counts;
    // Lets this frame's camera views reuse the pictures from the start, which ends the life of the
    // previous frame's contents.
    nextTarget_ = 0;
    RenderModule* rm = engine.module<RenderModule>();
    Camera* camera = rm ? rm->mainCamera() : nullptr;
    View v = viewThrough(engine, camera,
                         static_cast<float>(width) / static_cast<float>(std::max(1, height)));
    glViewport(0, 0, width, height);
    glClearColor(v.sky.x, v.sky.y, v.sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Tested after the clear, so the window still shows the sky when there is no camera or no
    // working shader.
    if (!error_.empty() || !camera) return counts;
    // Shapes go first because they turn on the depth test and fill the depth buffer that particles
    // and lines are then tested against.
    drawShapes(engine, v, counts);
    drawParticles(engine, v, counts);
    drawLines(engine, v, counts);
    return counts;
}

unsigned Renderer::drawCameraView(Engine& engine, const Camera& camera, int width, int height) {
    if (!error_.empty() || width <= 0 || height <= 0) return 0;
    Gpu& g = *gpu_;
    // The list grows to the largest number of views a frame has asked for. The reference is taken
    // after the growth, which may move the elements.
    if (nextTarget_ >= g.views.size()) g.views.emplace_back();
    Target& t = g.views[nextTarget_++];
    if (!g.bind(t, width, height)) return 0;
    View v = viewThrough(engine, &camera, static_cast<float>(width) / static_cast<float>(height));
    glViewport(0, 0, width, height);
    glClearColor(v.sky.x, v.sky.y, v.sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderCounts counts;
    drawShapes(engine, v, counts);
    // Debug lines are left out of camera views; only the main picture carries them.
    drawParticles(engine, v, counts);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t.color;
}

void Renderer::drawShapes(Engine&, const View& v, RenderCounts& counts) {
    GLuint p = gpu_->lit;
    glUseProgram(p);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // the view's mirror flips winding; shapes are closed anyway
    glUniformMatrix4fv(gpu_->loc(p, "uViewProj"), 1, GL_FALSE, v.viewProj.m.data());
    glUniform3f(gpu_->loc(p, "uLightDir"), v.lightDir.x, v.lightDir.y, v.lightDir.z);
    glUniform3f(gpu_->loc(p, "uLightColor"), v.lightColor.x, v.lightColor.y, v.lightColor.z);
    glUniform3f(gpu_->loc(p, "uAmbient"), v.ambient.x, v.ambient.y, v.ambient.z);
    glUniform1f(gpu_->loc(p, "uReflection"), v.reflection);
    glUniform3f(gpu_->loc(p, "uEye"), v.eye.x, v.eye.y, v.eye.z);
    glUniform3f(gpu_->loc(p, "uFogColor"), v.sky.x, v.sky.y, v.sky.z);
    glUniform1f(gpu_->loc(p, "uFogDensity"), v.fogDensity);
    gpu_->setLocalLights(p, v.locals);
    glUniform1i(gpu_->loc(p, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    GLint model = gpu_->loc(p, "uModel"), normal = gpu_->loc(p, "uNormalMat"),
          color = gpu_->loc(p, "uColor");

    // Translucent shapes wait until all opaque ones are drawn, as blending needs the final colour
    // behind them. The matrix is copied because the loop's own is gone by then.
    std::vector<std::pair<const ShapeRenderer*, Mat4>> translucent;
    auto draw = [&](const ShapeRenderer& s, const Mat4& world) {
        Vec3 size = s.size;
        float ratio = size.x > 0 ? size.y / size.x : 1;
        // The size scales the unit mesh in the object's own space, before the object's rotation
        // and position apply.
        Mat4 m = world * trs({}, Quat::identity(), size);
        auto n = normalMatrix(m);
        glUniformMatrix4fv(model, 1, GL_FALSE, m.m.data());
        glUniformMatrix3fv(normal, 1, GL_FALSE, n.data());
        glUniform4f(color, s.color.r, s.color.g, s.color.b, s.color.a);
        unsigned tex = textures_.idOf(s.texture);
        // The shader always multiplies by a texture, so a shape without one gets white, which
        // leaves its colour as it is.
        glBindTexture(GL_TEXTURE_2D, tex ? tex : textures_.white());
        const GpuMesh& mesh = gpu_->mesh(s.shape, ratio);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        ++counts.shapes;
    };
    for (Object* o : sceneObjects()) {
        if (!o->isActiveInTree()) continue;
        auto shapes = o->components<ShapeRenderer>();
        if (shapes.empty()) continue;
        Mat4 world = worldMatrix(*o);
        for (ShapeRenderer* s : shapes) {
            // Fully transparent shapes are skipped and do not enter the count.
            if (!s->enabled() || s->color.a <= 0) continue;
            if (s->color.a < 1)
                translucent.emplace_back(s, world);
            else
                draw(*s, world);
        }
    }
    if (!translucent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent shapes are still hidden by nearer opaque ones but write no depth, so they do
        // not cut holes in each other. The mask must be restored afterwards, because glClear obeys
        // it and would otherwise leave the old depth in place.
        glDepthMask(GL_FALSE);
        for (auto& [s, world] : translucent) draw(*s, world);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

// Expands each particle into a square facing the camera, using the view's right and up vectors,
// and draws all systems in one call. Relies on the depth test that drawShapes switched on.
void Renderer::drawParticles(Engine&, const View& v, RenderCounts& counts) {
    auto& quads = gpu_->flatScratch;
    quads.clear();
    for (Object* o : sceneObjects()) {
        if (!o->isActiveInTree()) continue;
        for (ParticleSystem* ps : o->components<ParticleSystem>()) {
            if (!ps->enabled()) continue;
            for (const Particle& pt : ps->particles()) {
                // Runs from 0 at birth to 1 at the end of life; a lifetime of zero counts as
                // finished, which also avoids dividing by it.
                float life = pt.lifetime > 0 ? std::clamp(pt.age / pt.lifetime, 0.0f, 1.0f) : 1;
                // The fade is slow at first and quick at the end: halfway through life 0.75 of the
                // alpha is left, at nine tenths only 0.19.
                float a = ps->color.a * (1 - life * life);
                Vec3 r = v.right * (pt.size * 0.5f), u = v.up * (pt.size * 0.5f);
                Vec3 c[4] = {pt.position - r - u, pt.position + r - u, pt.position + r + u,
                             pt.position - r + u};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six
                // vertices because drawFlat uses no index buffer.
                for (int i : {0, 1, 2, 0, 2, 3})
                    quads.push_back({{c[i].x, c[i].y, c[i].z},
                                     {ps->color.r, ps->color.g, ps->color.b, a},
                                     {uv[i][0], uv[i][1]}});
                ++counts.particles;
            }
        }
    }
    if (quads.empty()) return;
    glUseProgram(gpu_->flat);
    glUniformMatrix4fv(gpu_->loc(gpu_->flat, "uViewProj"), 1, GL_FALSE, v.viewProj.m.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    gpu_->drawFlat(GL_TRIANGLES);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Reads the lines of the frame being built, so it must run before RenderModule's endOfFrame moves
// them away.
void Renderer::drawLines(Engine& engine, const View& v, RenderCounts& counts) {
    RenderModule* rm = engine.module<RenderModule>();
    if (!rm || rm->lines().empty()) return;
    auto& verts = gpu_->flatScratch;
    verts.clear();
    for (const DebugLine& l : rm->lines()) {
        // Two vertices a line, as GL_LINES pairs them up.
        for (Vec3 p : {l.from, l.to})
            verts.push_back(
                {{p.x, p.y, p.z}, {l.color.r, l.color.g, l.color.b, l.color.a}, {0.5f, 0.5f}});
        ++counts.lines;
    }
    glUseProgram(gpu_->flat);
    glUniformMatrix4fv(gpu_->loc(gpu_->flat, "uViewProj"), 1, GL_FALSE, v.viewProj.m.data());
    gpu_->drawFlat(GL_LINES);
}

// Draws shapes only, so the View's right and up vectors, needed for particles, are left unset. One
// target is kept for the map, and each call overwrites the picture of the last.
unsigned Renderer::drawTopDown(Engine& engine, Vec3 centre, float halfExtent, int pixels) {
    if (!error_.empty() || pixels <= 0) return 0;
    Gpu& g = *gpu_;
    if (!g.bind(g.map, pixels, pixels)) return 0;
    View v;
    // The map reads best evenly lit and without sheen, whatever the hour.
    v.lightDir = Vec3{0.2f, -1, 0.3f}.normalized();
    v.lightColor = {0.6f, 0.6f, 0.6f};
    v.ambient = {0.55f, 0.55f, 0.55f};
    v.sky = {0.08f, 0.1f, 0.12f};
    // Seen from 200 units up, the default density would already blend about 55% of the sky colour
    // over the ground.
    v.fogDensity = 0;
    constexpr float kHeight = 200;
    v.eye = centre + Vec3{0, kHeight, 0};
    // Looking down with north (+z) at the top of the picture.
    Quat down = Quat::lookRotation({0, -1, 0}, {0, 0, 1});
    // The clip range of 1 to 400 from the eye takes in heights from 199 above `centre` to 200
    // below it; anything outside is missing from the map.
    v.viewProj = orthographic(halfExtent, halfExtent, 1, kHeight * 2) * viewMatrix(v.eye, down);
    glViewport(0, 0, pixels, pixels);
    glClearColor(v.sky.x, v.sky.y, v.sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderCounts counts;
    drawShapes(engine, v, counts);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return g.map.color;
}

}  // namespace rs::engine
