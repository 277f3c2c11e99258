#pragma once
// The HTTP client over libcurl's multi interface: every transfer advances a little in each
// `Poll` (once per frame), so no thread of ours waits on the network and completions run on the
// main thread. A request with no address, or any request while the device is offline, fails at
// the next `Poll` without touching the network.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientSettings.h"

using CurlHttpClientSettings = HttpClientSettings;

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpClientSettings settings = {});
    /// Abandons the transfers still running; their callbacks never run.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(const HttpRequest& request, Completion done) override;
    void Poll() override;
    std::size_t InFlight() const override { return _transfers.size() + _failed.size(); }

    const CurlHttpClientSettings& Settings() const { return _settings; }

private:
    struct Transfer;
    struct Failed {
        Completion Done;
        HttpResponse Response;
    };
    void Fail(Completion done, std::string error);

    CurlHttpClientSettings _settings;
    void* _multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> _transfers;
    std::vector<Failed> _failed;
};
