#pragma once
// How SdlApp runs the game: in a window until quit, or headless for a number of frames with an
// optional screenshot of the last one.

#include <functional>
#include <string>

/// How the window draws: `Gpu` is SDL's accelerated renderer (OpenGL), `Software` SDL's own software
/// renderer on the window's surface, `Auto` the GPU only where the display draws GL on a graphics card.
enum class WindowRenderer { Auto, Gpu, Software };

struct AppOptions {
    bool Headless = false;
    /// Frames to run; -1 runs until the game or the window asks to quit.
    int Frames = -1;
    /// When set, the last frame is saved here as a PNG.
    std::string Screenshot;
    /// Headless only: when set, every `RecordEvery`-th frame is saved in this folder as
    /// frame_000001.png, frame_000002.png, ... (numbered without gaps, for a video encoder).
    std::string RecordFramesDir;
    int RecordEvery = 1;
    /// Window (or headless surface) size in pixels.
    int Width = 540;
    int Height = 960;
    WindowRenderer Renderer = WindowRenderer::Auto;
    /// Called before and after each engine frame (after its rendering in a window).
    std::function<void()> BeforeFrame;
    std::function<void()> AfterFrame;
    /// Called once, right after the first frame reached the screen (in a window) or was stepped
    /// (headless).
    std::function<void()> FirstFrameShown;
    /// Called when a text field takes the keyboard (true) or gives it back (false), after SDL's own
    /// text entry was started or stopped; the browser build brings its page's keyboard up with it.
    std::function<void(bool)> TextEntryChanged;
};
