#include "services/NetworkController.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/ControllerManager.h"
#include "economy/ConfigController.h"
#include "economy/UserController.h"
#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/net/PlatformHttpClient.h"
#include "platform/net/UrlText.h"
#include "platform/text/CharConv.h"
#include "services/AnalyticsController.h"
#include "services/UpdateEpisodeRequestDTO.h"
#include "services/VerifyIAPRequestDTO.h"

namespace {
using Json = nlohmann::ordered_json;

std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The body as a JSON object, or nothing: an answer that is not JSON counts as no answer.
bool ParseObject(const std::string& body, Json& out) {
    return BoundedJson::Parse(body, out, "Backend answer") && out.is_object();
}

// Each reader fills its record only when every field present has its type; a field of the wrong
// type makes the whole answer unreadable (empty record), a missing field keeps its zero value.
bool ReadInt(const Json& object, const char* key, int& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(value);
    return true;
}
bool ReadText(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}
bool ReadBool(const Json& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}
bool ReadFloat(const Json& object, const char* key, float& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_number()) return false;
    const double value = it->get<double>();
    if (!(value >= -std::numeric_limits<float>::max() && value <= std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(value);
    return true;
}

VerifyIAPResponseDTO ParseVerify(const std::string& body) {
    Json json;
    VerifyIAPResponseDTO dto;
    if (ParseObject(body, json) && ReadInt(json, "Code", dto.Code) && ReadText(json, "Content", dto.Content))
        return dto;
    Log::Warning("VerifyIAPResponse could not be read: " + body.substr(0, 200));
    return {};
}
UpdateEpisodeResponseDTO ParseUpdateEpisode(const std::string& body) {
    Json json;
    UpdateEpisodeResponseDTO dto;
    if (ParseObject(body, json) && ReadBool(json, "success", dto.success) &&
        ReadText(json, "result", dto.result))
        return dto;
    Log::Warning("UpdateEpisodeResponse could not be read: " + body.substr(0, 200));
    return {};
}
ConvertCurrencyResponseDTO ParseConvert(const std::string& body) {
    Json json;
    ConvertCurrencyResponseDTO dto;
    if (ParseObject(body, json) && ReadBool(json, "success", dto.success) &&
        ReadFloat(json, "result", dto.result))
        return dto;
    Log::Warning("ConvertCurrencyResponse could not be read: " + body.substr(0, 200));
    return {};
}

std::string FloatText(float value) {
    return CharConv::Shortest(value);
}

std::string NoAnswerText(const HttpResponse& response) {
    return response.Error.empty() ? std::string("no response") : response.Error;
}
}  // namespace

void NetworkController::SetHosts(std::string backendHost, std::string conversionHost) {
    _backendHost = std::move(backendHost);
    _conversionHost = std::move(conversionHost);
}

void NetworkController::Init() {
    if (_initialised) return;
    _initialised = true;
    if (auto* registry = ControllerManager::Instance) {
        _userController = registry->UserController;
        _analyticsController = registry->AnalyticsController;
        _configController = registry->ConfigController;
    }
    EnsureClient();
    ReachabilitySettings settings = _reachabilitySettings;
    if (settings.ProbeUrl.empty()) settings.ProbeUrl = UrlText::Join(_backendHost, REACHABILITY_PATH);
    _reachability = std::make_unique<ReachabilityNotifier>(*_client, settings);
    _reachabilityChanged = _reachability->Changed.Subscribe([this](bool reachable) {
        IsConnected = reachable;
        Log::Info(std::string("Network reachability changed: ") + (reachable ? "online" : "offline"));
    });
    _reachability->Start();
    IsConnected = _reachability->IsReachable();
}

void NetworkController::EnsureClient() {
    if (!_client) _client = std::make_shared<PlatformHttpClient>();
}

void NetworkController::Update() {
    if (_reachability) _reachability->Update();
    if (_client) _client->Poll();
}

void NetworkController::OnDestroy() {
    *_alive = false;
    _reachabilityChanged.Reset();
    if (_reachability) _reachability->Stop();
}

void NetworkController::CrashLog(const std::string& line) const {
    if (_analyticsController) _analyticsController->SendCrashLog(line);
}

void NetworkController::SetTimeouts(HttpRequest& request) const {
    const int timeout = _configController ? _configController->Timeout() : ConfigController::REQUEST_TIMEOUT;
    const int connect =
        _configController ? _configController->ConnectionTimeout() : ConfigController::REQUEST_TIMEOUT;
    request.TimeoutMs = std::max(1, timeout) * 1000;
    request.ConnectTimeoutMs = std::max(1, connect) * 1000;
}

HttpRequest NetworkController::MakePost(const std::string& path, std::string body) const {
    HttpRequest request;
    request.Method = HttpRequest::Verb::Post;
    request.Url = UrlText::Join(_backendHost, path);
    request.Headers.push_back({"Content-Type", "application/json; charset=UTF-8"});
    request.Body = std::move(body);
    SetTimeouts(request);
    return request;
}

void NetworkController::VerifyIAPRequest(const std::string& type, const std::string& transactionId,
                                         const std::string& receipt, VerifyIAPAction onComplete) {
    CrashLog("VerifyIAPRequest");
    _verifyIAPAction = std::move(onComplete);
    VerifyIAPRequestDTO dto{type, transactionId, receipt};
    Json body;
    body["type"] = dto.type;
    body["transactionId"] = dto.transactionId;
    body["receipt"] = dto.receipt;
    if (_backendHost.empty())
        Log::Warning("VerifyIAPRequest: no backend host is set; completing with an empty record");
    EnsureClient();
    std::weak_ptr<bool> alive = _alive;
    _client->Send(MakePost(VERIFY_IAP_PATH, Dump(body)), [this, alive](const HttpResponse& response) {
        if (auto token = alive.lock(); token && *token) OnVerifyIAPResponse(response);
    });
}

void NetworkController::OnVerifyIAPResponse(const HttpResponse& response) {
    VerifyIAPResponseDTO dto;
    if (response.Answered()) {
        CrashLog("VerifyIAPResponse");
        if (response.Status == 200)
            dto = ParseVerify(response.Body);
        else
            Log::Warning("VerifyIAP Failed in NetworkController " + std::to_string(response.Status) + " " +
                         response.Body);
    } else {
        Log::Warning("VerifyIAPRequest got no answer (" + NoAnswerText(response) + "); empty record");
    }
    if (_verifyIAPAction) _verifyIAPAction(dto);
}

void NetworkController::UpdateEpisodeRequest(int episode, bool isCompleted, bool isFirstAttempt,
                                             UpdateEpisodeAction onComplete) {
    CrashLog("UpdateEpisodeRequest");
    _updateEpisodeAction = std::move(onComplete);
    UpdateEpisodeRequestDTO dto;
    dto.episodeId = std::to_string(episode);
    dto.isCompleted = isCompleted;
    dto.isPurchased =
        _userController && (_userController->IsEpicPackBought() || _userController->IsStarterPackBought());
    dto.isFirstAttempt = isFirstAttempt;
    dto.remoteConfigVersion = _configController ? _configController->RemoteConfigVersion : std::string("1");
    Log::Info("UpdateEpisodeRequest remote config version: " + dto.remoteConfigVersion);
    Json body;
    body["episodeId"] = dto.episodeId;
    body["isCompleted"] = dto.isCompleted;
    body["isPurchased"] = dto.isPurchased;
    body["isFirstAttempt"] = dto.isFirstAttempt;
    body["remoteConfigVersion"] = dto.remoteConfigVersion;
    if (_backendHost.empty())
        Log::Warning("UpdateEpisodeRequest: no backend host is set; completing with an empty record");
    EnsureClient();
    std::weak_ptr<bool> alive = _alive;
    _client->Send(MakePost(UPDATE_EPISODE_PATH, Dump(body)), [this, alive](const HttpResponse& response) {
        if (auto token = alive.lock(); token && *token) OnUpdateEpisodeResponse(response);
    });
}

void NetworkController::OnUpdateEpisodeResponse(const HttpResponse& response) {
    UpdateEpisodeResponseDTO dto;
    if (response.Answered()) {
        CrashLog("UpdateEpisodeResponse");
        if (response.Status == 200)
            dto = ParseUpdateEpisode(response.Body);
        else
            Log::Warning("UpdateEpisode Failed in NetworkController " + std::to_string(response.Status) +
                         " " + response.Body);
    } else {
        Log::Warning("UpdateEpisodeRequest got no answer (" + NoAnswerText(response) + "); empty record");
    }
    if (_updateEpisodeAction) _updateEpisodeAction(dto);
}

void NetworkController::ConvertCurrencyRequest(const std::string& currency, float amount,
                                               ConvertCurrencyAction onComplete) {
    CrashLog("ConvertCurrencyRequest");
    _convertCurrencyAction = std::move(onComplete);
    HttpRequest request;
    if (!_conversionHost.empty())
        request.Url = UrlText::Join(_conversionHost, CONVERT_CURRENCY_PATH) +
                      "?from=" + UrlText::Encode(currency) +
                      "&to=USD&amount=" + UrlText::Encode(FloatText(amount));
    else
        Log::Warning("ConvertCurrencyRequest: no conversion host is set; completing with an empty record");
    SetTimeouts(request);
    Log::Info("ConvertCurrencyRequest URI: " + request.Url);
    EnsureClient();
    std::weak_ptr<bool> alive = _alive;
    _client->Send(request, [this, alive](const HttpResponse& response) {
        if (auto token = alive.lock(); token && *token) OnConvertCurrencyResponse(response);
    });
}

void NetworkController::OnConvertCurrencyResponse(const HttpResponse& response) {
    ConvertCurrencyResponseDTO dto;
    if (response.Answered()) {
        CrashLog("ConvertCurrencyResponse");
        if (response.Status == 200) dto = ParseConvert(response.Body);
    } else {
        Log::Warning("ConvertCurrencyRequest got no answer (" + NoAnswerText(response) + "); empty record");
    }
    if (_convertCurrencyAction) _convertCurrencyAction(dto);
}
