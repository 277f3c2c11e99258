#include "platform/text/TextTable.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

struct TextTable::Entry {
    std::unique_ptr<icu::MessageFormat> Format;
    std::vector<std::string> Placeholders;
};

TextTable::TextTable() = default;
TextTable::~TextTable() = default;
TextTable::TextTable(TextTable&&) noexcept = default;
TextTable& TextTable::operator=(TextTable&&) noexcept = default;

namespace {
std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string ParseErrorText(const UParseError& error, UErrorCode status) {
    std::string text = u_errorName(status);
    if (error.offset >= 0) text += " at character " + std::to_string(error.offset);
    return text;
}
}  // namespace

std::optional<std::vector<std::string>> TextTable::Placeholders(std::string_view message,
                                                                std::string* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    icu::MessagePattern pattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(message.data(), static_cast<int32_t>(message.size()))),
        &parseError, status);
    if (U_FAILURE(status)) {
        if (error) *error = ParseErrorText(parseError, status);
        return std::nullopt;
    }
    std::set<std::string> names;
    const icu::UnicodeString& text = pattern.getPatternString();
    for (int32_t i = 0; i < pattern.countParts(); ++i) {
        const icu::MessagePattern::Part& part = pattern.getPart(i);
        if (part.getType() == UMSGPAT_PART_TYPE_ARG_NAME)
            names.insert(ToUtf8(text.tempSubString(part.getIndex(), part.getLength())));
    }
    return std::vector<std::string>(names.begin(), names.end());
}

std::optional<TextTable> TextTable::FromJson(std::string_view json, const std::string& language,
                                             std::vector<std::string>* problems) {
    auto report = [problems](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        report("the " + language + " text table is not a JSON object");
        return std::nullopt;
    }
    TextTable table;
    table._language = language;
    const icu::Locale locale(language.c_str());
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!it.value().is_string()) {
            report("\"" + it.key() + "\" in the " + language + " text table is not a text");
            continue;
        }
        const std::string& message = it.value().get_ref<const std::string&>();
        std::string error;
        std::optional<std::vector<std::string>> names = Placeholders(message, &error);
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::MessageFormat> format;
        if (names) {
            format = std::make_unique<icu::MessageFormat>(icu::UnicodeString::fromUTF8(message), locale,
                                                          parseError, status);
            if (U_FAILURE(status)) error = ParseErrorText(parseError, status);
        }
        if (!names || U_FAILURE(status)) {
            report("\"" + it.key() + "\" in the " + language + " text table does not parse (" + error + ")");
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->Format = std::move(format);
        entry->Placeholders = std::move(*names);
        table._entries[it.key()] = std::move(entry);
    }
    return table;
}

std::optional<TextTable> TextTable::Load(const std::string& path, const std::string& language,
                                         std::vector<std::string>* problems) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (problems) problems->push_back("no " + language + " text table at " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return FromJson(text.str(), language, problems);
}

bool TextTable::Has(std::string_view key) const {
    return _entries.find(key) != _entries.end();
}

std::vector<std::string> TextTable::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& [key, entry] : _entries) keys.push_back(key);
    return keys;
}

std::vector<std::string> TextTable::PlaceholdersOf(std::string_view key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? std::vector<std::string>{} : it->second->Placeholders;
}

std::optional<std::string> TextTable::Format(std::string_view key, const std::vector<TextArg>& args) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    std::vector<icu::UnicodeString> names;
    std::vector<icu::Formattable> values;
    names.reserve(args.size());
    values.reserve(args.size());
    for (const TextArg& arg : args) {
        names.push_back(icu::UnicodeString::fromUTF8(arg.Name));
        if (const auto* text = std::get_if<std::string>(&arg.Value))
            values.emplace_back(icu::UnicodeString::fromUTF8(*text));
        else if (const auto* whole = std::get_if<std::int64_t>(&arg.Value))
            values.emplace_back(static_cast<int64_t>(*whole));
        else
            values.emplace_back(std::get<double>(arg.Value));
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result;
    it->second->Format->format(names.data(), values.data(), static_cast<int32_t>(args.size()), result,
                               status);
    if (U_FAILURE(status)) return std::nullopt;
    return ToUtf8(result);
}
