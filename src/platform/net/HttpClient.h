#pragma once
// The HTTP client as the game reaches it. Requests never block: each completes exactly once,
// through its callback, on the main thread during `Poll` (never inside `Send`).

#include <cstddef>
#include <functional>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    /// Starts `request`; `done` runs once, during a later `Poll`.
    virtual void Send(const HttpRequest& request, Completion done) = 0;
    /// Advances every transfer without waiting and delivers the completions that are due; the
    /// owner calls it once per frame.
    virtual void Poll() = 0;
    /// Requests started and not yet delivered.
    virtual std::size_t InFlight() const = 0;
};
