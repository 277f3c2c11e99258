/*
 * Converts field values to JSON and back with one overload per field type, so a record's own code
 * only has to list its members. For reading, ReadObject parses the text, hands the root and a
 * fresh Reader to the callback, and then asks the Reader whether a fault was recorded. Member
 * calls return nothing; they share the Reader's error text, and once it is set, Find returns null
 * and later calls leave their fields as they are. Lists and maps are built aside and moved into
 * the field only when complete.
 */
#include "economy/RecordJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "economy/BigAmountJson.h"
#include "platform/json/BoundedJson.h"

using Json = RecordJson::Json;

Json RecordJson::Write(const std::string& value) {
    return value;
}
Json RecordJson::Write(std::int32_t value) {
    return value;
}
Json RecordJson::Write(std::int64_t value) {
    return value;
}
// A string literal passed to Write would pick this overload, because a pointer converts to bool
// before it converts to std::string. Pass a std::string for text.
Json RecordJson::Write(bool value) {
    return value;
}
// Widening to double is exact, so the narrowing in the float overload of Member gives the same
// finite value back.
Json RecordJson::Write(float value) {
    return value;
}
Json RecordJson::Write(double value) {
    return value;
}
Json RecordJson::Write(const BigAmount& value) {
    Json j;
    to_json(j, value);
    return j;
}
// One entry A with value 3 becomes {"_serializedList":[{"Key":"A","Value":3}]}. The key and member
// names must match those the IntMap overload of Member looks up.
Json RecordJson::Write(const IntMap& value) {
    Json list = Json::array();
    for (const auto& [key, v] : value) {
        Json entry = Json::object();
        entry["Key"] = key;
        entry["Value"] = v;
        list.push_back(std::move(entry));
    }
    Json j = Json::object();
    j["_serializedList"] = std::move(list);
    return j;
}
Json RecordJson::Write(const std::vector<std::string>& value) {
    return Json(value);
}
Json RecordJson::Write(const std::vector<std::int32_t>& value) {
    return Json(value);
}
// A plain array without the "_serializedList" wrapper that maps get. The two values go through the
// Write overload for their own type.
Json RecordJson::Write(const std::vector<DailyTaskProgressData>& value) {
    Json list = Json::array();
    for (const auto& p : value) {
        Json entry = Json::object();
        entry["CurrentValue"] = Write(p.CurrentValue);
        entry["TargetValue"] = Write(p.TargetValue);
        entry["IsClaimed"] = p.IsClaimed;
        list.push_back(std::move(entry));
    }
    return list;
}

namespace {
// Accepts whole numbers within the range and leaves `out` unchanged on failure. A number written
// as 3.0 is a float to the parser and is refused. `max` must not be negative and `min` must not be
// above 0, since the unsigned branch casts `max` and does not look at `min`.
bool ReadInt(const Json& j, std::int64_t min, std::int64_t max, std::int64_t& out) {
    // Has to be tested first, because is_number_integer is also true for unsigned values. Read as
    // a signed number, 9223372036854775808 would turn negative; compared unsigned, it exceeds
    // `max` and is refused.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max)) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < min || v > max) return false;
        out = v;
        return true;
    }
    return false;
}

// The range is checked in 64 bits before narrowing, so 2147483648 is refused instead of wrapping
// to a negative number.
bool ReadInt32(const Json& j, std::int32_t& out) {
    std::int64_t v = 0;
    if (!ReadInt(j, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), v))
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}
}  // namespace

// Null means either a missing member or an earlier fault, and callers treat both alike by leaving
// the field alone. The pointer refers into `object` and is valid only while that lives unchanged.
const Json* RecordJson::Reader::Find(const Json& object, const char* name) {
    if (!Ok()) return nullptr;
    auto it = object.find(name);
    if (it == object.end()) return nullptr;
    return &*it;
}

// A null member empties the string, while a missing one keeps the field's current value.
void RecordJson::Reader::Member(const Json& object, const char* name, std::string& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    if (j->is_null())
        field.clear();  // an unset string
    else if (j->is_string())
        field = j->get<std::string>();
    else
        Fail(std::string("field \"") + name + "\": expected a string");
}

void RecordJson::Reader::Member(const Json& object, const char* name, std::int32_t& field) {
    const Json* j = Find(object, name);
    if (j && !ReadInt32(*j, field)) Fail(std::string("field \"") + name + "\": expected a 32-bit integer");
}

void RecordJson::Reader::Member(const Json& object, const char* name, std::int64_t& field) {
    const Json* j = Find(object, name);
    if (j && !ReadInt(*j, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                      field))
        Fail(std::string("field \"") + name + "\": expected an integer");
}

// Numbers are not converted: 0 or 1 in place of false or true is a fault.
void RecordJson::Reader::Member(const Json& object, const char* name, bool& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    if (j->is_boolean())
        field = j->get<bool>();
    else
        Fail(std::string("field \"") + name + "\": expected true or false");
}

// Reads through the double overload, starting from the field's current value so that a missing
// member casts back to the same number. The range test must precede the cast: 1e39 is a finite
// double but too large for a float, and converting it would be undefined.
void RecordJson::Reader::Member(const Json& object, const char* name, float& field) {
    double v = field;
    Member(object, name, v);
    if (std::fabs(v) > std::numeric_limits<float>::max())
        Fail(std::string("field \"") + name + "\": out of the range of a 32-bit real");
    else
        field = static_cast<float>(v);
}

// Whole numbers are accepted too, so 3 is read as 3.0.
void RecordJson::Reader::Member(const Json& object, const char* name, double& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    if (j->is_number() && std::isfinite(j->get<double>()))
        field = j->get<double>();
    else
        Fail(std::string("field \"") + name + "\": expected a finite number");
}

void RecordJson::Reader::Member(const Json& object, const char* name, BigAmount& field) {
    const Json* j = Find(object, name);
    if (j && !TryReadBigAmount(*j, field))
        Fail(std::string("field \"") + name + "\": expected {\"mantissa\", \"exponent\"}");
}

// A fault in one entry fails the whole map and leaves the field with its earlier content.
void RecordJson::Reader::Member(const Json& object, const char* name, IntMap& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    const std::string problem =
        std::string("field \"") + name + "\": expected {\"_serializedList\": [{Key, Value}]}";
    if (!j->is_object()) return Fail(problem);
    auto list = j->find("_serializedList");
    // An object without the list counts as an empty map and clears the field, unlike a missing
    // member, which leaves it as it was.
    if (list == j->end()) {
        field.Clear();
        return;
    }
    if (!list->is_array()) return Fail(problem);
    IntMap map;
    for (const auto& entry : *list) {
        if (!entry.is_object()) return Fail(problem);
        auto key = entry.find("Key");
        auto value = entry.find("Value");
        std::int32_t v = 0;
        if (key == entry.end() || !key->is_string() || value == entry.end() || !ReadInt32(*value, v))
            return Fail(problem);
        map.Set(key->get<std::string>(), v);
    }
    field = std::move(map);
}

// An empty array is valid and empties the field; one element of another type rejects the whole
// list.
void RecordJson::Reader::Member(const Json& object, const char* name, std::vector<std::string>& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    const std::string problem = std::string("field \"") + name + "\": expected a list of strings";
    if (!j->is_array()) return Fail(problem);
    std::vector<std::string> list;
    for (const auto& e : *j) {
        if (!e.is_string()) return Fail(problem);
        list.push_back(e.get<std::string>());
    }
    field = std::move(list);
}

void RecordJson::Reader::Member(const Json& object, const char* name, std::vector<std::int32_t>& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    const std::string problem = std::string("field \"") + name + "\": expected a list of 32-bit integers";
    if (!j->is_array()) return Fail(problem);
    std::vector<std::int32_t> list;
    for (const auto& e : *j) {
        std::int32_t v = 0;
        if (!ReadInt32(e, v)) return Fail(problem);
        list.push_back(v);
    }
    field = std::move(list);
}

// The nested reads use this same Reader, so a fault inside an element is reported under the inner
// name, such as "IsClaimed", and not under the list's name.
void RecordJson::Reader::Member(const Json& object, const char* name,
                                std::vector<DailyTaskProgressData>& field) {
    const Json* j = Find(object, name);
    if (!j) return;
    if (!j->is_array()) return Fail(std::string("field \"") + name + "\": expected a list");
    std::vector<DailyTaskProgressData> list;
    for (const auto& e : *j) {
        if (!e.is_object()) return Fail(std::string("field \"") + name + "\": expected a list of objects");
        // A new value for each element, so a member missing from one keeps the struct's default
        // and does not inherit the previous element's value.
        DailyTaskProgressData p;
        Member(e, "CurrentValue", p.CurrentValue);
        Member(e, "TargetValue", p.TargetValue);
        Member(e, "IsClaimed", p.IsClaimed);
        // Stops before a partly read element can be added; the field keeps its old list.
        if (!Ok()) return;
        list.push_back(p);
    }
    field = std::move(list);
}

// The callback writes straight into the caller's fields, so after a false result the members read
// before the fault already hold new values. Callers should discard the target then, as
// Settings::FromJson does.
bool RecordJson::ReadObject(const std::string& text, std::string* error,
                            const std::function<void(const Json& root, Reader& reader)>& read) {
    Json root;
    std::string why;
    // Text such as [1,2] parses without a reason in `why` but is no object, which is why a
    // fallback message is needed.
    if (!BoundedJson::Parse(text, root, "Stored record", &why) || !root.is_object()) {
        if (error) *error = why.empty() ? "not a JSON object" : why;
        return false;
    }
    Reader reader;
    read(root, reader);
    if (!reader.Ok()) {
        if (error) *error = reader.Error();
        return false;
    }
    return true;
}
