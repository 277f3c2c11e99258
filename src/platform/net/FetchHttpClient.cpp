#include "platform/net/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

struct FetchHttpClient::Transfer {
    emscripten_fetch_t* Fetch = nullptr;
    std::string Method;
    std::string Body;
    std::vector<std::string> HeaderTexts;
    std::vector<const char*> HeaderPointers;
    Completion Done;
    std::size_t MaxBody = 0;
    bool Finished = false;
    HttpResponse Response;

    ~Transfer() {
        // Closing a fetch still in flight aborts it; its callbacks are not called afterwards.
        if (Fetch) emscripten_fetch_close(Fetch);
    }

    static void Finish(emscripten_fetch_t* fetch, bool transportOk) {
        auto* self = static_cast<Transfer*>(fetch->userData);
        if (!self || self->Finished) return;
        self->Finished = true;
        HttpResponse& r = self->Response;
        const auto status = static_cast<long>(fetch->status);
        if (fetch->numBytes > self->MaxBody) {
            r.Error = "response body over " + std::to_string(self->MaxBody) + " bytes";
        } else if (status > 0) {
            r.Status = status;
            if (fetch->data && fetch->numBytes > 0)
                r.Body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        } else {
            r.Error =
                transportOk ? "no answer" : (fetch->statusText[0] ? fetch->statusText : "network error");
        }
    }
    static void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
    static void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }
};

FetchHttpClient::FetchHttpClient(HttpClientSettings settings) : _settings(settings) {}

FetchHttpClient::~FetchHttpClient() = default;

void FetchHttpClient::Fail(Completion done, std::string error) {
    HttpResponse response;
    response.Error = std::move(error);
    _ready.push_back({std::move(done), std::move(response)});
}

void FetchHttpClient::Send(const HttpRequest& request, Completion done) {
    if (!done) done = [](const HttpResponse&) {};
    if (_settings.Offline) return Fail(std::move(done), "offline");
    if (request.Url.empty()) return Fail(std::move(done), "no host");
    if (request.Url.rfind("http://", 0) != 0 && request.Url.rfind("https://", 0) != 0)
        return Fail(std::move(done), "only http and https addresses are fetched");

    auto transfer = std::make_unique<Transfer>();
    transfer->Done = std::move(done);
    transfer->MaxBody = _settings.MaxBodyBytes;
    transfer->Method = request.Method == HttpRequest::Verb::Post ? "POST" : "GET";
    transfer->Body = request.Body;
    for (const auto& [name, value] : request.Headers) {
        transfer->HeaderTexts.push_back(name);
        transfer->HeaderTexts.push_back(value);
    }
    for (const auto& text : transfer->HeaderTexts) transfer->HeaderPointers.push_back(text.c_str());
    transfer->HeaderPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, transfer->Method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &Transfer::OnSuccess;
    attr.onerror = &Transfer::OnError;
    attr.userData = transfer.get();
    // The browser has one limit for the whole request; the connection's own limit is inside it.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1, request.TimeoutMs));
    attr.requestHeaders = transfer->HeaderPointers.size() > 1 ? transfer->HeaderPointers.data() : nullptr;
    if (request.Method == HttpRequest::Verb::Post) {
        attr.requestData = transfer->Body.data();
        attr.requestDataSize = transfer->Body.size();
    }
    transfer->Fetch = emscripten_fetch(&attr, request.Url.c_str());
    if (!transfer->Fetch) return Fail(std::move(transfer->Done), "HTTP transfer could not start");
    _transfers.push_back(std::move(transfer));
}

void FetchHttpClient::Poll() {
    std::vector<Ready> ready = std::move(_ready);
    _ready.clear();
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        if (!(*it)->Finished) {
            ++it;
            continue;
        }
        ready.push_back({std::move((*it)->Done), std::move((*it)->Response)});
        it = _transfers.erase(it);
    }
    // Completions may start new requests; those are delivered at a later poll.
    for (auto& r : ready) r.Done(r.Response);
}
