#pragma once
// A product of the catalogue named by its place in the game (its slot, "StarterPack"), standing for
// the product's store id: the ids themselves are written only in the catalogue file, so the code that
// grants, labels or buys a product reads them from there.

#include <string>

class StoreId {
public:
    constexpr explicit StoreId(const char* slot) : _slot(slot) {}

    const char* Slot() const { return _slot; }
    /// The catalogue's id of this slot; "" when the catalogue lacks it (the data check says so).
    const std::string& Id() const;
    operator const std::string&() const { return Id(); }

    friend bool operator==(const std::string& id, const StoreId& store) { return id == store.Id(); }

private:
    const char* _slot;
};
