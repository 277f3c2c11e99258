#pragma once
// How a contract's records meet JSON: each record lists its fields once, in wire order, to a visitor
// (`template <class V, class R> void Fields(V&, R&)` beside the record), and the same list writes the
// record, reads an answer leniently and checks a request strictly. So a field's key, type and limits
// are written in one place for the game and the backend alike.

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>

/// What a text field of a request may hold.
struct TextRule {
    /// Longest accepted text in bytes; 0: no limit beyond the body's.
    std::size_t MaxLength = 0;
    /// Control characters (below U+0020, and DEL) are refused: ids and versions are plain text.
    bool Plain = false;
};

/// Writes a record's fields, in the order they are visited, as one JSON object.
class ContractWriter {
public:
    ContractWriter();
    ~ContractWriter();
    ContractWriter(const ContractWriter&) = delete;
    ContractWriter& operator=(const ContractWriter&) = delete;

    void Text(const char* key, const std::string& value, TextRule rule = {});
    /// Written only when not empty.
    void OptionalText(const char* key, const std::string& value);
    void Bool(const char* key, bool value);
    void Int(const char* key, int value);
    /// A 32-bit real, written as the shortest decimal that reads back as the same float.
    void Float(const char* key, float value);

    std::string Dump() const;

private:
    std::unique_ptr<nlohmann::ordered_json> _json;
};

/// Reads a record's fields from a JSON object. An answer (ReadMode::Answer) is read as the game reads
/// the backend: a missing or null field keeps its zero value, a field of the wrong type makes the
/// whole record unreadable. A request (ReadMode::Request) is read as the backend checks the game:
/// every field must be present with its type, texts must not be empty and must keep their rule; the
/// first fault is the reason.
class ContractReader {
public:
    enum class Mode { Answer, Request };

    ContractReader(const nlohmann::json& object, Mode mode) : _object(object), _mode(mode) {}

    void Text(const char* key, std::string& out, TextRule rule = {});
    void OptionalText(const char* key, std::string& out);
    void Bool(const char* key, bool& out);
    void Int(const char* key, int& out);
    void Float(const char* key, float& out);

    bool Ok() const { return _reason.empty(); }
    const std::string& Reason() const { return _reason; }

private:
    /// The field at `key`, or null when it is absent (or null in an answer); sets the reason of a
    /// missing request field.
    const nlohmann::json* Find(const char* key, bool required);
    void Fail(std::string reason);

    const nlohmann::json& _object;
    Mode _mode;
    std::string _reason;
};

/// How a contract's call is made.
enum class ApiMethod { Get, Post };

namespace ContractJson {
/// Parses `text` as one JSON object within the record limits and hands it to `read`; false with the
/// reason ("body is not JSON", "body must be a JSON object", or the reader's) otherwise. Never logs:
/// requests come from anyone.
bool Read(std::string_view text, ContractReader::Mode mode, void (*read)(ContractReader&, void*),
          void* record, std::string* reason);
}  // namespace ContractJson

namespace Api {
/// A contract record as its JSON text, fields in wire order.
template <class R>
std::string ToJson(const R& record) {
    ContractWriter writer;
    Fields(writer, record);
    return writer.Dump();
}

/// Reads a contract record as its READ_AS says (a request strictly, an answer leniently); `out` is
/// left alone when it cannot be read, and `reason` says why.
template <class R>
bool FromJson(std::string_view text, R& out, std::string* reason = nullptr) {
    R record{};
    auto read = [](ContractReader& reader, void* target) { Fields(reader, *static_cast<R*>(target)); };
    if (!ContractJson::Read(text, R::READ_AS, read, &record, reason)) return false;
    out = std::move(record);
    return true;
}
}  // namespace Api
