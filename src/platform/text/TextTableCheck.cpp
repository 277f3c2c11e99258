#include "platform/text/TextTableCheck.h"

#include <optional>
#include <set>

#include "platform/text/TextTable.h"

namespace {
std::string Names(const std::vector<std::string>& names) {
    if (names.empty()) return "no arguments";
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "{" : ", {") + name + "}";
    return text;
}
}  // namespace

std::vector<std::string> TextTableCheck::RunCatalogue(
    const std::string& folder, const std::vector<std::string>& languages,
    const std::vector<std::pair<std::string, std::string>>& keys) {
    std::vector<std::string> problems;
    std::set<std::string> known;
    for (const auto& [key, english] : keys) known.insert(key);
    for (size_t i = 1; i < languages.size(); ++i) {
        const std::string path = folder + "/" + languages[i] + ".json";
        const std::optional<TextTable> table = TextTable::Load(path, languages[i]);
        if (!table) continue;  // reported by Run
        for (const auto& [key, english] : keys) {
            std::optional<std::string> text = table->Format(key, {});
            if (!text) {
                problems.push_back(path + ": \"" + key + "\" (\"" + english + "\") is missing");
                continue;
            }
            const bool needsValue = english.find("(v)") != std::string::npos;
            if (needsValue != (text->find("(v)") != std::string::npos))
                problems.push_back(path + ": \"" + key + "\" " + (needsValue ? "lacks" : "adds") +
                                   " the value token (v)");
        }
        for (const std::string& key : table->Keys())
            if (key.rfind("data.", 0) == 0 && !known.count(key))
                problems.push_back(path + ": \"" + key + "\" names no text of the design data");
    }
    return problems;
}

std::vector<std::string> TextTableCheck::Run(const std::string& folder,
                                             const std::vector<std::string>& languages) {
    std::vector<std::string> problems;
    if (languages.empty()) return problems;
    auto load = [&](const std::string& language) {
        const std::string path = folder + "/" + language + ".json";
        std::vector<std::string> lines;
        std::optional<TextTable> table = TextTable::Load(path, language, &lines);
        for (const std::string& line : lines) problems.push_back(path + ": " + line);
        return table;
    };
    const std::optional<TextTable> english = load(languages.front());
    for (size_t i = 1; i < languages.size(); ++i) {
        const std::string path = folder + "/" + languages[i] + ".json";
        const std::optional<TextTable> table = load(languages[i]);
        if (!table || !english) continue;
        for (const std::string& key : english->Keys()) {
            if (!table->Has(key)) {
                problems.push_back(path + ": \"" + key + "\" is missing");
                continue;
            }
            const std::vector<std::string> theirs = table->PlaceholdersOf(key);
            const std::vector<std::string> ours = english->PlaceholdersOf(key);
            if (theirs != ours)
                problems.push_back(path + ": \"" + key + "\" uses " + Names(theirs) + " where " +
                                   languages.front() + " uses " + Names(ours));
        }
        for (const std::string& key : table->Keys())
            if (!english->Has(key) && key.rfind("data.", 0) != 0)
                problems.push_back(path + ": \"" + key + "\" is not a key of the " + languages.front() +
                                   " table");
    }
    return problems;
}
