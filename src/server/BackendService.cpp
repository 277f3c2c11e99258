#include "server/BackendService.h"

#include <openssl/crypto.h>

#include <spdlog/spdlog.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "api/ConvertCurrency.h"
#include "api/Health.h"
#include "api/InstallHeader.h"
#include "api/RemoteConfigRanges.h"
#include "api/UpdateEpisode.h"
#include "api/VerifyInAppPurchase.h"
#include "server/LiveOpsPage.h"
#include "server/LiveOpsReport.h"
#include "server/ReceiptVerifier.h"
#include "server/ServerClock.h"
#include "server/Storage.h"
#include "server/StorageError.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The remote-configuration key under which the game reads its configuration's version and reports
// it back with every episode report.
constexpr const char* REMOTE_CONFIG_VERSION_KEY = "RC_VERSION_KEY";
constexpr std::size_t MAX_CONFIG_KEY = 128;
constexpr std::size_t MAX_EVENT_NAME = 128;
constexpr std::size_t MAX_RATES = 500;
constexpr int CONFIG_HISTORY = 50;
// Event times past this (2100-01-01) are refused as garbage.
constexpr std::int64_t LATEST_EVENT_TIME = 4102444800;

// Indent -1 gives compact one-line JSON. The replace handler swaps invalid UTF-8 for U+FFFD, where
// the default handler would throw while an answer is being built.
std::string Dump(const OrderedJson& j) {
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Answers in the record of each endpoint, so a game reading the record still finds its fields.
enum class Shape { Verify, Episode, Convert, Plain };

ApiResponse Answer(int status, Shape shape, const std::string& reason) {
    switch (shape) {
        case Shape::Verify:
            return {status, Api::ToJson(VerifyIAPResponseDTO{status, reason})};
        case Shape::Episode:
            return {status, Api::ToJson(UpdateEpisodeResponseDTO{false, reason})};
        case Shape::Convert:
            return {status, Api::ToJson(ConvertCurrencyResponseDTO{false, 0.0f, reason})};
        case Shape::Plain:
            break;
    }
    return {status, Dump(OrderedJson{{"error", reason}})};
}

// A 429 in the endpoint's record for an install that must wait `waitMs`, with Retry-After.
ApiResponse TooManyReports(Shape shape, const std::string& what, std::int64_t waitMs) {
    const std::int64_t seconds = std::max<std::int64_t>(1, (waitMs + 999) / 1000);
    ApiResponse r = Answer(429, shape, what + ": try again in " + std::to_string(seconds) + " s");
    r.RetryAfterSeconds = static_cast<int>(std::min<std::int64_t>(seconds, 86400));
    return r;
}

// Runs `fn`, turning database failures into 503 (down) or 500 (a fault of ours, logged).
template <typename F>
ApiResponse Guard(Shape shape, F&& fn) {
    try {
        return fn();
    } catch (const StorageUnavailable& e) {
        // The exception's own text goes to the log only; the client gets a fixed phrase, here and
        // in the branch below.
        spdlog::warn("database unavailable: {}", e.what());
        return Answer(503, shape, "database unavailable");
    } catch (const StorageError& e) {
        spdlog::error("database error: {}", e.what());
        return Answer(500, shape, "internal error");
    }
}

// Parses a request body that must be a JSON object; the reason is set when it is not.
bool ParseObject(const std::string& body, Json& out, std::string& reason) {
    // Passing false turns parse exceptions off, so malformed text yields a discarded value. That
    // is tested first because a discarded value is not an object either and would otherwise get
    // the wrong reason.
    out = Json::parse(body, nullptr, false);
    if (out.is_discarded()) {
        reason = "body is not JSON";
        return false;
    }
    if (!out.is_object()) {
        reason = "body must be a JSON object";
        return false;
    }
    return true;
}

// A maxLength of 0 means no limit, which is how the receipt is read. Callers chain these checks
// with &&, so the first failure stops the chain and its reason is the one reported. `out` may
// already be filled when the result is false, so use it only after success.
bool RequireString(const Json& j, const char* key, std::size_t maxLength, std::string& out,
                   std::string& reason) {
    auto it = j.find(key);
    if (it == j.end()) {
        reason = std::string("missing key ") + key;
        return false;
    }
    if (!it->is_string()) {
        reason = std::string(key) + " must be a string";
        return false;
    }
    out = it->get<std::string>();
    if (out.empty()) {
        reason = std::string(key) + " is empty";
        return false;
    }
    if (maxLength > 0 && out.size() > maxLength) {
        reason = std::string(key) + " is too long";
        return false;
    }
    return true;
}

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Lower case fails here. Convert runs Upper first and so accepts "usd", while LoadRatesText checks
// the text as it came and refuses it.
bool IsCurrencyCode(const std::string& code) {
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Changes ASCII letters only and ignores the locale, so other bytes reach IsCurrencyCode unchanged
// and fail there.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace

ApiResponse BackendService::Refusal(const std::string& path, int status, const std::string& reason) {
    Shape shape = Shape::Plain;
    if (path == VerifyInAppPurchase::PATH) shape = Shape::Verify;
    if (path == UpdateEpisode::PATH) shape = Shape::Episode;
    if (path == ConvertCurrency::PATH) shape = Shape::Convert;
    if (path.rfind("/cloud/", 0) == 0) {
        ApiResponse cloud = CloudSaveService::Refusal(path, status, reason);
        if (!cloud.Body.empty()) return cloud;
    }
    return Answer(status, shape, reason);
}

BackendService::BackendService(ServerSettings settings, Storage& storage, const ReceiptVerifier& verifier)
    : _settings(std::move(settings)),
      _storage(storage),
      _verifier(verifier),
      _cloud(storage.Pool(), CloudSaveService::KEEP_VERSIONS, {},
             {{_settings.InstallUploadsPerMinute, _settings.InstallUploadBurst, _settings.MaxTrackedInstalls},
              {_settings.InstallReadsPerMinute, _settings.InstallReadBurst, _settings.MaxTrackedInstalls}}),
      _episodeReports(
          {_settings.InstallReportsPerMinute, _settings.InstallReportBurst, _settings.MaxTrackedInstalls}),
      _analyticsBatches({_settings.InstallAnalyticsPerMinute, _settings.InstallAnalyticsBurst,
                         _settings.MaxTrackedInstalls}) {}

std::int64_t BackendService::ReportWait(InstallRateLimiter& limiter, const std::string& install) {
    if (!limiter.Limits() || !InstallHeader::IsWellFormed(install)) return 0;
    return limiter.Take(install, ServerClock::NowMs());
}

// An empty result means the caller may go on. The unset token is handled before the header is
// read, so a bare "Bearer " can never match an empty setting. A missing and a wrong token get the
// same 401 text.
std::optional<ApiResponse> BackendService::CheckOperator(const std::string& authorization) const {
    if (_settings.OperatorToken.empty()) {
        return Answer(403, Shape::Plain, "operator requests are disabled: no operator token is set");
    }
    const std::string prefix = "Bearer ";
    // rfind with position 0 is a starts-with test; the scheme is matched with this exact case and
    // one space.
    if (authorization.rfind(prefix, 0) != 0) return Answer(401, Shape::Plain, "operator token required");
    const std::string given = authorization.substr(prefix.size());
    const std::string& expected = _settings.OperatorToken;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how
    // much of a guess was right. It needs equal lengths, hence the size test first: without it, a
    // short token would be read past its end.
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
        return Answer(401, Shape::Plain, "operator token required");
    }
    return std::nullopt;
}

ApiResponse BackendService::Health() {
    try {
        _storage.Ping();
        return {200, Api::ToJson(HealthResponseDTO{"ok", _storage.Kind(), _storage.SchemaVersion(), ""})};
    } catch (const StorageError& e) {
        // With the replica still answering, only writes are refused: the server is up, degraded.
        if (_storage.PingReplica()) {
            return {200, Api::ToJson(HealthResponseDTO{"degraded", _storage.Kind(), _storage.SchemaVersion(),
                                                       "primary database unavailable: writes are refused"})};
        }
        return {503, Api::ToJson(HealthResponseDTO{"degraded", _storage.Kind(), 0, "database unavailable"})};
    }
}

ApiResponse BackendService::VerifyPurchase(const std::string& body) {
    VerifyIAPRequestDTO request;
    std::string reason;
    if (!Api::FromJson(body, request, &reason)) return Answer(400, Shape::Verify, reason);
    const std::string& transactionId = request.transactionId;
    ReceiptCheck check = _verifier.Check(transactionId, request.receipt);
    if (check.Code == 503) return Answer(503, Shape::Verify, check.Reason);
    // A receipt that does not hold is still a well-formed request: the answer's Code says why.
    if (check.Code != 200) return {200, Api::ToJson(VerifyIAPResponseDTO{check.Code, check.Reason})};
    const ServerProduct* product = _settings.FindProduct(check.ProductId);
    if (product == nullptr) {
        return {200, Api::ToJson(VerifyIAPResponseDTO{404, "unknown product " + check.ProductId})};
    }
    return Guard(Shape::Verify, [&]() -> ApiResponse {
        PurchaseRecord p{transactionId,        product->Id,         request.type,
                         check.PurchaseTimeMs, check.PurchaseToken, product->PriceCents,
                         product->Currency,    request.receipt,     ServerClock::NowMs()};
        if (!_storage.RecordPurchase(p)) {
            return {200, Api::ToJson(VerifyIAPResponseDTO{
                             409, "transaction " + transactionId + " was already verified"})};
        }
        return {200, Api::ToJson(VerifyIAPResponseDTO{200, "verified " + product->Id})};
    });
}

ApiResponse BackendService::UpdateEpisode(const std::string& body, const std::string& install) {
    if (std::int64_t wait = ReportWait(_episodeReports, install); wait > 0)
        return TooManyReports(Shape::Episode, "too many episode reports from this install", wait);
    UpdateEpisodeRequestDTO request;
    std::string reason;
    if (!Api::FromJson(body, request, &reason)) return Answer(400, Shape::Episode, reason);
    EpisodeReportRecord r;
    r.EpisodeId = request.episodeId;
    r.IsCompleted = request.isCompleted;
    r.IsPurchased = request.isPurchased;
    r.IsFirstAttempt = request.isFirstAttempt;
    r.ConfigVersion = request.remoteConfigVersion;
    return Guard(Shape::Episode, [&]() -> ApiResponse {
        r.ReceivedAtMs = ServerClock::NowMs();
        std::int64_t id = _storage.RecordEpisodeReport(r);
        return {200,
                Api::ToJson(UpdateEpisodeResponseDTO{true, "report " + std::to_string(id) + " recorded"})};
    });
}

ApiResponse BackendService::Convert(const ConvertCurrency::QueryLookup& query) {
    ConvertCurrencyRequestDTO request;
    std::string reason;
    if (!ConvertCurrency::FromQuery(query, request, &reason)) return Answer(400, Shape::Convert, reason);
    const std::string a = Upper(request.from), b = Upper(request.to);
    if (!IsCurrencyCode(a) || !IsCurrencyCode(b)) {
        return Answer(400, Shape::Convert, "currencies are three-letter codes");
    }
    const std::string& amount = request.amount;
    char* end = nullptr;
    double value = std::strtod(amount.c_str(), &end);
    if (amount.empty() || end != amount.c_str() + amount.size() || !std::isfinite(value)) {
        return Answer(400, Shape::Convert, "amount must be a number");
    }
    return Guard(Shape::Convert, [&]() -> ApiResponse {
        std::optional<double> rateFrom = _storage.Rate(a);
        std::optional<double> rateTo = _storage.Rate(b);
        if (!rateFrom || !rateTo) return {200, Api::ToJson(ConvertCurrencyResponseDTO{false, 0.0f, ""})};
        const double result = value / *rateFrom * *rateTo;
        // The answer's result is a 32-bit real: an amount past it is refused, never sent as null.
        if (!std::isfinite(result) || std::fabs(result) > std::numeric_limits<float>::max())
            return Answer(400, Shape::Convert, "the converted amount is too large");
        return {200, Api::ToJson(ConvertCurrencyResponseDTO{true, static_cast<float>(result), ""})};
    });
}

ApiResponse BackendService::FetchConfig() {
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        std::optional<RemoteConfigRecord> active = _storage.ActiveConfig();
        if (!active) return Answer(404, Shape::Plain, "no configuration published");
        OrderedJson values = OrderedJson::parse(active->ValuesJson, nullptr, false);
        // Stored text that is not an object counts as empty, so the game still receives a version.
        if (!values.is_object()) values = OrderedJson::object();
        const std::string version = std::to_string(active->Version);
        // Set after parsing, so it overwrites a published value under the same key and the game
        // reports back the version it was really served.
        values[REMOTE_CONFIG_VERSION_KEY] = version;
        return {200, Dump({{"version", version}, {"values", values}})};
    });
}

ApiResponse BackendService::ConfigHistory(const std::string& authorization, bool local) {
    if (auto refused = CheckLiveOpsReader(authorization, local)) return *refused;
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        OrderedJson list = OrderedJson::array();
        for (const RemoteConfigRecord& c : _storage.ConfigHistory(CONFIG_HISTORY)) {
            OrderedJson values = OrderedJson::parse(c.ValuesJson, nullptr, false);
            list.push_back({{"version", std::to_string(c.Version)},
                            {"active", c.Active},
                            {"publishedAtMs", c.PublishedAtMs},
                            {"values", values.is_discarded() ? OrderedJson::object() : values}});
        }
        return {200, Dump({{"configs", list}})};
    });
}

ApiResponse BackendService::PublishConfig(const std::string& authorization, const std::string& body) {
    if (auto refused = CheckOperator(authorization)) return *refused;
    OrderedJson j = OrderedJson::parse(body, nullptr, false);
    if (j.is_discarded()) return Answer(400, Shape::Plain, "body is not JSON");
    if (!j.is_object()) return Answer(400, Shape::Plain, "body must be a JSON object");
    auto it = j.find("values");
    if (it == j.end()) return Answer(400, Shape::Plain, "missing key values");
    if (!it->is_object()) return Answer(400, Shape::Plain, "values must be an object");
    OrderedJson values = OrderedJson::object();
    for (auto& [key, value] : it->items()) {
        if (key.empty() || key.size() > MAX_CONFIG_KEY)
            return Answer(400, Shape::Plain, "bad configuration key");
        // The game reads every value from text; numbers and switches are kept in their JSON spelling.
        if (value.is_string()) {
            values[key] = value;
        } else if (value.is_number() || value.is_boolean()) {
            values[key] = value.dump();
        } else {
            return Answer(400, Shape::Plain, "value of " + key + " must be text, a number or a boolean");
        }
        // The game's own ranges: a configuration it would refuse is never stored.
        const std::string text = values[key].get<std::string>();
        if (std::string problem = RemoteConfigRanges::TextProblem(key, text); !problem.empty())
            return Answer(400, Shape::Plain, "value of " + key + " (" + text + ") " + problem);
    }
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        std::int64_t version = _storage.PublishConfig(Dump(values), ServerClock::NowMs());
        spdlog::info("remote configuration version {} published ({} keys)", version, values.size());
        return {200, Dump({{"version", std::to_string(version)}})};
    });
}

ApiResponse BackendService::ActivateConfig(const std::string& authorization, const std::string& body) {
    if (auto refused = CheckOperator(authorization)) return *refused;
    Json j;
    std::string reason, versionText;
    // The limit of 18 digits keeps stoll below from overflowing: the largest 18-digit number is
    // under the 64-bit maximum, which has 19 digits.
    if (!ParseObject(body, j, reason) || !RequireString(j, "version", 18, versionText, reason)) {
        return Answer(400, Shape::Plain, reason);
    }
    // Signs, spaces and letters are refused here and empty text was refused above, so stoll gets
    // digits only and cannot throw.
    if (!std::all_of(versionText.begin(), versionText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Answer(400, Shape::Plain, "version must be a decimal text");
    }
    const std::int64_t version = std::stoll(versionText);
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        if (!_storage.ActivateConfig(version))
            return Answer(404, Shape::Plain, "no configuration " + versionText);
        spdlog::info("remote configuration version {} active again", version);
        return {200, Dump({{"version", versionText}})};
    });
}

// Every check comes before ReplaceRates, so a refused text leaves the current table as it was.
// Storage exceptions are not caught here: LoadRates wraps the call in Guard, and any other caller
// has to expect them.
std::string BackendService::LoadRatesText(const std::string& text) {
    Json j;
    std::string reason, base;
    if (!ParseObject(text, j, reason) || !RequireString(j, "base", 3, base, reason)) return reason;
    if (!IsCurrencyCode(base)) return "base must be a three-letter code";
    auto it = j.find("rates");
    if (it == j.end()) return "missing key rates";
    if (!it->is_object() || it->empty()) return "rates must be a non-empty object";
    if (it->size() > MAX_RATES) return "too many rates";
    std::map<std::string, double> rates;
    for (auto& [code, value] : it->items()) {
        if (!IsCurrencyCode(code)) return "rate keys are three-letter codes";
        if (!value.is_number()) return "rate of " + code + " must be a number";
        double rate = value.get<double>();
        // Convert divides by a rate, so zero must not get into the table.
        if (!std::isfinite(rate) || rate <= 0) return "rate of " + code + " must be positive";
        rates[code] = rate;
    }
    // The base may be listed, but only as 1; any other value would contradict the meaning of the
    // remaining rates.
    if (auto b = rates.find(base); b != rates.end() && b->second != 1.0)
        return "the base's own rate must be 1";
    // Adds the base when it was not listed, so Convert finds it like any other currency. A table
    // with only EUR against USD therefore counts two currencies.
    rates[base] = 1.0;
    _storage.ReplaceRates(rates, ServerClock::NowMs());
    spdlog::info("currency rates loaded: {} currencies against {}", rates.size(), base);
    return "";
}

ApiResponse BackendService::LoadRates(const std::string& authorization, const std::string& body) {
    if (auto refused = CheckOperator(authorization)) return *refused;
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        std::string error = LoadRatesText(body);
        if (!error.empty()) return Answer(400, Shape::Plain, error);
        return {200, Dump({{"currencies", _storage.RateCount()}})};
    });
}

ApiResponse BackendService::RecordAnalytics(const std::string& body, const std::string& install) {
    if (std::int64_t wait = ReportWait(_analyticsBatches, install); wait > 0)
        return TooManyReports(Shape::Plain, "too many analytics batches from this install", wait);
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded()) return Answer(400, Shape::Plain, "body is not JSON");
    if (!j.is_array()) return Answer(400, Shape::Plain, "body must be a JSON array of events");
    if (j.size() > _settings.MaxEventsPerBatch)
        return Answer(400, Shape::Plain, "too many events in one batch");
    const std::int64_t now = ServerClock::NowMs();
    std::vector<AnalyticsEventRecord> events;
    events.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const std::string at = "event " + std::to_string(i) + ": ";
        if (!e.is_object()) return Answer(400, Shape::Plain, at + "must be an object");
        auto name = e.find("name");
        if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
            name->get_ref<const std::string&>().size() > MAX_EVENT_NAME) {
            return Answer(400, Shape::Plain, at + "name must be a non-empty string");
        }
        if (HasControlCharacter(name->get_ref<const std::string&>())) {
            return Answer(400, Shape::Plain, at + "name holds control characters");
        }
        std::int64_t time = now / 1000;
        if (auto t = e.find("time"); t != e.end()) {
            if (!t->is_number_integer() || t->get<std::int64_t>() < 0 ||
                t->get<std::int64_t>() > LATEST_EVENT_TIME) {
                return Answer(400, Shape::Plain, at + "time must be whole seconds since 1970");
            }
            time = t->get<std::int64_t>();
        }
        if (auto p = e.find("params"); p != e.end() && !p->is_object()) {
            return Answer(400, Shape::Plain, at + "params must be an object");
        }
        events.push_back({name->get<std::string>(), time, ServerClock::UtcDay(time),
                          e.dump(-1, ' ', false, Json::error_handler_t::replace), now});
    }
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        _storage.RecordEvents(events);
        PruneAnalyticsIfDue(now);
        return {200, Dump({{"accepted", events.size()}})};
    });
}

std::int64_t BackendService::PruneAnalytics(std::int64_t nowMs) {
    if (_settings.AnalyticsRawDays <= 0) return 0;
    const std::int64_t firstKept = nowMs / 1000 - std::int64_t{_settings.AnalyticsRawDays - 1} * 86400;
    const std::int64_t pruned = _storage.PruneRawEvents(ServerClock::UtcDay(firstKept));
    if (pruned > 0)
        spdlog::info("{} raw analytics events older than {} days pruned (their daily counts stay)", pruned,
                     _settings.AnalyticsRawDays);
    return pruned;
}

void BackendService::PruneAnalyticsIfDue(std::int64_t nowMs) {
    // At most once an hour, by whichever batch comes first; the others do not wait for it.
    std::int64_t last = _lastPruneMs.load();
    if (nowMs - last < PRUNE_INTERVAL_MS || !_lastPruneMs.compare_exchange_strong(last, nowMs)) return;
    PruneAnalytics(nowMs);
}

std::optional<ApiResponse> BackendService::CheckLiveOpsReader(const std::string& authorization,
                                                              bool local) const {
    if (local && _settings.LiveOpsOpenOnLoopback) return std::nullopt;
    return CheckOperator(authorization);
}

ApiResponse BackendService::LiveOpsJson(const std::string& authorization, bool local) {
    if (auto refused = CheckLiveOpsReader(authorization, local)) return *refused;
    return Guard(Shape::Plain, [&]() -> ApiResponse {
        return {200, LiveOpsReport::Build(_storage, ServerClock::NowMs(), _settings.LiveOpsDays).ToJson()};
    });
}

ApiResponse BackendService::LiveOpsHtml(const std::string& authorization, bool local) {
    if (auto refused = CheckLiveOpsReader(authorization, local)) return *refused;
    ApiResponse r = Guard(Shape::Plain, [&]() -> ApiResponse {
        LiveOpsReport report = LiveOpsReport::Build(_storage, ServerClock::NowMs(), _settings.LiveOpsDays);
        return {200, LiveOpsPage::Render(report), "text/html; charset=utf-8"};
    });
    if (r.Status != 200) {
        r.Body =
            "<!DOCTYPE html><html><body><h1>Velmora live operations</h1><p>The database is unavailable; "
            "this page will show the figures when it is back.</p></body></html>";
        r.ContentType = "text/html; charset=utf-8";
    }
    return r;
}
