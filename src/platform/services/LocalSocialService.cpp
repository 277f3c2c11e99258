/*
 * Counts and keeps each call for later inspection, writes it to the journal when one was given,
 * and answers an initialisation through the delayed calls that Poll runs.
 */
#include "platform/services/LocalSocialService.h"

#include <nlohmann/json.hpp>

#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/ServiceJournal.h"

void LocalSocialService::Init(std::function<void(bool ok)> done) {
    ++_initCalls;
    // Fixed at the call, so changing Settings() during the delay does not alter this answer.
    const bool ok = _settings.InitSucceeds;
    if (_journal) _journal->Write("social", "call", "init");
    _calls.After(_settings.InitSeconds, [this, ok, done] {
        if (ok) _initialized = true;
        if (done) done(ok);
    });
}

void LocalSocialService::ActivateApp() {
    ++_activations;
    if (_journal) _journal->Write("social", "call", "activate_app");
}

void LocalSocialService::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                     const std::vector<AnalyticsParameter>& parameters) {
    _events.push_back({name, valueToSum, parameters});
    if (!_journal) return;
    auto p = nlohmann::ordered_json::parse(LocalAnalyticsService::ParametersJson(parameters), nullptr, false);
    // Parameters that do not parse become an empty object, so the event and its value_to_sum are
    // still journaled.
    if (p.is_discarded()) p = nlohmann::ordered_json::object();
    if (valueToSum) p["value_to_sum"] = *valueToSum;
    _journal->Write("social", "event", name,
                    p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
