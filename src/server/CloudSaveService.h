#pragma once
// The cloud-save endpoints: upload, fetch (by recovery code or by the install's secret), joining a
// code and the version list. The file an upload carries is checked before it is kept (Base64, its SHA-256,
// its size once inflated, the profile format and its checksum), and a fetch by code from an address that
// keeps missing is slowed down. Bad input is a 400 with a reason; nothing here throws.

#include <cstdint>
#include <string>

#include "server/ApiResponse.h"
#include "server/CloudGuessLimiter.h"
#include "server/CloudSaveStore.h"
#include "server/InstallRateLimiter.h"

class ConnectionPool;

class CloudSaveService {
public:
    /// Versions kept of each code by default.
    static constexpr int KEEP_VERSIONS = 20;

    /// Tries each install gets: uploads, and fetches and version lists (reads). No limit by default.
    struct InstallLimits {
        InstallRateLimiter::Rules Uploads;
        InstallRateLimiter::Rules Reads;
    };

    CloudSaveService(ConnectionPool& pool, int keepVersions = KEEP_VERSIONS,
                     CloudGuessLimiter::Rules guessing = {}, InstallLimits limits = {});

    /// POST "/cloud/upload".
    ApiResponse Upload(const std::string& body);
    /// POST "/cloud/fetch"; `address` is the caller's, for the guessing limit.
    ApiResponse Fetch(const std::string& body, const std::string& address);
    /// POST "/cloud/join"; `address` as for Fetch.
    ApiResponse Join(const std::string& body, const std::string& address);
    /// POST "/cloud/versions".
    ApiResponse Versions(const std::string& body);
    /// Codes holding a save, for the live-operations view.
    std::int64_t SavedInstallCount();

    /// A refusal in the record of the endpoint at `path`, or an empty body for another path.
    static ApiResponse Refusal(const std::string& path, int status, const std::string& reason);

private:
    CloudSaveStore _store;
    CloudGuessLimiter _guesses;
    InstallRateLimiter _uploads;
    InstallRateLimiter _reads;
};
