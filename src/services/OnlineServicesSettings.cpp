/*
 * Reads the settings of the online services from a JSON file into a record that starts with its
 * defaults. Load fetches the text and Parse walks its sections through a Reader, which checks each
 * value on its own. A value that is missing, of the wrong type or out of range keeps its default
 * and adds an entry to Problems, so one bad field does not cost the others.
 */
#include "services/OnlineServicesSettings.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"
#include "platform/net/UrlText.h"

namespace {
using Json = nlohmann::json;

// Writes straight into the settings it was given and keeps only a reference, so it must not
// outlive them.
class Reader {
public:
    Reader(OnlineServicesSettings& settings, std::string source)
        : _settings(settings), _source(std::move(source)) {}

    // The entry in Problems holds the source and the fault; the words about the default go to the
    // log alone.
    void Problem(const std::string& what) {
        _settings.Problems.push_back(_source + ": " + what);
        Log::Warning(_settings.Problems.back() + "; the default is kept");
    }

    /// The section `name` of `root`, or null when it is missing or not an object.
    const Json* Section(const Json& root, const char* name) {
        auto it = root.find(name);
        if (it == root.end()) {
            Problem(std::string("no \"") + name + "\" section");
            return nullptr;
        }
        if (!it->is_object()) {
            Problem(std::string("\"") + name + "\" is not an object");
            return nullptr;
        }
        return &*it;
    }

    template <class T, class Check>
    void Field(const Json* section, const char* sectionName, const char* key, T& out, Check valid) {
        // Section has already reported a missing section, so its fields are passed over silently
        // instead of adding one problem each.
        if (!section) return;
        auto it = section->find(key);
        const std::string path = std::string(sectionName) + "." + key;
        if (it == section->end()) {
            Problem(path + " is missing");
            return;
        }
        // Read into a local first, so a value that has the right type but fails the check never
        // overwrites the default in out.
        T value{};
        if (!Read(*it, value) || !valid(value)) {
            Problem(path + " has the wrong type or value");
            return;
        }
        out = value;
    }

private:
    // The type of the target field picks the overload, and the JSON type is tested before get,
    // which would throw on a mismatch. Texts are not converted: "5" is refused for a number.
    static bool Read(const Json& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static bool Read(const Json& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static bool Read(const Json& j, float& out) {
        // Whole numbers pass too, so 30 and 30.0 are both accepted.
        if (!j.is_number()) return false;
        out = j.get<float>();
        return true;
    }
    static bool Read(const Json& j, int& out) {
        if (!j.is_number_integer()) return false;
        const auto v = j.get<std::int64_t>();
        // Negative numbers are refused for every int field, before the field's own check is asked.
        if (v < 0 || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    static bool Read(const Json& j, long& out) {
        if (!j.is_number_integer()) return false;
        const auto v = j.get<std::int64_t>();
        // The range is part of this overload and far narrower than the type: 100 is accepted and
        // 101 is refused, even for a field that passes Any.
        if (v < 0 || v > 100) return false;
        out = static_cast<long>(v);
        return true;
    }
    static bool Read(const Json& j, std::size_t& out) {
        // The parser stores a whole number without a minus sign as unsigned, so -1 and 1.5 both
        // fail here.
        if (!j.is_number_unsigned()) return false;
        out = j.get<std::size_t>();
        return true;
    }

    OnlineServicesSettings& _settings;
    std::string _source;
};

// For fields where the type test in Read is enough; an empty text passes.
auto Any = [](const auto&) { return true; };
// An empty host is a valid setting, meaning that there is none, and is not reported as a problem.
bool HostOrEmpty(const std::string& host) {
    return host.empty() || UrlText::IsHttpHost(host);
}
}  // namespace

OnlineServicesSettings OnlineServicesSettings::Load(const std::string& dataDir) {
    const std::string path = dataDir + "/" + FILE;
    std::ifstream file(path);
    // An unreadable file is no failure for the caller, who gets the defaults and a single entry in
    // Problems.
    if (!file) {
        OnlineServicesSettings settings;
        settings.Problems.push_back(path + ": cannot be read");
        Log::Warning(settings.Problems.back() + "; the defaults are used");
        return settings;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

OnlineServicesSettings OnlineServicesSettings::Parse(const std::string& text, const std::string& source) {
    OnlineServicesSettings settings;
    Reader reader(settings, source);
    Json root;
    BoundedJson::Parse(text, root, "Online service settings");
    // The root itself is judged, not the parser's return value, so broken JSON and a valid array
    // or number all end here with the defaults untouched.
    if (root.is_discarded() || !root.is_object()) {
        reader.Problem("not a JSON object");
        return settings;
    }

    const Json* backend = reader.Section(root, "backend");
    reader.Field(backend, "backend", "Host", settings.BackendHost, HostOrEmpty);
    reader.Field(backend, "backend", "ConversionHost", settings.ConversionHost, HostOrEmpty);
    // A value below a limit is refused, not raised to it: 1023 keeps the default, 1024 is taken.
    reader.Field(backend, "backend", "MaxBodyBytes", settings.MaxBodyBytes,
                 [](std::size_t v) { return v >= 1024; });
    reader.Field(backend, "backend", "MaxRedirects", settings.MaxRedirects, Any);
    reader.Field(backend, "backend", "ReachabilityIntervalSeconds", settings.ReachabilityIntervalSeconds,
                 [](float v) { return v >= 1.0f; });
    reader.Field(backend, "backend", "ReachabilityTimeoutMs", settings.ReachabilityTimeoutMs,
                 [](int v) { return v >= 100; });
    reader.Field(backend, "backend", "AnalyticsBatchSize", settings.AnalyticsBatchSize,
                 [](std::size_t v) { return v >= 1 && v <= 1000; });
    reader.Field(backend, "backend", "AnalyticsBatchSeconds", settings.AnalyticsBatchSeconds,
                 [](float v) { return v >= 0.5f; });

    const Json* attribution = reader.Section(root, "attribution");
    reader.Field(attribution, "attribution", "AppToken", settings.AppToken, Any);
    reader.Field(attribution, "attribution", "PurchaseToken", settings.PurchaseToken, Any);
    if (attribution) {
        auto tokens = attribution->find("EventTokens");
        if (tokens == attribution->end() || !tokens->is_object()) {
            reader.Problem("attribution.EventTokens is missing or not an object");
        } else {
            // Tokens are judged one at a time, so an entry that is not a text is reported and
            // skipped while the rest are kept. They are added to the map by name, replacing an
            // entry of the same name.
            for (auto& [name, token] : tokens->items()) {
                if (token.is_string())
                    settings.EventTokens[name] = token.get<std::string>();
                else
                    reader.Problem("attribution.EventTokens." + name + " is not a text");
            }
        }
    }

    const Json* social = reader.Section(root, "social");
    reader.Field(social, "social", "InitSeconds", settings.SocialInitSeconds,
                 [](float v) { return v >= 0.0f; });
    reader.Field(social, "social", "InitSucceeds", settings.SocialInitSucceeds, Any);

    // An empty Environment is refused, so the default name stays in force.
    const Json* core = reader.Section(root, "servicesCore");
    reader.Field(core, "servicesCore", "Environment", settings.ServicesEnvironment,
                 [](const std::string& v) { return !v.empty(); });
    reader.Field(core, "servicesCore", "InitSeconds", settings.ServicesInitSeconds, Any);
    reader.Field(core, "servicesCore", "InitSucceeds", settings.ServicesInitSucceeds, Any);
    return settings;
}
