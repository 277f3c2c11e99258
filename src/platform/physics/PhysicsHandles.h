#pragma once
// The Box2D objects behind the physics components' opaque handles. Only the sources of this
// folder include this header (and Box2D itself); no other code ever sees a Box2D type.

class b2Body;
class b2Fixture;
class b2World;
class PhysicsWorld;
struct PhysicsBodyHandle;
struct PhysicsFixtureHandle;

class PhysicsHandles {
public:
    static b2Body* Body(PhysicsBodyHandle* h) { return reinterpret_cast<b2Body*>(h); }
    static PhysicsBodyHandle* Handle(b2Body* b) { return reinterpret_cast<PhysicsBodyHandle*>(b); }
    static b2Fixture* Fixture(PhysicsFixtureHandle* h) { return reinterpret_cast<b2Fixture*>(h); }
    static PhysicsFixtureHandle* Handle(b2Fixture* f) { return reinterpret_cast<PhysicsFixtureHandle*>(f); }
    /// The Box2D world of `world` (defined with the world).
    static b2World* World(PhysicsWorld& world);
};
