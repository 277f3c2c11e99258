#pragma once
// A 2D rigid body on its object: dynamic (moved by forces), kinematic (moved by the game) or
// static. The world writes the body's position and z rotation back to the transform after each
// step; a transform moved by hand between steps moves the body (a teleport) before the next.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"

class PhysicsWorld;
struct PhysicsBodyHandle;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D final : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _type; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return _type == RigidbodyType2D::Kinematic; }
    /// Kinematic, or back to dynamic.
    void SetKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    /// Kilograms (at least 0.0001); the colliders only place the centre of mass.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Linear damping per second (Box2D's damping).
    float LinearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    /// Multiplies the world's gravity (zero in battle).
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    /// A body with frozen rotation is never turned by the simulation.
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);
    /// A body that is not simulated keeps its colliders out of the world's contacts.
    bool Simulated() const { return _simulated; }
    void SetSimulated(bool simulated);

    /// Metres per second.
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    /// Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// The body's position in metres and z rotation in degrees.
    Vector2 Position() const;
    float Rotation() const;

    /// Adds a force (newtons) for the next step only; call it every step for a continuous push.
    void AddForce(Vector2 force);
    /// Changes the velocity at once by impulse / mass (newton-seconds).
    void AddImpulse(Vector2 impulse);
    /// Adds a torque (newton-metres) for the next step.
    void AddTorque(float torque);
    /// Moves the body to `position` during the next step, sweeping through what lies between.
    void MovePosition(Vector2 position);
    /// Turns the body to `degrees` during the next step.
    void MoveRotation(float degrees);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void CreateBody();
    void DestroyBody();
    void RefreshMass();
    void UpdateEnabled();
    void Teleport();
    void PreStep(float dt);
    void PostStep();
    void SyncTransform();
    /// The transform's world angle in degrees. The arctangent is taken again only when the rotation
    /// differs, bit for bit, from the one it was last taken of, so the angle is exactly the same.
    float TransformAngle(const Transform& t);
    void DetachFromWorld();
    bool RefuseWhileLocked() const;

    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    float _mass = 1.0f;
    float _linearDrag = 0.0f;
    float _angularDrag = 0.05f;
    float _gravityScale = 1.0f;
    bool _freezeRotation = false;
    bool _simulated = true;
    Vector2 _velocity;  // kept while the body is out of a world
    float _angularVelocity = 0.0f;

    PhysicsWorld* _world = nullptr;
    PhysicsBodyHandle* _body = nullptr;
    Vector2 _syncedPosition;
    float _syncedAngle = 0.0f;       // degrees, as last written to or read from the transform
    std::uint64_t _syncedStamp = 0;  // the transform's pose stamp when the synced pose last matched it
    Quaternion _angleOf;             // the rotation `_angle` was taken of, when `_angleKnown`
    float _angle = 0.0f;
    bool _angleKnown = false;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector2 _movePosition;
    float _moveRotation = 0.0f;
    bool _restoreLinear = false;
    bool _restoreAngular = false;
    Vector2 _savedVelocity;
    float _savedAngularVelocity = 0.0f;
};
