/*
 * Runs HTTP requests side by side by giving each one its own record and libcurl handle and pumping
 * them all from `Poll`. `Send` only configures and queues: a request it refuses goes to `_failed`,
 * an accepted one to `_transfers`. `Poll` gathers the refusals and the finished transfers into one
 * local list and runs the callbacks last, when both member lists are consistent and may grow
 * again.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

// Owns everything libcurl points at while a request runs. It lives behind a `unique_ptr`, so its
// address holds when `_transfers` grows or shrinks.
struct CurlHttpClient::Transfer {
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    std::string RequestBody;
    std::string ResponseBody;
    std::size_t MaxBody = 0;
    bool OverCap = false;
    Completion Done;
    char ErrorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // A copy would free the same handles twice, and libcurl would still write to the first
    // object's buffers.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // The easy handle goes first because it still refers to the header list. It must already be
    // out of the multi handle.
    ~Transfer() {
        if (Easy) curl_easy_cleanup(Easy);
        if (Headers) curl_slist_free_all(Headers);
    }

    // libcurl calls this for each piece of the body as it arrives. A body of exactly `MaxBody`
    // bytes passes: with a cap of 262144, 262000 stored plus 144 fits, plus 145 aborts.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (self->ResponseBody.size() + bytes > self->MaxBody) {
            // The flag lets `Poll` tell this abort from a network error.
            self->OverCap = true;
            return 0;  // anything but `bytes` aborts the transfer
        }
        self->ResponseBody.append(data, bytes);
        return bytes;
    }
};

CurlHttpClient::CurlHttpClient(CurlHttpClientSettings settings) : _settings(settings) {
    static std::once_flag once;
    // The global setup runs once per process, however many clients are made, and before the first
    // multi handle.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    auto* multi = static_cast<CURLM*>(_multi);
    // Easy handles leave the multi handle before they are freed, and the multi handle goes last.
    for (auto& t : _transfers)
        if (multi) curl_multi_remove_handle(multi, t->Easy);
    _transfers.clear();
    if (multi) curl_multi_cleanup(multi);
}

// Parks the callback with its error for the next `Poll`, which keeps `Send` from ever calling back
// into its caller. The status stays 0.
void CurlHttpClient::Fail(Completion done, std::string error) {
    HttpResponse response;
    response.Error = std::move(error);
    _failed.push_back({std::move(done), std::move(response)});
}

void CurlHttpClient::Send(const HttpRequest& request, Completion done) {
    // Calling an empty `std::function` throws, so a missing callback becomes one that does
    // nothing.
    if (!done) done = [](const HttpResponse&) {};
    if (_settings.Offline) return Fail(std::move(done), "offline");
    if (request.Url.empty()) return Fail(std::move(done), "no host");
    if (!_multi) return Fail(std::move(done), "HTTP client could not start");

    auto transfer = std::make_unique<Transfer>();
    transfer->Easy = curl_easy_init();
    if (!transfer->Easy) return Fail(std::move(done), "HTTP transfer could not start");
    transfer->MaxBody = _settings.MaxBodyBytes;
    // From here on the transfer owns the callback; a later failure has to take it back from there.
    transfer->Done = std::move(done);
    transfer->RequestBody = request.Body;

    CURL* easy = transfer->Easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, _settings.MaxRedirects);
    // Zero would select libcurl's long default here and no limit at all for the total time, so
    // both are raised to at least 1 ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(1, request.ConnectTimeoutMs)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, request.TimeoutMs)));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Velmora");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (request.Method == HttpRequest::Verb::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, hence the body stored in the transfer. The
        // explicit size lets a body contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->RequestBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->RequestBody.size()));
    }
    for (const auto& [name, value] : request.Headers) {
        std::string line = name;
        line += ": ";
        line += value;
        // The append copies the line, so the local string may go; the list itself must outlive the
        // transfer.
        transfer->Headers = curl_slist_append(transfer->Headers, line.c_str());
    }
    // No "100 continue" round trip before a body.
    transfer->Headers = curl_slist_append(transfer->Headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), easy) != CURLM_OK)
        return Fail(std::move(transfer->Done), "HTTP transfer could not be queued");
    _transfers.push_back(std::move(transfer));
}

void CurlHttpClient::Poll() {
    // Taking the list away first means a refusal made by a callback below lands in `_failed` for
    // the next call.
    std::vector<Failed> ready = std::move(_failed);
    _failed.clear();

    if (auto* multi = static_cast<CURLM*>(_multi); multi && !_transfers.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are copied out now because removing the handle invalidates the message.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto it = std::find_if(_transfers.begin(), _transfers.end(),
                                   [easy](const auto& t) { return t->Easy == easy; });
            curl_multi_remove_handle(multi, easy);
            if (it == _transfers.end()) continue;
            Transfer& t = **it;
            HttpResponse response;
            if (result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                response.Status = status;
                // The body is handed over only on success; a partial one is dropped with the
                // transfer.
                response.Body = std::move(t.ResponseBody);
            } else if (t.OverCap) {
                response.Error = "response body over " + std::to_string(t.MaxBody) + " bytes";
            } else {
                // The buffer holds the detailed text when libcurl wrote one; otherwise the generic
                // text for the code is used.
                response.Error = t.ErrorText[0] ? std::string(t.ErrorText) : curl_easy_strerror(result);
            }
            ready.push_back({std::move(t.Done), std::move(response)});
            // Frees the easy handle, which is already detached, and ends the use of `t`.
            _transfers.erase(it);
        }
    }
    // Completions may start new requests; those are delivered at a later poll.
    for (auto& r : ready) r.Done(r.Response);
}
