/*
 * Records progression and ad events for the game-analytics interface and supplies the texts for
 * its enums. Calls change the in-memory state first and then go to the journal if there is one, so
 * the accessors work without it. Event details are written as ordered JSON, with enum values as
 * names.
 */
#include "platform/services/LocalGameAnalyticsService.h"

#include <nlohmann/json.hpp>

#include "platform/services/ServiceJournal.h"

namespace {
// Replaces invalid UTF-8 in names and placements, where the default handler would throw.
std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

// This and the two functions below are static members of the base class, defined here. Their texts
// end up in journal entries, so renaming one changes what a reader of the journal has to match.
const char* GameAnalyticsService::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enum, for example one made by a cast.
    return "Start";
}

const char* GameAnalyticsService::ActionName(AdAction action) {
    switch (action) {
        case AdAction::Loaded:
            return "Loaded";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
    }
    return "Loaded";
}

const char* GameAnalyticsService::TypeName(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Banner:
            return "Banner";
    }
    return "Interstitial";
}

void LocalGameAnalyticsService::Initialize() {
    _initialized = true;
    if (_journal) _journal->Write("gameanalytics", "call", "initialize");
}

void LocalGameAnalyticsService::ListenToAdImpressions() {
    _listening = true;
    if (_journal) _journal->Write("gameanalytics", "call", "listen_ad_impressions");
}

void LocalGameAnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                                 const std::string& progression2,
                                                 const std::string& progression3) {
    _progressions.push_back({status, progression1, progression2, progression3});
    if (!_journal) return;
    nlohmann::ordered_json p;
    p["status"] = StatusName(status);
    p["progression01"] = progression1;
    p["progression02"] = progression2;
    p["progression03"] = progression3;
    // The status appears twice, in the entry's name and in its parameters: a failed level is
    // written as "progression_Fail" with "status" set to "Fail".
    _journal->Write("gameanalytics", "event", std::string("progression_") + StatusName(status), Dump(p));
}

void LocalGameAnalyticsService::AdEvent(AdAction action, AdType type, const std::string& sdkName,
                                        const std::string& placement) {
    // Only the number of ad events is kept in memory; action, type and placement survive in the
    // journal alone.
    ++_adEvents;
    if (!_journal) return;
    nlohmann::ordered_json p;
    p["action"] = ActionName(action);
    p["ad_type"] = TypeName(type);
    p["ad_sdk_name"] = sdkName;
    p["placement"] = placement;
    _journal->Write("gameanalytics", "event", "ad_event", Dump(p));
}
