#include "api/ContractFields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"

namespace {
bool HasControlCharacter(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}
}  // namespace

ContractWriter::ContractWriter()
    : _json(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}
ContractWriter::~ContractWriter() = default;

void ContractWriter::Text(const char* key, const std::string& value, TextRule) {
    (*_json)[key] = value;
}

void ContractWriter::OptionalText(const char* key, const std::string& value) {
    if (!value.empty()) (*_json)[key] = value;
}

void ContractWriter::Bool(const char* key, bool value) {
    (*_json)[key] = value;
}

void ContractWriter::Int(const char* key, int value) {
    (*_json)[key] = value;
}

void ContractWriter::Float(const char* key, float value) {
    // Through the float's shortest text, so 1.1f is written 1.1, not 1.100000023841858.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *end = '\0';
    (*_json)[key] = ec == std::errc() ? std::strtod(buffer, nullptr) : 0.0;
}

std::string ContractWriter::Dump() const {
    return _json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ContractReader::Fail(std::string reason) {
    if (_reason.empty()) _reason = std::move(reason);
}

const nlohmann::json* ContractReader::Find(const char* key, bool required) {
    if (!Ok()) return nullptr;
    auto it = _object.find(key);
    if (it == _object.end()) {
        if (required && _mode == Mode::Request) Fail(std::string("missing key ") + key);
        return nullptr;
    }
    if (it->is_null() && _mode == Mode::Answer) return nullptr;
    return &*it;
}

void ContractReader::Text(const char* key, std::string& out, TextRule rule) {
    const nlohmann::json* value = Find(key, true);
    if (!value) return;
    if (!value->is_string()) return Fail(std::string(key) + " must be a string");
    std::string text = value->get<std::string>();
    if (_mode == Mode::Request) {
        if (text.empty()) return Fail(std::string(key) + " is empty");
        if (rule.MaxLength > 0 && text.size() > rule.MaxLength)
            return Fail(std::string(key) + " is too long");
        if (rule.Plain && HasControlCharacter(text))
            return Fail(std::string(key) + " holds control characters");
    }
    out = std::move(text);
}

void ContractReader::OptionalText(const char* key, std::string& out) {
    const nlohmann::json* value = Find(key, false);
    if (!value) return;
    if (!value->is_string()) return Fail(std::string(key) + " must be a string");
    out = value->get<std::string>();
}

void ContractReader::Bool(const char* key, bool& out) {
    const nlohmann::json* value = Find(key, true);
    if (!value) return;
    if (!value->is_boolean()) return Fail(std::string(key) + " must be a boolean");
    out = value->get<bool>();
}

void ContractReader::Int(const char* key, int& out) {
    const nlohmann::json* value = Find(key, true);
    if (!value) return;
    if (!value->is_number_integer()) return Fail(std::string(key) + " must be a whole number");
    const auto number = value->get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max() ||
        (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t{INT32_MAX}))
        return Fail(std::string(key) + " is out of range");
    out = static_cast<int>(number);
}

void ContractReader::Float(const char* key, float& out) {
    const nlohmann::json* value = Find(key, true);
    if (!value) return;
    if (!value->is_number()) return Fail(std::string(key) + " must be a number");
    const double number = value->get<double>();
    if (!(number >= -std::numeric_limits<float>::max() && number <= std::numeric_limits<float>::max()))
        return Fail(std::string(key) + " is out of range");
    out = static_cast<float>(number);
}

bool ContractJson::Read(std::string_view text, ContractReader::Mode mode,
                        void (*read)(ContractReader&, void*), void* record, std::string* reason) {
    auto refuse = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (!BoundedJson::CheckLimits(text).empty()) return refuse("body is not JSON");
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return refuse("body is not JSON");
    if (!json.is_object()) return refuse("body must be a JSON object");
    ContractReader reader(json, mode);
    read(reader, record);
    if (!reader.Ok()) {
        if (reason) *reason = reader.Reason();
        return false;
    }
    return true;
}
