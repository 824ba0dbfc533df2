#include "engine/presentation/Presentation.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <dlfcn.h>

#include <cfloat>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "core/scene.h"
#include "engine/ads/AdService.h"
#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"
#include "engine/media/SoundMixer.h"
#include "engine/presentation/DeviceOrientation.h"
#include "engine/presentation/GlContext.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/presentation/PresentationInput.h"
#include "engine/render/Render.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererGl.h"
#include "engine/render/RendererTextures.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiDrawAds.h"
#include "engine/ui/UiDrawMinimap.h"
#include "engine/ui/UiDrawThumbs.h"

namespace rs::engine {

namespace {

// Mesa unloads its driver when the context goes, and LeakSanitizer then cannot name the
// driver's own allocations. Pinning the loaded drivers keeps them named, so the suppression
// below stays narrow.
void pinGlDrivers() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The fields before the path in a maps line hold no slash, so the first one begins the
        // file name.
        auto slash = line.find('/');
        if (slash == std::string::npos || line.find("_dri.so") == std::string::npos) continue;
        // RTLD_NOLOAD gives a handle only if the library is already loaded, and RTLD_NODELETE
        // marks it to stay. Closing the handle then drops the extra reference without undoing the
        // pin.
        if (void* h = dlopen(line.c_str() + slash, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(h);
    }
}

// The UI model is laid out in drawable pixels. On a high-DPI screen (a phone's page) SDL's
// window is in points, so the UI library is told the pixels and the mouse is scaled to them;
// otherwise everything it draws would be that many times too far from the top left.
void inPixels(ImGuiIO& io, int width, int height) {
    ImVec2 scale = io.DisplayFramebufferScale;
    if (scale.x == 1 && scale.y == 1) return;
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    io.DisplayFramebufferScale = {1, 1};
    if (io.MousePos.x > -FLT_MAX / 2)
        io.MousePos = {io.MousePos.x * scale.x, io.MousePos.y * scale.y};
}

}  // namespace

// The libraries' own allocations kept to process exit: D-Bus's connection cache (opened by
// SDL) and the GL driver's compiler state. Nothing of the game is suppressed.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this hook up by its plain C name, hence the extern "C". Each line
    // matches part of a module, source or function name in the leak's stack.
    return "leak:libdbus-1.so\nleak:_dri.so\n";
}

struct PresentationModule::Impl {
    Engine& engine;
    PresentationModule* owner = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ImGuiContext* imgui = nullptr;
    bool imguiSdl = false, imguiGl = false;
    std::unique_ptr<RendererTextures> textures;
    std::unique_ptr<Renderer> renderer;
    std::optional<PresentationInput> input;
    UiFonts fonts;
    bool closed = false;
    // Written by drawUi() and read by the next pumpEvents(), so it describes the last frame drawn.
    bool overlayUp = false;
    // A pending request; drawFrame() empties it once it has been tried.
    std::optional<std::filesystem::path> capture;
    bool captureDone = false;
    std::string captureError;

    explicit Impl(Engine& e) : engine(e) {}
    ~Impl();
    bool open(std::string& error);
    void pumpEvents();
    void drawFrame(int width, int height);
    void drawUi(int width, int height);
    void drawMap(ImDrawList& list);
    bool pads = false;  // the game controller subsystem is up
};

PresentationModule::Impl::~Impl() {
    // GL objects go while their context is still current.
    renderer.reset();
    textures.reset();
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (imgui) ImGui::DestroyContext(imgui);
    input.reset();  // closes the gamepads before their subsystem goes
    if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (window || gl) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

bool PresentationModule::Impl::open(std::string& error) {
    // SDL keeps its D-Bus connection for the process's life unless told; shutting it down
    // keeps leak checking meaningful for everything else.
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("window: no display (") + SDL_GetError() + ")";
        return false;
    }
    // Without controller support the game plays on without pads; those present at start
    // arrive as plug-in events.
    pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    glcontext::request();
    const auto& o = engine.options();
    window = SDL_CreateWindow("Rail Strike", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              o.screenWidth, o.screenHeight,
                              SDL_WINDOW_OPENGL | glcontext::windowFlags());
    if (!window) {
        error = std::string("window: cannot open one (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    gl = SDL_GL_CreateContext(window);
    if (!gl) {
        error =
            std::string("window: no ") + glcontext::name() + " context (" + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window, gl);
    pinGlDrivers();
    SDL_GL_SetSwapInterval(1);  // pace frames at the display's rate

    IMGUI_CHECKVERSION();
    imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file beside the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().FrameRounding = 8;
    std::string fontError;
    fonts = loadUiFonts(engine.options().assetsDir / "fonts" / "DejaVuSans-Bold.ttf", fontError);
    if (!fontError.empty()) engine.log().write(Log::Level::Error, fontError);
    imguiSdl = ImGui_ImplSDL2_InitForOpenGL(window, gl);
    imguiGl = ImGui_ImplOpenGL3_Init(glcontext::uiShaderVersion());
    if (!imguiSdl || !imguiGl) {
        error = "window: the UI backends do not start";
        return false;
    }
    textures = std::make_unique<RendererTextures>();
    renderer = std::make_unique<Renderer>(*textures);
    if (!renderer->error().empty()) engine.log().write(Log::Level::Error, renderer->error());
    input.emplace(engine.input(), inputMapOf(engine),
                  [this](Vec2 at) { return onScreenControlAt(engine, at); });
    return true;
}

void PresentationModule::Impl::pumpEvents() {
    int points = 0, pointsHigh = 0, w = 0, h = 0;
    SDL_GetWindowSize(window, &points, &pointsHigh);
    SDL_GL_GetDrawableSize(window, &w, &h);
    input->pixelsPerPoint = points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f;
    bool uiHasPointer = overlayUp || ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) closed = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            input->releaseAll();  // keys let go while away would otherwise stay held
        input->handle(e, w, h, uiHasPointer);
    }
    // The frame to come is about as long as the one just played.
    input->endOfEvents(engine.clock().unscaledDelta);
    if (auto* rm = engine.module<RenderModule>())
        if (rm->screenWidth() != w || rm->screenHeight() != h) rm->setScreenSize(w, h);
}

// The GUI pass's map: its picture is rendered now, into an offscreen square of its size.
void PresentationModule::Impl::drawMap(ImDrawList& list) {
    UiModule* ui = engine.module<UiModule>();
    // A width under 1 would be cut to a picture of 0 pixels: 0.6 becomes 0.
    if (!ui || !ui->map() || ui->map()->rect.width < 1) return;
    const gui::MapView& view = *ui->map();
    unsigned tex = renderer->drawTopDown(engine, view.centre, view.halfExtent,
                                         static_cast<int>(view.rect.width));
    drawMinimap(list, tex, view);
}

void PresentationModule::Impl::drawUi(int width, int height) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    inPixels(ImGui::GetIO(), width, height);
    ImGui::NewFrame();
    ImDrawList& back = *ImGui::GetBackgroundDrawList();
    // The map is part of the HUD: panels, their dimming and the UI's texts lie over it.
    drawMap(back);
    drawUiModel(back, engine, *textures, fonts, static_cast<float>(height),
                [this](const Camera& camera, int w, int h) {
                    return renderer->drawCameraView(engine, camera, w, h);
                });
    if (auto* t = engine.module<ThumbControlsModule>()) drawThumbControls(*t, fonts);
    overlayUp =
        drawAdOverlays(engine, fonts, static_cast<float>(width), static_cast<float>(height));
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void PresentationModule::Impl::drawFrame(int width, int height) {
    renderer->drawScene(engine, width, height);
    // Covers the whole drawable again, whatever viewport the scene pass left behind.
    glViewport(0, 0, width, height);
    drawUi(width, height);
    // Must come before the swap, after which the back buffer's contents are undefined. The picture
    // therefore includes the UI.
    if (capture) {
        // Set even if saving fails, so a caller waiting for it does not wait forever;
        // captureError() tells the two outcomes apart.
        captureDone = true;
        captureError.clear();
        if (!saveScreenshot(*capture, width, height, captureError))
            engine.log().write(Log::Level::Error, captureError);
        capture.reset();
    }
    SDL_GL_SwapWindow(window);
}

PresentationModule::PresentationModule(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->owner = this;
    listenToDeviceOrientation(impl_->engine.input());
}

PresentationModule::~PresentationModule() {
    stopListeningToDeviceOrientation();
}

std::unique_ptr<PresentationModule> PresentationModule::open(Engine& engine, std::string& error) {
    auto impl = std::make_unique<Impl>(engine);
    // On failure the Impl is destroyed on return, which releases whatever had been opened.
    if (!impl->open(error)) return nullptr;
    return std::unique_ptr<PresentationModule>(new PresentationModule(std::move(impl)));
}

void PresentationModule::present() {
    Impl& m = *impl_;
    m.pumpEvents();
    if (!drawing) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m.window, &w, &h);
    m.drawFrame(w, h);
}

bool PresentationModule::closeRequested() const {
    return impl_->closed;
}

void PresentationModule::captureNextFrame(std::filesystem::path file) {
    // Replaces a request that has not been served yet. The previous error text stays until the
    // next capture is tried, so wait for captureDone() before reading it.
    impl_->capture = std::move(file);
    impl_->captureDone = false;
}

bool PresentationModule::captureDone() const {
    return impl_->captureDone;
}

const std::string& PresentationModule::captureError() const {
    return impl_->captureError;
}

bool displayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#endif
}

void installPresentation(Engine& engine) {
    std::string error;
    auto module = PresentationModule::open(engine, error);
    if (!module) {
        engine.log().write(Log::Level::Error, error);
        return;
    }
    engine.addModule(std::move(module));
    installSoundDevice(engine);
}

}  // namespace rs::engine
