#pragma once
// Which screen asked for a rewarded video; its name goes to analytics with the request. The
// values are fixed: stored journals and analytics dashboards use them.

enum class RewardedType {
    CoinMultiplier = 0,
    GameSpeed = 1,
    OfferGem = 2,
    OfferCash = 3,
    StoreGem = 4,
    EventDungeon = 5,
    EventBoss = 6,
    DungeonMultiplier = 7,
    BossMultiplier = 8,
};

/// "CoinMultiplier", "GameSpeed", ...; "Unknown" for a value outside the list.
const char* RewardedTypeName(RewardedType type);
