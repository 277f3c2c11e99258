#include "economy/UserController.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "core/ControllerManager.h"
#include "economy/ConfigController.h"
#include "economy/StoreHash.h"
#include "economy/UserBounds.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"

Event<> UserController::GemChanged;
Event<> UserController::CrownChanged;
Event<> UserController::PotionChanged;
Event<> UserController::TicketChanged;
Event<std::int32_t> UserController::GoldUpdated;
Event<> UserController::TrackingAllowed;

namespace {
constexpr std::int64_t DAY_SECONDS = 86400;
constexpr std::int64_t WEEK_SECONDS = 604800;

std::string RandomDigits(int count) {
    std::string out;
    out.push_back(static_cast<char>('0' + Random::Range(1, 10)));
    for (int i = 1; i < count; ++i) out.push_back(static_cast<char>('0' + Random::Range(0, 10)));
    return out;
}
/// Whether `text` is an object with at least one of the fields the game has written since its
/// first version.
bool HasProfileFields(const std::string& text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return false;
    for (const char* name : {"UserId", "Nickname", "Gold", "SessionCount", "Level", "Gem", "Crown"})
        if (json.contains(name)) return true;
    return false;
}
}  // namespace

std::string UserController::StoredProfileProblem(const std::string& text) {
    std::string error;
    if (!User::FromJson(text, &error)) return error;
    // A text that carries none of the fields every saved profile has would quietly read as a new
    // player: it is refused, so it is kept and the earlier save tried.
    if (!HasProfileFields(text)) return "it holds none of the profile's fields";
    return {};
}

User UserController::LoadUser() {
    KeyValueStore& store = KeyValueStore::Instance();
    if (!store.Has(USER_KEY)) {
        Log::Info("There is no user in local data.");
        return User{};
    }
    Log::Info("Getting CurrentUser from local data.");
    std::optional<User> user;
    StoreHash::ReadResult read =
        StoreHash::ReadForUse(store, USER_KEY, USER_HASH_KEY, "profile", [&user](const std::string& text) {
            std::string error = StoredProfileProblem(text);
            if (error.empty()) user = User::FromJson(text, &error);
            return error;
        });
    if (!read.HasText() || !user) return User{};
    return *user;
}

void UserController::InitUser() {
    _user = LoadUser();
    const GameResources* resources =
        ControllerManager::Instance ? ControllerManager::Instance->GameResources : nullptr;
    for (const std::string& change : UserBounds::Apply(_user, resources))
        Log::Warning("Stored user out of bounds, " + change);
    if (_user.SessionCount != 0) {
        _user.IsFirstSession = false;
    } else {
        _user.FirstOpenVersion = ConfigController::VERSION;
        _user.IsFirstSession = true;
        _user.RegisterTime = static_cast<std::int32_t>(WallClock::UtcNow());
    }
    Log::Info("First Open Version: " + std::to_string(_user.FirstOpenVersion));
    RepairEpisodeStatistics();
}

bool UserController::RepairEpisodeStatistics() {
    bool changed = false;
    if (_user.HighestEpisode < 1) {
        Log::Warning("Highest episode " + std::to_string(_user.HighestEpisode) + " repaired to 1");
        _user.HighestEpisode = 1;
        changed = true;
    }
    if (_user.CurrentEpisode < 1 || _user.CurrentEpisode > _user.HighestEpisode) {
        Log::Warning("Current episode " + std::to_string(_user.CurrentEpisode) + " is outside 1.." +
                     std::to_string(_user.HighestEpisode) + "; repaired to " +
                     std::to_string(_user.HighestEpisode));
        _user.CurrentEpisode = _user.HighestEpisode;
        changed = true;
    }
    const size_t reached = static_cast<size_t>(_user.HighestEpisode);
    auto pad = [&](std::vector<std::int32_t>& list, const char* name) {
        if (list.size() >= reached) return;
        Log::Warning(std::string(name) + " has " + std::to_string(list.size()) + " entries for " +
                     std::to_string(reached) + " episodes; the missing ones start at 1");
        list.resize(reached, 1);
        changed = true;
    };
    pad(_user.EpisodeHighestLevels, "EpisodeHighestLevels");
    pad(_user.EpisodeAttemptCounts, "EpisodeAttemptCounts");
    if (changed) SaveCurrentUser(true);
    return changed;
}

void UserController::SaveCurrentUser(bool forceSave) {
    // A burst of saves (crowns on every kill) is written once, before the store is next used.
    if (!_stored.Save(_user)) {
        Log::Error("Persistence settings are not loaded; the user is not saved");
        return;
    }
    if (forceSave) _flushPending = true;
}

bool UserController::IsTransactionGranted(const std::string& transactionId) const {
    const auto& ids = _user.GrantedTransactionIds;
    return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

void UserController::RecordGrantedTransaction(const std::string& transactionId) {
    if (!IsTransactionGranted(transactionId)) _user.GrantedTransactionIds.push_back(transactionId);
    SaveCurrentUser(false);
}

void UserController::ForceSaveCurrentUser() {
    if (!KeyValueStore::Instance().Flush()) Log::Error("Saving the user to disk failed; will retry");
}

void UserController::Update() {
    if (!_flushPending) return;
    const double now = Time::TimeSinceStart();
    if (now - _lastFlushTime < FLUSH_INTERVAL) return;
    _lastFlushTime = now;
    _flushPending = false;
    // A failed write keeps its changes pending in the store; the next flush retries them.
    ForceSaveCurrentUser();
}

std::string UserController::GetCountryCode() const {
    if (IsUserSetCountry()) {
        std::string code = _user.Country;
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return code;
    }
    if (!_lookedUpCountryCode.empty()) return _lookedUpCountryCode;
    return "unknown";
}

bool UserController::IsHaveConnection() const {
    return _connectionProbe ? _connectionProbe() : true;
}

bool UserController::IsWithinDay0() const {
    if (_user.RegisterTime == 0) return false;
    return WallClock::UtcNow() - _user.RegisterTime < DAY_SECONDS;
}

bool UserController::IsWithinDay7() const {
    if (_user.RegisterTime == 0) return false;
    return WallClock::UtcNow() - _user.RegisterTime < WEEK_SECONDS;
}

std::string UserController::GetRandomNickname() {
    return "Guest" + RandomDigits(4);
}
std::string UserController::GetRandomUserId() {
    return RandomDigits(15);
}

#define VELMORA_STORE_FLUSH(Setter, Type, Field) \
    void UserController::Setter(Type value) {    \
        _user.Field = value;                     \
        StoreAndSchedule();                      \
    }

VELMORA_STORE_FLUSH(SetUserId, const std::string&, UserId)
VELMORA_STORE_FLUSH(SetAuthId, const std::string&, AuthId)
VELMORA_STORE_FLUSH(SetUserPassword, const std::string&, Password)
VELMORA_STORE_FLUSH(SetNickname, const std::string&, Nickname)
VELMORA_STORE_FLUSH(SetLevel, std::int32_t, Level)
VELMORA_STORE_FLUSH(SetHasConsentIOS14, bool, HasConsentIOS14)
VELMORA_STORE_FLUSH(SetUserInGame, bool, IsUserInGame)
VELMORA_STORE_FLUSH(SetSessionEndTime, std::int32_t, SessionEndTime)
VELMORA_STORE_FLUSH(SetRemoteConfigFetchedInFirstSession, bool, IsRemoteConfigFetchedInFirstSession)
VELMORA_STORE_FLUSH(SetRemoteConfigCached, bool, IsRemoteConfigCached)
VELMORA_STORE_FLUSH(SetStarterPackBought, bool, IsStarterPackBought)
VELMORA_STORE_FLUSH(SetEpicPackBought, bool, IsEpicPackBought)
VELMORA_STORE_FLUSH(SetRemoveAdsBought, bool, IsRemoveAdsBought)
VELMORA_STORE_FLUSH(SetGameSpeedBought, bool, IsGameSpeedBought)
VELMORA_STORE_FLUSH(SetGameSpeedX3Bought, bool, IsGameSpeedX3Bought)
VELMORA_STORE_FLUSH(SetWorkshopUpgradeDataLevels, const IntMap&, WorkshopLevelDictionary)
VELMORA_STORE_FLUSH(SetUnlockedWorkshopUpgradeGroups, const std::vector<std::string>&, UnlockedWorkshopGroups)
VELMORA_STORE_FLUSH(SetRunCount, std::int32_t, RunCount)
VELMORA_STORE_FLUSH(SetCardCounts, const IntMap&, CardCountDictionary)
VELMORA_STORE_FLUSH(SetSelectedCards, const std::vector<std::string>&, SelectedCardList)
VELMORA_STORE_FLUSH(SetUnlockedSlotCount, std::int32_t, UnlockedSlotCount)
VELMORA_STORE_FLUSH(SetEpisodeHighestLevels, const std::vector<std::int32_t>&, EpisodeHighestLevels)
VELMORA_STORE_FLUSH(SetEpisodeAttemptCounts, const std::vector<std::int32_t>&, EpisodeAttemptCounts)
VELMORA_STORE_FLUSH(SetIsRateUsEpisode2Requested, bool, IsRateUsEpisode2Requested)
VELMORA_STORE_FLUSH(SetIsRateUsLevel15Requested, bool, IsRateUsLevel15Requested)
VELMORA_STORE_FLUSH(SetIsRateUsEpisode1Requested, bool, IsRateUsEpisode1Requested)
VELMORA_STORE_FLUSH(SetDailyFreeGemClaimTime, std::int32_t, DailyFreeGemClaimTime)
VELMORA_STORE_FLUSH(SetIsWorkshopTutorialCompleted, bool, IsWorkshopTutorialCompleted)
VELMORA_STORE_FLUSH(SetIsCardTutorialCompleted, bool, IsCardTutorialCompleted)
VELMORA_STORE_FLUSH(SetIsUnitTutorialCompleted, bool, IsUnitTutorialCompleted)
VELMORA_STORE_FLUSH(SetIsEventsTutorialCompleted, bool, IsEventsTutorialCompleted)
VELMORA_STORE_FLUSH(SetDailyTaskStartTime, std::int32_t, DailyTaskStartTime)
VELMORA_STORE_FLUSH(SetFinishedDailyTaskCount, std::int32_t, FinishedDailyTaskCount)
VELMORA_STORE_FLUSH(SetDailyTasks, const std::vector<std::int32_t>&, DailyTasks)
VELMORA_STORE_FLUSH(SetDailyTaskProgresses, const std::vector<DailyTaskProgressData>&, DailyTaskProgresses)
VELMORA_STORE_FLUSH(SetEventDungeonLevel, std::int32_t, EventDungeonLevel)
VELMORA_STORE_FLUSH(SetEventBossLevel, std::int32_t, EventBossLevel)
VELMORA_STORE_FLUSH(SetEventBossFreeJoin, bool, HasEventBossFreeJoin)
VELMORA_STORE_FLUSH(SetEventDungeonFreeJoin, bool, HasEventDungeonFreeJoin)
VELMORA_STORE_FLUSH(SetLastJoinedEventBossId, const std::string&, LastJoinedEventBossId)
VELMORA_STORE_FLUSH(SetLastJoinedEventDungeonId, const std::string&, LastJoinedEventDungeonId)
VELMORA_STORE_FLUSH(SetHighestEventBossTier, std::int32_t, HighestEventBossTier)
VELMORA_STORE_FLUSH(SetHighestEventDungeonTier, std::int32_t, HighestEventDungeonTier)
VELMORA_STORE_FLUSH(SetCurrentEventBossTier, std::int32_t, CurrentEventBossTier)
VELMORA_STORE_FLUSH(SetHighestEventDungeonLevels, const std::vector<std::int32_t>&, HighestEventDungeonLevels)
VELMORA_STORE_FLUSH(SetHighestEventBossLevels, const std::vector<std::int32_t>&, HighestEventBossLevels)
VELMORA_STORE_FLUSH(SetPotionUpgradeLevelsDictionary, const IntMap&, PotionUpgradeLevelsDictionary)
#undef VELMORA_STORE_FLUSH

void UserController::IncreaseSessionCount() {
    _user.SessionCount = UserBounds::SaturatingIncrement(_user.SessionCount);
    StoreAndSchedule();
}

void UserController::IncreaseRunCount() {
    _user.RunCount = UserBounds::SaturatingIncrement(_user.RunCount);
    StoreAndSchedule();
}

void UserController::SetHighestEpisode(std::int32_t value) {
    _user.HighestEpisode = std::clamp(value, 1, UserBounds::MAX_EPISODE);
    StoreAndSchedule();
}

void UserController::SetCurrentEpisode(std::int32_t value) {
    _user.CurrentEpisode = std::clamp(value, 1, UserBounds::MAX_EPISODE);
    StoreAndSchedule();
}

void UserController::SetGem(std::int32_t value) {
    _user.Gem = value;
    StoreAndSchedule();
    GemChanged.Raise();
}

void UserController::SetCrown(const BigAmount& value) {
    _user.Crown = value;
    StoreAndSchedule();
    CrownChanged.Raise();
}

void UserController::SetPotion(const BigAmount& value) {
    _user.Potion = value;
    StoreAndSchedule();
    PotionChanged.Raise();
}

void UserController::SetTicket(std::int32_t value) {
    _user.Ticket = value;
    StoreAndSchedule();
    TicketChanged.Raise();
}

void UserController::SetIsRateUsSubmitted(bool value) {
    _user.IsRateUsSubmitted = value;
    Store();
}

void UserController::SetAdRevenue(double value) {
    _user.AdRevenue = value;
    Store();
}

void UserController::SetGameSpeedRemainingTime(std::int32_t value) {
    _user.GameSpeedRemainingTime = value;
    Store();
}

void UserController::SetCountryName(const std::string& value) {
    _user.CountryName = value;
    Store();
}

void UserController::SetGold(std::int32_t value) {
    _user.Gold = value;
    Store();
    GoldUpdated.Raise(value);
}

void UserController::SetIsTrackingAllowed(bool value) {
    _user.IsTrackingAllowed = value;
    if (value) TrackingAllowed.Raise();
    Store();
}
