#pragma once
// One language's texts: a flat JSON object of key -> ICU message ("{count, plural, one {# card}
// other {# cards}}", "{amount}" for a text the caller has already written). Every message is parsed
// once when the table is read; one that does not parse is left out and reported.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// A named value for a message: a text (amounts already in the game's notation), a whole number or a
/// real (written by the language's number format where the message says {name, number}).
struct TextArg {
    std::string Name;
    std::variant<std::string, std::int64_t, double> Value;

    TextArg(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
    TextArg(std::string name, const char* value) : Name(std::move(name)), Value(std::string(value)) {}
    TextArg(std::string name, int value) : Name(std::move(name)), Value(std::int64_t{value}) {}
    TextArg(std::string name, std::int64_t value) : Name(std::move(name)), Value(value) {}
    TextArg(std::string name, double value) : Name(std::move(name)), Value(value) {}
};

class TextTable {
public:
    TextTable();
    ~TextTable();
    TextTable(TextTable&&) noexcept;
    TextTable& operator=(TextTable&&) noexcept;

    /// Reads `json` for `language` ("en", "de"). A text that is not a JSON object gives nullopt; a
    /// member that is not a string or a message that does not parse is skipped. Each problem adds
    /// one line to `problems` (naming the key).
    static std::optional<TextTable> FromJson(std::string_view json, const std::string& language,
                                             std::vector<std::string>* problems = nullptr);
    /// The same from a file; a missing or unreadable file gives nullopt with a line in `problems`.
    static std::optional<TextTable> Load(const std::string& path, const std::string& language,
                                         std::vector<std::string>* problems = nullptr);

    /// The argument names a message uses, sorted, each once; nullopt when it does not parse
    /// (`error` then says where).
    static std::optional<std::vector<std::string>> Placeholders(std::string_view message,
                                                                std::string* error = nullptr);

    const std::string& Language() const { return _language; }
    bool Has(std::string_view key) const;
    /// Every key that parsed, sorted.
    std::vector<std::string> Keys() const;
    /// The argument names of a key's message (empty for an unknown key).
    std::vector<std::string> PlaceholdersOf(std::string_view key) const;
    /// The message of `key` with `args` put in; nullopt for an unknown key or a failed format.
    std::optional<std::string> Format(std::string_view key, const std::vector<TextArg>& args) const;

private:
    struct Entry;
    std::string _language;
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> _entries;
};
