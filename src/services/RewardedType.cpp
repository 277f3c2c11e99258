/*
 * Gives each rewarded placement a fixed text that matches its enumerator; changing a string here
 * changes the analytics name built from it.
 */
#include "services/RewardedType.h"

const char* RewardedTypeName(RewardedType type) {
    switch (type) {
        case RewardedType::CoinMultiplier:
            return "CoinMultiplier";
        case RewardedType::GameSpeed:
            return "GameSpeed";
        case RewardedType::OfferGem:
            return "OfferGem";
        case RewardedType::OfferCash:
            return "OfferCash";
        case RewardedType::StoreGem:
            return "StoreGem";
        case RewardedType::EventDungeon:
            return "EventDungeon";
        case RewardedType::EventBoss:
            return "EventBoss";
        case RewardedType::DungeonMultiplier:
            return "DungeonMultiplier";
        case RewardedType::BossMultiplier:
            return "BossMultiplier";
    }
    // Reached only by a value outside the enumerators, such as a cast from 9.
    return "Unknown";
}
