#include "economy/BuyAmount.h"

const char* BuyAmounts::Name(BuyAmount amount) {
    switch (amount) {
        case BuyAmount::One:
            return "x1";
        case BuyAmount::Ten:
            return "x10";
        case BuyAmount::Max:
            return "max";
    }
    return "x1";
}

std::optional<BuyAmount> BuyAmounts::Parse(std::string_view name) {
    for (BuyAmount amount : {BuyAmount::One, BuyAmount::Ten, BuyAmount::Max})
        if (name == Name(amount)) return amount;
    return std::nullopt;
}

const char* BuyAmounts::Caption(BuyAmount amount) {
    return amount == BuyAmount::Max ? "MAX" : Name(amount);
}

int BuyAmounts::LevelCap(BuyAmount amount) {
    switch (amount) {
        case BuyAmount::One:
            return 1;
        case BuyAmount::Ten:
            return 10;
        case BuyAmount::Max:
            return MAX_LEVELS_PER_TAP;
    }
    return 1;
}

BuyAmount BuyAmounts::Next(BuyAmount amount) {
    switch (amount) {
        case BuyAmount::One:
            return BuyAmount::Ten;
        case BuyAmount::Ten:
            return BuyAmount::Max;
        case BuyAmount::Max:
            return BuyAmount::One;
    }
    return BuyAmount::One;
}
