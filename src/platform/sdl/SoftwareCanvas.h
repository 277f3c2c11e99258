#pragma once
// An off-screen picture drawn by SDL's software renderer: needs no display, so headless runs
// and tests use it for screenshots and to read back what a frame drew.

#include <memory>
#include <string>

#include "platform/render/PixelImage.h"

class SdlRenderer;

class SoftwareCanvas {
public:
    /// Largest side accepted, in pixels.
    static constexpr int MAX_SIDE = 8192;

    SoftwareCanvas();
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    /// Makes a `width` x `height` picture and opens its renderer's fonts; false with a message.
    bool Open(int width, int height, std::string* error = nullptr);
    bool IsOpen() const;
    /// Only valid after a successful Open.
    SdlRenderer& GetRenderer();
    /// Draws the scenes' current frame; the screen reads as the canvas's size meanwhile.
    void RenderScene();
    bool ReadPixels(PixelImage& out, std::string* error = nullptr);
    bool SavePng(const std::string& path, std::string* error = nullptr);

    /// Reads a PNG (or another image SDL_image knows) into memory.
    static bool LoadImage(const std::string& path, PixelImage& out, std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
