#pragma once
// Limits every HTTP client of the game applies, whatever carries the requests.

#include <cstddef>

struct HttpClientSettings {
    /// Bodies longer than this are cut off and the request fails.
    std::size_t MaxBodyBytes = 256 * 1024;
    /// Redirects followed before the request fails (a loop ends here).
    long MaxRedirects = 3;
    /// The device has no network: every request fails at once.
    bool Offline = false;
};
