#include "economy/UserBounds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "economy/CardEnum.h"
#include "economy/DailyTask.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/OrderedMap.h"
#include "economy/PotionUpgrade.h"
#include "economy/User.h"
#include "economy/WorkshopUpgrade.h"

namespace {
struct Changes {
    std::vector<std::string> Lines;
    // Adds nothing when `changed` is false, so callers can pass every check through it without a
    // branch.
    void Note(bool changed, const char* field, const std::string& what) {
        if (changed) Lines.push_back(std::string(field) + ": " + what);
    }
};

// `low` must not exceed `high`, or std::clamp is undefined. An UnlockedSlotCount of 0 with limits
// 1 and 5 becomes 1 and is noted as "0 brought within 1..5".
void Clamp(Changes& changes, const char* field, int& value, int low, int high) {
    const int bounded = std::clamp(value, low, high);
    changes.Note(
        bounded != value, field,
        std::to_string(value) + " brought within " + std::to_string(low) + ".." + std::to_string(high));
    value = bounded;
}

void Text(Changes& changes, const char* field, std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return;
    changes.Note(true, field, std::to_string(text.size()) + " bytes cut to " + std::to_string(maxBytes));
    // The result can be shorter than the size in the note, when the limit falls inside a
    // character.
    text = UserBounds::Truncate(text, maxBytes);
}

template <class T>
void List(Changes& changes, const char* field, std::vector<T>& list, std::size_t maxSize) {
    if (list.size() <= maxSize) return;
    changes.Note(true, field, std::to_string(list.size()) + " entries cut to " + std::to_string(maxSize));
    // Only ever shrinks, because of the return above; the first entries are the ones kept.
    list.resize(maxSize);
}

void Real(Changes& changes, const char* field, double& value) {
    if (std::isfinite(value) && value >= 0.0) return;
    changes.Note(true, field, std::to_string(value) + " repaired to 0");
    value = 0.0;
}

/// An amount the player holds: never below zero, never beyond UserBounds::MAX_AMOUNT_EXPONENT.
void Amount(Changes& changes, const char* field, BigAmount& amount) {
    if (!std::isfinite(amount.Mantissa()) || amount.Sign() < 0) {
        changes.Note(true, field, "a negative or unreadable amount repaired to 0");
        amount = BigAmount::Zero();
    } else if (amount.Exponent() > UserBounds::MAX_AMOUNT_EXPONENT) {
        changes.Note(true, field,
                     "exponent " + std::to_string(amount.Exponent()) + " brought down to " +
                         std::to_string(UserBounds::MAX_AMOUNT_EXPONENT));
        amount = BigAmount::FromMantissaExponent(amount.Mantissa(), UserBounds::MAX_AMOUNT_EXPONENT);
    }
}

void Elements(Changes& changes, const char* field, std::vector<std::int32_t>& list, int low, int high) {
    int repaired = 0;
    for (std::int32_t& value : list) {
        const int bounded = std::clamp(value, low, high);
        if (bounded != value) ++repaired;
        value = bounded;
    }
    changes.Note(repaired > 0, field,
                 std::to_string(repaired) + " entries brought within " + std::to_string(low) + ".." +
                     std::to_string(high));
}

/// Keeps the entries whose name `maxLevel` knows (answering its highest level), clamped to it.
template <class MaxLevel>
void Levels(Changes& changes, const char* field, OrderedMap<std::string, std::int32_t>& map,
            MaxLevel maxLevel) {
    OrderedMap<std::string, std::int32_t> kept;
    int dropped = 0, clamped = 0;
    for (const auto& [name, level] : map) {
        const int highest = maxLevel(name);
        // A negative answer means an unknown name. Zero is a valid maximum: the entry stays, with
        // level 0. With a maximum of 10, level 12 becomes 10 and -3 becomes 0.
        if (highest < 0) {
            ++dropped;
            continue;
        }
        const int bounded = std::clamp(level, 0, highest);
        if (bounded != level) ++clamped;
        kept.Set(name, bounded);
    }
    changes.Note(dropped > 0, field, std::to_string(dropped) + " unknown entries dropped");
    changes.Note(clamped > 0, field, std::to_string(clamped) + " levels clamped to the data's maximum");
    map = std::move(kept);
}
}  // namespace

std::string UserBounds::Truncate(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out, and exists because the text is longer than maxBytes.
    // For "abc" plus a two-byte character and a limit of 4, text[4] is a continuation byte, so end
    // drops to 3 and "abc" remains.
    std::size_t end = maxBytes;
    // Step back over UTF-8 continuation bytes so no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

int UserBounds::SaturatingIncrement(int value) {
    // Adding 1 to INT_MAX would be signed overflow, which is undefined.
    return value < INT_MAX ? value + 1 : value;
}

namespace {
void BoundTexts(Changes& changes, User& user) {
    Text(changes, "Nickname", user.Nickname, UserBounds::NICKNAME_MAX_BYTES);
    Text(changes, "UserId", user.UserId, UserBounds::TEXT_MAX_BYTES);
    Text(changes, "AuthId", user.AuthId, UserBounds::TEXT_MAX_BYTES);
    Text(changes, "Password", user.Password, UserBounds::TEXT_MAX_BYTES);
    Text(changes, "Country", user.Country, UserBounds::TEXT_MAX_BYTES);
    Text(changes, "CountryName", user.CountryName, UserBounds::TEXT_MAX_BYTES);
    Text(changes, "LastJoinedEventBossId", user.LastJoinedEventBossId, UserBounds::TEXT_MAX_BYTES);
    Text(changes, "LastJoinedEventDungeonId", user.LastJoinedEventDungeonId, UserBounds::TEXT_MAX_BYTES);
    // A reserved list the game keeps empty.
    changes.Note(!user.RemoteConfigKeys.empty(), "RemoteConfigKeys", "reserved list emptied");
    user.RemoteConfigKeys.clear();
}

void BoundCounters(Changes& changes, User& user) {
    Clamp(changes, "SessionCount", user.SessionCount, 0, INT_MAX);
    Clamp(changes, "RunCount", user.RunCount, 0, INT_MAX);
    // Currencies and counters: none can be below zero; a negative count of gems would let a
    // purchase go through for nothing.
    Clamp(changes, "Gem", user.Gem, 0, INT_MAX);
    Clamp(changes, "Ticket", user.Ticket, 0, INT_MAX);
    Clamp(changes, "Gold", user.Gold, 0, INT_MAX);
    Amount(changes, "Crown", user.Crown);
    Amount(changes, "Potion", user.Potion);
    Clamp(changes, "InterstitialCount", user.InterstitialCount, 0, INT_MAX);
    Clamp(changes, "RewardedCount", user.RewardedCount, 0, INT_MAX);
    Clamp(changes, "RewardedGemWatchCount", user.RewardedGemWatchCount, 0, INT_MAX);
    Clamp(changes, "FinishedDailyTaskCount", user.FinishedDailyTaskCount, 0,
          static_cast<int>(DailyTask::Max));
    Clamp(changes, "GameSpeedRemainingTime", user.GameSpeedRemainingTime, 0, INT_MAX);
    Clamp(changes, "Level", user.Level, 1, UserBounds::MAX_LEVEL);
    Clamp(changes, "EventDungeonLevel", user.EventDungeonLevel, 0, UserBounds::MAX_LEVEL);
    Clamp(changes, "EventBossLevel", user.EventBossLevel, 0, UserBounds::MAX_LEVEL);
    Real(changes, "AdRevenue", user.AdRevenue);
    Real(changes, "TotalRevenue", user.TotalRevenue);
    Real(changes, "IAPRevenue", user.IAPRevenue);
    Elements(changes, "EpisodeHighestLevels", user.EpisodeHighestLevels, 0, UserBounds::MAX_LEVEL);
    Elements(changes, "EpisodeAttemptCounts", user.EpisodeAttemptCounts, 0, INT_MAX);
    Elements(changes, "HighestEventDungeonLevels", user.HighestEventDungeonLevels, 0, UserBounds::MAX_LEVEL);
    Elements(changes, "HighestEventBossLevels", user.HighestEventBossLevels, 0, UserBounds::MAX_LEVEL);
    for (DailyTaskProgressData& progress : user.DailyTaskProgresses) {
        Amount(changes, "DailyTaskProgresses", progress.CurrentValue);
        Amount(changes, "DailyTaskProgresses", progress.TargetValue);
    }
}

void BoundEpisodesAndTiers(Changes& changes, User& user) {
    // Only the top is cut here; an episode below 1 is repaired with the profile's episode rules.
    Clamp(changes, "HighestEpisode", user.HighestEpisode, INT_MIN, UserBounds::MAX_EPISODE);
    Clamp(changes, "CurrentEpisode", user.CurrentEpisode, INT_MIN, UserBounds::MAX_EPISODE);
    List(changes, "EpisodeHighestLevels", user.EpisodeHighestLevels, UserBounds::MAX_EPISODE);
    List(changes, "EpisodeAttemptCounts", user.EpisodeAttemptCounts, UserBounds::MAX_EPISODE);
    for (int* tier : {&user.HighestEventBossTier, &user.HighestEventDungeonTier, &user.CurrentEventBossTier,
                      &user.CurrentEventDungeonTier})
        Clamp(changes, "event tier", *tier, 1, UserBounds::MAX_EVENT_TIER);
    List(changes, "HighestEventDungeonLevels", user.HighestEventDungeonLevels, UserBounds::MAX_EVENT_TIER);
    List(changes, "HighestEventBossLevels", user.HighestEventBossLevels, UserBounds::MAX_EVENT_TIER);
}

void BoundSlotsAndTasks(Changes& changes, User& user) {
    const int maxSlots = static_cast<int>(GameUtilities::NewCardSlotCosts.size()) + 1;
    Clamp(changes, "UnlockedSlotCount", user.UnlockedSlotCount, 1, maxSlots);
    List(changes, "SelectedCardList", user.SelectedCardList, static_cast<std::size_t>(maxSlots));
    const auto taskCount = static_cast<std::size_t>(DailyTask::Max);
    List(changes, "DailyTasks", user.DailyTasks, taskCount);
    List(changes, "DailyTaskProgresses", user.DailyTaskProgresses, taskCount);
    const bool badTask = std::any_of(user.DailyTasks.begin(), user.DailyTasks.end(),
                                     [](int t) { return t < 0 || t >= static_cast<int>(DailyTask::Max); });
    if (badTask) {
        // Tasks and their progress go together; an unknown task starts the period afresh.
        changes.Note(true, "DailyTasks", "unknown task: the period starts afresh");
        user.DailyTasks.clear();
        user.DailyTaskProgresses.clear();
    }
}

void BoundCatalogueNames(Changes& changes, User& user, const GameResources& catalogue) {
    Levels(changes, "WorkshopLevelDictionary", user.WorkshopLevelDictionary, [&](const std::string& name) {
        const WorkshopUpgradeData* data = catalogue.GetWorkshopUpgradeData(name);
        return data ? data->MaxLevel : -1;
    });
    Levels(changes, "PotionUpgradeLevelsDictionary", user.PotionUpgradeLevelsDictionary,
           [&](const std::string& name) {
               for (const auto& data : catalogue.PotionUnitUpgradeDatas())
                   if (name == PotionUpgradeName(data.Upgrade)) return data.MaxLevel;
               return -1;
           });
    Levels(changes, "CardCountDictionary", user.CardCountDictionary, [&](const std::string& name) {
        const CardEnum card = catalogue.GetCardEnum(name);
        return card == CardEnum::None ? -1 : GameUtilities::MAX_CARD_COPIES;
    });
    std::vector<std::string> groups;
    std::set<std::string> seen;
    for (const std::string& title : user.UnlockedWorkshopGroups)
        if (catalogue.GetWorkshopUpgradeGroupData(title) && seen.insert(title).second)
            groups.push_back(title);
    changes.Note(groups.size() != user.UnlockedWorkshopGroups.size(), "UnlockedWorkshopGroups",
                 "unknown or repeated groups dropped");
    user.UnlockedWorkshopGroups = std::move(groups);
    int unknownCards = 0;
    for (std::string& name : user.SelectedCardList)
        if (name != "None" && catalogue.GetCardEnum(name) == CardEnum::None) {
            name = "None";
            ++unknownCards;
        }
    changes.Note(unknownCards > 0, "SelectedCardList", "unknown cards replaced by empty slots");
}
}  // namespace

std::vector<std::string> UserBounds::Apply(User& user, const GameResources* resources) {
    Changes changes;
    BoundTexts(changes, user);
    BoundCounters(changes, user);
    BoundEpisodesAndTiers(changes, user);
    BoundSlotsAndTasks(changes, user);
    if (!resources || !resources->IsLoaded()) {
        List(changes, "UnlockedWorkshopGroups", user.UnlockedWorkshopGroups, 64);
        return changes.Lines;
    }
    BoundCatalogueNames(changes, user, *resources);
    return changes.Lines;
}
