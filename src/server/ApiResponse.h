#pragma once
// An answer of the backend before it goes on the wire: status, body and its content type.

#include <string>

struct ApiResponse {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    /// Seconds the client is asked to wait before trying again (sent as Retry-After); 0: none.
    int RetryAfterSeconds = 0;
};
