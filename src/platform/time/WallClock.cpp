/*
 * Tells the current moment and converts between UTC and local time. The moment is either the
 * system clock or a set base plus the engine time run since it was set. The offset comes from a
 * fixed number of seconds when the zone is one, otherwise from the C library, which follows the
 * process's TZ variable. Both choices live in one unlocked global state, and changing to a named
 * zone changes TZ for the whole process. Set the zone before setting a local time, because the
 * conversion uses the zone in force at that call.
 */
#include "platform/time/WallClock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/time/Time.h"

namespace {
// While Fixed is true, the current moment is Base plus the engine seconds passed since FixedAt. A
// present FixedOffset takes precedence over TZ.
struct ClockState {
    bool Fixed = false;
    std::int64_t Base = 0;
    double FixedAt = 0.0;
    std::string Zone;
    /// A fixed offset in seconds, when the zone is one.
    std::optional<std::int64_t> FixedOffset;
    /// The process's TZ as it was before the clock first changed it.
    bool DeviceZoneSaved = false;
    // Empty after saving means that TZ was not set at all, so going back to the device zone
    // removes the variable instead of setting it to an empty text.
    std::optional<std::string> DeviceTz;
};
ClockState g_state;

std::int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// "+05:30", "-8", "UTC+01:00", "UTC" as seconds east of UTC.
std::optional<std::int64_t> ParseOffset(const std::string& zone) {
    std::string text = zone;
    if (text == "UTC" || text == "Z") return 0;
    // "UTC+01:00" goes on as "+01:00"; the sign is required from here, so "UTC1" is refused.
    if (text.rfind("UTC", 0) == 0) text = text.substr(3);
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    size_t i = 1;
    int digits = 0;
    // At most two hour digits are taken. In "+123" the 3 is left over, is not a colon, and makes
    // the text fail below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 2) {
        hours = hours * 10 + (text[i++] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size()) {
        // Minutes are optional, but after a colon there must be exactly two digits and nothing
        // more.
        if (text[i] != ':' || i + 3 != text.size()) return std::nullopt;
        if (text[i + 1] < '0' || text[i + 1] > '5' || text[i + 2] < '0' || text[i + 2] > '9')
            return std::nullopt;
        minutes = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    }
    if (hours > 14 || (hours == 14 && minutes > 0)) return std::nullopt;
    // The sign covers hours and minutes together: "-03:30" gives -(10800 + 1800) = -12600.
    return sign * (hours * 3600 + minutes * 60);
}

std::string ZoneFolder() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

/// A zone name is looked up as a file of the zone database: only plain path parts are allowed, so a
/// name can never reach outside that folder.
bool IsZoneName(const std::string& zone, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.back() == '/')
        return refuse("not a time zone name");
    size_t start = 0;
    while (start <= zone.size()) {
        // Without a further slash `find` returns npos, and min turns that into the end of the
        // text. For "Europe/Berlin" the last part ends at 13, start becomes 14 and the loop stops.
        const size_t end = std::min(zone.find('/', start), zone.size());
        const std::string part = zone.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return refuse("not a time zone name");
        for (char c : part)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '+'))
                return refuse("not a time zone name");
        start = end + 1;
    }
    // With an error code the lookup does not throw; a folder that cannot be read counts as a
    // missing zone.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ZoneFolder() + "/" + zone, ec))
        return refuse("no such time zone in " + ZoneFolder());
    return true;
}

void ApplyTz(const std::optional<std::string>& tz) {
    if (tz)
        setenv("TZ", tz->c_str(), 1);
    else
        unsetenv("TZ");
    // localtime_r need not look at TZ again by itself, so the new value has to be loaded here.
    tzset();
}
}  // namespace

std::int64_t WallClock::UtcNow() {
    // With Base 1000, FixedAt 2.0 and an engine time of 5.5, this gives 1003 and Milliseconds
    // gives 500.
    if (g_state.Fixed)
        return g_state.Base + static_cast<std::int64_t>(Time::TimeSinceStart() - g_state.FixedAt);
    return SystemMilliseconds() / 1000;
}

int WallClock::Milliseconds() {
    if (g_state.Fixed) {
        const double run = Time::TimeSinceStart() - g_state.FixedAt;
        return static_cast<int>((run - static_cast<double>(static_cast<std::int64_t>(run))) * 1000.0);
    }
    return static_cast<int>(SystemMilliseconds() % 1000);
}

std::int64_t WallClock::UtcOffset(std::int64_t utcSeconds) {
    if (g_state.FixedOffset) return *g_state.FixedOffset;
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // A moment the library cannot convert is treated as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff);
}

LocalDateTime WallClock::ToLocal(std::int64_t utcSeconds) {
    const std::int64_t local = utcSeconds + UtcOffset(utcSeconds);
    std::int64_t day = local / 86400;
    std::int64_t second = local % 86400;
    // Division truncates toward zero, so moments before 1970 need a step back: -1 becomes second
    // 86399 of day -1, which is 1969-12-31 23:59:59.
    if (second < 0) {
        second += 86400;
        day -= 1;
    }
    return LocalDateTime::FromDayNumber(day, static_cast<int>(second));
}

std::optional<std::int64_t> WallClock::ToUtc(const LocalDateTime& local) {
    if (!local.IsValid()) return std::nullopt;
    // The local time counted as though it were UTC; taking away the right offset gives the real
    // moment.
    const std::int64_t wall = local.DayNumber() * 86400 + local.SecondOfDay();
    if (g_state.FixedOffset) return wall - *g_state.FixedOffset;
    // The offset in force at the moment itself: try the offsets around it and keep the earliest
    // moment that reads back as this local time.
    std::optional<std::int64_t> best;
    // When Berlin goes from +2 to +1 hours, 02:30 occurs twice: the guesses 00:30 and 01:30 UTC
    // both read back, and 00:30 is kept. In a skipped hour no guess reads back, so the result
    // stays empty.
    for (std::int64_t guess :
         {wall - UtcOffset(wall - 86400), wall - UtcOffset(wall), wall - UtcOffset(wall + 86400)}) {
        if (ToLocal(guess) == local && (!best || guess < *best)) best = guess;
    }
    return best;
}

void WallClock::SetUtcNow(std::int64_t utcSeconds) {
    g_state.Fixed = true;
    g_state.Base = utcSeconds;
    g_state.FixedAt = Time::TimeSinceStart();
}

bool WallClock::SetLocalNow(const LocalDateTime& local, std::string* error) {
    const std::optional<std::int64_t> utc = ToUtc(local);
    if (!utc) {
        if (error)
            *error = local.ToString() + " does not exist in the time zone " +
                     (g_state.Zone.empty() ? std::string("of the device") : g_state.Zone);
        return false;
    }
    SetUtcNow(*utc);
    return true;
}

void WallClock::UseDeviceClock() {
    // The time zone is a separate setting and stays as it was.
    g_state.Fixed = false;
}

bool WallClock::IsSet() {
    return g_state.Fixed;
}

bool WallClock::IsValidTimeZone(const std::string& zone, std::string* error) {
    if (zone.empty() || ParseOffset(zone)) return true;
    // Text that looks like an offset but did not parse, such as "+15:00", is refused here with the
    // offset rule instead of being looked up as a zone name.
    if (!zone.empty() && (zone[0] == '+' || zone[0] == '-' || zone.rfind("UTC", 0) == 0)) {
        if (error) *error = "a fixed offset is written +HH:MM or -HH:MM, at most 14 hours";
        return false;
    }
    return IsZoneName(zone, error);
}

bool WallClock::SetTimeZone(const std::string& zone, std::string* error) {
    if (!IsValidTimeZone(zone, error)) return false;
    // Saved once, before the first change: a later call would find a TZ that this clock had set
    // itself.
    if (!g_state.DeviceZoneSaved) {
        const char* tz = std::getenv("TZ");
        if (tz) g_state.DeviceTz = std::string(tz);
        g_state.DeviceZoneSaved = true;
    }
    g_state.Zone = zone;
    g_state.FixedOffset = zone.empty() ? std::nullopt : ParseOffset(zone);
    // A fixed offset leaves TZ alone, since UtcOffset answers before it asks the C library.
    if (zone.empty())
        ApplyTz(g_state.DeviceTz);
    else if (!g_state.FixedOffset)
        ApplyTz(zone);
    return true;
}

const std::string& WallClock::TimeZone() {
    return g_state.Zone;
}

void WallClock::OnEngineReset() {
    // The engine clock is back at 0, so an old mark of 50 would put the moment 50 seconds before
    // Base. With the mark at 0 it counts on from Base.
    g_state.FixedAt = 0.0;
}
