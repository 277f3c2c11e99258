/*
 * Asks the window's X server by extension name whether direct rendering is on offer; builds
 * without X11 support answer false.
 */
#include "platform/sdl/DisplayProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>

bool DisplayProbe::HasDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL refuses the query below unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return false;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, name, &opcode, &event, &error)) return true;
    }
    return false;
#else
    (void)window;
    return false;
#endif
}
