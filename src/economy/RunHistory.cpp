#include "economy/RunHistory.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "economy/BigAmountJson.h"
#include "economy/RecordJson.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace {
using Json = nlohmann::ordered_json;

bool ReadRun(const Json& j, RunRecord& run) {
    if (!j.is_object()) return false;
    auto int32 = [&](const char* name, std::int32_t& out, std::int32_t min, std::int32_t max) {
        auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) return false;
        const auto v = it->get<std::int64_t>();
        if (v < min || v > max) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    };
    if (!int32("Episode", run.Episode, 1, 1000000) || !int32("LevelReached", run.LevelReached, 1, 1000000))
        return false;
    auto crowns = j.find("Crowns");
    if (crowns == j.end() || !TryReadBigAmount(*crowns, run.Crowns) || run.Crowns < BigAmount()) return false;
    // Runs written before the paid amount was kept paid what they earned.
    run.CrownsPaid = run.Crowns;
    if (auto paid = j.find("CrownsPaid"); paid != j.end()) {
        if (!TryReadBigAmount(*paid, run.CrownsPaid) || run.CrownsPaid < BigAmount()) return false;
    }
    auto completed = j.find("IsEpisodeCompleted");
    if (completed != j.end()) {
        if (!completed->is_boolean()) return false;
        run.IsEpisodeCompleted = completed->get<bool>();
    }
    auto ended = j.find("EndedAt");
    if (ended != j.end()) {
        if (!ended->is_number_integer()) return false;
        run.EndedAt = ended->get<std::int64_t>();
    }
    auto kinds = j.find("Kinds");
    if (kinds == j.end() || !kinds->is_array() || kinds->size() > 64) return false;
    for (const Json& k : *kinds) {
        RunRecord::KindShare share;
        auto id = k.is_object() ? k.find("UnitId") : k.end();
        auto part = k.is_object() ? k.find("DamageShare") : k.end();
        if (id == k.end() || part == k.end() || !id->is_number_integer() || !part->is_number()) return false;
        share.UnitId = static_cast<std::int32_t>(id->get<std::int64_t>());
        share.DamageShare = part->get<double>();
        if (!std::isfinite(share.DamageShare) || share.DamageShare < 0.0 || share.DamageShare > 1.0)
            return false;
        run.Kinds.push_back(share);
    }
    return true;
}
}  // namespace

// Returns one share per input entry, in input order. Amounts not above BigAmount() add nothing to
// the total and get 0: damage of 30, 10 and -5 gives a total of 40 and shares of 0.75, 0.25 and 0.
// If no amount is positive, the division is skipped and all shares are 0.
std::vector<RunRecord::KindShare> RunHistory::Shares(const std::vector<std::pair<int, BigAmount>>& damage) {
    BigAmount total;
    for (const auto& [id, amount] : damage)
        if (amount > BigAmount()) total = total + amount;
    std::vector<RunRecord::KindShare> shares;
    for (const auto& [id, amount] : damage) {
        double share = 0.0;
        if (total > BigAmount() && amount > BigAmount()) share = (amount / total).ToDouble();
        // Rounding in the division could give slightly more than 1, which ReadRun would refuse on
        // loading.
        shares.push_back({id, std::clamp(share, 0.0, 1.0)});
    }
    return shares;
}

std::string RunHistory::ToJson() const {
    Json runs = Json::array();
    for (const RunRecord& run : Runs) {
        Json kinds = Json::array();
        for (const auto& k : run.Kinds)
            kinds.push_back({{"UnitId", k.UnitId}, {"DamageShare", k.DamageShare}});
        Json j = Json::object();
        j["Episode"] = run.Episode;
        j["LevelReached"] = run.LevelReached;
        j["Crowns"] = RecordJson::Write(run.Crowns);
        j["CrownsPaid"] = RecordJson::Write(run.CrownsPaid);
        j["IsEpisodeCompleted"] = run.IsEpisodeCompleted;
        j["EndedAt"] = run.EndedAt;
        j["Kinds"] = std::move(kinds);
        runs.push_back(std::move(j));
    }
    Json root = Json::object();
    root["Runs"] = std::move(runs);
    return root.dump();
}

std::optional<RunHistory> RunHistory::FromJson(const std::string& text, int* skipped) {
    // The false argument turns parse exceptions off; broken text comes back as a discarded value.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    auto runs = root.find("Runs");
    if (runs == root.end() || !runs->is_array()) return std::nullopt;
    RunHistory history;
    // Refused runs do not use up the limit, as trimming happens after the loop: 25 entries with 2
    // bad ones leave 23, and the first 3 of those are erased.
    int bad = 0;
    for (const Json& j : *runs) {
        RunRecord run;
        if (ReadRun(j, run))
            history.Runs.push_back(std::move(run));
        else
            ++bad;
    }
    // A history written by hand (or by an older build) may be longer: keep the newest.
    if (history.Runs.size() > MAX_RUNS)
        history.Runs.erase(history.Runs.begin(), history.Runs.begin() + static_cast<std::ptrdiff_t>(
                                                                            history.Runs.size() - MAX_RUNS));
    if (skipped) *skipped = bad;
    return history;
}

// No stored text is the normal first start and gives an empty history without a warning. The
// stored text itself is not changed here.
RunHistory RunHistory::Load(const KeyValueStore& store) {
    auto text = store.Get(KEY);
    if (!text) return {};
    int skipped = 0;
    auto history = FromJson(*text, &skipped);
    if (!history) {
        Log::Warning("Stored run history could not be read; starting an empty one");
        return {};
    }
    if (skipped > 0)
        Log::Warning("Skipped " + std::to_string(skipped) + " unreadable run(s) of the run history");
    return *history;
}

// Writes back only what Load could read, so skipped runs or a damaged text are gone from the store
// after this call. Load returns at most 20 runs, so at most one, the first, is erased.
void RunHistory::Append(KeyValueStore& store, const RunRecord& run) {
    RunHistory history = Load(store);
    history.Runs.push_back(run);
    if (history.Runs.size() > MAX_RUNS)
        history.Runs.erase(history.Runs.begin(), history.Runs.begin() + static_cast<std::ptrdiff_t>(
                                                                            history.Runs.size() - MAX_RUNS));
    store.Set(KEY, history.ToJson());
}

bool RunHistory::SetNewestPaid(KeyValueStore& store, const BigAmount& paid) {
    RunHistory history = Load(store);
    if (history.Runs.empty()) return false;
    history.Runs.back().CrownsPaid = paid;
    store.Set(KEY, history.ToJson());
    return true;
}
