#pragma once
// Slows down whoever keeps naming recovery codes that hold no save: after a few free misses, each
// further miss from one address doubles the wait before the next try is even looked at. A hit
// clears the address's record. Thread-safe; the table of addresses is bounded.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class CloudGuessLimiter {
public:
    struct Rules {
        /// Misses allowed before any wait.
        int FreeMisses = 3;
        /// Wait after the first miss past the free ones; it doubles with each further miss.
        std::int64_t FirstDelayMs = 1000;
        std::int64_t MaxDelayMs = 15 * 60 * 1000;
        /// Addresses remembered at most; the oldest-forgiven are dropped first.
        std::size_t MaxAddresses = 100000;
    };

    explicit CloudGuessLimiter(Rules rules) : _rules(rules) {}

    /// Milliseconds `address` must still wait before a code of its is looked at; 0 when it may try.
    std::int64_t WaitMs(const std::string& address, std::int64_t nowMs);
    void Miss(const std::string& address, std::int64_t nowMs);
    void Hit(const std::string& address);

private:
    struct Entry {
        int Misses = 0;
        std::int64_t NextTryMs = 0;
    };
    void Trim(std::int64_t nowMs);

    Rules _rules;
    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
};
