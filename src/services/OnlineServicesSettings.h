#pragma once
// The settings of the online services, from the "backend", "attribution", "social" and
// "servicesCore" sections of data/settings/services.json: the backend and conversion hosts, the
// HTTP limits, the attribution tokens and how the stand-in SDKs behave. A missing file, section
// or field, or one of the wrong type, keeps the built-in default and is logged.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct OnlineServicesSettings {
    static constexpr const char* FILE = "settings/services.json";

    // "backend"
    std::string BackendHost;
    std::string ConversionHost;
    std::size_t MaxBodyBytes = 256 * 1024;
    long MaxRedirects = 3;
    float ReachabilityIntervalSeconds = 30.0f;
    int ReachabilityTimeoutMs = 5000;
    std::size_t AnalyticsBatchSize = 50;
    float AnalyticsBatchSeconds = 10.0f;

    // "attribution"
    std::string AppToken;
    std::string PurchaseToken;
    std::map<std::string, std::string> EventTokens;

    // "social"
    float SocialInitSeconds = 0.3f;
    bool SocialInitSucceeds = true;

    // "servicesCore"
    std::string ServicesEnvironment = "production";
    float ServicesInitSeconds = 0.4f;
    bool ServicesInitSucceeds = true;

    /// What was wrong with the file, one line each (already logged).
    std::vector<std::string> Problems;

    /// Reads `dataDir`/settings/services.json.
    static OnlineServicesSettings Load(const std::string& dataDir);
    /// Reads the settings from a JSON text; `source` names it in the problems.
    static OnlineServicesSettings Parse(const std::string& text, const std::string& source);
};
