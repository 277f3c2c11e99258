#include "platform/text/Texts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/core/Paths.h"
#include "platform/log/Log.h"

namespace {
struct State {
    std::mutex Lock;
    std::string Folder;
    std::string Language = Texts::DEFAULT_LANGUAGE;
    /// A table per language once read; nullopt when it could not be.
    std::map<std::string, std::optional<TextTable>, std::less<>> Tables;
    /// Keys already reported missing, so each is logged once.
    std::set<std::string, std::less<>> Reported;
    /// Messages with no arguments, once formatted, for the language in use.
    std::map<std::string, std::string, std::less<>> Plain;
};

State& Shared() {
    static State state;
    return state;
}

const TextTable* TableOf(State& state, const std::string& language) {
    auto it = state.Tables.find(language);
    if (it == state.Tables.end()) {
        std::vector<std::string> problems;
        std::optional<TextTable> table = TextTable::Load(Texts::TablePath(language), language, &problems);
        for (const std::string& line : problems) Log::Warning("Texts: " + line);
        it = state.Tables.emplace(language, std::move(table)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string Lookup(State& state, std::string_view key, const std::vector<TextArg>& args) {
    if (const TextTable* table = TableOf(state, state.Language))
        if (std::optional<std::string> text = table->Format(key, args)) return *text;
    const bool english = state.Language == Texts::DEFAULT_LANGUAGE;
    if (!english)
        if (const TextTable* table = TableOf(state, Texts::DEFAULT_LANGUAGE))
            if (std::optional<std::string> text = table->Format(key, args)) {
                if (state.Reported.emplace(key).second)
                    Log::Warning("Texts: \"" + std::string(key) + "\" is missing from the " + state.Language +
                                 " table; showing English");
                return *text;
            }
    if (state.Reported.emplace(key).second) Log::Warning("Texts: no text for \"" + std::string(key) + "\"");
    return std::string(key);
}
}  // namespace

const std::vector<std::string>& Texts::KnownLanguages() {
    static const std::vector<std::string> LANGUAGES = {"en", "de"};
    return LANGUAGES;
}

bool Texts::IsKnown(std::string_view language) {
    const auto& known = KnownLanguages();
    return std::find(known.begin(), known.end(), language) != known.end();
}

std::string Texts::Get(std::string_view key) {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    auto it = state.Plain.find(key);
    if (it != state.Plain.end()) return it->second;
    std::string text = Lookup(state, key, {});
    state.Plain.emplace(std::string(key), text);
    return text;
}

std::string Texts::Format(std::string_view key, const std::vector<TextArg>& args) {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    return Lookup(state, key, args);
}

std::string Texts::GetOr(std::string_view key, const std::string& fallback) {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    if (state.Language == DEFAULT_LANGUAGE) return fallback;
    if (const TextTable* table = TableOf(state, state.Language))
        if (std::optional<std::string> text = table->Format(key, {})) return *text;
    if (state.Reported.emplace(key).second)
        Log::Warning("Texts: \"" + std::string(key) + "\" is missing from the " + state.Language +
                     " table; showing English");
    return fallback;
}

std::string Texts::GetIn(std::string_view language, std::string_view key) {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    if (IsKnown(language))
        if (const TextTable* table = TableOf(state, std::string(language)))
            if (std::optional<std::string> text = table->Format(key, {})) return *text;
    if (const TextTable* table = TableOf(state, DEFAULT_LANGUAGE))
        if (std::optional<std::string> text = table->Format(key, {})) return *text;
    return std::string(key);
}

std::string Texts::SetLanguage(std::string_view language) {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    std::string chosen(language);
    if (!IsKnown(chosen)) {
        Log::Warning("Texts: no table for the language \"" + chosen + "\"; using English");
        chosen = DEFAULT_LANGUAGE;
    } else if (chosen != DEFAULT_LANGUAGE && !TableOf(state, chosen)) {
        Log::Warning("Texts: the " + chosen + " table cannot be read; using English");
        chosen = DEFAULT_LANGUAGE;
    }
    if (chosen != state.Language) {
        state.Language = chosen;
        state.Plain.clear();
        state.Reported.clear();
    }
    return state.Language;
}

std::string Texts::Language() {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    return state.Language;
}

std::string Texts::LanguageOfLocale(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> "de"; "de-AT" (the browser's form) -> "de"
    std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    std::string out;
    for (char c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "";
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (out == "c" || out == "posix") return "";
    return out;
}

std::string Texts::DeviceLanguage() {
    const std::string language = LanguageOfLocale(DeviceLocale());
    return IsKnown(language) ? language : DEFAULT_LANGUAGE;
}

namespace {
std::string g_deviceLocale;
}  // namespace

void Texts::SetDeviceLocale(std::string locale) {
    g_deviceLocale = std::move(locale);
}

bool Texts::HasDeviceLocale() {
    return !g_deviceLocale.empty();
}

std::string Texts::DeviceLocale() {
    if (!g_deviceLocale.empty()) return g_deviceLocale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(var); value && *value) return value;
    return "";
}

void Texts::SetFolder(std::string folder) {
    State& state = Shared();
    std::lock_guard lock(state.Lock);
    state.Folder = std::move(folder);
    state.Tables.clear();
    state.Plain.clear();
    state.Reported.clear();
}

std::string Texts::TablePath(std::string_view language) {
    const std::string& folder = Shared().Folder;
    return (folder.empty() ? Paths::DataDir() + "/texts" : folder) + "/" + std::string(language) + ".json";
}
