#pragma once
// Owns the player profile for the life of the app: loads it once, hands out its fields, stores
// the whole record and its hash after every change, and flushes the store to disk at most once
// a second after changes that ask for it. The record is made of plain parts (User.h); the balances
// are read and changed by currency, and every balance change is announced by `CurrencyChanged`,
// from which the named static events are raised.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/Currency.h"
#include "economy/DeferredRecord.h"
#include "economy/RunMilestones.h"
#include "economy/User.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Optional.h"

class GameResources;

class UserController : public Component {
public:
    /// Why a hash-valid stored profile text is not one to play on ("" when it is): it does not read,
    /// or it holds none of the profile's fields (such as "{}").
    static std::string StoredProfileProblem(const std::string& text);
    static constexpr const char* USER_KEY = "current_user";
    static constexpr const char* USER_HASH_KEY = "current_user_hash";
    /// Seconds between two disk flushes at most.
    static constexpr double FLUSH_INTERVAL = 1.0;

    using IntMap = OrderedMap<std::string, std::int32_t>;

    /// Raised after a balance change is stored, with the currency that changed. Its first listener
    /// is the controller itself, which raises the currency's named event below.
    Event<Currency> CurrencyChanged;

    // Raised after the change is stored (from CurrencyChanged, except TrackingAllowed).
    static Event<> GemChanged;
    static Event<> CrownChanged;
    static Event<> PotionChanged;
    static Event<> TicketChanged;
    static Event<std::int32_t> GoldUpdated;
    static Event<> TrackingAllowed;

    // Session-only state, not stored.
    bool IsNicknameRequestedCurrentSession = false;
    bool IsLastPlayedLevelFailed = false;
    bool IsRateUsRequestedCurrentSession = false;
    bool IsPlayedGameInSession = false;
    /// The last finished default run of this session; a new run clears it.
    RunMilestones LastRunMilestones;
    std::string ProfilePicture;

    UserController();

    void Update() override;

    /// Loads the profile (fresh when missing, tampered or unreadable) and sets the first-session
    /// fields. Does not save, unless the episode fields needed a repair.
    void InitUser();
    /// The design data InitUser holds the loaded profile within; absent where there is none (bare
    /// profile tests, the fuzz build), and then only the data-free bounds apply.
    void SetResources(Optional<const GameResources> resources) { _resources = resources; }
    /// Brings the episode fields back in range: highest and current episode at least 1, the current
    /// one not past the highest, and one best level and one attempt count per reached episode.
    /// Each repair is logged; the record is stored when anything changed. True when it did.
    bool RepairEpisodeStatistics();
    /// Writes the record and its hash; with `forceSave` a disk flush is also scheduled. While the
    /// stored record is already waiting for a flush, the write waits for the next use of the store
    /// (a read, another write, a flush), so a burst of changes is written once with the latest values.
    void SaveCurrentUser(bool forceSave);
    /// Flushes the store to disk now.
    void ForceSaveCurrentUser();
    /// The profile itself; tests and the start-up sequence read it whole.
    const User& GetCurrentUser() const { return _user; }
    /// Whether a flush is waiting for the per-frame check.
    bool IsFlushPending() const { return _flushPending; }

    // Collaborators the registry (or a test) sets.
    /// Network state (Part of the backend services); no probe means "connected".
    void SetConnectionProbe(std::function<bool()> probe) { _connectionProbe = std::move(probe); }
    /// The country code being looked up, used until the profile has one.
    void SetLookedUpCountryCode(std::string code) { _lookedUpCountryCode = std::move(code); }

    // --- Derived queries ---
    bool IsUserRegistered() const { return !_user.UserId.empty(); }
    bool IsUserLoggedIn() const { return !_user.AuthId.empty(); }
    bool IsNicknameSet() const { return !_user.Nickname.empty(); }
    bool IsUserSetCountry() const { return !_user.Country.empty() && _user.Country != "unknown"; }
    std::string GetCountryCode() const;
    bool IsHaveConnection() const;
    bool IsWithinDay0() const;
    bool IsWithinDay7() const;
    /// "Guest" and four digits, the first not 0.
    static std::string GetRandomNickname();
    /// Fifteen digits, the first not 0.
    static std::string GetRandomUserId();

    // --- Accessors. Writes store the record; most also schedule a flush (see each group). ---
    // Store and schedule a flush.
    const std::string& GetUserId() const { return _user.UserId; }
    void SetUserId(const std::string& value) { Change(&User::UserId, value); }
    const std::string& GetAuthId() const { return _user.AuthId; }
    void SetAuthId(const std::string& value) { Change(&User::AuthId, value); }
    const std::string& GetPassword() const { return _user.Password; }
    void SetUserPassword(const std::string& value) { Change(&User::Password, value); }
    const std::string& GetNickname() const { return _user.Nickname; }
    void SetNickname(const std::string& value) { Change(&User::Nickname, value); }
    std::int32_t GetSessionCount() const { return _user.SessionCount; }
    /// SessionCount + 1, stopping at the largest 32-bit value instead of wrapping.
    void IncreaseSessionCount();
    std::int32_t GetLevel() const { return _user.Level; }
    void SetLevel(std::int32_t value) { Change(&User::Level, value); }
    bool HasConsentIOS14() const { return _user.HasConsentIOS14; }
    void SetHasConsentIOS14(bool value) { Change(&User::HasConsentIOS14, value); }
    bool IsUserInGame() const { return _user.IsUserInGame; }
    void SetUserInGame(bool value) { Change(&User::IsUserInGame, value); }
    std::int32_t GetSessionEndTime() const { return _user.SessionEndTime; }
    void SetSessionEndTime(std::int32_t value) { Change(&User::SessionEndTime, value); }
    bool IsRemoteConfigFetchedInFirstSession() const { return _user.IsRemoteConfigFetchedInFirstSession; }
    void SetRemoteConfigFetchedInFirstSession(bool value) {
        Change(&User::IsRemoteConfigFetchedInFirstSession, value);
    }
    bool IsRemoteConfigCached() const { return _user.IsRemoteConfigCached; }
    void SetRemoteConfigCached(bool value) { Change(&User::IsRemoteConfigCached, value); }
    bool IsStarterPackBought() const { return _user.IsStarterPackBought; }
    void SetStarterPackBought(bool value) { Change(&User::IsStarterPackBought, value); }
    bool IsEpicPackBought() const { return _user.IsEpicPackBought; }
    void SetEpicPackBought(bool value) { Change(&User::IsEpicPackBought, value); }
    bool IsRemoveAdsBought() const { return _user.IsRemoveAdsBought; }
    void SetRemoveAdsBought(bool value) { Change(&User::IsRemoveAdsBought, value); }
    bool IsGameSpeedBought() const { return _user.IsGameSpeedBought; }
    void SetGameSpeedBought(bool value) { Change(&User::IsGameSpeedBought, value); }
    bool IsGameSpeedX3Bought() const { return _user.IsGameSpeedX3Bought; }
    void SetGameSpeedX3Bought(bool value) { Change(&User::IsGameSpeedX3Bought, value); }
    /// Maps and lists are handed out by reference: change them, then pass them back to store.
    IntMap& GetWorkshopLevelDictionary() { return _user.WorkshopLevelDictionary; }
    void SetWorkshopUpgradeDataLevels(const IntMap& value) { Change(&User::WorkshopLevelDictionary, value); }
    std::vector<std::string>& GetUnlockedWorkshopGroups() { return _user.UnlockedWorkshopGroups; }
    void SetUnlockedWorkshopUpgradeGroups(const std::vector<std::string>& value) {
        Change(&User::UnlockedWorkshopGroups, value);
    }
    std::int32_t GetRunCount() const { return _user.RunCount; }
    void SetRunCount(std::int32_t value) { Change(&User::RunCount, value); }
    /// RunCount + 1, stopping at the largest 32-bit value instead of wrapping.
    void IncreaseRunCount();
    IntMap& GetCardCountDictionary() { return _user.CardCountDictionary; }
    void SetCardCounts(const IntMap& value) { Change(&User::CardCountDictionary, value); }
    std::vector<std::string>& GetSelectedCardList() { return _user.SelectedCardList; }
    void SetSelectedCards(const std::vector<std::string>& value) { Change(&User::SelectedCardList, value); }
    std::int32_t GetUnlockedSlotCount() const { return _user.UnlockedSlotCount; }
    void SetUnlockedSlotCount(std::int32_t value) { Change(&User::UnlockedSlotCount, value); }
    std::int32_t GetHighestEpisode() const { return _user.HighestEpisode; }
    void SetHighestEpisode(std::int32_t value);
    std::int32_t GetCurrentEpisode() const { return _user.CurrentEpisode; }
    void SetCurrentEpisode(std::int32_t value);
    std::vector<std::int32_t>& GetEpisodeHighestLevels() { return _user.EpisodeHighestLevels; }
    void SetEpisodeHighestLevels(const std::vector<std::int32_t>& value) {
        Change(&User::EpisodeHighestLevels, value);
    }
    std::vector<std::int32_t>& GetEpisodeAttemptCounts() { return _user.EpisodeAttemptCounts; }
    void SetEpisodeAttemptCounts(const std::vector<std::int32_t>& value) {
        Change(&User::EpisodeAttemptCounts, value);
    }
    bool IsRateUsEpisode2Requested() const { return _user.IsRateUsEpisode2Requested; }
    void SetIsRateUsEpisode2Requested(bool value) { Change(&User::IsRateUsEpisode2Requested, value); }
    bool IsRateUsLevel15Requested() const { return _user.IsRateUsLevel15Requested; }
    void SetIsRateUsLevel15Requested(bool value) { Change(&User::IsRateUsLevel15Requested, value); }
    bool IsRateUsEpisode1Requested() const { return _user.IsRateUsEpisode1Requested; }
    void SetIsRateUsEpisode1Requested(bool value) { Change(&User::IsRateUsEpisode1Requested, value); }
    std::int32_t GetDailyFreeGemClaimTime() const { return _user.DailyFreeGemClaimTime; }
    void SetDailyFreeGemClaimTime(std::int32_t value) { Change(&User::DailyFreeGemClaimTime, value); }
    bool IsWorkshopTutorialCompleted() const { return _user.IsWorkshopTutorialCompleted; }
    void SetIsWorkshopTutorialCompleted(bool value) { Change(&User::IsWorkshopTutorialCompleted, value); }
    bool IsCardTutorialCompleted() const { return _user.IsCardTutorialCompleted; }
    void SetIsCardTutorialCompleted(bool value) { Change(&User::IsCardTutorialCompleted, value); }
    bool IsUnitTutorialCompleted() const { return _user.IsUnitTutorialCompleted; }
    void SetIsUnitTutorialCompleted(bool value) { Change(&User::IsUnitTutorialCompleted, value); }
    bool IsEventsTutorialCompleted() const { return _user.IsEventsTutorialCompleted; }
    void SetIsEventsTutorialCompleted(bool value) { Change(&User::IsEventsTutorialCompleted, value); }
    std::int32_t GetDailyTaskStartTime() const { return _user.DailyTaskStartTime; }
    void SetDailyTaskStartTime(std::int32_t value) { Change(&User::DailyTaskStartTime, value); }
    std::int32_t GetFinishedDailyTaskCount() const { return _user.FinishedDailyTaskCount; }
    void SetFinishedDailyTaskCount(std::int32_t value) { Change(&User::FinishedDailyTaskCount, value); }
    std::vector<std::int32_t>& GetDailyTasks() { return _user.DailyTasks; }
    void SetDailyTasks(const std::vector<std::int32_t>& value) { Change(&User::DailyTasks, value); }
    std::vector<DailyTaskProgressData>& GetDailyTaskProgresses() { return _user.DailyTaskProgresses; }
    void SetDailyTaskProgresses(const std::vector<DailyTaskProgressData>& value) {
        Change(&User::DailyTaskProgresses, value);
    }
    std::int32_t GetEventDungeonLevel() const { return _user.EventDungeonLevel; }
    void SetEventDungeonLevel(std::int32_t value) { Change(&User::EventDungeonLevel, value); }
    std::int32_t GetEventBossLevel() const { return _user.EventBossLevel; }
    void SetEventBossLevel(std::int32_t value) { Change(&User::EventBossLevel, value); }
    bool HasEventBossFreeJoin() const { return _user.HasEventBossFreeJoin; }
    void SetEventBossFreeJoin(bool value) { Change(&User::HasEventBossFreeJoin, value); }
    bool HasEventDungeonFreeJoin() const { return _user.HasEventDungeonFreeJoin; }
    void SetEventDungeonFreeJoin(bool value) { Change(&User::HasEventDungeonFreeJoin, value); }
    const std::string& GetLastJoinedEventBossId() const { return _user.LastJoinedEventBossId; }
    void SetLastJoinedEventBossId(const std::string& value) { Change(&User::LastJoinedEventBossId, value); }
    const std::string& GetLastJoinedEventDungeonId() const { return _user.LastJoinedEventDungeonId; }
    void SetLastJoinedEventDungeonId(const std::string& value) {
        Change(&User::LastJoinedEventDungeonId, value);
    }
    std::int32_t GetHighestEventBossTier() const { return _user.HighestEventBossTier; }
    void SetHighestEventBossTier(std::int32_t value) { Change(&User::HighestEventBossTier, value); }
    std::int32_t GetHighestEventDungeonTier() const { return _user.HighestEventDungeonTier; }
    void SetHighestEventDungeonTier(std::int32_t value) { Change(&User::HighestEventDungeonTier, value); }
    std::int32_t GetCurrentEventBossTier() const { return _user.CurrentEventBossTier; }
    void SetCurrentEventBossTier(std::int32_t value) { Change(&User::CurrentEventBossTier, value); }
    std::vector<std::int32_t>& GetHighestEventDungeonLevels() { return _user.HighestEventDungeonLevels; }
    void SetHighestEventDungeonLevels(const std::vector<std::int32_t>& value) {
        Change(&User::HighestEventDungeonLevels, value);
    }
    std::vector<std::int32_t>& GetHighestEventBossLevels() { return _user.HighestEventBossLevels; }
    void SetHighestEventBossLevels(const std::vector<std::int32_t>& value) {
        Change(&User::HighestEventBossLevels, value);
    }
    IntMap& GetPotionUpgradeLevelsDictionary() { return _user.PotionUpgradeLevelsDictionary; }
    void SetPotionUpgradeLevelsDictionary(const IntMap& value) {
        Change(&User::PotionUpgradeLevelsDictionary, value);
    }

    /// Whether the store transaction has already been granted.
    bool IsTransactionGranted(const std::string& transactionId) const;
    /// Records a store transaction as granted (stored, not yet flushed). Record it before granting
    /// and flush after (`ForceSaveCurrentUser`), so the grant and its record reach the disk together
    /// before the store is told: a purchase delivered again then pays nothing.
    void RecordGrantedTransaction(const std::string& transactionId);

    // --- Balances, by currency ---
    BigAmount GetBalance(Currency currency) const { return _user.Balance(currency); }
    bool CanAfford(Currency currency, const BigAmount& price) const {
        return _user.CanAfford(currency, price);
    }
    /// Sets a balance (whole currencies rounded, see Wallet), stores it as that currency's own
    /// setter does, then raises CurrencyChanged.
    void SetBalance(Currency currency, const BigAmount& value);
    /// Takes `price` from the balance, stored and announced as by SetBalance; `NotEnough` changes
    /// nothing and announces nothing.
    PaymentResult Pay(Currency currency, const BigAmount& price);

    // Store, schedule a flush, then raise the currency's event.
    std::int32_t GetGem() const { return _user.Gem; }
    void SetGem(std::int32_t value);
    const BigAmount& GetCrown() const { return _user.Crown; }
    void SetCrown(const BigAmount& value);
    const BigAmount& GetPotion() const { return _user.Potion; }
    void SetPotion(const BigAmount& value);
    std::int32_t GetTicket() const { return _user.Ticket; }
    void SetTicket(std::int32_t value);

    // Store without scheduling a flush.
    bool IsRateUsSubmitted() const { return _user.IsRateUsSubmitted; }
    void SetIsRateUsSubmitted(bool value);
    double GetAdRevenue() const { return _user.AdRevenue; }
    void SetAdRevenue(double value);
    std::int32_t GetGameSpeedRemainingTime() const { return _user.GameSpeedRemainingTime; }
    void SetGameSpeedRemainingTime(std::int32_t value);
    const std::string& GetCountryName() const { return _user.CountryName; }
    void SetCountryName(const std::string& value);
    /// Profile gold; raises GoldUpdated with the value after storing.
    std::int32_t GetGold() const { return _user.Gold; }
    void SetGold(std::int32_t value);
    /// Allowing raises TrackingAllowed before the record is stored.
    bool IsTrackingAllowed() const { return _user.IsTrackingAllowed; }
    void SetIsTrackingAllowed(bool value);

    // Change the record in memory only; stored with the next save.
    std::int32_t GetRewardedGemWatchCount() const { return _user.RewardedGemWatchCount; }
    void SetRewardedGemWatchCount(std::int32_t value) { _user.RewardedGemWatchCount = value; }
    std::int32_t GetInterstitialCount() const { return _user.InterstitialCount; }
    void SetInterstitialCount(std::int32_t value) { _user.InterstitialCount = value; }
    std::int32_t GetRewardedCount() const { return _user.RewardedCount; }
    void SetRewardedCount(std::int32_t value) { _user.RewardedCount = value; }
    double GetTotalRevenue() const { return _user.TotalRevenue; }
    void SetTotalRevenue(double value) { _user.TotalRevenue = value; }
    double GetIAPRevenue() const { return _user.IAPRevenue; }
    void SetIAPRevenue(double value) { _user.IAPRevenue = value; }

    // Read only (set by InitUser or never written).
    bool IsFirstSession() const { return _user.IsFirstSession; }
    std::int32_t GetFirstOpenVersion() const { return _user.FirstOpenVersion; }
    std::int32_t GetRegisterTime() const { return _user.RegisterTime; }
    const std::string& GetCountry() const { return _user.Country; }

private:
    Optional<const GameResources> _resources;
    void StoreAndSchedule() { SaveCurrentUser(true); }
    void Store() { SaveCurrentUser(false); }
    /// Sets one field and stores the record with a flush scheduled: the write behaviour of most
    /// fields. `field` may belong to any part of the profile.
    template <class T, class Part>
    void Change(T Part::*field, const T& value) {
        _user.*field = value;
        StoreAndSchedule();
    }
    /// Stores a balance change as its currency's setter does (gold without a flush) and announces it.
    void StoreBalance(Currency currency);
    /// The named event of a currency: GemChanged, CrownChanged, ..., GoldUpdated with the value.
    void RaiseNamedEvent(Currency currency) const;
    static User LoadUser();

    User _user;
    DeferredRecord<User> _stored{USER_KEY, USER_HASH_KEY, [](const User& user) { return user.ToJson(); }};
    bool _flushPending = false;
    double _lastFlushTime = -1.0;
    std::function<bool()> _connectionProbe;
    std::string _lookedUpCountryCode;
    Subscription _namedEvents;
};
