#pragma once
// One HTTP request as the game hands it to the client: method, address, headers, body and the
// two time limits. Plain data; the client copies it.

#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    enum class Verb { Get, Post };

    Verb Method = Verb::Get;
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    /// Milliseconds allowed to establish the connection.
    int ConnectTimeoutMs = 10000;
    /// Milliseconds allowed for the whole request, connection included.
    int TimeoutMs = 10000;
};
