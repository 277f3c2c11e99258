#pragma once
// A flag picture named by its lower-case country code ("de", "fr").

#include <memory>
#include <string>

#include "platform/render/PixelImage.h"

struct CountryFlagSprite {
    std::string Name;
    std::shared_ptr<const PixelImage> Picture;
};
