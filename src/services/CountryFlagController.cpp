/*
 * Indexes the given flag pictures by name in Start and answers lookups from that index, so before
 * Start every code counts as unknown.
 */
#include "services/CountryFlagController.h"

void CountryFlagController::Start() {
    // When a name occurs twice, the later picture replaces the earlier one.
    for (const auto& sprite : CountryFlagSprites)
        if (sprite.Picture) _flags[sprite.Name] = sprite.Picture;
}

const PixelImage* CountryFlagController::GetCountryFlag(const std::string& countryCode) const {
    if (countryCode.empty()) return UnknownFlag.get();
    auto it = _flags.find(countryCode);
    return it == _flags.end() ? UnknownFlag.get() : it->second.get();
}

bool CountryFlagController::HasCountry(const std::string& countryCode) const {
    return _flags.count(countryCode) > 0;
}
