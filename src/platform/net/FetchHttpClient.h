#pragma once
// The HTTP client of the browser build, over the browser's fetch (emscripten's fetch API): the
// browser carries each transfer, its answer is kept until the next `Poll`, which delivers it on the
// main thread, so a completion never runs inside `Send` and each runs exactly once. A request with
// no address, or any request while the device is offline, fails at the next `Poll`.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientSettings.h"

class FetchHttpClient : public HttpClient {
public:
    explicit FetchHttpClient(HttpClientSettings settings = {});
    /// Aborts the transfers still running; their callbacks never run.
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void Send(const HttpRequest& request, Completion done) override;
    void Poll() override;
    std::size_t InFlight() const override { return _transfers.size() + _ready.size(); }

    const HttpClientSettings& Settings() const { return _settings; }

    struct Transfer;

private:
    struct Ready {
        Completion Done;
        HttpResponse Response;
    };
    void Fail(Completion done, std::string error);

    HttpClientSettings _settings;
    std::vector<std::unique_ptr<Transfer>> _transfers;
    std::vector<Ready> _ready;
};
