#pragma once
// Paints the country flag pictures the game ships, from stripes, crosses and discs, so no image
// file is needed, and the picture shown for a country it has no flag for.

#include <string>
#include <vector>

#include "services/CountryFlagSprite.h"

class FlagPainter {
public:
    static constexpr int WIDTH = 48;
    static constexpr int HEIGHT = 32;

    /// Lower-case codes of every country with a flag picture.
    static std::vector<std::string> Countries();
    /// Every flag, named by its code.
    static std::vector<CountryFlagSprite> PaintAll();
    /// The flag of `code`; the unknown-country picture for a code without one.
    static PixelImage Paint(const std::string& code);
    static PixelImage PaintUnknown();
};
