#pragma once
// The free join of each new occurrence of an event. On an event day, an occurrence whose id differs
// from the one last granted gives one free entry and starts the event's progress again at tier 1.
// Beside the profile the game keeps the first day of the latest occurrence granted, so that a device
// clock turned back (to an earlier week, and forward again) never grants a second free join for an
// occurrence already granted, nor restarts its progress.

#include <cstdint>
#include <optional>

#include "economy/EventTypeEnum.h"

class EventCalendar;
class GameResources;
class KeyValueStore;
class UserController;

class EventOccurrences {
public:
    static constexpr const char* KEY = "event_occurrences";
    static constexpr const char* HASH_KEY = "event_occurrences_hash";
    /// A record further ahead of today than this was not written by a clock turned back: it is dropped.
    static constexpr std::int64_t MAX_DAYS_AHEAD = 366;

    /// For each event open today, grants the free join of a new occurrence. Returns how many were
    /// granted.
    static int UpdateFreeJoins(UserController& user, const GameResources& resources,
                               const EventCalendar& calendar, KeyValueStore& store);
    /// The first day (day number) of the latest occurrence of the event that granted a free join.
    static std::optional<std::int64_t> LastGrantedStart(const KeyValueStore& store, EventTypeEnum type);
};
