#pragma once
// The player profile: everything kept between launches. Stored as one JSON object whose members
// follow the field list in User.cpp (the stored hash depends on that order); members missing from
// a stored text keep the fresh-profile defaults, so older profiles load.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/CardCollection.h"
#include "economy/DailyTaskProgressData.h"
#include "economy/EventProgress.h"
#include "economy/PlayStatistics.h"
#include "economy/PotionLevels.h"
#include "economy/Wallet.h"
#include "economy/WorkshopProgress.h"

// The profile is made of plain parts, each a record with its own small rules that can be tested
// alone; the fields of every part keep their names, so `user.Gem` reads as before. The stored order
// interleaves the parts' fields and is fixed by the field list in User.cpp, not by this layout.
struct User : Wallet, WorkshopProgress, CardCollection, PotionLevels, EventProgress, PlayStatistics {
    /// App version number recorded at the first start of a fresh profile.
    static int DefaultFirstOpenVersion();

    std::string UserId;
    std::string AuthId;
    std::string Password;
    std::string Nickname;
    bool IsFirstSession = false;
    std::int32_t FirstOpenVersion = DefaultFirstOpenVersion();
    bool IsRateUsSubmitted = false;
    bool IsTrackingAllowed = false;
    bool HasConsentIOS14 = true;
    /// Whole UTC seconds since 1970.
    std::int32_t RegisterTime = 0;
    bool IsUserInGame = false;
    std::string Country = "unknown";
    std::string CountryName = "Unknown";
    std::int32_t SessionEndTime = -1;
    bool IsRemoteConfigFetchedInFirstSession = false;
    std::vector<std::string> RemoteConfigKeys;
    bool IsRemoteConfigCached = false;
    bool IsCloudLevelsDownloaded = false;
    bool IsStarterPackBought = false;
    bool IsEpicPackBought = false;
    bool IsRemoveAdsBought = false;
    bool IsGameSpeedBought = false;
    bool IsGameSpeedX3Bought = false;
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
    /// Store transactions already granted, so a purchase the store delivers again pays once.
    std::vector<std::string> GrantedTransactionIds;

    /// The stored JSON text, members in field order.
    std::string ToJson() const;
    /// Reads a stored text; nullopt when it is not a JSON object or a member has the wrong type.
    static std::optional<User> FromJson(const std::string& text, std::string* error = nullptr);

    bool operator==(const User&) const = default;
};
