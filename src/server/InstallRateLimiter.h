#pragma once
// Requests per install: each install id has a bucket of `Burst` tries that refills at `PerMinute`;
// a request that finds it empty is told how long to wait. The table is bounded: past `MaxInstalls`
// the install heard from least recently is forgotten (it starts again with a full bucket, which is
// what an install that has been quiet that long would have anyway). Thread-safe.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

class InstallRateLimiter {
public:
    struct Rules {
        /// 0 (or less): no limit.
        double PerMinute = 0;
        double Burst = 30;
        std::size_t MaxInstalls = 100000;
    };

    explicit InstallRateLimiter(Rules rules) : _rules(rules) {}

    bool Limits() const { return _rules.PerMinute > 0; }

    /// Takes one try for `install`: 0 when it may go on, else the milliseconds until it may.
    std::int64_t Take(const std::string& install, std::int64_t nowMs);
    std::size_t TrackedInstalls() const;

private:
    struct Bucket {
        double Tokens = 0;
        std::int64_t AtMs = 0;
        std::list<std::string>::iterator Recent;
    };

    Rules _rules;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    /// Install ids, the most recently heard from first.
    std::list<std::string> _recent;
};
