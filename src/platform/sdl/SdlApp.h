#pragma once
// Runs the engine's frame loop on SDL: a resizable portrait window fed with mouse, touch, key and
// focus events and drawn every frame, or a headless loop with a fixed frame time that renders
// with the software renderer. Also takes screenshots of the current frame at any time.

#include <string>

#include "platform/render/PixelImage.h"
#include "platform/sdl/AppOptions.h"

class SdlApp {
public:
    /// Runs until quit or `Frames` frames; 0 on success, otherwise non-zero after logging why.
    static int Run(const AppOptions& options);
    /// The same window driven from outside, one frame per `WindowFrame` call (the browser's animation
    /// frames): 0 once it is open, otherwise non-zero after logging why.
    static int OpenWindow(const AppOptions& options);
    /// Runs one frame of the open window; false once the game asked to quit (or `Frames` ran).
    static bool WindowFrame();
    /// Closes the window opened with OpenWindow (saving the screenshot, if one was asked for).
    static int CloseWindow();
    /// True when a real video driver (not dummy or offscreen) can open a window.
    static bool HasDisplay();
    /// Whether a window asked to draw with `requested` uses the software renderer. `Auto` does on an
    /// X11 display without direct rendering (a virtual display, a remote one: its GL would run on the
    /// CPU anyway) and where Mesa is told to draw GL in software (`glForcedSoftware`).
    static bool UsesSoftwareRenderer(WindowRenderer requested, const std::string& videoDriver,
                                     bool directRendering, bool glForcedSoftware);
    /// Renders the current frame of the scenes at `width` x `height` with the software renderer
    /// and saves it as a PNG; false with a message when it cannot. The screen size reads as that
    /// size while the frame is drawn.
    static bool RenderToPng(const std::string& path, int width, int height, std::string* error = nullptr);
    /// The same frame into memory.
    static bool RenderToImage(int width, int height, PixelImage& out, std::string* error = nullptr);
    /// Reads a PNG (or any image SDL_image knows) into memory.
    static bool LoadImage(const std::string& path, PixelImage& out, std::string* error = nullptr);
};
