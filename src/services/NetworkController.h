#pragma once
// Talks to the game's backend functions (purchase verification, episode progress) and to the
// public currency-conversion service, and tracks whether the device is online. Every request
// completes exactly once, on the main thread, with the parsed answer or an empty record.

#include <functional>
#include <memory>
#include <string>

#include "api/ConvertCurrency.h"
#include "api/Health.h"
#include "api/UpdateEpisode.h"
#include "api/VerifyInAppPurchase.h"
#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/ReachabilityNotifier.h"

class AnalyticsController;
class ConfigController;
class HttpClient;
class UserController;

class NetworkController : public Component {
public:
    /// What the reachability notifier asks the backend for; any answer means online.
    static constexpr const char* REACHABILITY_PATH = Health::PATH;

    /// The backend's answers as the controller reads them: an empty record when a body does not read.
    static VerifyIAPResponseDTO ReadVerifyAnswer(const std::string& body);
    static UpdateEpisodeResponseDTO ReadUpdateEpisodeAnswer(const std::string& body);
    static ConvertCurrencyResponseDTO ReadConvertAnswer(const std::string& body);

    using VerifyIAPAction = std::function<void(const VerifyIAPResponseDTO&)>;
    using UpdateEpisodeAction = std::function<void(const UpdateEpisodeResponseDTO&)>;
    using ConvertCurrencyAction = std::function<void(const ConvertCurrencyResponseDTO&)>;

    /// The device's last known internet reachability.
    bool IsConnected = false;

    /// The client every request goes through (the registry installs it before `Init`).
    void SetHttpClient(std::shared_ptr<HttpClient> client) { _client = std::move(client); }
    HttpClient* Client() const { return _client.get(); }
    /// "http://host:port" of the backend functions and of the conversion service; "" for none.
    void SetHosts(std::string backendHost, std::string conversionHost);
    const std::string& BackendHost() const { return _backendHost; }
    /// The install id the reports name in their install header, so the backend can limit this install
    /// on its own (never the install's secret); "" sends none.
    void SetInstallId(std::string installId) { _installId = std::move(installId); }
    /// How reachability is probed; its address is the backend's unless given.
    void SetReachability(ReachabilitySettings settings) { _reachabilitySettings = std::move(settings); }

    /// The profile and tuning the requests carry, and the analytics their failures are logged to.
    NetworkController(UserController& user, AnalyticsController& analytics, ConfigController& config)
        : _userController(&user), _analyticsController(&analytics), _configController(&config) {}

    /// Starts tracking reachability.
    void Init();

    void VerifyIAPRequest(const std::string& type, const std::string& transactionId,
                          const std::string& receipt, VerifyIAPAction onComplete);
    void UpdateEpisodeRequest(int episode, bool isCompleted, bool isFirstAttempt,
                              UpdateEpisodeAction onComplete);
    void ConvertCurrencyRequest(const std::string& currency, float amount, ConvertCurrencyAction onComplete);

    /// Polls the HTTP client (once per frame for the whole game) and the reachability notifier.
    void Update() override;
    void OnDestroy() override;

    ReachabilityNotifier* Reachability() const { return _reachability.get(); }

private:
    /// A request never goes without a client: one is made when the registry gave none.
    void EnsureClient();
    void CrashLog(const std::string& line) const;
    /// The request's JSON body, headers and time limits.
    HttpRequest MakePost(const std::string& path, std::string body) const;
    void SetTimeouts(HttpRequest& request) const;

    void OnVerifyIAPResponse(const HttpResponse& response);
    void OnUpdateEpisodeResponse(const HttpResponse& response);
    void OnConvertCurrencyResponse(const HttpResponse& response);

    std::shared_ptr<HttpClient> _client;
    std::string _backendHost;
    std::string _conversionHost;
    std::string _installId;
    ReachabilitySettings _reachabilitySettings;
    std::unique_ptr<ReachabilityNotifier> _reachability;
    Subscription _reachabilityChanged;

    UserController* _userController = nullptr;
    AnalyticsController* _analyticsController = nullptr;
    ConfigController* _configController = nullptr;

    // One pending action per kind: a new request replaces the one before, and every answer of that
    // kind goes to the action in place when it arrives.
    VerifyIAPAction _verifyIAPAction;
    UpdateEpisodeAction _updateEpisodeAction;
    ConvertCurrencyAction _convertCurrencyAction;
    bool _initialised = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
