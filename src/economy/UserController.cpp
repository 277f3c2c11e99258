#include "economy/UserController.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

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

UserController::UserController() {
    // Subscribed first, so the named events are raised before anyone else hears the change.
    _namedEvents = CurrencyChanged.Subscribe([this](Currency currency) { RaiseNamedEvent(currency); });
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
    for (const std::string& change : UserBounds::Apply(_user, _resources.Get()))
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
    const std::vector<std::string> repairs = _user.RepairEpisodes();
    for (const std::string& repair : repairs) Log::Warning(repair);
    if (repairs.empty()) return false;
    SaveCurrentUser(true);
    return true;
}

void UserController::SaveCurrentUser(bool forceSave) {
    // A burst of saves (crowns on every kill) is written once, before the store is next used.
    if (!_stored.Save(_user)) {
        // Returning here also skips the flush request, even for a forced save. The change stays in
        // memory and goes out with a later save that succeeds.
        Log::Error("Persistence settings are not loaded; the user is not saved");
        return;
    }
    // The flag is only ever raised here, so an unforced save does not cancel a flush that an
    // earlier change asked for.
    if (forceSave) _flushPending = true;
}

bool UserController::IsTransactionGranted(const std::string& transactionId) const {
    const auto& ids = _user.GrantedTransactionIds;
    return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

// A repeated id is not added twice, which keeps the list free of duplicates, but the record is
// saved in both cases.
void UserController::RecordGrantedTransaction(const std::string& transactionId) {
    if (!IsTransactionGranted(transactionId)) _user.GrantedTransactionIds.push_back(transactionId);
    SaveCurrentUser(false);
}

// Ignores the interval and leaves the pending flag and last flush time alone, so a flush already
// scheduled still runs from Update.
void UserController::ForceSaveCurrentUser() {
    if (!KeyValueStore::Instance().Flush()) Log::Error("Saving the user to disk failed; will retry");
}

// Requests made within one interval share a flush: after a flush at 10.0, requests at 10.3 and
// 10.8 are both served by the first frame at 11.0 or later. The last flush time starts at -1, so a
// request can be served even at time 0.
void UserController::Update() {
    if (!_flushPending) return;
    const double now = Time::TimeSinceStart();
    if (now - _lastFlushTime < FLUSH_INTERVAL) return;
    _lastFlushTime = now;
    _flushPending = false;
    // A failed write keeps its changes pending in the store; the next flush retries them.
    ForceSaveCurrentUser();
}

// The profile's own country wins over the looked-up code, and "unknown" is the last resort. Only
// the profile's value is lower-cased, on a copy, so "US" is returned as "us" while the record
// keeps "US"; the looked-up code is returned as it was set.
std::string UserController::GetCountryCode() const {
    if (IsUserSetCountry()) {
        std::string code = _user.Country;
        // The parameter is unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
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

// Counts a rolling 24 hours from registration, not a calendar day: 86399 seconds after it is still
// inside, 86400 is not. A register time of 0 means none was recorded and gives false.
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

void UserController::IncreaseSessionCount() {
    // Moving off 0 makes the next InitUser see a returning player; IsFirstSession keeps its value
    // for the current run.
    _user.SessionCount = UserBounds::SaturatingIncrement(_user.SessionCount);
    StoreAndSchedule();
}

void UserController::IncreaseRunCount() {
    _user.RunCount = UserBounds::SaturatingIncrement(_user.RunCount);
    StoreAndSchedule();
}

// Neither moves the current episode nor lengthens the per-episode lists; RepairEpisodeStatistics
// does that.
void UserController::SetHighestEpisode(std::int32_t value) {
    _user.HighestEpisode = std::clamp(value, 1, UserBounds::MAX_EPISODE);
    StoreAndSchedule();
}

// The upper limit is MAX_EPISODE, not the highest episode, so the two setters can be called in
// either order. RepairEpisodeStatistics enforces the tighter limit.
void UserController::SetCurrentEpisode(std::int32_t value) {
    _user.CurrentEpisode = std::clamp(value, 1, UserBounds::MAX_EPISODE);
    StoreAndSchedule();
}

void UserController::SetGem(std::int32_t value) {
    _user.Gem = value;
    StoreBalance(Currency::Gem);
}

void UserController::SetCrown(const BigAmount& value) {
    _user.Crown = value;
    StoreBalance(Currency::Crown);
}

void UserController::SetPotion(const BigAmount& value) {
    _user.Potion = value;
    StoreBalance(Currency::Potion);
}

void UserController::SetTicket(std::int32_t value) {
    _user.Ticket = value;
    StoreBalance(Currency::Ticket);
}

void UserController::SetGold(std::int32_t value) {
    _user.Gold = value;
    StoreBalance(Currency::Gold);
}

void UserController::SetBalance(Currency currency, const BigAmount& value) {
    _user.SetBalance(currency, value);
    StoreBalance(currency);
}

PaymentResult UserController::Pay(Currency currency, const BigAmount& price) {
    const PaymentResult result = _user.Pay(currency, price);
    if (result == PaymentResult::Paid) StoreBalance(currency);
    return result;
}

void UserController::StoreBalance(Currency currency) {
    // Profile gold is a counter the run reports into; it is flushed with the next forced save.
    if (currency == Currency::Gold)
        Store();
    else
        StoreAndSchedule();
    CurrencyChanged.Raise(currency);
}

void UserController::RaiseNamedEvent(Currency currency) const {
    switch (currency) {
        case Currency::Gold:
            return GoldUpdated.Raise(_user.Gold);
        case Currency::Gem:
            return GemChanged.Raise();
        case Currency::Crown:
            return CrownChanged.Raise();
        case Currency::Potion:
            return PotionChanged.Raise();
        case Currency::Ticket:
            return TicketChanged.Raise();
        default:
            // A currency added later has its CurrencyChanged only.
            return;
    }
}

// This and the setters below that call Store reach the disk with whichever flush comes next.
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

void UserController::SetIsTrackingAllowed(bool value) {
    _user.IsTrackingAllowed = value;
    // The field is already set here, so a handler sees tracking as allowed. Passing false raises
    // nothing, and passing true again raises the event again.
    if (value) TrackingAllowed.Raise();
    Store();
}
