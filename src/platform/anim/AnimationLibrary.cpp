/*
 * Turns JSON text into clips and controllers held in two maps by name. LoadDirectory passes each
 * file to LoadFile, which hands its text to LoadText; that runs ReadClip or ReadController on each
 * entry and stores the ones that succeed. A reader logs the first problem it meets and returns
 * false, which drops that entry while the rest of the file is still read. Entries are shared and
 * const, so whoever holds one keeps it after it is replaced or cleared here.
 */
#include "platform/anim/AnimationLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Paths.h"
#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"

namespace {
using Json = nlohmann::ordered_json;

struct Library {
    std::map<std::string, std::shared_ptr<const AnimationClip>> Clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>> Controllers;
};
// The maps are created on first use, so the order in which other static objects are initialised
// does not matter.
Library& L() {
    static Library lib;
    return lib;
}

// Only logs; the caller still has to return false or skip the entry itself.
void Bad(const std::string& source, const std::string& node, const std::string& why) {
    Log::Error("AnimationLibrary: " + source + " " + node + ": " + why);
}

// The type test comes first because reading a double from text would throw, and a boolean would
// otherwise convert to a number.
bool IsNumber(const Json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

// Keys are [time, x, y, z] for positions and scales (z optional) and [time, degrees] for rotations.
bool ReadTrack(const Json& keys, AnimationClip::Property property, AnimationClip::Track& track,
               const std::string& source, const std::string& node) {
    if (!keys.is_array()) {
        Bad(source, node, "expected an array of keys");
        return false;
    }
    track.Target = property;
    // The least number of values after the time: the angle for a rotation, x and y for the others.
    // So [0.5, 1, 2] is a valid position key and [0.5, 1] is not.
    const size_t values = property == AnimationClip::Property::Rotation ? 1 : 2;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        const std::string at = node + "[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() < values + 1 || !std::all_of(k.begin(), k.end(), IsNumber)) {
            Bad(source, at, "expected [time, values...]");
            return false;
        }
        AnimationClip::Key key;
        key.Time = k[0].get<float>();
        if (property == AnimationClip::Property::Rotation) {
            key.Value = {0.0f, 0.0f, k[1].get<float>()};
        } else {
            // A missing z must change nothing: scale is a factor, so it defaults to 1, and
            // position is an offset, so it defaults to 0.
            const float defaultZ = property == AnimationClip::Property::Scale ? 1.0f : 0.0f;
            key.Value = {k[1].get<float>(), k[2].get<float>(), k.size() > 3 ? k[3].get<float>() : defaultZ};
        }
        track.Keys.push_back(key);
    }
    // Sample searches for the first key not before the time and needs this order. The stable sort
    // keeps keys with equal times in file order.
    std::stable_sort(track.Keys.begin(), track.Keys.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    return true;
}

// Fills the clip field by field; absent optional fields keep the defaults of AnimationClip. On
// false the clip may be partly filled, and the caller throws it away. Each contains() test must
// precede the [] access, because reading a missing key from a const JSON object is not allowed.
bool ReadClip(const Json& j, AnimationClip& clip, const std::string& source, const std::string& node) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        Bad(source, node, "a clip needs a name");
        return false;
    }
    clip.Name = j["name"].get<std::string>();
    const std::string at = node + " (" + clip.Name + ")";
    // Animator divides by the length and wraps looping time with it, so zero is rejected. It is
    // read before the events, whose times are checked against it.
    if (!j.contains("length") || !IsNumber(j["length"]) || j["length"].get<double>() <= 0.0) {
        Bad(source, at + ".length", "expected a positive number of seconds");
        return false;
    }
    clip.Length = j["length"].get<float>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            Bad(source, at + ".loop", "expected true or false");
            return false;
        }
        clip.Loop = j["loop"].get<bool>();
    }
    if (j.contains("speed")) {
        // Zero is accepted and holds the clip still; negative speeds are refused because playback
        // only moves forward.
        if (!IsNumber(j["speed"]) || j["speed"].get<double>() < 0.0) {
            Bad(source, at + ".speed", "expected a number of at least 0");
            return false;
        }
        clip.Speed = j["speed"].get<float>();
    }
    if (j.contains("events")) {
        const Json& events = j["events"];
        if (!events.is_array()) {
            Bad(source, at + ".events", "expected an array");
            return false;
        }
        for (size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            const std::string eat = at + ".events[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("time") || !IsNumber(e["time"]) || !e.contains("name") ||
                !e["name"].is_string()) {
                Bad(source, eat, "expected {\"time\": seconds, \"name\": text}");
                return false;
            }
            // Read as float like the length, so an event written with the same number as the
            // length compares equal and is accepted.
            const float time = e["time"].get<float>();
            if (time < 0.0f || time > clip.Length) {
                Bad(source, eat, "time outside the clip");
                return false;
            }
            clip.Events.push_back({time, e["name"].get<std::string>()});
        }
        // Animator stops looking at the first event past its step, so the order matters; events at
        // the same time keep their file order.
        std::stable_sort(clip.Events.begin(), clip.Events.end(),
                         [](auto& a, auto& b) { return a.Time < b.Time; });
    }
    if (j.contains("tracks")) {
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) {
            Bad(source, at + ".tracks", "expected an array");
            return false;
        }
        for (size_t i = 0; i < tracks.size(); ++i) {
            const Json& t = tracks[i];
            const std::string tat = at + ".tracks[" + std::to_string(i) + "]";
            if (!t.is_object() || (t.contains("path") && !t["path"].is_string())) {
                Bad(source, tat, "expected an object with a text path");
                return false;
            }
            // Without a path the track is for the animator's own object.
            const std::string path = t.value("path", std::string());
            const std::pair<const char*, AnimationClip::Property> properties[] = {
                {"position", AnimationClip::Property::Position},
                {"rotation", AnimationClip::Property::Rotation},
                {"scale", AnimationClip::Property::Scale}};
            // One JSON entry yields a separate track for each property it has: an entry with
            // position and scale adds two tracks that share a path.
            for (auto& [key, property] : properties) {
                if (!t.contains(key)) continue;
                AnimationClip::Track track;
                track.Path = path;
                if (!ReadTrack(t[key], property, track, source, tat + "." + key)) return false;
                clip.Tracks.push_back(std::move(track));
            }
        }
    }
    return true;
}

// Clip names are stored as plain text and not looked up here, so a controller can be loaded before
// the clips it uses. They are resolved when an Animator takes the controller.
bool ReadController(const Json& j, AnimatorController& c, const std::string& source,
                    const std::string& node) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("states") ||
        !j["states"].is_object() || j["states"].empty()) {
        Bad(source, node, "a controller needs a name and a states object");
        return false;
    }
    c.Name = j["name"].get<std::string>();
    // The ordered JSON type keeps the states as written in the file, which matters because
    // Animator falls back to the first state when no default is given.
    for (auto& [state, clip] : j["states"].items()) {
        if (!clip.is_string()) {
            Bad(source, node + ".states." + state, "expected a clip name");
            return false;
        }
        c.States.emplace_back(state, clip.get<std::string>());
    }
    if (j.contains("default")) {
        if (!j["default"].is_string()) {
            Bad(source, node + ".default", "expected a state name");
            return false;
        }
        c.DefaultState = j["default"].get<std::string>();
    }
    return true;
}
}  // namespace

int AnimationLibrary::LoadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::path root = dir.empty() ? fs::path(Paths::DataDir()) / "anim" : fs::path(dir);
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing, so an
    // unreadable folder ends up in the same warning as an absent one.
    if (!fs::is_directory(root, ec)) {
        Log::Warning("AnimationLibrary: no folder " + root.string());
        return 0;
    }
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(root, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // a fixed order, so a duplicate name resolves the same way
    int added = 0;
    for (auto& f : files) added += LoadFile(f.string());
    return added;
}

int AnimationLibrary::LoadFile(const std::string& path) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("AnimationLibrary: cannot read " + path);
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

// Returns how many entries were stored, including those that replaced an earlier one of the same
// name. Clips and controllers are separate sections, and either may be absent.
int AnimationLibrary::LoadText(const std::string& text, const std::string& source) {
    Json root;
    if (!BoundedJson::Parse(text, root, source, nullptr, BoundedJson::DATA_MAX_BYTES) || !root.is_object()) {
        Bad(source, "$", "not a JSON object");
        return 0;
    }
    int added = 0;
    if (root.contains("clips")) {
        const Json& clips = root["clips"];
        // The array test is part of the loop condition, so a value of another type adds nothing.
        for (size_t i = 0; clips.is_array() && i < clips.size(); ++i) {
            AnimationClip clip;
            if (!ReadClip(clips[i], clip, source, "$.clips[" + std::to_string(i) + "]")) continue;
            AddClip(std::move(clip));
            ++added;
        }
    }
    if (root.contains("controllers")) {
        const Json& controllers = root["controllers"];
        for (size_t i = 0; controllers.is_array() && i < controllers.size(); ++i) {
            AnimatorController c;
            if (!ReadController(controllers[i], c, source, "$.controllers[" + std::to_string(i) + "]"))
                continue;
            AddController(std::move(c));
            ++added;
        }
    }
    return added;
}

// A later clip of the same name replaces the earlier one, so with sorted files the last file wins.
// The name is copied first because the clip is moved from before the map is indexed.
void AnimationLibrary::AddClip(AnimationClip clip) {
    std::string name = clip.Name;
    L().Clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

void AnimationLibrary::AddController(AnimatorController controller) {
    std::string name = controller.Name;
    L().Controllers[name] = std::make_shared<const AnimatorController>(std::move(controller));
}

// The result shares ownership, so it stays valid after Clear or a replacement, but it does not
// pick up the new clip by itself.
std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& name) {
    auto it = L().Clips.find(name);
    return it == L().Clips.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name) {
    auto it = L().Controllers.find(name);
    return it == L().Controllers.end() ? nullptr : it->second;
}

void AnimationLibrary::Clear() {
    L().Clips.clear();
    L().Controllers.clear();
}
