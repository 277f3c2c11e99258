/*
 * Records service calls as timestamped entries, each held in a bounded in-memory queue and, when a
 * file is open, appended to it as a line of JSON. Write builds the entry, sends it through
 * ToJsonLine to the file and then queues it; FromJsonLine turns such a line back into an entry,
 * and ToDisplayLine formats one for people. Contains and Count look only at the queue.
 */
#include "platform/services/ServiceJournal.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/time/WallClock.h"

// The ordered JSON type keeps the fields in the order they are set here. Parameters that do not
// parse become an empty object instead of throwing, and dump escapes line breaks inside texts, so
// an entry always takes exactly one line.
std::string JournalEntry::ToJsonLine() const {
    nlohmann::ordered_json line;
    line["time"] = UtcSeconds;
    line["service"] = Service;
    line["kind"] = Kind;
    line["name"] = Name;
    auto parameters = nlohmann::ordered_json::parse(Parameters, nullptr, false);
    line["parameters"] = parameters.is_discarded() ? nlohmann::ordered_json::object() : parameters;
    // Names and texts come from the game and the network: never let them break the file.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Fills a local entry and moves it to the output only at the end, so a refused line leaves the
// output untouched. Time must be an integer and the three names must be strings, while missing or
// non-object parameters are accepted as "{}".
bool JournalEntry::FromJsonLine(const std::string& text, JournalEntry& out) {
    auto line = nlohmann::ordered_json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object()) return false;
    auto str = [&](const char* key, std::string& field) {
        auto it = line.find(key);
        if (it == line.end() || !it->is_string()) return false;
        field = it->get<std::string>();
        return true;
    };
    JournalEntry entry;
    auto time = line.find("time");
    if (time == line.end() || !time->is_number_integer()) return false;
    entry.UtcSeconds = time->get<std::int64_t>();
    if (!str("service", entry.Service) || !str("kind", entry.Kind) || !str("name", entry.Name)) return false;
    auto parameters = line.find("parameters");
    entry.Parameters = parameters != line.end() && parameters->is_object()
                           ? parameters->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                           : "{}";
    out = std::move(entry);
    return true;
}

// Formats the time in UTC, not local time: 0 seconds shows as 1970-01-01 00:00:00.
std::string JournalEntry::ToDisplayLine() const {
    std::time_t t = static_cast<std::time_t>(UtcSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
    std::string out = std::string(stamp) + "  " + Service + "  " + Kind + "  " + Name;
    if (Parameters != "{}") out += "  " + Parameters;
    return out;
}

ServiceJournal::ServiceJournal(const std::string& path) : _path(path) {
    // Append mode keeps the entries of earlier runs. If opening fails, is_open stays false and
    // Write skips the file.
    _file.open(path, std::ios::app);
    if (!_file) _fileError = "cannot open " + path + " for writing";
}

void ServiceJournal::Write(const std::string& service, const std::string& kind, const std::string& name,
                           const std::string& parametersJson) {
    JournalEntry entry{WallClock::UtcNow(), service, kind, name,
                       parametersJson.empty() ? "{}" : parametersJson};
    if (_file.is_open()) {
        // One line each, flushed, so a reader following the file sees it at once and a crash
        // loses nothing written before it.
        _file << entry.ToJsonLine() << '\n';
        _file.flush();
    }
    // The entry is moved away here, so it has to be written to the file first.
    _entries.push_back(std::move(entry));
    // Each call adds one entry, so removing one is enough to hold the limit: the 5001st entry
    // pushes out the oldest.
    if (_entries.size() > MEMORY_LIMIT) _entries.pop_front();
}

bool ServiceJournal::Contains(const std::string& service, const std::string& name) const {
    return Count(service, name) > 0;
}

// Entries already dropped from the queue no longer count, so the result can fall short of what the
// file holds.
std::size_t ServiceJournal::Count(const std::string& service, const std::string& name) const {
    std::size_t n = 0;
    for (const auto& e : _entries)
        if (e.Service == service && e.Name == name) ++n;
    return n;
}
