#pragma once
// Pixels read back from a rendered frame or a PNG file: 8-bit RGBA, row by row from the top left.

#include <cstdint>
#include <vector>

struct PixelImage {
    struct Pixel {
        std::uint8_t R = 0, G = 0, B = 0, A = 0;
        bool operator==(const Pixel&) const = default;
    };

    int Width = 0;
    int Height = 0;
    std::vector<Pixel> Pixels;

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    /// The pixel at (x, y); a transparent black pixel outside the image.
    Pixel At(int x, int y) const {
        return Contains(x, y)
                   ? Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]
                   : Pixel{};
    }
};
