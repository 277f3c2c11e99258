#pragma once
// The products the game sells, read from the one catalogue file of the design data (products.json):
// each product's store id, its place on the store page, its store type, whether it is registered with
// the store, its price as the store shows it (and the backend counts its revenue at), and what it
// grants. The store stand-in, the game and the backend all read this one file; what a grant means is
// the game's business, so here it is only read and checked for shape.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/StorePurchasingService.h"

struct CatalogueProduct {
    std::string Id;
    /// The product's place in the game ("StarterPack", "Gem1"): what the code names it by.
    std::string Slot;
    StoreProductType Type = StoreProductType::Consumable;
    /// False: known to fulfilment and the store page, but never offered by the store service.
    bool Registered = true;
    /// In the catalogue's currency, as the store shows it.
    double Price = 0.0;
    std::int64_t PriceCents = 0;
    std::string Title;
    std::string Description;
    /// The owned flag the product sets ("" for none), and the gems and tickets it pays.
    std::string Owns;
    std::int32_t Gems = 0;
    std::int32_t Tickets = 0;
};

class ProductCatalogue {
public:
    static constexpr const char* FILE_NAME = "products.json";
    /// Highest price a product may have, in the catalogue's currency.
    static constexpr double MAX_PRICE = 1000.0;

    std::string Currency = "USD";
    std::vector<CatalogueProduct> Products;

    /// Reads a catalogue text; every problem goes to `problems` (prefixed with `source`), and a
    /// product with a problem is left out. False when nothing usable was read.
    static bool Parse(const std::string& text, const std::string& source, ProductCatalogue& out,
                      std::vector<std::string>& problems);
    static bool Load(const std::string& path, ProductCatalogue& out, std::vector<std::string>& problems);
    /// The catalogue of the design data folder in use (Paths::DataDir()), read once per folder; a
    /// missing or broken file is logged and reads as an empty catalogue.
    static const ProductCatalogue& Shipped();

    const CatalogueProduct* Find(const std::string& id) const;
    const CatalogueProduct* FindSlot(const std::string& slot) const;
};
