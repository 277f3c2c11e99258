#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/log/Log.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/sdl/DisplayProbe.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareCanvas.h"

namespace {
// 60 headless frames pass one second of game time to the engine, however long they take to
// compute.
constexpr float HEADLESS_DT = 1.0f / 60.0f;

void Report(const std::string& message) {
    Log::Error(message);
    // Start-up failures must reach the user even when the game log is switched off.
    if (!Log::IsEnabled()) std::fprintf(stderr, "%s\n", message.c_str());
}

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back button
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            return Key::None;
    }
}

void CallIf(const std::function<void(bool)>& f, bool value) {
    if (f) f(value);
}
void CallIf(const std::function<void()>& f) {
    if (f) f();
}

int RunHeadless(const AppOptions& o) {
    if (o.Width < 1 || o.Height < 1 || o.Width > SoftwareCanvas::MAX_SIDE ||
        o.Height > SoftwareCanvas::MAX_SIDE) {
        Report("Headless size out of range: " + std::to_string(o.Width) + " x " + std::to_string(o.Height));
        return 2;
    }
    Screen::SetSize(o.Width, o.Height);
    SoftwareCanvas canvas;
    std::string error;
    const bool recording = !o.RecordFramesDir.empty();
    if (recording && !canvas.Open(o.Width, o.Height, &error)) {
        Report(error);
        return 1;
    }
    int recorded = 0;
    for (int frame = 0; o.Frames < 0 || frame < o.Frames; ++frame) {
        if (Engine::QuitRequested()) break;
        CallIf(o.BeforeFrame);
        Engine::Frame(HEADLESS_DT);
        CallIf(o.AfterFrame);
        if (frame == 0) CallIf(o.FirstFrameShown);
        if (recording && (frame + 1) % std::max(1, o.RecordEvery) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06d.png", ++recorded);
            canvas.RenderScene();
            if (!canvas.SavePng(o.RecordFramesDir + name, &error)) {
                Report(error);
                return 1;
            }
        }
    }
    // Only the last frame is ever seen, so only it is drawn.
    if (!recording && !canvas.Open(o.Width, o.Height, &error)) {
        if (o.Screenshot.empty()) {
            Log::Warning("Last frame not drawn: " + error);
            return 0;
        }
        Report(error);
        return 1;
    }
    canvas.RenderScene();
    if (!o.Screenshot.empty() && !canvas.SavePng(o.Screenshot, &error)) {
        Report(error);
        return 1;
    }
    return 0;
}

// Mesa's own switch for drawing GL on the CPU, read as Mesa reads it.
bool MesaForcedSoftware() {
    // Unset, empty, 0, false and no mean not forced, the words in any letter case; another value,
    // such as 1 or true, counts as forced.
    const char* v = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (!v || !*v) return false;
    return SDL_strcmp(v, "0") != 0 && SDL_strcasecmp(v, "false") != 0 && SDL_strcasecmp(v, "no") != 0;
}

int SoftwareDriverIndex() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "software") == 0) return i;
    }
    return -1;
}

#ifndef __EMSCRIPTEN__
// Fits the requested window in the desktop's usable area, keeping its proportions.
void FitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const float s = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(w),
                              0.92f * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = std::max(1, static_cast<int>(static_cast<float>(w) * s));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * s));
}
#endif

// The window and everything one frame of it needs between frames: opened once, then stepped one
// frame per call, by the desktop's loop below or by the browser's animation frames.
class WindowLoop {
public:
    // 0 when the window is open; otherwise the exit status, after reporting why.
    int Open(const AppOptions& o) {
        _options = o;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Report(std::string("Could not start the video system: ") + SDL_GetError() +
                   " (run with --headless where there is no display)");
            return 1;
        }
        _videoStarted = true;

        int w = std::clamp(o.Width, 1, SoftwareCanvas::MAX_SIDE),
            h = std::clamp(o.Height, 1, SoftwareCanvas::MAX_SIDE);
        Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
        // The page sizes the canvas; it is drawn at the device's pixel ratio.
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#else
        FitToDisplay(w, h);
#endif
        _window.reset(
            SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
        if (!_window) {
            Report(std::string("Could not open the window: ") + SDL_GetError());
            return 1;
        }
        SDL_SetWindowMinimumSize(_window.get(), 180, 320);
        const char* videoDriver = SDL_GetCurrentVideoDriver();
        const char* driverHint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const WindowRenderer requested =
            o.Renderer == WindowRenderer::Auto && driverHint && SDL_strcasecmp(driverHint, "software") == 0
                ? WindowRenderer::Software
                : o.Renderer;
        const bool software = SdlApp::UsesSoftwareRenderer(requested, videoDriver ? videoDriver : "",
                                                           DisplayProbe::HasDirectRendering(_window.get()),
                                                           MesaForcedSoftware());
        if (!software)
            _sdl.reset(
                SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!_sdl) {
            // The software renderer draws into the window's own surface (shared memory on X11). Left to
            // itself SDL would back that surface with a GL texture, loading the GL stack after all.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            _sdl.reset(SDL_CreateRenderer(_window.get(), SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE));
        }
        if (!_sdl) {
            Report(std::string("Could not create a renderer for the window: ") + SDL_GetError());
            return 1;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(_sdl.get(), &info) == 0)
            Log::Info(std::string("Window renderer: ") + info.name + " (" + SDL_GetCurrentVideoDriver() +
                      ")");
        _renderer = std::make_unique<SdlRenderer>(_sdl.get());
        std::string error;
        if (!_renderer->Open(&error)) {
            Report(error);
            _renderer.reset();
            return 1;
        }
        if (Application::NeverSleep) SDL_DisableScreenSaver();
        // Links open in the desktop's browser or the app registered for them.
        Application::SetUrlHandler([](const std::string& url, std::string* why) {
            if (SDL_OpenURL(url.c_str()) == 0) return true;
            if (why) *why = SDL_GetError();
            return false;
        });
        _urlHandlerSet = true;
        UpdateSize();
        _freq = static_cast<double>(SDL_GetPerformanceFrequency());
        _last = SDL_GetPerformanceCounter();
        _signature = std::make_unique<FrameSignature>(*_renderer);
        return 0;
    }

    // Runs one frame; false once the game or the window asked to quit or the frame count is reached.
    bool Frame() {
        if (_options.Frames >= 0 && _loopFrames >= _options.Frames) return false;
        ++_loopFrames;
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
        if (Engine::QuitRequested()) return false;

        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::clamp(static_cast<float>(static_cast<double>(now - _last) / _freq), 0.0f,
                                    Engine::MAX_FRAME_TIME);
        _last = now;
        CallIf(_options.BeforeFrame);
        Engine::Frame(dt);
        SyncTextEntry();
        // A frame that would look exactly like the one on screen is neither drawn nor presented, so an
        // idle menu leaves the core alone; a window event (exposed, resized, restored) always redraws.
        _signature->Reset();
        SceneRenderer::Render(*_signature);
        if (_redraw || _signature->Hash() != _shownHash) {
            SceneRenderer::Render(*_renderer);
            _renderer->Flush();
            SDL_RenderPresent(_sdl.get());
            _shownHash = _signature->Hash();
            _redraw = false;
            if (++_drawnFrames == 1) CallIf(_options.FirstFrameShown);
        }
        _renderer->EndFrame();
        CallIf(_options.AfterFrame);
        return !Engine::QuitRequested();
    }

    // Closes the window; the exit status.
    int Close() {
        int status = 0;
        if (_renderer) {
            Log::Info("Window frames: " + std::to_string(_loopFrames) + " run, " +
                      std::to_string(_drawnFrames) + " drawn");
            std::string error;
            if (!_options.Screenshot.empty() &&
                !SdlApp::RenderToPng(_options.Screenshot, Screen::Width(), Screen::Height(), &error)) {
                Report(error);
                status = 1;
            }
        }
        _signature.reset();
        _renderer.reset();
        _sdl.reset();
        _window.reset();
        if (_urlHandlerSet) Application::SetUrlHandler(nullptr);
        _urlHandlerSet = false;
        if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _videoStarted = false;
        return status;
    }

    const AppOptions& Options() const {
        return _options;
    }

private:
    void UpdateSize() {
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(_sdl.get(), &pw, &ph);
        Screen::SetSize(pw, ph);
        // Mouse positions come in window units; the screen counts pixels (more of them at a high
        // pixel ratio).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window.get(), &ww, &wh);
        _mouseScaleX = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
        _mouseScaleY = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    }

    // The platform's text entry (the phone's keyboard, the desktop's input method) runs only while a
    // text field has the keyboard.
    void SyncTextEntry() {
        const bool wanted = Input::IsTextEntryActive();
        if (wanted == _textEntry) return;
        _textEntry = wanted;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        CallIf(_options.TextEntryChanged, wanted);
    }

    Vector2 MousePoint(int x, int y) const {
        return {static_cast<float>(x) * _mouseScaleX, static_cast<float>(y) * _mouseScaleY};
    }

    void HandleEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                Engine::RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                _redraw = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Engine::SetFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Engine::SetFocus(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::InjectPointerDown(MousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::InjectPointerUp(MousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::InjectPointerMove(MousePoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float notches = static_cast<float>(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches != 0.0f) Input::InjectScroll(notches);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Single touch: the first finger down owns the pointer until it lifts.
                if (e.type == SDL_FINGERDOWN && !_fingerDown) {
                    _fingerDown = true;
                    _finger = e.tfinger.fingerId;
                } else if (!_fingerDown || e.tfinger.fingerId != _finger) {
                    break;
                }
                const Vector2 p{e.tfinger.x * static_cast<float>(Screen::Width()),
                                e.tfinger.y * static_cast<float>(Screen::Height())};
                if (e.type == SDL_FINGERDOWN) Input::InjectPointerDown(p);
                if (e.type == SDL_FINGERMOTION) Input::InjectPointerMove(p);
                if (e.type == SDL_FINGERUP) {
                    Input::InjectPointerUp(p);
                    _fingerDown = false;
                }
                break;
            }
            case SDL_KEYDOWN:
                if (Input::IsTextEntryActive() && e.key.keysym.sym == SDLK_v &&
                    (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
                    // Paste: the clipboard goes in as typed text.
                    if (char* clip = SDL_GetClipboardText()) {
                        Input::InjectText(clip);
                        SDL_free(clip);
                    }
                    break;
                }
                if (Key k = MapKey(e.key.keysym.sym); k != Key::None) {
                    if (e.key.repeat)
                        Input::InjectKeyRepeat(k);
                    else
                        Input::InjectKeyDown(k);
                }
                break;
            case SDL_TEXTINPUT:
                Input::InjectText(e.text.text);
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    Input::InjectDroppedFile(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_KEYUP:
                if (Key k = MapKey(e.key.keysym.sym); k != Key::None) Input::InjectKeyUp(k);
                break;
            default:
                break;
        }
    }

    AppOptions _options;
    bool _videoStarted = false;
    bool _urlHandlerSet = false;
    WindowPtr _window;
    RendererPtr _sdl;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<FrameSignature> _signature;
    double _freq = 1.0;
    Uint64 _last = 0;
    SDL_FingerID _finger = 0;
    bool _fingerDown = false;
    bool _textEntry = true;
    std::uint64_t _shownHash = 0;
    bool _redraw = true;
    long _drawnFrames = 0;
    int _loopFrames = 0;
    float _mouseScaleX = 1.0f;
    float _mouseScaleY = 1.0f;
};

int RunWindowed(const AppOptions& o) {
    WindowLoop loop;
    if (int status = loop.Open(o); status != 0) {
        loop.Close();
        return status;
    }
    for (;;) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        if (!loop.Frame()) break;
        // Vsync may be missing (virtual displays) or faster than the game wants: cap the rate.
        const int fps = Application::TargetFrameRate > 0 ? Application::TargetFrameRate : 60;
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
        const double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return loop.Close();
}

std::unique_ptr<WindowLoop> g_frameLoop;
}  // namespace

int SdlApp::Run(const AppOptions& options) {
    // SDL reads the scale quality when a texture is created, so it is set before either loop
    // starts; 1 means linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return options.Headless ? RunHeadless(options) : RunWindowed(options);
}

int SdlApp::OpenWindow(const AppOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    g_frameLoop = std::make_unique<WindowLoop>();
    if (int status = g_frameLoop->Open(options); status != 0) {
        CloseWindow();
        return status;
    }
    return 0;
}

bool SdlApp::WindowFrame() {
    return g_frameLoop && g_frameLoop->Frame();
}

int SdlApp::CloseWindow() {
    if (!g_frameLoop) return 0;
    const int status = g_frameLoop->Close();
    g_frameLoop.reset();
    return status;
}

// Decides from its arguments alone. An explicit Gpu wins even over Mesa's software switch. Under
// Auto, "x11" without direct rendering gives true, while "wayland" gives false although the probe
// also says false there, as the probe knows only X11.
bool SdlApp::UsesSoftwareRenderer(WindowRenderer requested, const std::string& videoDriver,
                                  bool directRendering, bool glForcedSoftware) {
    switch (requested) {
        case WindowRenderer::Gpu:
            return false;
        case WindowRenderer::Software:
            return true;
        case WindowRenderer::Auto:
            break;
    }
    if (glForcedSoftware) return true;
    // Other video drivers (Wayland, KMS, other systems) keep the GPU renderer: only X11 is asked.
    return videoDriver == "x11" && !directRendering;
}

// SDL counts subsystem starts, so the paired start and quit leave the video system up when a
// window is already running. A driver name alone is no proof, hence the hidden window that is
// created and destroyed at once.
bool SdlApp::HasDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool ok = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    // These drivers can start with no screen attached, so a successful start says nothing about a
    // display.
    if (!name.empty() && name != "dummy" && name != "offscreen" && name != "evdev") {
        if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN)) {
            ok = true;
            SDL_DestroyWindow(w);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

// The canvas lives for this one call, and the first step that fails ends it with false.
bool SdlApp::RenderToPng(const std::string& path, int width, int height, std::string* error) {
    SoftwareCanvas canvas;
    if (!canvas.Open(width, height, error)) return false;
    canvas.RenderScene();
    return canvas.SavePng(path, error);
}

bool SdlApp::RenderToImage(int width, int height, PixelImage& out, std::string* error) {
    SoftwareCanvas canvas;
    if (!canvas.Open(width, height, error)) return false;
    canvas.RenderScene();
    return canvas.ReadPixels(out, error);
}

bool SdlApp::LoadImage(const std::string& path, PixelImage& out, std::string* error) {
    return SoftwareCanvas::LoadImage(path, out, error);
}
