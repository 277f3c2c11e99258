#pragma once
// The events' side of the calendar: whether an event is open on the local date, the id and first
// day of the occurrence open now, when it ends, and the time-left text of its card. Built on a
// local date and time (by default the wall clock's), so every day rule can be asked about any day.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/LocalDateTime.h"

struct EventData;

class EventCalendar {
public:
    static constexpr const char* NOT_EVENT_DAY_ERROR = "TODAY IS NOT EVENT DAY ERROR";
    static constexpr const char* NOT_ACTIVE_TEXT = "Event is not active today.";
    /// The time-left text of an event open on every day of the week.
    static constexpr const char* ALWAYS_OPEN_TEXT = "Event is open every day";
    /// How far back an occurrence is traced, in days.
    static constexpr int MAX_STEPS_BACK = 7;

    /// The calendar at the wall clock's local time now.
    EventCalendar();
    explicit EventCalendar(const LocalDateTime& now) : _now(now) {}

    const LocalDateTime& Now() const { return _now; }
    /// Whether the event is held on that day of the week (0 Sunday ... 6 Saturday).
    static bool IsEventDay(const EventData& data, int dayOfWeek);
    bool IsActiveToday(const EventData& data) const;
    /// Day number of the first day of the occurrence open today; nullopt on a day without the event.
    std::optional<std::int64_t> OccurrenceStartDay(const EventData& data) const;
    /// The occurrence id: the day of the month its first day falls on, "_Event" and the event's name
    /// ("14_EventBoss"). On a day without the event: logs the error and answers "".
    std::string GetEventId(const EventData& data) const;
    /// Whole seconds until the occurrence ends (the last instant before the first later day without
    /// the event begins); nullopt on a day without the event or for an event held every day.
    std::optional<std::int64_t> SecondsLeft(const EventData& data) const;
    /// "Event ends in 1d 4h 29min"; days and hours only when not zero, seconds never.
    std::string GetRemainingTimeText(const EventData& data) const;
    /// The id's parts: false when `id` is not "<day of month>_Event<Boss|Dungeon>".
    static bool ParseEventId(const std::string& id, int& dayOfMonth, std::string& eventName);

private:
    LocalDateTime _now;
};
