// velmora-icon: draws the game's app icon (the crown of the menu on the game's night blue) as a PNG,
// for the web page's manifest and home-screen icon: velmora-icon SIZE FILE.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "economy/CurrencyIcons.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "platform/ui/IconPainter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-icon SIZE FILE.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (!end || *end != '\0' || size < 16 || size > 2048) {
        std::fprintf(stderr, "velmora-icon: SIZE must be a whole number of pixels from 16 to 2048\n");
        return 2;
    }
    SoftwareCanvas canvas;
    std::string error;
    const int side = static_cast<int>(size);
    if (!canvas.Open(side, side, &error)) {
        std::fprintf(stderr, "velmora-icon: %s\n", error.c_str());
        return 1;
    }
    Renderer& r = canvas.GetRenderer();
    const float s = static_cast<float>(side);
    // Full bleed (home screens cut their own shape); the crown keeps inside the maskable safe zone,
    // the middle 80%.
    r.Clear(Color(0.106f, 0.133f, 0.2f));
    r.FillCircle({s * 0.5f, s * 0.5f}, s * 0.36f, Color(0.176f, 0.212f, 0.314f));
    IconPainter::Draw(r, CurrencyIcon(Currency::Crown), Rect{s * 0.24f, s * 0.24f, s * 0.52f, s * 0.52f});
    if (!canvas.SavePng(argv[2], &error)) {
        std::fprintf(stderr, "velmora-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
