#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Subscription.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsHandles.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
enum class ContactKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// One begin or end as Box2D reported it. The sides are Refs because a handler that runs earlier in
// the same delivery may destroy either collider; the Ref then reads null and the contact is
// skipped.
struct PendingContact {
    ContactKind Kind;
    Ref<Collider2D> A;
    Ref<Collider2D> B;
};

using StepClock = std::chrono::steady_clock;
// Kept outside the worlds, so the totals span several worlds and outlive a destroyed one.
StepClock::duration g_stepTime{};
StepClock::duration g_solverTime{};

// A burst of exits raised by handlers could in principle feed itself; this bounds one delivery.
constexpr size_t MAX_CONTACTS_PER_DELIVERY = 1'000'000;

// Reads the collider from the fixture's user data. Null means a fixture without one, which the
// callers leave out.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Box2D calls this from inside its step, and also when a body or fixture is removed or switched
// off between steps. The world may be locked at that moment, so no game code is called from here.
class ContactQueue : public b2ContactListener {
public:
    explicit ContactQueue(std::vector<PendingContact>& out) : _out(out) {}

    void BeginContact(b2Contact* contact) override { Push(contact, true); }
    void EndContact(b2Contact* contact) override { Push(contact, false); }

private:
    void Push(b2Contact* contact, bool begin) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        // One sensor is enough to make the pair a trigger contact: a solid body meeting a sensor
        // gives TriggerEnter, two solid bodies give CollisionEnter.
        const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        ContactKind kind = trigger ? (begin ? ContactKind::TriggerEnter : ContactKind::TriggerExit)
                                   : (begin ? ContactKind::CollisionEnter : ContactKind::CollisionExit);
        _out.push_back(PendingContact{kind, Ref<Collider2D>(a), Ref<Collider2D>(b)});
    }
    std::vector<PendingContact>& _out;
};

// Replaces Box2D's default test, so the category, mask and group stored on fixtures are not
// consulted. Box2D asks when a pair forms and again when a contact is flagged for re-filtering.
class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
};

// Tells the listeners on one side; Deliver calls it again with the sides swapped. The component
// list is read by index, with its size taken anew each turn, because growth would invalidate an
// iterator.
void Notify(Collider2D* self, Collider2D* other, ContactKind kind) {
    Ref<Collider2D> selfRef(self);
    Ref<Collider2D> otherRef(other);
    GameObject* object = self->GetGameObject();
    // Handlers may add components (the list grows) or destroy objects (the refs read null).
    for (size_t i = 0; selfRef && otherRef && i < object->Components().size(); ++i) {
        auto* listener = GameObject::ComponentAs<ContactListener>(object->Components()[i].get());
        if (!listener) continue;
        switch (kind) {
            case ContactKind::TriggerEnter:
                listener->OnTriggerEnter2D(other);
                break;
            case ContactKind::TriggerExit:
                listener->OnTriggerExit2D(other);
                break;
            case ContactKind::CollisionEnter:
                listener->OnCollisionEnter2D(other);
                break;
            case ContactKind::CollisionExit:
                listener->OnCollisionExit2D(other);
                break;
        }
    }
}

struct Registry {
    std::vector<std::unique_ptr<PhysicsWorld>> Worlds;
    Subscription SceneChanged;
};
// A function-local static is built at first use, so it does not depend on the initialization order
// of other globals.
Registry& R() {
    static Registry r;
    return r;
}

// Compares addresses and does not read through `scene`, so it also works for a scene that has
// already been freed.
bool SceneIsLoaded(const Scene* scene) {
    return scene == SceneManager::ActiveScene() || scene == &SceneManager::PersistentScene();
}

}  // namespace

// Queue keeps a reference to Pending, and World keeps pointers to Queue and Filter, so a State
// must stay at one address; PhysicsWorld holds it through a unique_ptr for its whole life.
struct PhysicsWorld::State {
    explicit State(Scene* owner) : Owner(owner), Queue(Pending), World(b2Vec2(0.0f, 0.0f)) {
        World.SetContactListener(&Queue);
        World.SetContactFilter(&Filter);
        // Teleported static colliders must still wake what they land on; the battle's bodies
        // move all the time anyway.
        World.SetAllowSleeping(false);
        // Nothing in a top-down battle moves fast enough against a wall to tunnel (triggers never
        // use time of impact anyway); the sweep would cost a seventh of a crowded step.
        World.SetContinuousPhysics(false);
    }
    Scene* Owner;
    std::vector<PendingContact> Pending;
    ContactQueue Queue;
    LayerFilter Filter;
    b2World World;  // declared last: destroyed first, before the callbacks it points to
    std::vector<Rigidbody2D*> Bodies;
    std::vector<Collider2D*> Colliders;
    std::int64_t Steps = 0;
    bool Stepping = false;
    bool Delivering = false;
    // Set instead of destroying a world that is in use; Step acts on it as its last action.
    bool DestroyRequested = false;
};

bool LayerFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider2D* a = ColliderOf(fa);
    const Collider2D* b = ColliderOf(fb);
    if (!a || !b) return false;
    if (!Physics2D::LayersTouch(a->FilterLayer(), b->FilterLayer(), fa->IsSensor() || fb->IsSensor()))
        return false;
    // Colliders moving with the same rigid body (its own and its children's) never touch.
    return !a->MovesWith(*b);
}

b2World* PhysicsHandles::World(PhysicsWorld& world) {
    return &world._state->World;
}

PhysicsWorld::PhysicsWorld(Scene* scene) : _state(std::make_unique<State>(scene)) {}

// For calls that end contacts outside a step, such as switching a body off. During a step or a
// delivery it leaves the list alone, since the running Step or Deliver loop reaches those entries
// itself.
void PhysicsWorld::DeliverIfIdle() {
    auto& s = *_state;
    if (!s.Stepping && !s.Delivering && !s.World.IsLocked() && !s.Pending.empty()) Deliver();
}

// Only cuts the links; the Box2D objects go afterwards, when `_state` is destroyed. Without this
// the components would keep pointers into a freed b2World.
PhysicsWorld::~PhysicsWorld() {
    // Components outlive their world when it goes first (explicit cleanup, engine reset).
    for (auto* rb : _state->Bodies) rb->DetachFromWorld();
    for (auto* c : _state->Colliders) c->DetachFromWorld();
}

// The returned reference stays valid while further worlds are made: the list holds unique_ptrs, so
// growing it moves the pointers and not the worlds.
PhysicsWorld& PhysicsWorld::ForScene(Scene* scene) {
    if (!scene) scene = &SceneManager::PersistentScene();
    auto& r = R();
    if (!r.SceneChanged.IsActive()) {
        r.SceneChanged = SceneManager::ActiveSceneChanged().Subscribe([](const std::string&) {
            // Worlds of scenes that are gone: their components have already left them.
            auto& worlds = R().Worlds;
            // Collected first because DestroyForScene erases from the list this loop walks.
            std::vector<const Scene*> stale;
            for (auto& w : worlds)
                if (!SceneIsLoaded(w->GetScene())) stale.push_back(w->GetScene());
            for (auto* s : stale) DestroyForScene(s);
        });
    }
    if (PhysicsWorld* existing = Find(scene)) return *existing;
    r.Worlds.push_back(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(scene)));
    return *r.Worlds.back();
}

PhysicsWorld* PhysicsWorld::Find(const Scene* scene) {
    for (auto& w : R().Worlds)
        if (w->_state->Owner == scene) return w.get();
    return nullptr;
}

void PhysicsWorld::DestroyForScene(const Scene* scene) {
    auto& worlds = R().Worlds;
    auto it = std::find_if(worlds.begin(), worlds.end(), [&](auto& w) { return w->_state->Owner == scene; });
    if (it == worlds.end()) return;
    if ((*it)->_state->Stepping || (*it)->_state->Delivering) {
        (*it)->_state->DestroyRequested = true;
        return;
    }
    // Taken out of the registry before the destructor runs, so Find and WorldCount do not see a
    // world that is being torn down.
    auto doomed = std::move(*it);
    worlds.erase(it);
    doomed.reset();
}

void PhysicsWorld::DestroyAll() {
    auto all = std::move(R().Worlds);
    R().Worlds.clear();
    for (auto& w : all) {
        if (w->_state->Stepping || w->_state->Delivering) {
            // Cannot go from inside its own step; it leaves when the step ends.
            w->_state->DestroyRequested = true;
            R().Worlds.push_back(std::move(w));
        }
    }
    // Destroys the idle worlds; those moved back to the registry left null entries behind.
    all.clear();
}

size_t PhysicsWorld::WorldCount() {
    return R().Worlds.size();
}

bool PhysicsWorld::IsLocked() const {
    return _state->World.IsLocked();
}
bool PhysicsWorld::IsDelivering() const {
    return _state->Delivering;
}
Scene* PhysicsWorld::GetScene() const {
    return _state->Owner;
}
double PhysicsWorld::StepSeconds() {
    return std::chrono::duration<double>(g_stepTime).count();
}

double PhysicsWorld::SolverSeconds() {
    return std::chrono::duration<double>(g_solverTime).count();
}

void PhysicsWorld::ResetStepClock() {
    g_stepTime = {};
    g_solverTime = {};
}

std::int64_t PhysicsWorld::StepCount() const {
    return _state->Steps;
}
int PhysicsWorld::BodyCount() const {
    return _state->World.GetBodyCount();
}
size_t PhysicsWorld::PendingContactCount() const {
    return _state->Pending.size();
}

Vector2 PhysicsWorld::Gravity() const {
    b2Vec2 g = _state->World.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    _state->World.SetGravity(b2Vec2(gravity.x, gravity.y));
}

// The lists hold bare pointers the world does not own, so a component has to be removed before it
// is freed. Removing one that is not listed does nothing.
void PhysicsWorld::Add(Rigidbody2D* body) {
    _state->Bodies.push_back(body);
}
void PhysicsWorld::Remove(Rigidbody2D* body) {
    std::erase(_state->Bodies, body);
}
void PhysicsWorld::Add(Collider2D* collider) {
    _state->Colliders.push_back(collider);
}
void PhysicsWorld::Remove(Collider2D* collider) {
    std::erase(_state->Colliders, collider);
}

// A collider made before the rigid body has a Box2D body of its own and must be rebuilt to move
// with the new one. The affected ones are gathered first, so the walk does not depend on what
// Refresh does to the list.
void PhysicsWorld::RefreshCollidersUnder(const Transform& root) {
    std::vector<Collider2D*> affected;
    for (auto* c : _state->Colliders) {
        const Transform& t = c->GetTransform();
        if (c->_ownBody && (&t == &root || t.IsChildOf(&root))) affected.push_back(c);
    }
    for (auto* c : affected) c->Refresh();
}

void PhysicsWorld::SyncTransforms() {
    auto& s = *_state;
    if (s.World.IsLocked()) return;
    const std::uint32_t version = Physics2D::MatrixVersion();
    for (auto* c : s.Colliders) c->Sync(version);
    for (auto* rb : s.Bodies) rb->SyncTransform();
}

// A handler may step the world again during delivery: the inner call solves, its Deliver returns
// at once, and the outer loop hands out what it queued.
void PhysicsWorld::Step(float dt) {
    auto& s = *_state;
    if (s.Stepping || s.World.IsLocked()) {
        assert(!"PhysicsWorld::Step called from inside a step");
        return;
    }
    // Written as a negation so that NaN is caught along with negative values; both become a step
    // of zero.
    if (!(dt >= 0.0f)) dt = 0.0f;
    s.Stepping = true;
    const auto started = StepClock::now();
    const std::uint32_t version = Physics2D::MatrixVersion();
    for (auto* c : s.Colliders) c->Sync(version);
    // PreStep may replace a body's velocity to carry out a requested move, so it has to come
    // before the solver; PostStep puts the old velocity back afterwards.
    for (auto* rb : s.Bodies) rb->PreStep(dt);
    // Pairs made by teleports and re-filtering since the last step touch in this step, not the
    // next one. The manager belongs to the world, which is not const; Box2D only hands out a
    // const view of it.
    const_cast<b2ContactManager&>(s.World.GetContactManager()).FindNewContacts();
    const auto solverStarted = StepClock::now();
    s.World.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    const auto solverEnded = StepClock::now();
    for (auto* rb : s.Bodies) rb->PostStep();
    ++s.Steps;
    g_solverTime += solverEnded - solverStarted;
    // Measured before Deliver, so time spent in handlers does not count as physics.
    g_stepTime += StepClock::now() - started;
    // From here on the Delivering flag takes over the job of putting off the world's destruction.
    s.Stepping = false;
    Deliver();
    if (s.DestroyRequested) DestroyForScene(s.Owner);  // `this` is gone after this line
}

void PhysicsWorld::Deliver() {
    auto& s = *_state;
    if (s.Delivering) return;
    s.Delivering = true;
    // Handlers may add contacts (exits of the colliders they disable); they are delivered too.
    // A beginning that is dropped takes its matching end with it, so listeners stay balanced.
    std::vector<std::pair<Collider2D*, Collider2D*>> dropped;
    size_t i = 0;
    for (; i < s.Pending.size() && i < MAX_CONTACTS_PER_DELIVERY; ++i) {
        // A copy, not a reference: a handler can append to Pending and so reallocate it.
        PendingContact contact = s.Pending[i];
        Collider2D* a = contact.A.Get();
        Collider2D* b = contact.B.Get();
        if (!a || !b) continue;
        const bool enter =
            contact.Kind == ContactKind::TriggerEnter || contact.Kind == ContactKind::CollisionEnter;
        // A collider switched off by an earlier handler hears no more beginnings.
        if (enter && (!a->IsInWorld() || !b->IsInWorld())) {
            // Say P begins touching X and Y in one step, and the handler for X takes P out of the
            // world. The begin for P and Y is dropped and noted here; the end queued for P and Y
            // is then dropped too, while the end for P and X is delivered.
            dropped.emplace_back(a, b);
            continue;
        }
        if (!enter) {
            // One order of the pair is enough, since a Box2D contact keeps its fixtures A and B
            // from begin to end. The pointers serve as keys here and are not followed.
            auto it = std::find(dropped.begin(), dropped.end(), std::make_pair(a, b));
            if (it != dropped.end()) {
                dropped.erase(it);
                continue;
            }
        }
        Notify(a, b, contact.Kind);
        // Handlers on the first side may have destroyed either collider, so both are read again
        // before the second side is told.
        a = contact.A.Get();
        b = contact.B.Get();
        if (a && b) Notify(b, a, contact.Kind);
    }
    if (i < s.Pending.size()) Log::Error("PhysicsWorld: contact delivery cut short");
    s.Pending.clear();
    s.Delivering = false;
}

// Box2D offers candidates by bounding box, and ReportFixture then measures the true distance to
// each. A negative or NaN radius or a non-finite centre adds nothing to `out`.
void PhysicsWorld::OverlapCircleAll(Vector2 center, float radius, int layerMask,
                                    std::vector<Collider2D*>& out) {
    if (!(radius >= 0.0f) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    auto& s = *_state;
    if (s.World.IsLocked()) {
        assert(!"PhysicsWorld query during a step");
        return;
    }
    SyncTransforms();
    const std::uint32_t mask = static_cast<std::uint32_t>(layerMask);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform circleXf(b2Vec2(center.x, center.y), b2Rot(0.0f));

    struct Query : b2QueryCallback {
        b2CircleShape* Circle;
        b2Transform* CircleXf;
        std::uint32_t Mask;
        std::vector<Collider2D*>* Out;
        bool ReportFixture(b2Fixture* fixture) override {
            Collider2D* c = ColliderOf(fixture);
            // Mask gives 0 for a layer outside 0..31, so such a collider is not found even with
            // ALL_LAYERS. Returning true keeps the query going; false would end it.
            if (!c || (PhysicsLayers::Mask(c->FilterLayer()) & Mask) == 0) return true;
            b2DistanceInput input;
            input.proxyA.Set(Circle, 0);
            input.proxyB.Set(fixture->GetShape(), 0);
            // Polygons carry a thin collision skin; a query should see the authored box.
            if (fixture->GetShape()->GetType() == b2Shape::e_polygon) input.proxyB.m_radius = 0.0f;
            input.transformA = *CircleXf;
            input.transformB = fixture->GetBody()->GetTransform();
            input.useRadii = true;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            // With useRadii the distance runs between surfaces and is 0 on overlap. A query radius
            // of 1 against a circle of radius 0.5 gives 0 with centres 1.4 apart, which counts,
            // and 0.1 with centres 1.6 apart, which does not.
            if (output.distance < 10.0f * b2_epsilon) Out->push_back(c);
            return true;
        }
    } query;
    query.Circle = &circle;
    query.CircleXf = &circleXf;
    query.Mask = mask;
    query.Out = &out;
    b2AABB box;
    box.lowerBound = b2Vec2(center.x - radius, center.y - radius);
    box.upperBound = b2Vec2(center.x + radius, center.y + radius);
    s.World.QueryAABB(&query, box);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, layerMask, out);
    return out;
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    RaycastHit2D hit;
    auto& s = *_state;
    Vector2 dir = direction.Normalized();
    // A zero direction or a NaN, zero or negative distance gives an empty hit. So does a locked
    // world, without the assert that OverlapCircleAll raises.
    if (s.World.IsLocked() || dir == Vector2{} || !(distance > 0.0f)) return hit;
    SyncTransforms();
    // Box2D needs a finite segment; no battle field is anywhere near this long.
    const float length = std::isfinite(distance) ? distance : 100000.0f;
    struct Ray : b2RayCastCallback {
        std::uint32_t Mask;
        RaycastHit2D* Hit;
        float Length;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(fixture);
            // Minus one tells Box2D to ignore this fixture and carry on with the ray uncut.
            if (!c || (PhysicsLayers::Mask(c->FilterLayer()) & Mask) == 0) return -1.0f;
            Hit->Collider = c;
            Hit->Point = {point.x, point.y};
            Hit->Normal = {normal.x, normal.y};
            Hit->Fraction = fraction;
            Hit->Distance = fraction * Length;
            // Fixtures come in no set order, so the ray is cut at each hit and a later report can
            // only be nearer. On a ray of 10, a hit at 0.6 sets Distance to 6; one at 0.25 then
            // replaces it with 2.5, while a fixture at 0.8 is no longer reported.
            return fraction;
        }
    } ray;
    ray.Mask = static_cast<std::uint32_t>(layerMask);
    ray.Hit = &hit;
    ray.Length = length;
    b2Vec2 p1(origin.x, origin.y);
    b2Vec2 p2(origin.x + dir.x * length, origin.y + dir.y * length);
    s.World.RayCast(&ray, p1, p2);
    return hit;
}
