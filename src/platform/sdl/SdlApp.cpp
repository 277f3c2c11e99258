#include "platform/sdl/SdlApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/log/Log.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlRenderer.h"

namespace {
constexpr float HEADLESS_DT = 1.0f / 60.0f;

void Report(const std::string& message) {
    Log::Error(message);
    // Start-up failures must reach the user even when the game log is switched off.
    if (!Log::IsEnabled()) std::fprintf(stderr, "%s\n", message.c_str());
}

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Draws the frame at a given size: the screen reads as that size meanwhile, so cameras and
// canvases lay out for the picture, not for the window.
class ScreenSizeScope {
public:
    ScreenSizeScope(int w, int h) : _w(Screen::Width()), _h(Screen::Height()) { Screen::SetSize(w, h); }
    ~ScreenSizeScope() { Screen::SetSize(_w, _h); }
    ScreenSizeScope(const ScreenSizeScope&) = delete;
    ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;

private:
    int _w, _h;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// A software renderer on an off-screen surface; needs no display.
struct SoftwareTarget {
    SurfacePtr Surface;
    RendererPtr Target;
    std::unique_ptr<SdlRenderer> Renderer;

    bool Make(int width, int height, std::string* error) {
        if (width < 1 || height < 1 || width > SdlApp::MAX_SIDE || height > SdlApp::MAX_SIDE)
            return Fail(error, "Screenshot size out of range: " + std::to_string(width) + " x " +
                                   std::to_string(height));
        Surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!Surface) return Fail(error, std::string("Could not create a drawing surface: ") + SDL_GetError());
        Target.reset(SDL_CreateSoftwareRenderer(Surface.get()));
        if (!Target) return Fail(error, std::string("Could not create the software renderer: ") + SDL_GetError());
        Renderer = std::make_unique<SdlRenderer>(Target.get());
        return Renderer->Open(error);
    }

    void Draw() {
        ScreenSizeScope scope(Surface->w, Surface->h);
        SceneRenderer::Render(*Renderer);
        SDL_RenderFlush(Target.get());
    }

    ~SoftwareTarget() {
        Renderer.reset();  // its textures belong to the SDL renderer
        Target.reset();
    }
};

bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    if (path.empty()) return Fail(error, "No screenshot path given");
    if (IMG_SavePNG(surface, path.c_str()) != 0)
        return Fail(error, "Could not write screenshot " + path + ": " + IMG_GetError());
    return true;
}

bool ToImage(SDL_Surface* source, PixelImage& out, std::string* error) {
    SurfacePtr s(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) return Fail(error, std::string("Could not read the pixels: ") + SDL_GetError());
    out.Width = s->w;
    out.Height = s->h;
    out.Pixels.assign(static_cast<size_t>(s->w) * static_cast<size_t>(s->h), {});
    if (SDL_MUSTLOCK(s.get())) SDL_LockSurface(s.get());
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
            out.Pixels[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] = {p[0], p[1], p[2], p[3]};
        }
    }
    if (SDL_MUSTLOCK(s.get())) SDL_UnlockSurface(s.get());
    return true;
}

Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    switch (k) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;  // the phone's back button
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::None;
    }
}

void CallIf(const std::function<void()>& f) {
    if (f) f();
}

int RunHeadless(const AppOptions& o) {
    if (o.Width < 1 || o.Height < 1 || o.Width > SdlApp::MAX_SIDE || o.Height > SdlApp::MAX_SIDE) {
        Report("Headless size out of range: " + std::to_string(o.Width) + " x " + std::to_string(o.Height));
        return 2;
    }
    Screen::SetSize(o.Width, o.Height);
    Application::ScreenSize = Screen::Size();
    for (int frame = 0; o.Frames < 0 || frame < o.Frames; ++frame) {
        if (Engine::QuitRequested()) break;
        CallIf(o.BeforeFrame);
        Engine::Frame(HEADLESS_DT);
        CallIf(o.AfterFrame);
    }
    // Only the last frame is ever seen, so only it is drawn.
    SoftwareTarget target;
    std::string error;
    if (!target.Make(o.Width, o.Height, &error)) {
        if (o.Screenshot.empty()) {
            Log::Warning("Last frame not drawn: " + error);
            return 0;
        }
        Report(error);
        return 1;
    }
    target.Draw();
    if (!o.Screenshot.empty() && !SavePng(target.Surface.get(), o.Screenshot, &error)) {
        Report(error);
        return 1;
    }
    return 0;
}

// Fits the requested window in the desktop's usable area, keeping its proportions.
void FitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const float s = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(w),
                              0.92f * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = std::max(1, static_cast<int>(static_cast<float>(w) * s));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * s));
}

int RunWindowed(const AppOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Report(std::string("Could not start the video system: ") + SDL_GetError() +
               " (run with --headless where there is no display)");
        return 1;
    }
    struct VideoScope {
        ~VideoScope() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
    } videoScope;

    int w = std::clamp(o.Width, 1, SdlApp::MAX_SIDE), h = std::clamp(o.Height, 1, SdlApp::MAX_SIDE);
    FitToDisplay(w, h);
    WindowPtr window(SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_RESIZABLE));
    if (!window) {
        Report(std::string("Could not open the window: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window.get(), 180, 320);
    RendererPtr sdl(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!sdl) sdl.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!sdl) {
        Report(std::string("Could not create a renderer for the window: ") + SDL_GetError());
        return 1;
    }
    auto renderer = std::make_unique<SdlRenderer>(sdl.get());
    std::string error;
    if (!renderer->Open(&error)) {
        Report(error);
        return 1;
    }
    if (Application::NeverSleep) SDL_DisableScreenSaver();

    auto updateSize = [&] {
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(sdl.get(), &pw, &ph);
        Screen::SetSize(pw, ph);
    };
    updateSize();
    Application::ScreenSize = Screen::Size();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool running = true;
    int status = 0;
    for (int frame = 0; running && (o.Frames < 0 || frame < o.Frames); ++frame) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    Engine::RequestQuit();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateSize();
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Engine::SetFocus(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Engine::SetFocus(false);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        Input::InjectPointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        Input::InjectPointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        Input::InjectPointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Single touch: the first finger down owns the pointer until it lifts.
                    if (e.type == SDL_FINGERDOWN && !fingerDown) {
                        fingerDown = true;
                        finger = e.tfinger.fingerId;
                    } else if (!fingerDown || e.tfinger.fingerId != finger) {
                        break;
                    }
                    const Vector2 p{e.tfinger.x * static_cast<float>(Screen::Width()),
                                    e.tfinger.y * static_cast<float>(Screen::Height())};
                    if (e.type == SDL_FINGERDOWN) Input::InjectPointerDown(p);
                    if (e.type == SDL_FINGERMOTION) Input::InjectPointerMove(p);
                    if (e.type == SDL_FINGERUP) {
                        Input::InjectPointerUp(p);
                        fingerDown = false;
                    }
                    break;
                }
                case SDL_KEYDOWN:
                    if (!e.key.repeat)
                        if (Key k = MapKey(e.key.keysym.sym); k != Key::None) Input::InjectKeyDown(k);
                    break;
                case SDL_KEYUP:
                    if (Key k = MapKey(e.key.keysym.sym); k != Key::None) Input::InjectKeyUp(k);
                    break;
                default:
                    break;
            }
        }
        if (Engine::QuitRequested()) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::clamp(static_cast<float>(static_cast<double>(now - last) / freq), 0.0f,
                                    Engine::MaxFrameTime);
        last = now;
        CallIf(o.BeforeFrame);
        Engine::Frame(dt);
        SceneRenderer::Render(*renderer);
        SDL_RenderPresent(sdl.get());
        renderer->EndFrame();
        CallIf(o.AfterFrame);
        if (Engine::QuitRequested()) running = false;

        // Vsync may be missing (virtual displays) or faster than the game wants: cap the rate.
        const int fps = Application::TargetFrameRate > 0 ? Application::TargetFrameRate : 60;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
        const double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    if (!o.Screenshot.empty() && !SdlApp::RenderToPng(o.Screenshot, Screen::Width(), Screen::Height(), &error)) {
        Report(error);
        status = 1;
    }
    renderer.reset();
    return status;
}
}  // namespace

int SdlApp::Run(const AppOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return options.Headless ? RunHeadless(options) : RunWindowed(options);
}

bool SdlApp::HasDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool ok = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!name.empty() && name != "dummy" && name != "offscreen" && name != "evdev") {
        if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN)) {
            ok = true;
            SDL_DestroyWindow(w);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool SdlApp::RenderToPng(const std::string& path, int width, int height, std::string* error) {
    SoftwareTarget target;
    if (!target.Make(width, height, error)) return false;
    target.Draw();
    return SavePng(target.Surface.get(), path, error);
}

bool SdlApp::RenderToImage(int width, int height, PixelImage& out, std::string* error) {
    SoftwareTarget target;
    if (!target.Make(width, height, error)) return false;
    target.Draw();
    return ToImage(target.Surface.get(), out, error);
}

bool SdlApp::LoadImage(const std::string& path, PixelImage& out, std::string* error) {
    SurfacePtr s(IMG_Load(path.c_str()));
    if (!s) return Fail(error, "Could not read image " + path + ": " + IMG_GetError());
    return ToImage(s.get(), out, error);
}
