/*
 * Paints small flags pixel by pixel: each shape helper starts from a blank image and lets Fill ask
 * a colour function about every pixel. Painters maps a country code to a function that builds its
 * flag, and the public methods list, look up or run those entries. Finished pictures are not kept,
 * so each call paints afresh and the caller owns the result.
 */
#include "services/FlagPainter.h"

#include <array>
#include <functional>
#include <map>

namespace {
using Pixel = PixelImage::Pixel;
constexpr Pixel Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Pixel{r, g, b, 255};
}

PixelImage Blank() {
    PixelImage image;
    image.Width = FlagPainter::WIDTH;
    image.Height = FlagPainter::HEIGHT;
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
    return image;
}

void Fill(PixelImage& image, const std::function<Pixel(int x, int y)>& colour) {
    // Rows lie one after another in the pixel array: in an image 48 wide, pixel (5, 2) is at 2 *
    // 48 + 5 = 101.
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) +
                         static_cast<std::size_t>(x)] = colour(x, y);
}

/// Three equal bands, top to bottom or left to right.
PixelImage Bands(std::array<Pixel, 3> colours, bool vertical) {
    PixelImage image = Blank();
    Fill(image, [&](int x, int y) {
        // Multiplying before dividing keeps the index within 0 to 2. With 32 rows, y = 10 gives 30
        // / 32 = 0, y = 11 gives 33 / 32 = 1 and y = 31 gives 93 / 32 = 2, so the bands are 11, 11
        // and 10 rows high.
        const int index = vertical ? x * 3 / image.Width : y * 3 / image.Height;
        return colours[static_cast<std::size_t>(index)];
    });
    return image;
}

PixelImage TwoBands(Pixel top, Pixel bottom) {
    PixelImage image = Blank();
    Fill(image, [&](int, int y) { return y < image.Height / 2 ? top : bottom; });
    return image;
}

/// A field with an off-centre cross, as the Nordic flags have.
PixelImage NordicCross(Pixel field, Pixel cross) {
    PixelImage image = Blank();
    // At 48 by 32 this gives cx = 17, cy = 16 and half = 3, so both arms are 6 pixels thick:
    // columns 14 to 19 and rows 13 to 18.
    const int cx = image.Width * 5 / 14, cy = image.Height / 2, half = image.Height / 10;
    Fill(image, [&](int x, int y) {
        return (x >= cx - half && x < cx + half) || (y >= cy - half && y < cy + half) ? cross : field;
    });
    return image;
}

PixelImage Disc(Pixel field, Pixel disc) {
    PixelImage image = Blank();
    const float cx = static_cast<float>(image.Width) / 2.0f, cy = static_cast<float>(image.Height) / 2.0f;
    const float r = static_cast<float>(image.Height) * 0.3f;
    Fill(image, [&](int x, int y) {
        // The added 0.5 measures from the middle of the pixel, which keeps the disc symmetric
        // about the image centre (24, 16); its radius is 9.6 pixels.
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        return dx * dx + dy * dy <= r * r ? disc : field;
    });
    return image;
}

const std::map<std::string, std::function<PixelImage()>>& Painters() {
    // The map is sorted by code, so Countries and PaintAll both give de, dk, fr and so on, in the
    // same order.
    static const std::map<std::string, std::function<PixelImage()>> painters{
        {"de",
         [] {
             return Bands({Rgb(0, 0, 0), Rgb(221, 0, 0), Rgb(255, 206, 0)}, false);
         }},
        {"fr",
         [] {
             return Bands({Rgb(0, 35, 149), Rgb(255, 255, 255), Rgb(237, 41, 57)}, true);
         }},
        {"it",
         [] {
             return Bands({Rgb(0, 146, 70), Rgb(255, 255, 255), Rgb(206, 43, 55)}, true);
         }},
        {"nl",
         [] {
             return Bands({Rgb(174, 28, 40), Rgb(255, 255, 255), Rgb(33, 70, 139)}, false);
         }},
        {"ua", [] { return TwoBands(Rgb(0, 87, 183), Rgb(255, 215, 0)); }},
        {"pl", [] { return TwoBands(Rgb(255, 255, 255), Rgb(220, 20, 60)); }},
        {"jp", [] { return Disc(Rgb(255, 255, 255), Rgb(188, 0, 45)); }},
        {"se", [] { return NordicCross(Rgb(0, 106, 167), Rgb(254, 204, 0)); }},
        {"dk", [] { return NordicCross(Rgb(200, 16, 46), Rgb(255, 255, 255)); }},
    };
    return painters;
}
}  // namespace

std::vector<std::string> FlagPainter::Countries() {
    std::vector<std::string> codes;
    for (const auto& [code, painter] : Painters()) codes.push_back(code);
    return codes;
}

std::vector<CountryFlagSprite> FlagPainter::PaintAll() {
    std::vector<CountryFlagSprite> sprites;
    for (const auto& [code, painter] : Painters())
        sprites.push_back({code, std::make_shared<const PixelImage>(painter())});
    return sprites;
}

PixelImage FlagPainter::Paint(const std::string& code) {
    auto it = Painters().find(code);
    // Codes are matched exactly, so "DE" gets the unknown-country picture.
    return it == Painters().end() ? PaintUnknown() : it->second();
}

PixelImage FlagPainter::PaintUnknown() {
    // A grey field with a white ring: a flag-shaped "nothing known".
    PixelImage image = Blank();
    const float cx = static_cast<float>(WIDTH) / 2.0f, cy = static_cast<float>(HEIGHT) / 2.0f;
    const float outer = static_cast<float>(HEIGHT) * 0.32f, inner = static_cast<float>(HEIGHT) * 0.2f;
    Fill(image, [&](int x, int y) {
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        const float d2 = dx * dx + dy * dy;
        // Squared distances are compared, which spares a square root. The ring runs from 6.4 to
        // 10.24 pixels from the centre: a pixel 8 away has 64, between 40.96 and about 104.9, and
        // is light.
        return d2 <= outer * outer && d2 >= inner * inner ? Rgb(235, 235, 235) : Rgb(128, 128, 128);
    });
    return image;
}
