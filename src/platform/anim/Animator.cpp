/*
 * Plays clips on numbered layers. Play puts a clip on a layer and Bind records the rest pose of
 * the objects its tracks name; Update then advances each layer, raises the events it passed and
 * lets ApplyPose write the rest poses combined with the sampled tracks. Event handlers may call
 * back into the animator, so _generation grows with each successful Play and each Rebind to let a
 * running step notice. _bindingsVersion tells layers that their cached track lookup is out of
 * date.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace {
// Gives CurrentState something lasting to return by reference when the layer does not exist.
const std::string NO_STATE;
}  // namespace

bool Animator::SetController(const std::string& name) {
    auto controller = AnimationLibrary::Controller(name);
    if (!controller) {
        Log::Error("Animator: no controller " + name);
        return false;
    }
    SetController(*controller);
    return true;
}

// Replaces the whole state list; states whose clip is unknown are logged and left out. A state
// already playing on layer 0 continues with the clip it holds, and the default starts only if that
// layer has no state.
void Animator::SetController(const AnimatorController& controller) {
    _states.clear();
    for (auto& [state, clipName] : controller.States) SetState(state, clipName);
    _defaultState = controller.DefaultState.empty() && !controller.States.empty()
                        ? controller.States.front().first
                        : controller.DefaultState;
    if (CurrentState().empty() && !_defaultState.empty()) Play(_defaultState);
}

bool Animator::SetState(const std::string& state, const std::string& clipName) {
    auto clip = AnimationLibrary::Clip(clipName);
    if (!clip) {
        Log::Error("Animator: state " + state + " names the unknown clip " + clipName);
        return false;
    }
    SetState(state, std::move(clip));
    return true;
}

// An existing state gets the new clip in place, but a layer already playing it keeps the old clip
// until the next Play. The first state added becomes the default if there is none.
void Animator::SetState(const std::string& state, std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    for (auto& entry : _states) {
        if (entry.first != state) continue;
        entry.second = std::move(clip);
        return;
    }
    _states.emplace_back(state, std::move(clip));
    if (_defaultState.empty()) _defaultState = state;
}

bool Animator::HasState(const std::string& state) const {
    return FindState(state) != nullptr;
}

std::shared_ptr<const AnimationClip> Animator::FindState(const std::string& state) const {
    for (auto& entry : _states)
        if (entry.first == state) return entry.second;
    return nullptr;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    auto clip = FindState(state);
    if (!clip) {
        Log::Warning("Animator: no state " + state + " on " + GetGameObject()->Name);
        return;
    }
    if (layer < 0 || layer >= MAX_LAYERS) {
        Log::Warning("Animator: no layer " + std::to_string(layer));
        return;
    }
    // Layers below the requested one are created too; they have no clip and are skipped. Growing
    // the vector can move its elements, so the reference is taken afterwards.
    if (static_cast<int>(_layers.size()) <= layer) _layers.resize(static_cast<size_t>(layer) + 1);
    Layer& l = _layers[static_cast<size_t>(layer)];
    l.State = state;
    l.Clip = clip;
    // A start that is not finite counts as 0. On a looping clip of 2 seconds, 2.5 starts at 5
    // seconds, halfway through the third pass; a clip that does not loop is capped at its end.
    double start = std::isfinite(normalizedTime) ? std::max(0.0, static_cast<double>(normalizedTime)) : 0.0;
    l.Time = start * clip->Length;
    if (!clip->Loop) l.Time = std::min(l.Time, static_cast<double>(clip->Length));
    // A step normally leaves out events at its exact starting time; this flag lets the first step
    // include them.
    l.AtStart = true;
    ++_generation;
    Bind(*clip);
}

void Animator::Update() {
    if (AutoUpdate) Update(Time::DeltaTime());
}

void Animator::Update(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Lets the step find out whether a handler destroyed this animator.
    Ref<Animator> self(this);
    const std::uint64_t generation = _generation;
    for (size_t i = 0; i < _layers.size(); ++i) {
        std::shared_ptr<const AnimationClip> clip = _layers[i].Clip;  // kept alive through the handlers
        if (!clip) continue;
        const double rate = static_cast<double>(std::max(0.0f, Speed)) * std::max(0.0f, clip->Speed);
        const double from = _layers[i].Time;
        double to = from + static_cast<double>(dt) * rate;
        if (!clip->Loop) to = std::min(to, static_cast<double>(clip->Length));
        // Without progress no events are raised and AtStart stays set, so events at the starting
        // time wait for the first step that moves.
        if (!(to > from)) continue;
        const bool includeStart = _layers[i].AtStart;
        // The time is stored before any handler runs, so a handler sees the new time and a Play
        // made inside it is not overwritten.
        _layers[i].Time = to;
        _layers[i].AtStart = false;
        // False means a handler destroyed the animator or changed what it plays. The remaining
        // layers are not advanced in this step, but a surviving animator still shows its new pose.
        if (!FireEvents(*clip, from, to, includeStart, self, generation)) {
            if (self) ApplyPose();
            return;
        }
    }
    ApplyPose();
}

bool Animator::FireEvents(const AnimationClip& clip, double from, double to, bool includeStart,
                          const Ref<Animator>& self, std::uint64_t generation) {
    if (clip.Events.empty()) return true;
    // The range excludes from and includes to, so an event on the border of two steps is raised
    // once: with steps 0 to 0.5 and 0.5 to 1, an event at 0.5 belongs to the first.
    auto due = [&](double t) { return (t > from || (includeStart && t == from)) && t <= to; };
    auto raise = [&](const std::string& name) {
        _events.Raise(name);
        // The reference is tested first, because _generation may only be read while the animator
        // exists.
        return self && _generation == generation;
    };
    if (!clip.Loop) {
        for (auto& e : clip.Events)
            if (due(e.Time) && !raise(e.Name)) return false;
        return true;
    }
    const double length = clip.Length;
    int loops = 0;
    // Pass k starts at k * length. For a 2 second clip stepping from 1.5 to 4.5, an event at 0.5
    // falls on 0.5, 2.5 and 4.5 and is raised for the last two.
    for (double k = std::floor(from / length); k * length <= to; k += 1.0) {
        // Limits the handler calls of one very long step; the layer's time has already moved the
        // full distance.
        if (++loops > MAX_LOOPS_PER_UPDATE) {
            Log::Warning("Animator: " + clip.Name + " skipped loops in one long step");
            break;
        }
        for (auto& e : clip.Events) {
            const double t = k * length + e.Time;
            if (t > to) break;
            if (due(t) && !raise(e.Name)) return false;
        }
    }
    return true;
}

// Restores the rest poses before dropping the bindings. Otherwise Bind would read the animated
// transforms and take them for the new rest pose. The default state is then set up directly on
// layer 0.
void Animator::Rebind() {
    for (auto& b : _bindings) {
        if (GameObject* target = b.Target.Get()) {
            Transform& t = target->GetTransform();
            t.SetLocalPosition(b.Position);
            t.SetLocalRotation(b.Rotation);
            t.SetLocalScale(b.Scale);
        }
    }
    _bindings.clear();
    ++_bindingsVersion;
    _layers.clear();
    ++_generation;
    if (auto clip = FindState(_defaultState)) {
        _layers.resize(1);
        _layers[0].State = _defaultState;
        _layers[0].Clip = clip;
        Bind(*clip);
    }
}

const std::string& Animator::CurrentState(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return NO_STATE;
    return _layers[static_cast<size_t>(layer)].State;
}

// Looping time is not wrapped, so 5 seconds into a 2 second clip gives 2.5: two full passes and a
// half.
float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return 0.0f;
    const Layer& l = _layers[static_cast<size_t>(layer)];
    return l.Clip ? static_cast<float>(l.Time / l.Clip->Length) : 0.0f;
}

Subscription Animator::OnEvent(std::function<void(const std::string&)> handler) {
    return _events.Subscribe(std::move(handler));
}

Subscription Animator::OnEvent(const std::string& name, std::function<void()> handler) {
    return _events.Subscribe([name, fn = std::move(handler)](const std::string& raised) {
        if (raised == name) fn();
    });
}

// A state played before Start is left running.
void Animator::Start() {
    if (CurrentState().empty() && !_defaultState.empty()) Play(_defaultState);
}

void Animator::Bind(const AnimationClip& clip) {
    for (auto& track : clip.Tracks) {
        auto it =
            std::find_if(_bindings.begin(), _bindings.end(), [&](auto& b) { return b.Path == track.Path; });
        // A path whose object still exists keeps its recorded pose, since the object may be in
        // mid-animation by now. If the object is gone, the path is searched again and its binding
        // replaced in the same position.
        if (it != _bindings.end() && it->Target) continue;
        Transform& from = PathRoot ? *PathRoot : GetTransform();
        Transform* t = track.Path.empty() ? &from : from.Find(track.Path);
        if (!t) {
            // Each missing path is reported once, not on every Play.
            if (std::find(_missingPaths.begin(), _missingPaths.end(), track.Path) == _missingPaths.end()) {
                _missingPaths.push_back(track.Path);
                Log::Warning("Animator: " + GetGameObject()->Name + " has no child " + track.Path + " for " +
                             clip.Name);
            }
            continue;
        }
        Binding b{track.Path, Ref<GameObject>(t->GetGameObject()), t->LocalPosition(), t->LocalRotation(),
                  t->LocalScale()};
        if (it != _bindings.end())
            *it = std::move(b);
        else
            _bindings.push_back(std::move(b));
        ++_bindingsVersion;
    }
}

void Animator::ApplyPose() {
    if (_bindings.empty()) return;
    _poses.clear();
    // Every pose starts again from the rest pose, so offsets do not add up from frame to frame.
    for (auto& b : _bindings) _poses.push_back({b.Position, b.Rotation, b.Scale});
    // Later layers override earlier ones; what no clip animates goes back to its bind pose.
    for (auto& layer : _layers) {
        if (!layer.Clip) continue;
        const AnimationClip& clip = *layer.Clip;
        // The path search is repeated only when the layer has another clip or the bindings
        // changed; -1 marks a track whose path has no binding.
        if (layer.MappedClip != layer.Clip || layer.MappedVersion != _bindingsVersion) {
            // Each track drives the first binding with its path.
            layer.TrackBindings.clear();
            for (auto& track : clip.Tracks) {
                int found = -1;
                for (size_t i = 0; i < _bindings.size() && found < 0; ++i)
                    if (_bindings[i].Path == track.Path) found = static_cast<int>(i);
                layer.TrackBindings.push_back(found);
            }
            layer.MappedClip = layer.Clip;
            layer.MappedVersion = _bindingsVersion;
        }
        // At 5 seconds a looping 2 second clip is sampled at 1; one that does not loop holds its
        // end.
        const float t = clip.Loop
                            ? static_cast<float>(std::fmod(layer.Time, static_cast<double>(clip.Length)))
                            : static_cast<float>(std::min(layer.Time, static_cast<double>(clip.Length)));
        for (size_t k = 0; k < clip.Tracks.size(); ++k) {
            if (layer.TrackBindings[k] < 0) continue;
            const auto i = static_cast<size_t>(layer.TrackBindings[k]);
            const AnimationClip::Track& track = clip.Tracks[k];
            const Vector3 v = track.Sample(t);
            switch (track.Target) {
                case AnimationClip::Property::Position:
                    // Computed from the rest pose, not from the pose so far, so a later layer
                    // replaces an earlier one's value instead of adding to it.
                    _poses[i].Position = _bindings[i].Position + v;
                    break;
                case AnimationClip::Property::Rotation:
                    _poses[i].Rotation = _bindings[i].Rotation * Quaternion::AngleZ(v.z);
                    break;
                case AnimationClip::Property::Scale:
                    _poses[i].Scale = Vector3::Scale(_bindings[i].Scale, v);
                    break;
            }
        }
    }
    // Each object is written once, after all layers are combined; objects destroyed since binding
    // are skipped.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        GameObject* target = _bindings[i].Target.Get();
        if (!target) continue;
        Transform& tr = target->GetTransform();
        tr.SetLocalPosition(_poses[i].Position);
        tr.SetLocalRotation(_poses[i].Rotation);
        tr.SetLocalScale(_poses[i].Scale);
    }
}
