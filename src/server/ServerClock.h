#pragma once
// Wall-clock helpers of the backend: the current time in milliseconds (replaceable, so tests can place
// records on chosen days) and the UTC calendar day of a moment.

#include <cstdint>
#include <functional>
#include <string>

class ServerClock {
public:
    /// Milliseconds since 1970 (UTC), from the override when one is set.
    static std::int64_t NowMs();
    /// Replaces the clock; an empty function restores the system clock. Not for use while serving.
    static void SetOverride(std::function<std::int64_t()> nowMs);
    /// "YYYY-MM-DD" of a moment given in whole seconds since 1970 (UTC).
    static std::string UtcDay(std::int64_t seconds);
};
