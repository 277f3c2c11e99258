#include "api/ProfileFile.h"

#include <nlohmann/json.hpp>

#include "platform/crypto/Crypto.h"

namespace {
using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

constexpr std::string_view MAGIC = "velmora-profile ";
constexpr std::string_view SUM = "sha256 ";
constexpr std::size_t MAX_RECORDS = 64;

bool Fail(std::string* reason, std::string why) {
    if (reason) *reason = std::move(why);
    return false;
}

// Splits off the first line of `rest` (without its newline); false when there is no newline.
bool TakeLine(std::string_view& rest, std::string_view& line) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}
}  // namespace

std::string ProfileFile::Write() const {
    OrderedJson records = OrderedJson::object();
    for (const auto& [key, value] : Records) records[key] = value;
    OrderedJson body{{"records", std::move(records)},
                     {"summary",
                      {{"episode", Summary.episode},
                       {"bestLevel", Summary.bestLevel},
                       {"runCount", Summary.runCount},
                       {"crowns", Summary.crowns}}}};
    const std::string text = body.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return std::string(MAGIC) + std::to_string(FORMAT_VERSION) + "\n" + std::string(SUM) +
           Crypto::Sha256Hex(text).value_or("") + "\n" + text + "\n";
}

std::optional<ProfileFile> ProfileFile::Read(std::string_view text, std::string* reason) {
    std::string_view rest = text;
    std::string_view line;
    if (!TakeLine(rest, line) || line.substr(0, MAGIC.size()) != MAGIC) {
        Fail(reason, "not a profile file");
        return std::nullopt;
    }
    const std::string_view version = line.substr(MAGIC.size());
    if (version != std::to_string(FORMAT_VERSION)) {
        Fail(reason, "unsupported profile version " + std::string(version.substr(0, 16)));
        return std::nullopt;
    }
    if (!TakeLine(rest, line) || line.substr(0, SUM.size()) != SUM) {
        Fail(reason, "the file has no checksum");
        return std::nullopt;
    }
    const std::string_view expected = line.substr(SUM.size());
    std::string_view body = rest;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    if (Crypto::Sha256Hex(body).value_or("") != expected) {
        Fail(reason, "checksum mismatch: the file is damaged");
        return std::nullopt;
    }
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("records") || !j["records"].is_object() ||
        j["records"].size() > MAX_RECORDS) {
        Fail(reason, "the file's records are not readable");
        return std::nullopt;
    }
    ProfileFile file;
    for (const auto& [key, value] : j["records"].items()) {
        if (!value.is_string()) {
            Fail(reason, "record " + key.substr(0, 64) + " is not text");
            return std::nullopt;
        }
        file.Records[key] = value.get<std::string>();
    }
    const Json summary = j.value("summary", Json::object());
    if (summary.is_object()) {
        auto number = [&summary](const char* key) {
            auto it = summary.find(key);
            return it != summary.end() && it->is_number_integer() ? it->get<int>() : 0;
        };
        file.Summary.episode = number("episode");
        file.Summary.bestLevel = number("bestLevel");
        file.Summary.runCount = number("runCount");
        auto crowns = summary.find("crowns");
        if (crowns != summary.end() && crowns->is_string()) file.Summary.crowns = crowns->get<std::string>();
    }
    return file;
}
