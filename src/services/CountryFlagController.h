#pragma once
// Hands out country flag pictures by country code, with a picture for unknown countries; the
// table is built on the first frame from the pictures it was given.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "services/CountryFlagSprite.h"

class CountryFlagController : public Component {
public:
    /// Flag pictures, each named by its country code (set by the registry's builder).
    std::vector<CountryFlagSprite> CountryFlagSprites;
    /// The picture for an empty or unknown code.
    std::shared_ptr<const PixelImage> UnknownFlag;

    /// `UnknownFlag` when `countryCode` is empty or has no picture.
    const PixelImage* GetCountryFlag(const std::string& countryCode) const;
    bool HasCountry(const std::string& countryCode) const;

    void Start() override;

private:
    std::map<std::string, std::shared_ptr<const PixelImage>> _flags;
};
