#pragma once
// What came back for one request: the status (0 when nothing usable arrived: no host, network
// error, timeout, TLS failure, redirect loop, a body over the size cap), the body and, for
// diagnostics, why it failed.

#include <string>

struct HttpResponse {
    long Status = 0;
    std::string Body;
    std::string Error;

    /// True when the server answered with a complete response (any status).
    bool Answered() const { return Status > 0; }
};
