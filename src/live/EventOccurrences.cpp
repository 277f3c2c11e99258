/*
 * Grants one free entry per event occurrence and resets the event's progress along with it. Two
 * marks guard against repeats: the occurrence id in the profile and the start day in a hashed JSON
 * record, keyed by event name. The record is read once, each event type is checked against both
 * marks, and the record is written back once at the end if it changed. The calendar passed in
 * decides what today is.
 */
#include "live/EventOccurrences.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "economy/GameResources.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "live/EventCalendar.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace {
using Json = nlohmann::ordered_json;

// Answers a JSON object in every case: a missing, unverified or malformed record becomes an empty
// one, which reads as nothing granted yet.
Json ReadRecord(const KeyValueStore& store) {
    const StoreHash::ReadResult read =
        StoreHash::Read(store, EventOccurrences::KEY, EventOccurrences::HASH_KEY);
    if (read.Outcome == StoreHash::Status::Missing) return Json::object();
    if (read.Outcome != StoreHash::Status::Verified) {
        Log::Warning("The event occurrence record does not match its hash; it is ignored");
        return Json::object();
    }
    // With exceptions turned off, a parse failure yields a discarded value, which the object check
    // below catches.
    Json record = Json::parse(read.Text, nullptr, false);
    if (!record.is_object()) {
        Log::Warning("The event occurrence record is not a JSON object; it is ignored");
        return Json::object();
    }
    return record;
}

void WriteRecord(KeyValueStore& store, const Json& record) {
    StoreHash::Write(store, EventOccurrences::KEY, EventOccurrences::HASH_KEY, record.dump());
}
}  // namespace

std::optional<std::int64_t> EventOccurrences::LastGrantedStart(const KeyValueStore& store,
                                                               EventTypeEnum type) {
    const Json record = ReadRecord(store);
    const auto it = record.find(EventTypeEnumName(type));
    // A value of another JSON type counts as no grant, since get would convert or throw.
    if (it == record.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

int EventOccurrences::UpdateFreeJoins(UserController& user, const GameResources& resources,
                                      const EventCalendar& calendar, KeyValueStore& store) {
    Json record = ReadRecord(store);
    bool recordChanged = false;
    int granted = 0;
    for (EventTypeEnum type : {EventTypeEnum::Boss, EventTypeEnum::Dungeon}) {
        const EventData* data = resources.GetEventData(type);
        // OccurrenceStartDay has a value only on an event day, so this check is what allows the
        // dereference below.
        if (!data || !calendar.IsActiveToday(*data)) continue;
        const std::int64_t start = *calendar.OccurrenceStartDay(*data);
        const std::string id = calendar.GetEventId(*data);
        const char* name = EventTypeEnumName(type);

        std::optional<std::int64_t> last;
        if (auto it = record.find(name); it != record.end() && it->is_number_integer())
            last = it->get<std::int64_t>();
        // With today's start at 20000, a record of 20400 is 400 days ahead and dropped, while
        // 20007 is kept and refuses the grant below.
        if (last && *last - start > MAX_DAYS_AHEAD) {
            Log::Warning(std::string("The ") + name + " event's last granted occurrence lies " +
                         std::to_string(*last - start) + " days ahead of today; the record is dropped");
            record.erase(name);
            recordChanged = true;
            last.reset();
        }

        const bool dungeon = type == EventTypeEnum::Dungeon;
        const std::string& lastId =
            dungeon ? user.GetLastJoinedEventDungeonId() : user.GetLastJoinedEventBossId();
        // The same occurrence seen again, as on its second day or at a later launch.
        if (!lastId.empty() && lastId == id) continue;
        // After a grant at 20000, a clock set back a week gives start 19993 and another id; the id
        // check passes it, and this one stops it.
        if (last && start <= *last) {
            // The clock was turned back to an occurrence no later than one already granted.
            Log::Info(std::string("The ") + name + " event's occurrence " + id +
                      " is not newer than the last one granted; no free join");
            continue;
        }
        if (dungeon) {
            user.SetEventDungeonFreeJoin(true);
            user.SetLastJoinedEventDungeonId(id);
            user.SetEventDungeonLevel(0);
            user.SetHighestEventDungeonTier(1);
            // The single 0 is the entry for tier 1, so the list matches the tier just set.
            user.SetHighestEventDungeonLevels({0});
        } else {
            user.SetEventBossFreeJoin(true);
            user.SetLastJoinedEventBossId(id);
            user.SetEventBossLevel(0);
            user.SetHighestEventBossTier(1);
            user.SetHighestEventBossLevels({0});
        }
        record[name] = start;
        recordChanged = true;
        ++granted;
        Log::Info(std::string("New ") + name + " event occurrence " + id +
                  ": a free join, progress from tier 1");
    }
    // A dropped entry is saved too, even when no join was granted.
    if (recordChanged) WriteRecord(store, record);
    return granted;
}
