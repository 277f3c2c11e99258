#pragma once
// The one way to parse JSON that comes from outside the program (store records, remote
// configuration, design data, network bodies): text above a size limit or nested deeper than a
// depth limit is refused with a log line before the parser sees it, so no input can exhaust the
// stack or the memory of the game or its tools.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

class BoundedJson {
public:
    /// Deepest nesting any of our formats needs is under 10; 64 leaves room for hand-written files.
    static constexpr int MAX_DEPTH = 64;
    /// Stored records (profile, run state, settings), remote configuration, network bodies.
    static constexpr std::size_t RECORD_MAX_BYTES = 1024 * 1024;
    /// Design data files and levels.
    static constexpr std::size_t DATA_MAX_BYTES = 4 * 1024 * 1024;

    /// Why `text` may not be parsed ("" when it is within both limits). Strings are skipped, so
    /// brackets inside them do not count.
    static std::string CheckLimits(std::string_view text, std::size_t maxBytes = RECORD_MAX_BYTES,
                                   int maxDepth = MAX_DEPTH);

    /// Parses `text` into `out`. False with the reason in `error` when the limits refuse it (also
    /// logged, naming `source`) or it is not JSON. Never throws.
    static bool Parse(std::string_view text, nlohmann::ordered_json& out, std::string_view source,
                      std::string* error = nullptr, std::size_t maxBytes = RECORD_MAX_BYTES,
                      int maxDepth = MAX_DEPTH);
    static bool Parse(std::string_view text, nlohmann::json& out, std::string_view source,
                      std::string* error = nullptr, std::size_t maxBytes = RECORD_MAX_BYTES,
                      int maxDepth = MAX_DEPTH);

    /// CheckLimits with the log line: true when `text` may go to the parser.
    static bool Admit(std::string_view text, std::string_view source, std::string* error = nullptr,
                      std::size_t maxBytes = RECORD_MAX_BYTES, int maxDepth = MAX_DEPTH);
};
