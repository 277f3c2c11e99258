/*
 * Finds the first game controller that SDL reports can rumble and returns a function that drives
 * it. The open controller is kept in one file-wide pointer, which that function reads at each
 * call, so once Close has run it returns false instead of using a closed controller.
 */
#include "platform/sdl/SdlRumble.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log/Log.h"

namespace {
SDL_GameController* g_controller = nullptr;
}

SdlRumble::Rumble SdlRumble::Open() {
    if (g_controller) Close();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return {};
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        if (SDL_GameControllerHasRumble(pad)) {
            g_controller = pad;
            Log::Info(std::string("Haptics: rumble on ") + SDL_GameControllerName(pad));
            return [](float strength, int milliseconds) {
                if (!g_controller) return false;
                // Clamping first keeps the product within 16 bits: strength 0.5 gives 32767, and
                // 2.0 counts as 1.0.
                const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
                return SDL_GameControllerRumble(g_controller, level, level,
                                                static_cast<Uint32>(std::max(0, milliseconds))) == 0;
            };
        }
        SDL_GameControllerClose(pad);
    }
    // Balances the init above; after a success, Close does this instead.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return {};
}

void SdlRumble::Close() {
    if (!g_controller) return;
    SDL_GameControllerClose(g_controller);
    g_controller = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
