#pragma once
// The potion values of each player unit kind, keyed by unit id. A kind without potion levels reads
// the defaults, so a new kind needs no entry of its own.

#include <map>

#include "economy/PotionModifiers.h"

class PotionTable {
public:
    /// The kind's values; the defaults for a kind (or any id) without an entry.
    const PotionModifiers& operator[](int unitId) const {
        static const PotionModifiers DEFAULTS;
        auto it = _byUnit.find(unitId);
        return it == _byUnit.end() ? DEFAULTS : it->second;
    }
    /// The kind's values to change, made from the defaults on first use.
    PotionModifiers& operator[](int unitId) { return _byUnit[unitId]; }
    /// Every kind back to the defaults.
    void Clear() { _byUnit.clear(); }

private:
    std::map<int, PotionModifiers> _byUnit;
};
