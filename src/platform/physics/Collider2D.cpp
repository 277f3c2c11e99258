/*
 * Keeps one Box2D fixture in step with a component: `Build` creates it from the shape, scale and
 * settings, `Release` removes it, and `Refresh` does both. The fixture sits on the object's rigid
 * body if that has a body in the same world, otherwise on a body of its own. `Sync` then carries
 * over transform, layer and matrix changes. `_fixture` being set is what marks the collider as
 * built, and changes to it are refused while the world is locked.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
constexpr float DEG_TO_RAD = 0.017453292519943295f;
// Below this a shape degenerates in Box2D.
constexpr float MIN_EXTENT = 0.001f;
// The first is in world units, the second in degrees.
constexpr float POSITION_EPSILON = 1e-5f;
constexpr float ANGLE_EPSILON = 1e-3f;

// Takes the short way round the circle: 350 and 10 differ by 340, so the result is min(340, 20) =
// 20.
float AngleDistance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Mirrored scales give negative sizes, so the sign is dropped; NaN and infinity fall back to the
// minimum.
float Extent(float v) {
    return std::isfinite(v) ? std::max(MIN_EXTENT, std::fabs(v)) : MIN_EXTENT;
}
}  // namespace

Collider2D::~Collider2D() {
    // OnDestroy has normally done this; a collider freed some other way must not leave its
    // fixture pointing at freed memory.
    if (_world) {
        Release();
        _world->Remove(this);
    }
}

void Collider2D::SetOffset(Vector2 offset) {
    _offset = offset;
    Refresh();
}

void Collider2D::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    Refresh();
}

void Collider2D::SetFriction(float friction) {
    _friction = friction;
    // The value is stored even when it cannot be applied now, and the next `Build` picks it up.
    if (_fixture && !RefuseWhileLocked()) PhysicsHandles::Fixture(_fixture)->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (_fixture && !RefuseWhileLocked()) PhysicsHandles::Fixture(_fixture)->SetRestitution(bounciness);
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (!_fixture) return false;
    return PhysicsHandles::Fixture(_fixture)->TestPoint(b2Vec2(point.x, point.y));
}

void Collider2D::Awake() {
    // Joining the world creates no fixture yet; that waits for `Build`.
    _world = &PhysicsWorld::ForScene(GetGameObject()->GetScene());
    _world->Add(this);
    _layer = GetGameObject()->Layer;
}

void Collider2D::OnEnable() {
    Build();
}
void Collider2D::OnDisable() {
    Release();
}

void Collider2D::OnDestroy() {
    Release();
    if (_world) {
        _world->Remove(this);
        _world = nullptr;
    }
}

// Does nothing before the first build, since `Build` reads the current settings anyway. While the
// world is locked `Release` leaves the fixture in place, and `Build` then returns because it is
// still set.
void Collider2D::Refresh() {
    if (!_fixture) return;
    Release();
    Build();
}

// Debug builds stop at the assertion; with assertions off the change is skipped.
bool Collider2D::RefuseWhileLocked() const {
    if (_world && _world->IsLocked()) {
        assert(!"a collider changed while its world steps");
        return true;
    }
    return false;
}

void Collider2D::Build() {
    GameObject* object = GetGameObject();
    // Makes repeated calls harmless and keeps inactive or dying objects out of the world.
    if (_fixture || !object || object->IsDestroyPending() || !IsActiveAndEnabled()) return;
    if (!_world) {
        // Back from a world that was dropped: join the world of the scene we are in now.
        _world = &PhysicsWorld::ForScene(object->GetScene());
        _world->Add(this);
    }
    if (RefuseWhileLocked()) return;
    b2World* world = PhysicsHandles::World(*_world);
    Transform& t = GetTransform();
    _scale = t.LossyScale();
    // Clears the remembered stamp so that the next `Sync` compares the pose afresh.
    _syncedStamp = 0;
    _layer = object->Layer;
    _matrixVersion = Physics2D::MatrixVersion();

    b2Body* body = nullptr;
    Rigidbody2D* rb = object->GetComponent<Rigidbody2D>();
    // A rigid body without a Box2D body yet, or one in another world, cannot carry the fixture.
    if (rb && rb->_body && rb->_world == _world) {
        body = PhysicsHandles::Body(rb->_body);
        _attached = rb;
        _bodyRoot = object;
    } else {
        const GameObject* root = nullptr;
        // The nearest ancestor with a rigid body wins.
        for (Transform* p = t.Parent(); p && !root; p = p->Parent())
            if (p->GetGameObject()->GetComponent<Rigidbody2D>()) root = p->GetGameObject();
        b2BodyDef def;
        // A child of a rigid body rides along with it, placed each step. Dynamic (not kinematic)
        // so that it still meets static colliders, as the body it belongs to would.
        def.type = root ? b2_dynamicBody : b2_staticBody;
        def.gravityScale = 0.0f;
        def.fixedRotation = true;
        Vector3 p = t.Position();
        // Remembered so that `Sync` can tell a real move from the pose the body was created with.
        _ownPosition = p.XY();
        _ownAngle = t.Rotation().EulerZ();
        def.position.Set(p.x, p.y);
        def.angle = _ownAngle * DEG_TO_RAD;
        body = world->CreateBody(&def);
        _ownBody = PhysicsHandles::Handle(body);
        // Stays null for a static collider, so `MovesWith` is false for it.
        _bodyRoot = root;
    }

    const ShapeDesc desc = Shape();
    const b2Vec2 offset(_offset.x * _scale.x, _offset.y * _scale.y);
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fd;
    if (desc.ShapeKind == ShapeDesc::Kind::Circle) {
        circle.m_p = offset;
        // Radius 0.5 at scale (2, -3) becomes 0.5 * 3 = 1.5.
        circle.m_radius = Extent(desc.Radius * std::max(std::fabs(_scale.x), std::fabs(_scale.y)));
        fd.shape = &circle;
    } else {
        // Box2D expects half extents: size 2 by 1 at scale 3 gives 3 and 1.5.
        box.SetAsBox(Extent(desc.Size.x * _scale.x * 0.5f), Extent(desc.Size.y * _scale.y * 0.5f), offset,
                     0.0f);
        fd.shape = &box;
    }
    fd.isSensor = _isTrigger;
    fd.friction = _friction;
    fd.restitution = _bounciness;
    fd.density = 1.0f;
    // Leads from a fixture back to its collider, so this object must not be freed while the
    // fixture exists.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Box2D clones the shape, so the local ones may go out of scope.
    _fixture = PhysicsHandles::Handle(body->CreateFixture(&fd));
    if (_attached) _attached->RefreshMass();
}

void Collider2D::Release() {
    if (!_fixture && !_ownBody) return;
    if (RefuseWhileLocked()) return;
    // Saved because the field is cleared before the mass is refreshed.
    Rigidbody2D* rb = _attached;
    if (_world) {
        // Box2D reports the end of every touching contact here; the world queues it.
        if (_ownBody)
            PhysicsHandles::World(*_world)->DestroyBody(PhysicsHandles::Body(_ownBody));
        else if (rb && rb->_body)
            PhysicsHandles::Body(rb->_body)->DestroyFixture(PhysicsHandles::Fixture(_fixture));
    }
    _fixture = nullptr;
    _ownBody = nullptr;
    _attached = nullptr;
    _bodyRoot = nullptr;
    if (rb) rb->RefreshMass();
    // Comes last, so a handler run from here finds this collider already out of the world.
    if (_world) _world->DeliverIfIdle();
}

void Collider2D::Sync(std::uint32_t matrixVersion) {
    if (!_fixture) return;
    Transform& t = GetTransform();
    // A pose stamp that held since the last sync gives the same scale and pose as then, which
    // that sync left matching the fixture and the rider's body.
    const std::uint64_t stamp = t.PoseStamp();
    const bool moved = stamp != _syncedStamp;
    // Scale is baked into the shape, so a change needs a new fixture. The rebuild also takes the
    // current pose and layer, so nothing below is left to do.
    if (moved && t.LossyScale() != _scale) {
        Refresh();
        return;
    }
    const int layer = GetGameObject()->Layer;
    if (layer != _layer || matrixVersion != _matrixVersion) {
        _layer = layer;
        _matrixVersion = matrixVersion;
        // Box2D caches filter results in its contacts; this makes it ask again.
        PhysicsHandles::Fixture(_fixture)->Refilter();
    }
    if (_ownBody && moved) {
        Vector3 p = t.Position();
        float angle = t.Rotation().EulerZ();
        if (std::fabs(p.x - _ownPosition.x) > POSITION_EPSILON ||
            std::fabs(p.y - _ownPosition.y) > POSITION_EPSILON ||
            AngleDistance(angle, _ownAngle) > ANGLE_EPSILON) {
            // Updated only when the body moves, so slow drift adds up: steps of 0.000004 pass the
            // 0.00001 limit on the third.
            _ownPosition = p.XY();
            _ownAngle = angle;
            PhysicsHandles::Body(_ownBody)->SetTransform(b2Vec2(p.x, p.y), angle * DEG_TO_RAD);
        }
    }
    _syncedStamp = stamp;
    if (_ownBody) {
        // A rider is placed, never pushed: whatever it bumped into last step is forgotten.
        b2Body* body = PhysicsHandles::Body(_ownBody);
        if (body->GetType() == b2_dynamicBody) {
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            body->SetAngularVelocity(0.0f);
        }
    }
}

// With `_world` null, the destructor leaves Box2D alone and a later `Build` joins a world again.
void Collider2D::DetachFromWorld() {
    _world = nullptr;
    _fixture = nullptr;
    _ownBody = nullptr;
    _attached = nullptr;
    _bodyRoot = nullptr;
}
