#pragma once
// The record of what the game asked of its outside services: every analytics event, crash-log
// line and stand-in SDK call, in order. Kept in memory for tests and appended, one JSON object
// a line, to a file in the data folder that `velmora-tool journal` prints.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

struct JournalEntry {
    std::int64_t UtcSeconds = 0;
    std::string Service;  ///< "analytics", "attribution", "social", "gameanalytics", "servicescore"
    std::string Kind;     ///< "event", "crash", "call"
    std::string Name;
    /// Parameters as a JSON object text ("{}" when there are none).
    std::string Parameters = "{}";

    /// One line of the journal file.
    std::string ToJsonLine() const;
    /// Reads a line back; false when it is not a journal entry.
    static bool FromJsonLine(const std::string& line, JournalEntry& out);
    /// "2026-12-24 00:55:01  analytics  event  run_start  {"episode":1,"run_count":1}"
    std::string ToDisplayLine() const;
};

class ServiceJournal {
public:
    static constexpr const char* FILE_NAME = "journal.jsonl";
    /// Entries kept in memory; the file keeps everything.
    static constexpr std::size_t MEMORY_LIMIT = 5000;

    /// Memory only.
    ServiceJournal() = default;
    /// Also appends to `path` (created when missing); a file that cannot be opened is reported by
    /// `FileError` and the journal keeps working in memory.
    explicit ServiceJournal(const std::string& path);

    void Write(const std::string& service, const std::string& kind, const std::string& name,
               const std::string& parametersJson = "{}");

    const std::deque<JournalEntry>& Entries() const { return _entries; }
    /// Whether an entry of `service` and `name` was written (any kind).
    bool Contains(const std::string& service, const std::string& name) const;
    std::size_t Count(const std::string& service, const std::string& name) const;
    const std::string& FileError() const { return _fileError; }
    const std::string& Path() const { return _path; }

private:
    std::deque<JournalEntry> _entries;
    std::string _path;
    std::ofstream _file;
    std::string _fileError;
};
