#include "platform/services/ProductCatalogue.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"
#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"

namespace {
using Json = nlohmann::json;

bool IsPlainText(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool IsCurrencyCode(const std::string& code) {
    if (code.size() != 3) return false;
    for (char c : code)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

/// Reads a whole number 0..2^31-1 at `key` of `grant` (absent: 0).
bool ReadCount(const Json& grant, const char* key, std::int32_t& out, const std::string& where,
               std::vector<std::string>& problems) {
    auto it = grant.find(key);
    if (it == grant.end()) return true;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        problems.push_back(where + ".Grant." + key + ": not a whole number of at least 0");
        return false;
    }
    out = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

bool ReadProduct(const Json& p, const std::string& where, CatalogueProduct& out,
                 std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    if (!p.is_object()) {
        problems.push_back(where + ": not an object");
        return false;
    }
    auto text = [&](const char* key, std::string& field, bool required) {
        auto it = p.find(key);
        if (it == p.end()) {
            if (required) problems.push_back(where + "." + key + ": missing");
            return;
        }
        if (!it->is_string() || (required && it->get<std::string>().empty()) ||
            !IsPlainText(it->get<std::string>())) {
            problems.push_back(where + "." + key + ": not a plain text");
            return;
        }
        field = it->get<std::string>();
    };
    text("Id", out.Id, true);
    text("Slot", out.Slot, true);
    text("Title", out.Title, true);
    text("Description", out.Description, false);
    if (auto it = p.find("Type"); it == p.end() || !it->is_string()) {
        problems.push_back(where + ".Type: missing (Consumable or NonConsumable)");
    } else if (*it == "Consumable") {
        out.Type = StoreProductType::Consumable;
    } else if (*it == "NonConsumable") {
        out.Type = StoreProductType::NonConsumable;
    } else {
        problems.push_back(where + ".Type: not Consumable or NonConsumable");
    }
    if (auto it = p.find("Registered"); it != p.end()) {
        if (it->is_boolean())
            out.Registered = it->get<bool>();
        else
            problems.push_back(where + ".Registered: not true or false");
    }
    if (auto it = p.find("Price"); it == p.end() || !it->is_number()) {
        problems.push_back(where + ".Price: missing or not a number");
    } else {
        const double price = it->get<double>();
        const double cents = std::round(price * 100.0);
        if (!std::isfinite(price) || price < 0.0 || price > ProductCatalogue::MAX_PRICE) {
            problems.push_back(where + ".Price: not between 0 and 1000");
        } else if (std::fabs(price * 100.0 - cents) > 1e-6) {
            problems.push_back(where + ".Price: more than two decimals");
        } else {
            out.Price = price;
            out.PriceCents = static_cast<std::int64_t>(cents);
        }
    }
    if (auto it = p.find("Grant"); it == p.end() || !it->is_object()) {
        problems.push_back(where + ".Grant: missing or not an object");
    } else {
        const Json& grant = *it;
        for (const auto& item : grant.items())
            if (item.key() != "Owns" && item.key() != "Gems" && item.key() != "Tickets")
                problems.push_back(where + ".Grant." + item.key() + ": unknown (Owns, Gems or Tickets)");
        if (auto owns = grant.find("Owns"); owns != grant.end()) {
            if (owns->is_string() && !owns->get<std::string>().empty())
                out.Owns = owns->get<std::string>();
            else
                problems.push_back(where + ".Grant.Owns: not a text");
        }
        ReadCount(grant, "Gems", out.Gems, where, problems);
        ReadCount(grant, "Tickets", out.Tickets, where, problems);
        if (problems.size() == before) {
            // A consumable is bought again and again for what it pays; an owned flag is kept for good.
            if (out.Type == StoreProductType::Consumable && !out.Owns.empty())
                problems.push_back(where + ".Grant.Owns: a consumable cannot be owned");
            if (out.Type == StoreProductType::Consumable && out.Gems == 0 && out.Tickets == 0)
                problems.push_back(where + ".Grant: a consumable that pays nothing");
            if (out.Type == StoreProductType::NonConsumable && out.Owns.empty())
                problems.push_back(where + ".Grant.Owns: a non-consumable must set an owned flag");
        }
    }
    return problems.size() == before;
}
}  // namespace

bool ProductCatalogue::Parse(const std::string& text, const std::string& source, ProductCatalogue& out,
                             std::vector<std::string>& problems) {
    Json json;
    std::string error;
    if (!BoundedJson::Parse(text, json, source, &error, BoundedJson::DATA_MAX_BYTES)) {
        problems.push_back(source + ": " + (error.empty() ? "not JSON" : error));
        return false;
    }
    if (!json.is_object()) {
        problems.push_back(source + ": not a JSON object");
        return false;
    }
    ProductCatalogue catalogue;
    if (auto it = json.find("Currency");
        it == json.end() || !it->is_string() || !IsCurrencyCode(it->get<std::string>())) {
        problems.push_back(source + ": Currency: missing or not a three-letter currency code");
    } else {
        catalogue.Currency = it->get<std::string>();
    }
    auto list = json.find("Products");
    if (list == json.end() || !list->is_array() || list->empty()) {
        problems.push_back(source + ": Products: missing or not a non-empty list");
        return false;
    }
    std::set<std::string> ids, slots;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = source + ": Products[" + std::to_string(i) + "]";
        CatalogueProduct product;
        if (!ReadProduct((*list)[i], where, product, problems)) continue;
        if (!ids.insert(product.Id).second) {
            problems.push_back(where + ".Id: " + product.Id + " is listed twice");
            continue;
        }
        if (!slots.insert(product.Slot).second) {
            problems.push_back(where + ".Slot: " + product.Slot + " is listed twice");
            continue;
        }
        catalogue.Products.push_back(std::move(product));
    }
    if (catalogue.Products.empty()) return false;
    out = std::move(catalogue);
    return true;
}

bool ProductCatalogue::Load(const std::string& path, ProductCatalogue& out,
                            std::vector<std::string>& problems) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problems.push_back(path + ": cannot be opened");
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path, out, problems);
}

const ProductCatalogue& ProductCatalogue::Shipped() {
    // Read once per design data folder; the entries are never freed, so references handed out stay valid.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<ProductCatalogue>> loaded;
    const std::string path = Paths::DataDir() + "/" + FILE_NAME;
    std::lock_guard lock(mutex);
    auto& slot = loaded[path];
    if (!slot) {
        slot = std::make_unique<ProductCatalogue>();
        std::vector<std::string> problems;
        if (!Load(path, *slot, problems)) slot->Products.clear();
        for (const std::string& problem : problems) Log::Error("Product catalogue: " + problem);
    }
    return *slot;
}

const CatalogueProduct* ProductCatalogue::Find(const std::string& id) const {
    for (const CatalogueProduct& p : Products)
        if (p.Id == id) return &p;
    return nullptr;
}

const CatalogueProduct* ProductCatalogue::FindSlot(const std::string& slot) const {
    for (const CatalogueProduct& p : Products)
        if (p.Slot == slot) return &p;
    return nullptr;
}
