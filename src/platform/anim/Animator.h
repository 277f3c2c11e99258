#pragma once
// Plays named states ("IdleState", "AttackState") of data-authored clips on its object: it
// advances each layer's clip by frame time x Speed x the clip's speed, poses the animated
// transforms, and raises the clip's events ("Hit", "Commit", "Complete") exactly once per
// crossing, every loop, even when one long step crosses several. The owning character listens
// with OnEvent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

struct AnimationClip;
struct AnimatorController;
class GameObject;
class Transform;

class Animator final : public Component {
public:
    static constexpr int MAX_LAYERS = 4;
    /// Loops of one clip a single update runs through; beyond that the rest are skipped (a tiny
    /// clip and a huge step would otherwise raise events without end).
    static constexpr int MAX_LOOPS_PER_UPDATE = 1000;

    /// Playback rate of every layer; 0 freezes the pose (a stun), below 0 counts as 0.
    float Speed = 1.0f;
    /// Advanced by the engine's frame time in Update; off when the owner advances it itself.
    bool AutoUpdate = true;
    /// Where the clips' paths ("Visual", "Visual/Weapon") are looked up from: the animator's own
    /// object when none. Set it before the controller, which binds the paths.
    Transform* PathRoot = nullptr;

    /// Takes the states of the library's controller `name`; false (and logged) when unknown.
    bool SetController(const std::string& name);
    void SetController(const AnimatorController& controller);
    /// Adds or replaces one state; false (and logged) when the library has no such clip.
    bool SetState(const std::string& state, const std::string& clipName);
    void SetState(const std::string& state, std::shared_ptr<const AnimationClip> clip);
    bool HasState(const std::string& state) const;

    /// Plays `state` on `layer` from `normalizedTime` (0 = its start), even if it is playing.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
    /// Advances by `dt` seconds of animation time (before Speed); 0 only re-applies the pose.
    void Update(float dt);
    void Update() override;
    /// Puts every animated transform back in its bind pose and the animator in its default state
    /// at its start; no event is raised.
    void Rebind();

    /// Empty when the layer plays nothing.
    const std::string& CurrentState(int layer = 0) const;
    /// Time in the state over the clip's length (keeps counting past 1 on looping clips).
    float NormalizedTime(int layer = 0) const;

    /// Every event, with its name.
    [[nodiscard]] Subscription OnEvent(std::function<void(const std::string&)> handler);
    /// Events called `name` only.
    [[nodiscard]] Subscription OnEvent(const std::string& name, std::function<void()> handler);

    void Start() override;

private:
    struct Binding {
        std::string Path;
        Ref<GameObject> Target;
        Vector3 Position;
        Quaternion Rotation;
        Vector3 Scale;
    };
    struct Layer {
        std::string State;
        std::shared_ptr<const AnimationClip> Clip;
        double Time = 0.0;    // seconds since the state began, not wrapped
        bool AtStart = true;  // an event at the very start time is still due
        // The binding each track of the clip drives (-1: none), worked out for `MappedClip` and the
        // bindings as they were at `MappedVersion`.
        std::shared_ptr<const AnimationClip> MappedClip;
        std::uint64_t MappedVersion = 0;
        std::vector<int> TrackBindings;
    };
    struct Pose {
        Vector3 Position;
        Quaternion Rotation;
        Vector3 Scale;
    };

    std::shared_ptr<const AnimationClip> FindState(const std::string& state) const;
    void Bind(const AnimationClip& clip);
    void ApplyPose();
    /// False when a handler changed the state or destroyed the animator: stop at once.
    bool FireEvents(const AnimationClip& clip, double from, double to, bool includeStart,
                    const Ref<Animator>& self, std::uint64_t generation);

    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> _states;
    std::string _defaultState;
    std::vector<Layer> _layers;
    std::vector<Binding> _bindings;
    std::uint64_t _bindingsVersion = 0;      // moves whenever `_bindings` changes
    std::vector<Pose> _poses;                // ApplyPose's scratch
    std::vector<std::string> _missingPaths;  // logged once
    Event<const std::string&> _events;
    std::uint64_t _generation = 0;
};
