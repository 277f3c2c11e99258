#include "services/NetworkController.h"

#include <charconv>
#include <limits>

#include "api/InstallHeader.h"
#include "economy/ConfigController.h"
#include "economy/UserController.h"
#include "platform/log/Log.h"
#include "platform/net/PlatformHttpClient.h"
#include "platform/net/UrlText.h"
#include "platform/text/CharConv.h"
#include "services/AnalyticsController.h"

namespace {
/// The answer's record, or an empty one (logged) when the body does not hold it.
template <class R>
R ParseAnswer(const std::string& body, const char* name) {
    R dto;
    std::string reason;
    if (Api::FromJson(body, dto, &reason)) return dto;
    Log::Warning(std::string(name) + " could not be read (" + reason + "): " + body.substr(0, 200));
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

// Clears the shared flag first, so an answer arriving from now on is dropped without reaching its
// callback. The subscription ends before the notifier is stopped, so stopping cannot alter
// IsConnected through it.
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
    // The settings are in seconds and the request takes milliseconds: 30 becomes 30000. A setting
    // of 0 or less is raised to one second.
    request.TimeoutMs = std::max(1, timeout) * 1000;
    request.ConnectTimeoutMs = std::max(1, connect) * 1000;
}

// Serves the two backend calls; the currency conversion builds its own request and shares only the
// time limits.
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
    const VerifyIAPRequestDTO dto{type, transactionId, receipt};
    if (_backendHost.empty())
        Log::Warning("VerifyIAPRequest: no backend host is set; completing with an empty record");
    EnsureClient();
    std::weak_ptr<bool> alive = _alive;
    _client->Send(MakePost(VerifyInAppPurchase::PATH, Api::ToJson(dto)),
                  [this, alive](const HttpResponse& response) {
                      if (auto token = alive.lock(); token && *token) OnVerifyIAPResponse(response);
                  });
}

void NetworkController::OnVerifyIAPResponse(const HttpResponse& response) {
    VerifyIAPResponseDTO dto;
    if (response.Answered()) {
        CrashLog("VerifyIAPResponse");
        if (response.Status == 200)
            dto = ParseAnswer<VerifyIAPResponseDTO>(response.Body, "VerifyIAPResponse");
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
    if (_backendHost.empty())
        Log::Warning("UpdateEpisodeRequest: no backend host is set; completing with an empty record");
    EnsureClient();
    std::weak_ptr<bool> alive = _alive;
    HttpRequest request = MakePost(UpdateEpisode::PATH, Api::ToJson(dto));
    if (!_installId.empty()) request.Headers.push_back({InstallHeader::NAME, _installId});
    _client->Send(std::move(request), [this, alive](const HttpResponse& response) {
        if (auto token = alive.lock(); token && *token) OnUpdateEpisodeResponse(response);
    });
}

void NetworkController::OnUpdateEpisodeResponse(const HttpResponse& response) {
    UpdateEpisodeResponseDTO dto;
    if (response.Answered()) {
        CrashLog("UpdateEpisodeResponse");
        if (response.Status == 200)
            dto = ParseAnswer<UpdateEpisodeResponseDTO>(response.Body, "UpdateEpisodeResponse");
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
        request.Url = UrlText::Join(_conversionHost, ConvertCurrency::PATH) + "?" +
                      ConvertCurrency::ToQuery({currency, "USD", FloatText(amount)});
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
        if (response.Status == 200)
            dto = ParseAnswer<ConvertCurrencyResponseDTO>(response.Body, "ConvertCurrencyResponse");
    } else {
        Log::Warning("ConvertCurrencyRequest got no answer (" + NoAnswerText(response) + "); empty record");
    }
    if (_convertCurrencyAction) _convertCurrencyAction(dto);
}

VerifyIAPResponseDTO NetworkController::ReadVerifyAnswer(const std::string& body) {
    return ParseAnswer<VerifyIAPResponseDTO>(body, "VerifyIAPResponse");
}

UpdateEpisodeResponseDTO NetworkController::ReadUpdateEpisodeAnswer(const std::string& body) {
    return ParseAnswer<UpdateEpisodeResponseDTO>(body, "UpdateEpisodeResponse");
}

ConvertCurrencyResponseDTO NetworkController::ReadConvertAnswer(const std::string& body) {
    return ParseAnswer<ConvertCurrencyResponseDTO>(body, "ConvertCurrencyResponse");
}
