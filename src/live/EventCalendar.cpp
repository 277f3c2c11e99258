#include "live/EventCalendar.h"
#include "platform/text/Texts.h"

#include <algorithm>

#include "economy/EventData.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"

EventCalendar::EventCalendar() : _now(WallClock::LocalNow()) {}

bool EventCalendar::IsEventDay(const EventData& data, int dayOfWeek) {
    return std::any_of(data.EventDays.begin(), data.EventDays.end(),
                       [dayOfWeek](DayOfWeek day) { return static_cast<int>(day) == dayOfWeek; });
}

bool EventCalendar::IsActiveToday(const EventData& data) const {
    return IsEventDay(data, _now.DayOfWeek());
}

// For an event on Saturday and Sunday, a Sunday steps back once and stops because Friday is no
// event day. An event held every day uses up the seven steps, so its start is today minus 7 and
// moves on by one each day.
std::optional<std::int64_t> EventCalendar::OccurrenceStartDay(const EventData& data) const {
    if (!IsActiveToday(data)) return std::nullopt;
    std::int64_t day = _now.DayNumber();
    for (int step = 0; step < MAX_STEPS_BACK; ++step) {
        const int previous = LocalDateTime::FromDayNumber(day - 1).DayOfWeek();
        if (!IsEventDay(data, previous)) break;
        --day;
    }
    return day;
}

std::string EventCalendar::GetEventId(const EventData& data) const {
    const std::optional<std::int64_t> start = OccurrenceStartDay(data);
    if (!start) {
        Log::Error(NOT_EVENT_DAY_ERROR);
        return "";
    }
    return std::to_string(LocalDateTime::FromDayNumber(*start).Day) + "_Event" +
           EventTypeEnumName(data.EventType);
}

std::optional<std::int64_t> EventCalendar::SecondsLeft(const EventData& data) const {
    if (!IsActiveToday(data)) return std::nullopt;
    std::int64_t end = _now.DayNumber() + 1;
    while (IsEventDay(data, LocalDateTime::FromDayNumber(end).DayOfWeek())) {
        // With end 8 days ahead, the seven days before it have covered each weekday, so no end
        // exists.
        if (end - _now.DayNumber() > 7) return std::nullopt;
        ++end;
    }
    // The occurrence ends at the last instant before that day's local midnight. A midnight skipped by
    // a change to summer time means the day begins an hour later.
    std::optional<std::int64_t> midnight = WallClock::ToUtc(LocalDateTime::FromDayNumber(end));
    if (!midnight) midnight = WallClock::ToUtc(LocalDateTime::FromDayNumber(end, 3600));
    const std::optional<std::int64_t> now = WallClock::ToUtc(_now);
    // Used when either time has no UTC value: plain wall-clock seconds, with 86400 to a day. At
    // 22:00:00 on the last day this leaves 86400 - 1 - 79200 = 7199.
    const std::int64_t wallNow = _now.DayNumber() * 86400 + _now.SecondOfDay();
    const std::int64_t left = (midnight && now) ? *midnight - 1 - *now : end * 86400 - 1 - wallNow;
    return std::max<std::int64_t>(0, left);
}

std::string EventCalendar::GetRemainingTimeText(const EventData& data) const {
    if (!IsActiveToday(data)) return Texts::Get("events.not_active");
    const std::optional<std::int64_t> left = SecondsLeft(data);
    if (!left) return Texts::Get("events.always_open");
    const std::int64_t days = *left / 86400;
    const std::int64_t hours = *left % 86400 / 3600;
    const std::int64_t minutes = *left % 3600 / 60;
    std::string time;
    if (days > 0) time += Texts::Format("time.days", {{"n", days}}) + " ";
    if (hours > 0) time += Texts::Format("time.hours", {{"n", hours}}) + " ";
    time += Texts::Format("time.minutes", {{"n", minutes}});
    return Texts::Format("events.ends_in", {{"time", time}});
}

bool EventCalendar::ParseEventId(const std::string& id, int& dayOfMonth, std::string& eventName) {
    const size_t mark = id.find("_Event");
    // In "14_EventBoss" the mark is at 2. One or two digits are accepted, so the sum below stays
    // under 100.
    if (mark == std::string::npos || mark == 0 || mark > 2) return false;
    int day = 0;
    for (size_t i = 0; i < mark; ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        day = day * 10 + (id[i] - '0');
    }
    if (day < 1 || day > 31) return false;
    dayOfMonth = day;
    eventName = id.substr(mark + 6);
    return !eventName.empty();
}
