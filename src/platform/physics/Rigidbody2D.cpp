/*
 * Ties a component's transform and settings to one Box2D body. The body is made disabled, switched
 * on by OnEnable and destroyed by OnDestroy; while there is none, the fields hold the settings
 * from which the next one is built. Around each solve the world calls PreStep, which pushes
 * transform changes and requested moves into the body, and PostStep, which writes the result back.
 * The synced pose records where both last agreed, which is how a move by hand is told from
 * simulated motion. Angles are in degrees here and in radians inside Box2D.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
constexpr float DEG_TO_RAD = 0.017453292519943295f;
constexpr float RAD_TO_DEG = 57.29577951308232f;
constexpr float MIN_MASS = 0.0001f;
// Gaps up to these sizes, in world units and in degrees, count as rounding and not as a move by
// hand.
constexpr float POSITION_EPSILON = 1e-5f;
constexpr float ANGLE_EPSILON = 1e-3f;

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// Takes the shorter way round: 359 and 1 differ by 358, so the result is 2. Box2D does not wrap
// its angles, so a body at 370 and a transform at 10 must count as equal.
float AngleDistance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

/// Signed shortest turn from `from` to `to`, degrees in (-180, 180].
float DeltaAngle(float from, float to) {
    // The remainder keeps the sign of the difference, hence a correction on both sides: 350 to 10
    // gives -340, then 20; 10 to 350 gives 340, then -20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace

// After OnDestroy `_world` is null and nothing is left to do; this covers a component freed
// without it.
Rigidbody2D::~Rigidbody2D() {
    if (_world) {
        DestroyBody();
        _world->Remove(this);
    }
}

// Many setters store their field before asking, so after a refusal the field has the new value and
// the body still the old one.
bool Rigidbody2D::RefuseWhileLocked() const {
    if (_world && _world->IsLocked()) {
        assert(!"a rigid body changed while its world steps");
        return true;
    }
    return false;
}

void Rigidbody2D::Awake() {
    CreateBody();
}

// The body can be missing if its world was dropped in the meantime. A disabled body does not
// follow the transform, so it is put at the current pose before it is switched on.
void Rigidbody2D::OnEnable() {
    if (!_body) CreateBody();
    Teleport();
    UpdateEnabled();
}

void Rigidbody2D::OnDisable() {
    // Runs before OnDestroy too, while IsActiveAndEnabled may still read true.
    if (_body && !RefuseWhileLocked()) {
        PhysicsHandles::Body(_body)->SetEnabled(false);
        // Switching a body off ends its contacts; the queued exits go out here.
        _world->DeliverIfIdle();
    }
}

void Rigidbody2D::OnDestroy() {
    DestroyBody();
    if (_world) {
        _world->Remove(this);
        _world = nullptr;
    }
}

// Joins the world before the lock check, which needs `_world`. Called during a step, it leaves the
// component listed without a body; the sync and step methods skip it, and a later OnEnable makes
// the body.
void Rigidbody2D::CreateBody() {
    GameObject* object = GetGameObject();
    if (_body || !object || object->IsDestroyPending()) return;
    if (!_world) {
        _world = &PhysicsWorld::ForScene(object->GetScene());
        _world->Add(this);
    }
    if (RefuseWhileLocked()) return;
    Transform& t = GetTransform();
    Vector3 p = t.Position();
    _syncedPosition = p.XY();
    _syncedAngle = t.Rotation().EulerZ();
    // Forgets the remembered stamp, so that the next SyncTransform compares the poses again.
    _syncedStamp = 0;
    b2BodyDef def;
    def.type = ToBox2D(_type);
    def.position.Set(p.x, p.y);
    def.angle = _syncedAngle * DEG_TO_RAD;
    def.linearVelocity.Set(_velocity.x, _velocity.y);
    def.angularVelocity = _angularVelocity * DEG_TO_RAD;
    def.linearDamping = _linearDrag;
    def.angularDamping = _angularDrag;
    def.gravityScale = _gravityScale;
    def.fixedRotation = _freezeRotation;
    def.enabled = false;  // OnEnable switches it on
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body = PhysicsHandles::Handle(PhysicsHandles::World(*_world)->CreateBody(&def));
    RefreshMass();
    // Colliders that were here first (or on children) now move with this body.
    _world->RefreshCollidersUnder(t);
}

// Reads the velocities back into the fields, so a body created later carries on with the same
// motion.
void Rigidbody2D::DestroyBody() {
    if (!_body || RefuseWhileLocked()) return;
    b2Body* body = PhysicsHandles::Body(_body);
    _velocity = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
    _angularVelocity = body->GetAngularVelocity() * RAD_TO_DEG;
    for (auto* c : GetGameObject()->GetComponents<Collider2D>())
        if (c->_attached == this) c->Release();
    // Cleared before contacts are delivered, so a handler that reaches this component finds no
    // body instead of a freed one.
    _body = nullptr;
    if (_world) {
        PhysicsHandles::World(*_world)->DestroyBody(body);
        _world->DeliverIfIdle();
    }
}

// Box2D derives mass from fixture densities; this keeps the centre it finds but makes the total
// `_mass`. It must run again after calls that make Box2D recompute, such as SetType and
// SetFixedRotation.
void Rigidbody2D::RefreshMass() {
    if (!_body || _type != RigidbodyType2D::Dynamic || RefuseWhileLocked()) return;
    b2Body* body = PhysicsHandles::Body(_body);
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0.0f) {
        // Inertia scales with mass: fixtures giving mass 2 and inertia 3, with `_mass` at 10, end
        // up at 3 * 5 = 15.
        md.I *= _mass / md.mass;
    } else {
        // No collider yet: a disc of half a metre, so forces still turn it plausibly.
        md.center.SetZero();
        // A disc has half its mass times its radius squared: 0.5 * 0.5 * 0.5 = 0.125.
        md.I = _mass * 0.125f;
    }
    md.mass = _mass;
    body->SetMassData(&md);
}

void Rigidbody2D::UpdateEnabled() {
    if (!_body || RefuseWhileLocked()) return;
    PhysicsHandles::Body(_body)->SetEnabled(_simulated && IsActiveAndEnabled() &&
                                            !GetGameObject()->IsDestroyPending());
    _world->DeliverIfIdle();
}

// Moves the body without the tolerance test of SyncTransform and leaves its velocity alone.
void Rigidbody2D::Teleport() {
    if (!_body || RefuseWhileLocked()) return;
    Transform& t = GetTransform();
    Vector3 p = t.Position();
    _syncedPosition = p.XY();
    _syncedAngle = t.Rotation().EulerZ();
    _syncedStamp = 0;
    PhysicsHandles::Body(_body)->SetTransform(b2Vec2(p.x, p.y), _syncedAngle * DEG_TO_RAD);
}

// Caches the conversion to an angle. The bitwise comparison is strict: another bit pattern for the
// same rotation merely costs a recalculation.
float Rigidbody2D::TransformAngle(const Transform& t) {
    const Quaternion q = t.Rotation();
    if (!_angleKnown || std::memcmp(&q, &_angleOf, sizeof q) != 0) {
        _angleOf = q;
        _angle = q.EulerZ();
        _angleKnown = true;
    }
    return _angle;
}

void Rigidbody2D::SyncTransform() {
    if (!_body) return;
    b2Body* body = PhysicsHandles::Body(_body);
    if (!body->IsEnabled()) return;
    Transform& t = GetTransform();
    // While the pose stamp holds and nothing else touched the synced pose, this sync would find
    // the same pose it matched last time.
    const std::uint64_t stamp = t.PoseStamp();
    if (stamp == _syncedStamp) return;
    Vector3 p = t.Position();
    float angle = TransformAngle(t);
    // Compared with the last agreed pose, not the last one seen, so small moves add up: three
    // shifts of 0.000004 from the origin make 0.000012, which passes the limit and moves the body.
    if (std::fabs(p.x - _syncedPosition.x) > POSITION_EPSILON ||
        std::fabs(p.y - _syncedPosition.y) > POSITION_EPSILON ||
        AngleDistance(angle, _syncedAngle) > ANGLE_EPSILON) {
        _syncedPosition = p.XY();
        _syncedAngle = angle;
        body->SetTransform(b2Vec2(p.x, p.y), angle * DEG_TO_RAD);
    }
    _syncedStamp = stamp;
}

void Rigidbody2D::PreStep(float dt) {
    SyncTransform();
    if (!_body || (!_hasMovePosition && !_hasMoveRotation)) return;
    b2Body* body = PhysicsHandles::Body(_body);
    const bool hadPosition = _hasMovePosition;
    const bool hadRotation = _hasMoveRotation;
    // Cleared before the enabled check, so a request made for a switched-off body is dropped and
    // not carried out later.
    _hasMovePosition = _hasMoveRotation = false;
    if (!body->IsEnabled()) return;
    // Box2D caps how far a body travels in one step; a longer move is a teleport.
    const bool farMove =
        hadPosition && (b2Vec2(_movePosition.x, _movePosition.y) - body->GetPosition()).Length() >=
                           0.99f * b2_maxTranslation;
    // With Box2D's usual caps of 2 metres and a quarter turn per step, moves from 1.98 metres and
    // turns from 89.1 degrees count as far.
    const bool farTurn =
        hadRotation && std::fabs(DeltaAngle(body->GetAngle() * RAD_TO_DEG, _moveRotation)) * DEG_TO_RAD >=
                           0.99f * b2_maxRotation;
    // A zero `dt` would divide by zero below, and velocity does not move a static body. If either
    // part is far, both jump.
    if (dt <= 0.0f || _type == RigidbodyType2D::Static || farMove || farTurn) {
        b2Vec2 p = hadPosition ? b2Vec2(_movePosition.x, _movePosition.y) : body->GetPosition();
        float a = hadRotation ? _moveRotation * DEG_TO_RAD : body->GetAngle();
        body->SetTransform(p, a);
        return;
    }
    // Moved by velocity for this one step, so it sweeps and touches what lies on the way.
    // Only what the move overrides is put back after the step: a turn must not undo the push
    // (or the collision response) the body got in the same step.
    _savedVelocity = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
    // In radians per second, straight from Box2D, unlike `_angularVelocity`, which holds degrees.
    _savedAngularVelocity = body->GetAngularVelocity();
    _restoreLinear = hadPosition;
    _restoreAngular = hadRotation;
    if (hadPosition) {
        b2Vec2 delta = b2Vec2(_movePosition.x, _movePosition.y) - body->GetPosition();
        // The speed that closes the gap in one step: 0.5 metres at a `dt` of 0.02 needs 25 metres
        // per second.
        body->SetLinearVelocity((1.0f / dt) * delta);
    }
    if (hadRotation) {
        float delta = DeltaAngle(body->GetAngle() * RAD_TO_DEG, _moveRotation);
        body->SetAngularVelocity(delta * DEG_TO_RAD / dt);
    }
}

void Rigidbody2D::PostStep() {
    if (!_body) return;
    b2Body* body = PhysicsHandles::Body(_body);
    if (!body->IsEnabled()) return;
    if (_restoreLinear) body->SetLinearVelocity(b2Vec2(_savedVelocity.x, _savedVelocity.y));
    if (_restoreAngular) body->SetAngularVelocity(_savedAngularVelocity);
    _restoreLinear = _restoreAngular = false;
    if (_type == RigidbodyType2D::Static) return;
    const b2Vec2 p = body->GetPosition();
    const float angle = body->GetAngle() * RAD_TO_DEG;
    Transform& t = GetTransform();
    // Compared exactly, so even the slightest motion reaches the transform. The z value is kept
    // because Box2D knows only x and y.
    if (p.x != _syncedPosition.x || p.y != _syncedPosition.y) t.SetPosition({p.x, p.y, t.Position().z});
    // An unchanged angle leaves the transform's quaternion exactly as the game set it.
    if (AngleDistance(angle, _syncedAngle) > 0.0f) t.SetRotation(Quaternion::AngleZ(angle));
    const Vector2 synced{p.x, p.y};
    // A body at rest keeps its stamp, so the next SyncTransform can return early; any changed bit
    // clears it.
    if (std::memcmp(&synced, &_syncedPosition, sizeof synced) != 0 ||
        std::memcmp(&angle, &_syncedAngle, sizeof angle) != 0)
        _syncedStamp = 0;
    _syncedPosition = synced;
    _syncedAngle = angle;
}

// The world calls this while walking its list of bodies, so it must not call Remove. The Box2D
// body is freed along with its world.
void Rigidbody2D::DetachFromWorld() {
    _world = nullptr;
    _body = nullptr;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (_type == type) return;
    _type = type;
    if (!_body || RefuseWhileLocked()) return;
    PhysicsHandles::Body(_body)->SetType(ToBox2D(type));
    RefreshMass();
    // Changing the type makes Box2D drop the body's contacts, and their exits are handed out here.
    _world->DeliverIfIdle();
}

void Rigidbody2D::SetMass(float mass) {
    // NaN and infinity become 1; zero and negative values become MIN_MASS, which keeps the divisor
    // in the solver positive.
    _mass = std::isfinite(mass) ? std::max(MIN_MASS, mass) : 1.0f;
    RefreshMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    // With the arguments in this order NaN ends up as 0, just as negative values do.
    _linearDrag = std::max(0.0f, drag);
    if (_body && !RefuseWhileLocked()) PhysicsHandles::Body(_body)->SetLinearDamping(_linearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _angularDrag = std::max(0.0f, drag);
    if (_body && !RefuseWhileLocked()) PhysicsHandles::Body(_body)->SetAngularDamping(_angularDrag);
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (_body && !RefuseWhileLocked()) PhysicsHandles::Body(_body)->SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (_freezeRotation == freeze) return;
    _freezeRotation = freeze;
    if (!_body || RefuseWhileLocked()) return;
    PhysicsHandles::Body(_body)->SetFixedRotation(freeze);
    RefreshMass();
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (_simulated == simulated) return;
    _simulated = simulated;
    // SyncTransform skips a disabled body, so moves made while it was off are caught up here.
    if (simulated) Teleport();
    UpdateEnabled();
}

// While a body exists the field may be out of date, since the solver changes only the body's own
// velocity.
Vector2 Rigidbody2D::Velocity() const {
    if (!_body) return _velocity;
    b2Vec2 v = PhysicsHandles::Body(_body)->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    _velocity = velocity;
    if (_body && !RefuseWhileLocked())
        PhysicsHandles::Body(_body)->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::AngularVelocity() const {
    return _body ? PhysicsHandles::Body(_body)->GetAngularVelocity() * RAD_TO_DEG : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    _angularVelocity = degreesPerSecond;
    if (_body && !RefuseWhileLocked())
        PhysicsHandles::Body(_body)->SetAngularVelocity(degreesPerSecond * DEG_TO_RAD);
}

Vector2 Rigidbody2D::Position() const {
    if (!_body) return GetTransform().Position().XY();
    b2Vec2 p = PhysicsHandles::Body(_body)->GetPosition();
    return {p.x, p.y};
}

// The body's angle is not wrapped: after a turn and a quarter from zero it reads 450.
float Rigidbody2D::Rotation() const {
    return _body ? PhysicsHandles::Body(_body)->GetAngle() * RAD_TO_DEG : GetTransform().Rotation().EulerZ();
}

// Works during the next step, after which Box2D clears it, so a steady push needs a call before
// each step. Without a body the force is lost.
void Rigidbody2D::AddForce(Vector2 force) {
    if (_body && !RefuseWhileLocked())
        PhysicsHandles::Body(_body)->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

// Changes the velocity at once: an impulse of 6 on a mass of 2 adds 3 metres per second.
void Rigidbody2D::AddImpulse(Vector2 impulse) {
    if (_body && !RefuseWhileLocked())
        PhysicsHandles::Body(_body)->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

void Rigidbody2D::AddTorque(float torque) {
    if (_body && !RefuseWhileLocked()) PhysicsHandles::Body(_body)->ApplyTorque(torque, true);
}

// Only records the target, so it needs no lock check; PreStep carries it out. The last call before
// a step wins, and without a body the request waits for one.
void Rigidbody2D::MovePosition(Vector2 position) {
    _hasMovePosition = true;
    _movePosition = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    _hasMoveRotation = true;
    _moveRotation = degrees;
}
