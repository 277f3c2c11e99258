#pragma once
// Which screen asked for a rewarded video; its name goes to analytics ("rewarded_" + name).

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

const char* RewardedTypeName(RewardedType type);
