/*
 * Turns a User into JSON text and back. Both directions run through VisitFields, which names each
 * stored field once: ToJson passes a visitor that writes the field into an ordered object,
 * FromJson one that reads the member of that name into a default User. A field's type therefore
 * has to be supported by both RecordJson::Write and RecordJson::Reader::Member. Values are taken
 * as they are read; limits on lengths, levels and counters are applied elsewhere, by UserBounds.
 */
#include "economy/User.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "economy/BigAmountJson.h"
#include "economy/ConfigController.h"
#include "economy/RecordJson.h"

using nlohmann::ordered_json;

// Runs for each User constructed, also the one FromJson fills, so a stored text without
// FirstOpenVersion gets the running app's version rather than 0.
int User::DefaultFirstOpenVersion() {
    return ConfigController::VERSION;
}

namespace {
// Every field in stored order; the visitor writes or reads each one.
template <class U, class V>
void VisitFields(U& u, V&& v) {
    // The string is the key in the stored text: renaming it makes older profiles fall back to the
    // default for that field. A field added to User needs a line here as well, or it is neither
    // written nor read back.
    v("UserId", u.UserId);
    v("AuthId", u.AuthId);
    v("Password", u.Password);
    v("Nickname", u.Nickname);
    v("Gold", u.Gold);
    v("SessionCount", u.SessionCount);
    v("Level", u.Level);
    v("IsFirstSession", u.IsFirstSession);
    v("FirstOpenVersion", u.FirstOpenVersion);
    v("IsRateUsSubmitted", u.IsRateUsSubmitted);
    v("AdRevenue", u.AdRevenue);
    v("IsTrackingAllowed", u.IsTrackingAllowed);
    v("HasConsentIOS14", u.HasConsentIOS14);
    v("RegisterTime", u.RegisterTime);
    v("IsUserInGame", u.IsUserInGame);
    v("Country", u.Country);
    v("CountryName", u.CountryName);
    v("InterstitialCount", u.InterstitialCount);
    v("RewardedCount", u.RewardedCount);
    v("TotalRevenue", u.TotalRevenue);
    v("IAPRevenue", u.IAPRevenue);
    v("SessionEndTime", u.SessionEndTime);
    v("IsRemoteConfigFetchedInFirstSession", u.IsRemoteConfigFetchedInFirstSession);
    v("RemoteConfigKeys", u.RemoteConfigKeys);
    v("Gem", u.Gem);
    v("IsRemoteConfigCached", u.IsRemoteConfigCached);
    v("IsCloudLevelsDownloaded", u.IsCloudLevelsDownloaded);
    v("IsStarterPackBought", u.IsStarterPackBought);
    v("IsEpicPackBought", u.IsEpicPackBought);
    v("IsRemoveAdsBought", u.IsRemoveAdsBought);
    v("IsGameSpeedBought", u.IsGameSpeedBought);
    v("IsGameSpeedX3Bought", u.IsGameSpeedX3Bought);
    v("Crown", u.Crown);
    v("WorkshopLevelDictionary", u.WorkshopLevelDictionary);
    v("UnlockedWorkshopGroups", u.UnlockedWorkshopGroups);
    v("RunCount", u.RunCount);
    v("CardCountDictionary", u.CardCountDictionary);
    v("SelectedCardList", u.SelectedCardList);
    v("UnlockedSlotCount", u.UnlockedSlotCount);
    v("HighestEpisode", u.HighestEpisode);
    v("CurrentEpisode", u.CurrentEpisode);
    v("EpisodeHighestLevels", u.EpisodeHighestLevels);
    v("EpisodeAttemptCounts", u.EpisodeAttemptCounts);
    v("GameSpeedRemainingTime", u.GameSpeedRemainingTime);
    v("IsRateUsEpisode2Requested", u.IsRateUsEpisode2Requested);
    v("IsRateUsLevel15Requested", u.IsRateUsLevel15Requested);
    v("IsRateUsEpisode1Requested", u.IsRateUsEpisode1Requested);
    v("RewardedGemWatchCount", u.RewardedGemWatchCount);
    v("DailyFreeGemClaimTime", u.DailyFreeGemClaimTime);
    v("IsWorkshopTutorialCompleted", u.IsWorkshopTutorialCompleted);
    v("IsCardTutorialCompleted", u.IsCardTutorialCompleted);
    v("IsUnitTutorialCompleted", u.IsUnitTutorialCompleted);
    v("IsEventsTutorialCompleted", u.IsEventsTutorialCompleted);
    v("DailyTaskStartTime", u.DailyTaskStartTime);
    v("FinishedDailyTaskCount", u.FinishedDailyTaskCount);
    v("DailyTasks", u.DailyTasks);
    v("DailyTaskProgresses", u.DailyTaskProgresses);
    v("Ticket", u.Ticket);
    v("EventDungeonLevel", u.EventDungeonLevel);
    v("EventBossLevel", u.EventBossLevel);
    v("HasEventBossFreeJoin", u.HasEventBossFreeJoin);
    v("HasEventDungeonFreeJoin", u.HasEventDungeonFreeJoin);
    v("LastJoinedEventBossId", u.LastJoinedEventBossId);
    v("LastJoinedEventDungeonId", u.LastJoinedEventDungeonId);
    v("HighestEventBossTier", u.HighestEventBossTier);
    v("HighestEventDungeonTier", u.HighestEventDungeonTier);
    v("CurrentEventBossTier", u.CurrentEventBossTier);
    v("CurrentEventDungeonTier", u.CurrentEventDungeonTier);
    // Dungeon comes before boss here, the reverse of the tiers above. The order is that of User's
    // members; tidying it would change the text of an unchanged profile, and with it the hash.
    v("HighestEventDungeonLevels", u.HighestEventDungeonLevels);
    v("HighestEventBossLevels", u.HighestEventBossLevels);
    v("Potion", u.Potion);
    v("PotionUpgradeLevelsDictionary", u.PotionUpgradeLevelsDictionary);
    v("GrantedTransactionIds", u.GrantedTransactionIds);
}
}  // namespace

std::string User::ToJson() const {
    ordered_json root = ordered_json::object();
    // ordered_json keeps members in the order they are inserted; the plain json type would sort
    // them by name.
    VisitFields(*this, [&](const char* name, const auto& field) { root[name] = RecordJson::Write(field); });
    return root.dump();
}

std::optional<User> User::FromJson(const std::string& text, std::string* error) {
    // Starts with the fresh-profile defaults, which is what a member missing from the text keeps.
    User user;
    // The visitor ignores what Member answers; failures come back through ReadObject, and the
    // half-filled user is then dropped.
    if (!RecordJson::ReadObject(text, error, [&](const ordered_json& root, RecordJson::Reader& reader) {
            VisitFields(user, [&](const char* name, auto& field) { reader.Member(root, name, field); });
        }))
        return std::nullopt;
    return user;
}
