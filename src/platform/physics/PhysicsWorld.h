#pragma once
// One 2D physics world per scene, made on first use and dropped when its scene is unloaded.
// It advances only when the game calls `Step` (never from the engine's frame). Contacts found
// during a step are queued and handed, in order, to the ContactListener components of the
// objects involved once the step is over, so handlers may create and destroy bodies freely.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/physics/RaycastHit2D.h"

class Collider2D;
class Rigidbody2D;
class Scene;
class Transform;

class PhysicsWorld {
public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;

    /// The world of `scene` (the persistent scene for null), made on first use.
    static PhysicsWorld& ForScene(Scene* scene);
    /// The world of `scene` if one exists.
    static PhysicsWorld* Find(const Scene* scene);
    /// Drops the world of `scene`; its components keep their settings and rejoin a world when
    /// they are enabled again. Deferred to the end of the step when asked during one.
    static void DestroyForScene(const Scene* scene);
    /// Drops every world (engine reset).
    static void DestroyAll();
    static size_t WorldCount();
    /// Wall seconds every world has spent in `Step` since the last `ResetStepClock` (the adapter's
    /// sync and write-back and Box2D itself, not the contact delivery): the physics share of a
    /// frame, for profiling.
    static double StepSeconds();
    /// The part of `StepSeconds` spent inside Box2D's own step.
    static double SolverSeconds();
    static void ResetStepClock();

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Advances the simulation by `dt` seconds in one step, writes the bodies back to their
    /// transforms, then delivers the contacts of the step. Refused while already stepping.
    void Step(float dt);
    /// True while Box2D is inside its step: bodies and fixtures must not change then.
    bool IsLocked() const;
    /// True while the contacts of the last step are being delivered.
    bool IsDelivering() const;
    Scene* GetScene() const;
    /// Steps taken since the world was made.
    std::int64_t StepCount() const;
    int BodyCount() const;
    /// Contacts waiting for the next delivery.
    size_t PendingContactCount() const;

    /// Metres per second squared; zero for the top-down battle.
    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);

    /// Moves bodies and static colliders whose transforms were moved by hand since the last step.
    void SyncTransforms();
    /// Appends every enabled collider on a layer of `layerMask` that overlaps the circle of
    /// `radius` metres around `center` (triggers included).
    void OverlapCircleAll(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out);
    std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = -1);
    /// The closest collider on a layer of `layerMask` along the ray, up to `distance` metres.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask = -1);

private:
    friend class PhysicsHandles;
    friend class Rigidbody2D;
    friend class Collider2D;
    explicit PhysicsWorld(Scene* scene);
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    void Deliver();
    /// Contacts that end between steps (a collider switched off) are delivered at once, once
    /// Box2D has returned from the call that ended them.
    void DeliverIfIdle();
    /// Rebuilds the stand-alone colliders at or below `root` (a rigid body arrived there).
    void RefreshCollidersUnder(const Transform& root);

    struct State;
    std::unique_ptr<State> _state;
};
