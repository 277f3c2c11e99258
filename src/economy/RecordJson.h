#pragma once
// The stored JSON form shared by every persisted record (profile, settings, run state): members
// named after the fields, BigAmount as {"mantissa","exponent"}, maps as {"_serializedList":
// [{"Key","Value"}...]} in insertion order. Reading is by member name: a missing member keeps
// the field's default, a member of the wrong type fails the whole record.

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/DailyTaskProgressData.h"
#include "economy/OrderedMap.h"

class RecordJson {
public:
    using Json = nlohmann::ordered_json;
    using IntMap = OrderedMap<std::string, std::int32_t>;

    static Json Write(const std::string& value);
    static Json Write(std::int32_t value);
    static Json Write(std::int64_t value);
    static Json Write(bool value);
    static Json Write(float value);
    static Json Write(double value);
    static Json Write(const BigAmount& value);
    static Json Write(const IntMap& value);
    static Json Write(const std::vector<std::string>& value);
    static Json Write(const std::vector<std::int32_t>& value);
    static Json Write(const std::vector<DailyTaskProgressData>& value);

    /// Reads members of one object; the first fault is kept and later reads do nothing.
    class Reader {
    public:
        void Member(const Json& object, const char* name, std::string& field);
        void Member(const Json& object, const char* name, std::int32_t& field);
        void Member(const Json& object, const char* name, std::int64_t& field);
        void Member(const Json& object, const char* name, bool& field);
        void Member(const Json& object, const char* name, float& field);
        void Member(const Json& object, const char* name, double& field);
        void Member(const Json& object, const char* name, BigAmount& field);
        void Member(const Json& object, const char* name, IntMap& field);
        void Member(const Json& object, const char* name, std::vector<std::string>& field);
        void Member(const Json& object, const char* name, std::vector<std::int32_t>& field);
        void Member(const Json& object, const char* name, std::vector<DailyTaskProgressData>& field);

        bool Ok() const { return _error.empty(); }
        const std::string& Error() const { return _error; }
        void Fail(const std::string& message) {
            if (_error.empty()) _error = message;
        }

    private:
        const Json* Find(const Json& object, const char* name);
        std::string _error;
    };

    /// Parses `text` as one JSON object and hands it to `read`. False (with the reason in
    /// `error`) when the text is not a JSON object or a member had the wrong type.
    static bool ReadObject(const std::string& text, std::string* error,
                           const std::function<void(const Json& root, Reader& reader)>& read);
};
