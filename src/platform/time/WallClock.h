#pragma once
// The device's date and time: the only reader of the system clock. Stored moments (UTC seconds) and
// the local calendar (date, time, day of the week) come from here, so that a test or the command
// line can set the moment and the time zone and every day rule can be played on any day.
// A set moment keeps running with the engine clock; the time zone is the device's unless set.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/LocalDateTime.h"

class WallClock {
public:
    /// Whole UTC seconds since 1970-01-01.
    static std::int64_t UtcNow();
    /// Milliseconds part (0 to 999) of the current moment.
    static int Milliseconds();
    /// The current local date and time.
    static LocalDateTime LocalNow() { return ToLocal(UtcNow()); }

    /// The local date and time of a UTC moment in the clock's time zone.
    static LocalDateTime ToLocal(std::int64_t utcSeconds);
    /// Seconds the local time is ahead of UTC at that moment.
    static std::int64_t UtcOffset(std::int64_t utcSeconds);
    /// The UTC moment of a local time; nullopt when that time does not exist in the zone (skipped
    /// by a change to summer time). A time that occurs twice gives its first occurrence.
    static std::optional<std::int64_t> ToUtc(const LocalDateTime& local);

    /// Fixes the current moment; it then advances with the engine clock.
    static void SetUtcNow(std::int64_t utcSeconds);
    /// Fixes the current moment as a local time in the current zone; false with the reason when it
    /// does not exist there.
    static bool SetLocalNow(const LocalDateTime& local, std::string* error = nullptr);
    /// Back to the device clock.
    static void UseDeviceClock();
    static bool IsSet();

    /// Sets the time zone: "" for the device's, "UTC", a fixed offset ("+05:30", "UTC-08:00") or a
    /// zone name of the system's time zone database ("Europe/Berlin"). False with the reason for
    /// anything else; the zone in use stays.
    static bool SetTimeZone(const std::string& zone, std::string* error = nullptr);
    /// The zone as set ("" for the device's).
    static const std::string& TimeZone();
    /// Whether SetTimeZone would take `zone`.
    static bool IsValidTimeZone(const std::string& zone, std::string* error = nullptr);

    /// The engine clock restarted at 0: a set moment stays where it was.
    static void OnEngineReset();
};
