/*
 * Gives the current time in milliseconds, from a replaceable function when one is set and the
 * system clock otherwise, and formats seconds as UTC dates.
 */
#include "server/ServerClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {
// A function-local static is built on first use, so it is ready even during static initialisation.
std::function<std::int64_t()>& Override() {
    static std::function<std::int64_t()> fn;
    return fn;
}
}  // namespace

std::int64_t ServerClock::NowMs() {
    if (Override()) return Override()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void ServerClock::SetOverride(std::function<std::int64_t()> nowMs) {
    Override() = std::move(nowMs);
}

std::string ServerClock::UtcDay(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}
