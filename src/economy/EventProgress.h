#pragma once
// The boss and dungeon events' part of the profile: the stage reached in the current occurrence,
// the free entries, the occurrence last joined, the tiers and the best stage reached per tier.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/EventTypeEnum.h"

struct EventProgress {
    std::int32_t EventDungeonLevel = 0;
    std::int32_t EventBossLevel = 0;
    bool HasEventBossFreeJoin = false;
    bool HasEventDungeonFreeJoin = false;
    std::string LastJoinedEventBossId;
    std::string LastJoinedEventDungeonId;
    std::int32_t HighestEventBossTier = 1;
    std::int32_t HighestEventDungeonTier = 1;
    std::int32_t CurrentEventBossTier = 1;
    /// Stored, never written (see the profile's fields).
    std::int32_t CurrentEventDungeonTier = 1;
    /// Per tier, the highest stage reached.
    std::vector<std::int32_t> HighestEventDungeonLevels = {0};
    std::vector<std::int32_t> HighestEventBossLevels = {0};

    /// The stage reached in the event's current occurrence.
    std::int32_t Stage(EventTypeEnum type) const {
        return type == EventTypeEnum::Dungeon ? EventDungeonLevel : EventBossLevel;
    }
    std::int32_t HighestTier(EventTypeEnum type) const {
        return type == EventTypeEnum::Dungeon ? HighestEventDungeonTier : HighestEventBossTier;
    }
    bool HasFreeJoin(EventTypeEnum type) const {
        return type == EventTypeEnum::Dungeon ? HasEventDungeonFreeJoin : HasEventBossFreeJoin;
    }
    const std::vector<std::int32_t>& HighestStages(EventTypeEnum type) const {
        return type == EventTypeEnum::Dungeon ? HighestEventDungeonLevels : HighestEventBossLevels;
    }
    /// The best stage reached in the highest tier; 0 when the list has no entry for that tier.
    std::int32_t BestStage(EventTypeEnum type) const;

    bool operator==(const EventProgress&) const = default;
};
