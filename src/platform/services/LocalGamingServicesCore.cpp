/*
 * Simulates a start-up that answers later: the request is journalled at once, and the outcome
 * follows from a delayed call that runs through Poll.
 */
#include "platform/services/LocalGamingServicesCore.h"

#include <nlohmann/json.hpp>

#include "platform/services/ServiceJournal.h"

void LocalGamingServicesCore::Initialize(const std::string& environment,
                                         std::function<void(bool ok, const std::string& error)> done) {
    _environment = environment;
    if (_journal) {
        nlohmann::ordered_json p;
        p["environment"] = environment;
        _journal->Write("servicescore", "call", "initialize",
                        p.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    if (_settings.InitSeconds < 0.0f) return;  // never answers
    // Fixed at the call, so a later change of the setting does not affect a pending answer.
    const bool ok = _settings.InitSucceeds;
    // The flag is set before `done` runs, so the callback already sees IsInitialized as true. A
    // failure does not clear an earlier success.
    _calls.After(_settings.InitSeconds, [this, ok, done] {
        if (ok) _initialized = true;
        if (_journal) _journal->Write("servicescore", "call", ok ? "initialized" : "initialize_failed");
        if (done) done(ok, ok ? std::string() : std::string("the gaming services could not start"));
    });
}
