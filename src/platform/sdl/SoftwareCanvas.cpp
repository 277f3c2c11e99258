/*
 * Draws frames into a surface in memory and gives them back as pixels or a PNG file. Open builds a
 * chain of surface, SDL software renderer and SdlRenderer, each drawing on the one before, and the
 * last one being set is what marks the canvas as open. RenderScene then draws through the chain,
 * and the two readers flush the renderer before they take the surface's pixels.
 */
#include "platform/sdl/SoftwareCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlRenderer.h"

namespace {
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Copies `source` into `out` row by row without padding, and leaves freeing `source` to the
// caller.
bool ToImage(SDL_Surface* source, PixelImage& out, std::string* error) {
    // RGBA32 puts the bytes in memory as R, G, B, A on either endianness, so p[0] to p[3] below
    // need no shifts.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return Fail(error, std::string("Could not read the pixels: ") + SDL_GetError());
    out.Width = s->w;
    out.Height = s->h;
    out.Pixels.assign(static_cast<size_t>(s->w) * static_cast<size_t>(s->h), {});
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) +
                          static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
            out.Pixels[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] = {
                p[0], p[1], p[2], p[3]};
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

// The frame is laid out for the picture, not for the window.
class ScreenSizeScope {
public:
    ScreenSizeScope(int w, int h) : _w(Screen::Width()), _h(Screen::Height()) { Screen::SetSize(w, h); }
    ~ScreenSizeScope() { Screen::SetSize(_w, _h); }
    ScreenSizeScope(const ScreenSizeScope&) = delete;
    ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;

private:
    int _w, _h;
};
}  // namespace

struct SoftwareCanvas::Impl {
    SDL_Surface* Surface = nullptr;
    SDL_Renderer* Target = nullptr;
    std::unique_ptr<SdlRenderer> Renderer;

    // Takes the chain down in reverse order of building. The null checks let it run on a
    // half-built canvas and more than once.
    void Close() {
        Renderer.reset();  // its textures belong to the SDL renderer
        if (Target) SDL_DestroyRenderer(Target);
        if (Surface) SDL_FreeSurface(Surface);
        Target = nullptr;
        Surface = nullptr;
    }
    ~Impl() { Close(); }
};

SoftwareCanvas::SoftwareCanvas() : _impl(std::make_unique<Impl>()) {}
SoftwareCanvas::~SoftwareCanvas() = default;

bool SoftwareCanvas::Open(int width, int height, std::string* error) {
    Impl& m = *_impl;
    // Drops an earlier picture first, so a failed Open leaves the canvas closed.
    m.Close();
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        return Fail(error,
                    "Picture size out of range: " + std::to_string(width) + " x " + std::to_string(height));
    m.Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m.Surface) return Fail(error, std::string("Could not create a drawing surface: ") + SDL_GetError());
    m.Target = SDL_CreateSoftwareRenderer(m.Surface);
    if (!m.Target) {
        m.Close();
        return Fail(error, std::string("Could not create the software renderer: ") + SDL_GetError());
    }
    m.Renderer = std::make_unique<SdlRenderer>(m.Target);
    if (!m.Renderer->Open(error)) {
        m.Close();
        return false;
    }
    return true;
}

bool SoftwareCanvas::IsOpen() const {
    return _impl->Renderer != nullptr;
}

SdlRenderer& SoftwareCanvas::GetRenderer() {
    return *_impl->Renderer;
}

void SoftwareCanvas::RenderScene() {
    if (!IsOpen()) return;
    // Puts the previous screen size back when the function is left, even by an exception.
    ScreenSizeScope scope(_impl->Surface->w, _impl->Surface->h);
    SceneRenderer::Render(*_impl->Renderer);
}

bool SoftwareCanvas::ReadPixels(PixelImage& out, std::string* error) {
    if (!IsOpen()) return Fail(error, "The picture is not open");
    // SDL may queue draw calls; without the flush the surface could lack the latest ones.
    SDL_RenderFlush(_impl->Target);
    return ToImage(_impl->Surface, out, error);
}

bool SoftwareCanvas::SavePng(const std::string& path, std::string* error) {
    if (!IsOpen()) return Fail(error, "The picture is not open");
    if (path.empty()) return Fail(error, "No screenshot path given");
    SDL_RenderFlush(_impl->Target);
    if (IMG_SavePNG(_impl->Surface, path.c_str()) != 0)
        return Fail(error, "Could not write screenshot " + path + ": " + IMG_GetError());
    return true;
}

bool SoftwareCanvas::LoadImage(const std::string& path, PixelImage& out, std::string* error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return Fail(error, "Could not read image " + path + ": " + IMG_GetError());
    // ToImage works on its own converted copy, so the loaded surface is freed here whether it
    // succeeded or not.
    const bool ok = ToImage(s, out, error);
    SDL_FreeSurface(s);
    return ok;
}
