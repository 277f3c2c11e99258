#pragma once
// The player profile: everything kept between launches. Stored as one JSON object whose members
// follow the field order below (the stored hash depends on it); members missing from a stored
// text keep the fresh-profile defaults, so older profiles load.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/DailyTaskProgressData.h"
#include "economy/OrderedMap.h"

struct User {
    /// App version number recorded at the first start of a fresh profile.
    static int DefaultFirstOpenVersion();

    std::string UserId;
    std::string AuthId;
    std::string Password;
    std::string Nickname;
    std::int32_t Gold = 0;
    std::int32_t SessionCount = 0;
    std::int32_t Level = 1;
    bool IsFirstSession = false;
    std::int32_t FirstOpenVersion = DefaultFirstOpenVersion();
    bool IsRateUsSubmitted = false;
    double AdRevenue = 0.0;
    bool IsTrackingAllowed = false;
    bool HasConsentIOS14 = true;
    /// Whole UTC seconds since 1970.
    std::int32_t RegisterTime = 0;
    bool IsUserInGame = false;
    std::string Country = "unknown";
    std::string CountryName = "Unknown";
    std::int32_t InterstitialCount = 0;
    std::int32_t RewardedCount = 0;
    double TotalRevenue = 0.0;
    double IAPRevenue = 0.0;
    std::int32_t SessionEndTime = -1;
    bool IsRemoteConfigFetchedInFirstSession = false;
    std::vector<std::string> RemoteConfigKeys;
    std::int32_t Gem = 0;
    bool IsRemoteConfigCached = false;
    bool IsCloudLevelsDownloaded = false;
    bool IsStarterPackBought = false;
    bool IsEpicPackBought = false;
    bool IsRemoveAdsBought = false;
    bool IsGameSpeedBought = false;
    bool IsGameSpeedX3Bought = false;
    BigAmount Crown;
    /// WorkshopUpgrade name to level.
    OrderedMap<std::string, std::int32_t> WorkshopLevelDictionary;
    /// Titles of unlocked workshop groups, in unlock order.
    std::vector<std::string> UnlockedWorkshopGroups;
    std::int32_t RunCount = 0;
    /// CardEnum name to copies owned.
    OrderedMap<std::string, std::int32_t> CardCountDictionary;
    /// One entry per unlocked slot: a card name or "None".
    std::vector<std::string> SelectedCardList = {"None"};
    std::int32_t UnlockedSlotCount = 1;
    std::int32_t HighestEpisode = 1;
    std::int32_t CurrentEpisode = 1;
    std::vector<std::int32_t> EpisodeHighestLevels = {1};
    std::vector<std::int32_t> EpisodeAttemptCounts = {1};
    std::int32_t GameSpeedRemainingTime = 0;
    bool IsRateUsEpisode2Requested = false;
    bool IsRateUsLevel15Requested = false;
    bool IsRateUsEpisode1Requested = false;
    std::int32_t RewardedGemWatchCount = 0;
    /// Moment from which the next free gem gift can be claimed; -1 when never claimed.
    std::int32_t DailyFreeGemClaimTime = -1;
    bool IsWorkshopTutorialCompleted = false;
    bool IsCardTutorialCompleted = false;
    bool IsUnitTutorialCompleted = false;
    bool IsEventsTutorialCompleted = false;
    std::int32_t DailyTaskStartTime = -1;
    std::int32_t FinishedDailyTaskCount = 0;
    /// Assigned DailyTask values.
    std::vector<std::int32_t> DailyTasks;
    std::vector<DailyTaskProgressData> DailyTaskProgresses;
    std::int32_t Ticket = 0;
    std::int32_t EventDungeonLevel = 0;
    std::int32_t EventBossLevel = 0;
    bool HasEventBossFreeJoin = false;
    bool HasEventDungeonFreeJoin = false;
    std::string LastJoinedEventBossId;
    std::string LastJoinedEventDungeonId;
    std::int32_t HighestEventBossTier = 1;
    std::int32_t HighestEventDungeonTier = 1;
    std::int32_t CurrentEventBossTier = 1;
    std::int32_t CurrentEventDungeonTier = 1;
    std::vector<std::int32_t> HighestEventDungeonLevels = {0};
    std::vector<std::int32_t> HighestEventBossLevels = {0};
    BigAmount Potion;
    /// PotionUpgrade name to level.
    OrderedMap<std::string, std::int32_t> PotionUpgradeLevelsDictionary;
    /// Store transactions already granted, so a purchase the store delivers again pays once.
    std::vector<std::string> GrantedTransactionIds;

    /// The stored JSON text, members in field order.
    std::string ToJson() const;
    /// Reads a stored text; nullopt when it is not a JSON object or a member has the wrong type.
    static std::optional<User> FromJson(const std::string& text, std::string* error = nullptr);

    bool operator==(const User&) const = default;
};
