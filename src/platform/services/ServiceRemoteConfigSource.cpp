#include "platform/services/ServiceRemoteConfigSource.h"
#include "platform/text/CharConv.h"

#include <charconv>
#include <cmath>

bool ServiceRemoteConfigSource::TryGetReal(const std::string& key, double& out) const {
    auto text = _service.GetValue(key);
    if (!text || text->empty()) return false;
    double value = 0.0;
    if (!CharConv::Parse(*text, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Only these exact spellings count, so "TRUE" or "yes" is refused. A "1" reads as true here and as
// 1.0 through TryGetReal.
bool ServiceRemoteConfigSource::TryGetBool(const std::string& key, bool& out) const {
    auto text = _service.GetValue(key);
    if (!text) return false;
    if (*text == "true" || *text == "True" || *text == "1") {
        out = true;
        return true;
    }
    if (*text == "false" || *text == "False" || *text == "0") {
        out = false;
        return true;
    }
    return false;
}

// An empty text is a valid value here, although TryGetReal refuses it.
bool ServiceRemoteConfigSource::TryGetString(const std::string& key, std::string& out) const {
    auto text = _service.GetValue(key);
    if (!text) return false;
    out = *text;
    return true;
}

std::map<std::string, std::string> ServiceRemoteConfigSource::ToText(const RemoteConfigDefaults& defaults) {
    std::map<std::string, std::string> out;
    for (auto& [key, value] : defaults) {
        if (auto* f = std::get_if<float>(&value)) {
            // The shortest text that reads back as the same float: a default of 1.2345678 must not
            // come back from the service as 1.23457.
            out[key] = CharConv::Shortest(*f);
        } else if (auto* b = std::get_if<bool>(&value)) {
            out[key] = *b ? "true" : "false";
        } else {
            out[key] = std::get<std::string>(value);
        }
    }
    return out;
}
