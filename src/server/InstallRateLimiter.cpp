#include "server/InstallRateLimiter.h"

#include <algorithm>
#include <cmath>

std::int64_t InstallRateLimiter::Take(const std::string& install, std::int64_t nowMs) {
    if (!Limits()) return 0;
    const double perMs = std::max(_rules.PerMinute, 1e-9) / 60000.0;
    const double burst = std::max(_rules.Burst, 1.0);
    std::lock_guard lock(_mutex);
    auto it = _buckets.find(install);
    if (it == _buckets.end()) {
        if (_buckets.size() >= std::max<std::size_t>(1, _rules.MaxInstalls)) {
            _buckets.erase(_recent.back());
            _recent.pop_back();
        }
        _recent.push_front(install);
        it = _buckets.emplace(install, Bucket{burst, nowMs, _recent.begin()}).first;
    } else {
        _recent.splice(_recent.begin(), _recent, it->second.Recent);
        // A clock that steps back refills nothing.
        const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - it->second.AtMs);
        it->second.Tokens = std::min(burst, it->second.Tokens + static_cast<double>(elapsed) * perMs);
        it->second.AtMs = std::max(it->second.AtMs, nowMs);
    }
    Bucket& b = it->second;
    if (b.Tokens >= 1.0) {
        b.Tokens -= 1.0;
        return 0;
    }
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((1.0 - b.Tokens) / perMs)));
}

std::size_t InstallRateLimiter::TrackedInstalls() const {
    std::lock_guard lock(_mutex);
    return _buckets.size();
}
