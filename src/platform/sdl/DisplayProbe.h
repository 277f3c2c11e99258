#pragma once
// What the window's display can do for drawing, asked without starting OpenGL: whether its X server
// offers direct rendering by a graphics card. Without it every GL call is drawn on the CPU by a
// large software rasteriser, and SDL's own software renderer does the same work with less memory.

struct SDL_Window;

class DisplayProbe {
public:
    /// True when the window is on X11 and its server offers DRI3, DRI2 or NVIDIA's GLX; false when
    /// it offers none of them or the window is not on X11.
    static bool HasDirectRendering(SDL_Window* window);
};
