#pragma once
// What the in-run offer pays for a watched advert: a few gems, or a large amount of the run's gold.

enum class OfferType { Gem = 0, Cash = 1 };

/// "Gem" or "Cash".
const char* OfferTypeName(OfferType type);
