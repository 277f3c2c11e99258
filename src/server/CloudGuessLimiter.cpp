#include "server/CloudGuessLimiter.h"

#include <algorithm>

std::int64_t CloudGuessLimiter::WaitMs(const std::string& address, std::int64_t nowMs) {
    std::lock_guard lock(_mutex);
    auto it = _entries.find(address);
    if (it == _entries.end()) return 0;
    return std::max<std::int64_t>(0, it->second.NextTryMs - nowMs);
}

void CloudGuessLimiter::Miss(const std::string& address, std::int64_t nowMs) {
    std::lock_guard lock(_mutex);
    if (_entries.size() >= _rules.MaxAddresses && !_entries.count(address)) Trim(nowMs);
    Entry& e = _entries[address];
    ++e.Misses;
    const int over = e.Misses - _rules.FreeMisses;
    if (over <= 0) return;
    std::int64_t delay = _rules.FirstDelayMs;
    for (int i = 1; i < over && delay < _rules.MaxDelayMs; ++i) delay *= 2;
    e.NextTryMs = nowMs + std::min(delay, _rules.MaxDelayMs);
}

void CloudGuessLimiter::Hit(const std::string& address) {
    std::lock_guard lock(_mutex);
    _entries.erase(address);
}

void CloudGuessLimiter::Trim(std::int64_t nowMs) {
    // Addresses whose wait is over go first; when every one still waits, the table keeps its
    // worst offenders and forgets the one closest to being let in.
    for (auto it = _entries.begin(); it != _entries.end();) {
        it = it->second.NextTryMs <= nowMs ? _entries.erase(it) : std::next(it);
    }
    if (_entries.size() < _rules.MaxAddresses) return;
    auto soonest = std::min_element(_entries.begin(), _entries.end(), [](const auto& a, const auto& b) {
        return a.second.NextTryMs < b.second.NextTryMs;
    });
    if (soonest != _entries.end()) _entries.erase(soonest);
}
