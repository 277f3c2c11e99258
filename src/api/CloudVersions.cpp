#include "api/CloudVersions.h"

#include <nlohmann/json.hpp>

namespace {
using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

// Reads an answer's field leniently: a missing or null one keeps its zero value.
template <class T>
bool Lenient(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, int>) {
        if (!it->is_number_integer()) return false;
    } else {
        if (!it->is_string()) return false;
    }
    out = it->get<T>();
    return true;
}
}  // namespace

namespace Api {

std::string ToJson(const CloudVersionsResponseDTO& r) {
    OrderedJson j;
    j["Code"] = r.Code;
    j["Content"] = r.Content;
    j["code"] = r.code;
    OrderedJson list = OrderedJson::array();
    for (const CloudVersionDTO& v : r.versions) {
        ContractWriter summary;
        SummaryFields(summary, v.summary);
        list.push_back(OrderedJson{{"version", v.version},
                                   {"baseVersion", v.baseVersion},
                                   {"isBranch", v.isBranch},
                                   {"uploadedAtMs", v.uploadedAtMs},
                                   {"summary", OrderedJson::parse(summary.Dump())}});
    }
    j["versions"] = std::move(list);
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool FromJson(std::string_view text, CloudVersionsResponseDTO& out, std::string* reason) {
    auto fail = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("body is not JSON");
    if (!j.is_object()) return fail("body must be a JSON object");
    CloudVersionsResponseDTO r;
    if (!Lenient(j, "Code", r.Code) || !Lenient(j, "Content", r.Content) || !Lenient(j, "code", r.code)) {
        return fail("a field has the wrong type");
    }
    auto list = j.find("versions");
    if (list != j.end() && !list->is_null()) {
        if (!list->is_array()) return fail("versions must be an array");
        for (const Json& item : *list) {
            if (!item.is_object()) return fail("a version must be an object");
            CloudVersionDTO v;
            const Json summary = item.value("summary", Json::object());
            if (!summary.is_object() || !Lenient(item, "version", v.version) ||
                !Lenient(item, "baseVersion", v.baseVersion) || !Lenient(item, "isBranch", v.isBranch) ||
                !Lenient(item, "uploadedAtMs", v.uploadedAtMs) ||
                !Lenient(summary, "episode", v.summary.episode) ||
                !Lenient(summary, "bestLevel", v.summary.bestLevel) ||
                !Lenient(summary, "runCount", v.summary.runCount) ||
                !Lenient(summary, "crowns", v.summary.crowns)) {
                return fail("a version has a field of the wrong type");
            }
            r.versions.push_back(std::move(v));
        }
    }
    out = std::move(r);
    return true;
}

}  // namespace Api
