#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
// Writes every contact its object hears as "<self> +<other>" (enter) or "<self> -<other>" (exit).
class ContactProbe : public Component, public ContactListener {
public:
    // Both pointers are borrowed. The world is used only to ask whether it is locked at the moment
    // a contact is heard, and it may be null, which skips that check.
    ContactProbe(std::vector<std::string>* log, PhysicsWorld* world) : _log(log), _world(world) {}
    void OnTriggerEnter2D(Collider2D* other) override { Add("+", other); }
    void OnTriggerExit2D(Collider2D* other) override { Add("-", other); }
    void OnCollisionEnter2D(Collider2D* other) override { Add("*", other); }
    std::function<void(Collider2D*)> OnEnter;
    // Stays true once set, so a single contact delivered inside a step is enough to show up at the
    // end of a test.
    bool HeardDuringStep = false;

private:
    // The mark is "+" for a trigger enter, "-" for a trigger exit and "*" for a solid collision,
    // so counting "+" lines leaves solid hits out.
    void Add(const char* what, Collider2D* other) {
        if (_world && _world->IsLocked()) HeardDuringStep = true;
        _log->push_back(GetGameObject()->Name + " " + what + other->GetGameObject()->Name);
        // Runs last, after the line is in the log, because the callback may deactivate or destroy
        // objects, this probe's own included. Only trigger enters reach it.
        if (*what == '+' && OnEnter) OnEnter(other);
    }
    std::vector<std::string>* _log;
    PhysicsWorld* _world;
};
}  // namespace

class PhysicsWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The layer matrix is shared by the tests, and some of them change it, so it is put back
        // both before and after each test.
        Physics2D::ResetCollisionMatrix();
        World = &Physics2D::ActiveWorld();
    }
    void TearDown() override {
        // The base goes first so that the objects are taken down while their physics world still
        // exists; only then are the worlds destroyed.
        EngineTest::TearDown();
        PhysicsWorld::DestroyAll();
        Physics2D::ResetCollisionMatrix();
    }

    /// A circle at (x, y) on `layer`, with a rigid body unless `type` is null.
    GameObject* Circle(const std::string& name, float x, float y, float radius, bool trigger, int layer = 0,
                       const RigidbodyType2D* type = &DYNAMIC) {
        GameObject* go = GameObject::Create(name);
        go->Layer = layer;
        go->GetTransform().SetLocalPosition({x, y, 0.0f});
        // The type comes in as a pointer so that null can mean "no body", which leaves a fixed
        // collider. The body is added before the collider.
        if (type) go->AddComponent<Rigidbody2D>()->SetBodyType(*type);
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        go->AddComponent<ContactProbe>(&Log, World);
        return go;
    }

    // A static member has an address, which the default argument &DYNAMIC needs.
    static constexpr RigidbodyType2D DYNAMIC = RigidbodyType2D::Dynamic;
    static constexpr RigidbodyType2D KINEMATIC = RigidbodyType2D::Kinematic;
    PhysicsWorld* World = nullptr;
    std::vector<std::string> Log;
};

TEST_F(PhysicsWorldTest, TriggerContactsArriveAfterTheStepInTheOrderTheyHappened) {
    GameObject* shot = Circle("shot", 0.0f, 0.0f, 0.25f, true);
    Circle("a", 1.0f, 0.0f, 0.25f, false, 0, nullptr);
    Circle("b", 3.0f, 0.0f, 0.25f, false, 0, nullptr);
    // At 10 units a second the shot moves 0.2 a step. With radii of 0.25 it overlaps a for x
    // between 0.5 and 1.5 and b between 2.5 and 3.5, so it has left a before it meets b. The 40
    // steps carry it to x = 8.
    shot->GetComponent<Rigidbody2D>()->SetVelocity({10.0f, 0.0f});

    for (int i = 0; i < 40; ++i) World->Step(0.02f);

    std::vector<std::string> heardByShot;
    // Both sides of a contact write to Log, so the lines of the shot are picked out by its name
    // before their order is compared.
    for (auto& line : Log)
        if (line.rfind("shot ", 0) == 0) heardByShot.push_back(line);
    EXPECT_EQ(heardByShot, (std::vector<std::string>{"shot +a", "shot -a", "shot +b", "shot -b"}));
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "a +shot"), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "b -shot"), 1);
    EXPECT_FALSE(shot->GetComponent<ContactProbe>()->HeardDuringStep);
    EXPECT_NEAR(shot->GetTransform().Position().x, 8.0f, 1e-3f) << "the body was written back";
}

TEST_F(PhysicsWorldTest, HandlersMayDestroyDeactivateAndCreateBodiesDuringDelivery) {
    // One shot overlapping three targets at once: the first contact handled removes the shot.
    GameObject* shot = Circle("shot", 0.0f, 0.0f, 1.0f, true);
    GameObject* a = Circle("a", 0.5f, 0.0f, 0.3f, false);
    Circle("b", -0.5f, 0.0f, 0.3f, false);
    Circle("c", 0.0f, 0.5f, 0.3f, false);
    int spawned = 0;
    shot->GetComponent<ContactProbe>()->OnEnter = [&](Collider2D*) {
        // A new body right where the contacts are, then the shot goes away mid-delivery.
        Circle("spawn" + std::to_string(spawned++), 0.0f, 0.0f, 0.5f, true);
        shot->SetActive(false);
    };
    // Whatever trigger entered is destroyed on the spot, in the middle of delivery. Usually that
    // is the shot, but a spawned circle overlapping this target can meet the same end in a later
    // step.
    a->GetComponent<ContactProbe>()->OnEnter = [&](Collider2D* other) {
        GameObject::DestroyImmediate(other->GetGameObject());
    };

    World->Step(0.02f);

    // The count may be 0 or 1: if a hears of the contact first, it destroys the shot before the
    // shot's own handler can spawn anything.
    EXPECT_LE(spawned, 1) << "an inactive shot hears no further beginnings";
    int shotEnters = 0, shotExits = 0;
    for (auto& line : Log) {
        if (line.rfind("shot +", 0) == 0) ++shotEnters;
        if (line.rfind("shot -", 0) == 0) ++shotExits;
    }
    EXPECT_EQ(shotEnters, shotExits) << "every beginning heard has its end";
    // The next steps see the new body and no trace of the removed one.
    Log.clear();
    World->Step(0.02f);
    World->Step(0.02f);
    for (auto& line : Log) EXPECT_EQ(line.find("shot"), std::string::npos) << line;
}

TEST_F(PhysicsWorldTest, DestroyedObjectsLeaveTheWorldSafely) {
    GameObject* a = Circle("a", 0.0f, 0.0f, 0.5f, true);
    GameObject* b = Circle("b", 0.4f, 0.0f, 0.5f, false);
    World->Step(0.02f);
    ASSERT_EQ(std::count(Log.begin(), Log.end(), "b +a"), 1);
    Log.clear();
    // No step runs between this call and the check, so the exits must be delivered from inside
    // SetEnabled, to both sides.
    b->GetComponent<Collider2D>()->SetEnabled(false);
    EXPECT_EQ(Log, (std::vector<std::string>{"a -b", "b -a"}))
        << "a switched-off collider ends its contacts at once";
    GameObject::Destroy(a);
    Frames(1);
    // The body left is b's: switching off its collider does not remove the body, yet the query
    // below must not find it.
    EXPECT_EQ(World->BodyCount(), 1);
    World->Step(0.02f);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0.0f, 0.0f}, 2.0f).empty());
}

TEST_F(PhysicsWorldTest, TheLayerMatricesDecideWhichPairsTouch) {
    using L = PhysicsLayers;
    struct Case {
        int A, B;
        bool Solid;    // two solid bodies touch (and push)
        bool Trigger;  // a trigger and anything touch
    };
    const Case cases[] = {
        {L::HOME_CHARACTER, L::ENEMY, true, true},
        {L::HOME_CHARACTER, L::HOME_CHARACTER, true, false},
        {L::ENEMY, L::ENEMY, true, false},
        {L::ENEMY, L::DUNGEON_ENEMY, true, false},
        {L::DUNGEON_ENEMY, L::DUNGEON_ENEMY, true, false},
        {L::HOME_PROJECTILE, L::ENEMY, true, true},
        {L::HOME_PROJECTILE, L::HOME_CHARACTER, false, false},
        {L::HOME_PROJECTILE, L::DUNGEON_ENEMY, false, false},
        {L::HOME_PROJECTILE, L::ENEMY_PROJECTILE, false, false},
        {L::ENEMY_PROJECTILE, L::HOME_CHARACTER, true, true},
        {L::ENEMY_PROJECTILE, L::ENEMY, true, true},
        {L::ENEMY_PROJECTILE, L::ENEMY_PROJECTILE, false, false},
        {L::DUNGEON_ENEMY, L::HOME_CHARACTER, true, true},
        {L::DEFAULT, L::DEFAULT, true, true},
        {L::DEFAULT, L::HOME_CHARACTER, true, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.A << " with " << c.B);
        for (int pair = 0; pair < 3; ++pair) {
            // Solid with solid, trigger with solid, trigger with trigger.
            Log.clear();
            Circle("p", x, 0.0f, 0.5f, pair > 0, c.A);
            Circle("q", x + 0.2f, 0.0f, 0.5f, pair > 1, c.B);
            World->Step(0.02f);
            EXPECT_EQ(!Log.empty(), pair == 0 ? c.Solid : c.Trigger) << "pair " << pair;
            x += 10.0f;
        }
        EXPECT_EQ(Physics2D::LayersCollide(c.A, c.B), c.Solid);
        EXPECT_EQ(Physics2D::LayersTouch(c.A, c.B, false), c.Solid);
        EXPECT_EQ(Physics2D::LayersTouch(c.A, c.B, true), c.Trigger);
    }
}

TEST_F(PhysicsWorldTest, TriggerPairsOfASideComeBackWhenTheirLayersAreAllowedAgain) {
    Circle("edge", 0.0f, 0.0f, 0.5f, true, PhysicsLayers::HOME_CHARACTER);
    Circle("friend", 0.3f, 0.0f, 0.5f, false, PhysicsLayers::HOME_CHARACTER);
    World->Step(0.02f);
    EXPECT_TRUE(Log.empty()) << ::testing::PrintToString(Log);
    Physics2D::IgnoreLayerTriggers(PhysicsLayers::HOME_CHARACTER, PhysicsLayers::HOME_CHARACTER, false);
    World->Step(0.02f);
    EXPECT_EQ(Log, (std::vector<std::string>{"edge +friend", "friend +edge"}));
    // The collision matrix still comes first: an ignored pair makes no trigger contact either.
    Log.clear();
    Physics2D::IgnoreLayerCollision(PhysicsLayers::HOME_CHARACTER, PhysicsLayers::HOME_CHARACTER, true);
    World->Step(0.02f);
    EXPECT_EQ(Log, (std::vector<std::string>{"edge -friend", "friend -edge"}));
    Physics2D::ResetCollisionMatrix();
    EXPECT_FALSE(Physics2D::LayersTouch(PhysicsLayers::HOME_CHARACTER, PhysicsLayers::HOME_CHARACTER, true));
    EXPECT_TRUE(Physics2D::LayersTouch(PhysicsLayers::HOME_CHARACTER, PhysicsLayers::HOME_CHARACTER, false));
}

TEST_F(PhysicsWorldTest, IgnoringAPairAtRunTimeEndsAndRestoresContacts) {
    Circle("home", 0.0f, 0.0f, 0.5f, true, PhysicsLayers::HOME_CHARACTER);
    GameObject* enemy = Circle("enemy", 0.3f, 0.0f, 0.5f, false, PhysicsLayers::ENEMY);
    Physics2D::IgnoreLayerCollision(PhysicsLayers::HOME_CHARACTER, PhysicsLayers::ENEMY, true);
    World->Step(0.02f);
    EXPECT_TRUE(Log.empty()) << ::testing::PrintToString(Log);
    // The point x = 0.45 lies inside both circles, which reach to 0.5 and from -0.2 to 0.8. The
    // mask -1 has every bit set and so lets all layers through.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.45f, 0.0f}, 0.01f, -1).size(), 2u)
        << "queries ignore the matrix";

    Physics2D::IgnoreLayerCollision(PhysicsLayers::HOME_CHARACTER, PhysicsLayers::ENEMY, false);
    // Neither object has moved; lifting the rule alone must make the pair, which already overlaps,
    // begin its contact.
    World->Step(0.02f);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "home +enemy"), 1);

    // A layer change on the object re-filters at the next step.
    Log.clear();
    enemy->Layer = PhysicsLayers::HOME_PROJECTILE;
    World->Step(0.02f);
    EXPECT_EQ(Log, (std::vector<std::string>{"home -enemy", "enemy -home"}));
    enemy->Layer = PhysicsLayers::ENEMY;
    World->Step(0.02f);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "home +enemy"), 1) << "touches again in the very next step";
}

// The limit is 1 + 0.5 = 1.5, so 1.499 must be found and 1.501 must not. No step runs here, which
// means new shapes have to be visible to queries straight away.
TEST_F(PhysicsWorldTest, OverlapCircleFindsShapesJustInsideAndNotJustOutside) {
    struct Case {
        const char* Name;
        bool Box;
        float X;
        bool Found;
    };
    // Query circle of radius 1 at the origin; shapes of half-extent 0.5 at distance X.
    const Case cases[] = {
        {"circle inside", false, 1.499f, true}, {"circle outside", false, 1.501f, false},
        {"box inside", true, 1.499f, true},     {"box outside", true, 1.501f, false},
        {"circle far", false, 5.0f, false},     {"circle centre", false, 0.0f, true},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.Name);
        go->GetTransform().SetLocalPosition({c.X, 0.0f, 0.0f});
        if (c.Box)
            go->AddComponent<BoxCollider2D>();
        else
            go->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        auto found = Physics2D::OverlapCircleAll({0.0f, 0.0f}, 1.0f);
        EXPECT_EQ(found.size() == 1, c.Found) << c.Name;
        // Removed at once rather than at the end of a frame, as the next case would otherwise
        // count this shape too.
        GameObject::DestroyImmediate(go);
    }
}

TEST_F(PhysicsWorldTest, OverlapCircleHonoursTheLayerMaskAndInactiveObjects) {
    Circle("home", 0.0f, 0.0f, 0.5f, false, PhysicsLayers::HOME_CHARACTER);
    GameObject* enemy = Circle("enemy", 0.5f, 0.0f, 0.5f, true, PhysicsLayers::ENEMY);
    // The mask holds one bit per layer. 128 is bit 7 and picks the enemy alone; adding 512, bit 9,
    // brings in the home circle.
    auto hits = Physics2D::OverlapCircleAll({0.0f, 0.0f}, 1.0f, 128);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->GetGameObject(), enemy);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.0f, 0.0f}, 1.0f, 512 | 128).size(), 2u);
    enemy->SetActive(false);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0.0f, 0.0f}, 1.0f, 128).empty());
    enemy->SetActive(true);
    enemy->GetTransform().SetLocalPosition({20.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0.0f, 0.0f}, 1.0f, 128).empty())
        << "a moved transform is seen at once";
    EXPECT_EQ(Physics2D::OverlapCircleAll({20.0f, 0.0f}, 0.1f, 128).size(), 1u);
}

TEST_F(PhysicsWorldTest, KinematicMoveAndHandMovedTransformsReachTheTransformAfterAStep) {
    GameObject* go = Circle("k", 0.0f, 0.0f, 0.5f, false, 0, &KINEMATIC);
    go->GetTransform().SetLocalPosition({0.0f, 0.0f, 2.5f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    // The two moves are only requests, which the step carries out. That is why x is still 0 right
    // after them.
    rb->MovePosition({3.0f, 4.0f});
    rb->MoveRotation(90.0f);
    EXPECT_EQ(go->GetTransform().Position().x, 0.0f) << "nothing moves before the step";
    World->Step(0.02f);
    Vector3 p = go->GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    EXPECT_EQ(p.z, 2.5f) << "depth is the transform's own";
    EXPECT_NEAR(go->GetTransform().Rotation().EulerZ(), 90.0f, 1e-2f);
    EXPECT_NEAR(rb->Velocity().Magnitude(), 0.0f, 1e-6f) << "a move leaves no velocity behind";

    // The body must take up this position before the step writes its own back, or the object would
    // jump back to (3, 4).
    go->GetTransform().SetLocalPosition({-2.0f, 1.0f, 2.5f});
    World->Step(0.02f);
    EXPECT_NEAR(rb->Position().x, -2.0f, 1e-5f) << "a transform moved by hand teleports the body";
    EXPECT_NEAR(go->GetTransform().Position().x, -2.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, ImpulseAndForceFollowTheMass) {
    GameObject* go = Circle("d", 0.0f, 0.0f, 0.5f, false);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetMass(2.0f);
    rb->AddImpulse({4.0f, 0.0f});
    // An impulse changes the velocity at once, without a step: 4 / 2 = 2. The step then moves the
    // body 2 * 0.02 = 0.04.
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);
    World->Step(0.02f);
    EXPECT_NEAR(go->GetTransform().Position().x, 0.04f, 1e-5f);
    // Clears the motion left by the impulse, so that what follows shows the force alone: 10 / 2 *
    // 0.02 = 0.1. A force still acting in the second step would make it 0.2.
    rb->SetVelocity({});
    rb->AddForce({0.0f, 10.0f});
    World->Step(0.02f);
    EXPECT_NEAR(rb->Velocity().y, 10.0f / 2.0f * 0.02f, 1e-5f);
    World->Step(0.02f);
    EXPECT_NEAR(rb->Velocity().y, 0.1f, 1e-5f) << "a force lasts one step";
}

TEST_F(PhysicsWorldTest, TheEngineFrameNeverStepsTheWorld) {
    GameObject* go = Circle("d", 0.0f, 0.0f, 0.5f, false);
    go->GetComponent<Rigidbody2D>()->SetVelocity({1.0f, 0.0f});
    Frames(30);
    EXPECT_EQ(World->StepCount(), 0);
    EXPECT_EQ(go->GetTransform().Position().x, 0.0f);
    // One long step moves the body by its full 1 * 0.5, so the step length is used as given and
    // not cut to a smaller one.
    World->Step(0.5f);
    EXPECT_NEAR(go->GetTransform().Position().x, 0.5f, 1e-5f);
}

TEST_F(PhysicsWorldTest, ChildCollidersRideWithTheirBodyAndNeverTouchIt) {
    GameObject* blade = Circle("blade", 0.0f, 0.0f, 0.5f, false);
    GameObject* edge = GameObject::Create("edge", &blade->GetTransform());
    edge->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // The edge gets no rigid body of its own and moves with the blade's. It starts at x = 1 and
    // goes 0.2 a step, so it reaches the target at 5 before the solid blade is stopped there.
    edge->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
    edge->AddComponent<ContactProbe>(&Log, World);
    Circle("target", 5.0f, 0.0f, 0.5f, false, 0, nullptr);
    blade->GetComponent<Rigidbody2D>()->SetVelocity({10.0f, 0.0f});
    for (int i = 0; i < 25; ++i) World->Step(0.02f);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "edge +blade"), 0);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "edge +target"), 1);
}

TEST_F(PhysicsWorldTest, UnloadingTheSceneDropsItsWorld) {
    Circle("d", 0.0f, 0.0f, 0.5f, false);
    Scene* old = SceneManager::ActiveScene();
    ASSERT_NE(PhysicsWorld::Find(old), nullptr);
    SceneManager::Register("Other", [](Scene&) {});
    SceneManager::LoadScene("Other");
    Frames(1);
    Scene* now = SceneManager::ActiveScene();
    // The old scene is gone and its address may have been given to the new one, in which case
    // looking up old would ask about the new scene. The pointer is only compared and never
    // followed.
    if (now != old) {
        EXPECT_EQ(PhysicsWorld::Find(old), nullptr);
    }
    EXPECT_EQ(PhysicsWorld::Find(now), nullptr) << "a world is made only when the new scene asks";
    // This call makes the world, so it has to come after the check that none exists. The fixture's
    // World pointer belonged to the old scene and is not used after the load.
    EXPECT_EQ(Physics2D::ActiveWorld().BodyCount(), 0);
}

TEST_F(PhysicsWorldTest, TurningEveryStepKeepsThePushOfThatStep) {
    // A unit that turns towards its target every step while a force drives it forward must move
    // as far as one that only gets pushed.
    GameObject* turning = Circle("turning", 0.0f, 0.0f, 0.3f, false);
    GameObject* straight = Circle("straight", 0.0f, 5.0f, 0.3f, false);
    auto* a = turning->GetComponent<Rigidbody2D>();
    auto* b = straight->GetComponent<Rigidbody2D>();
    for (auto* rb : {a, b}) rb->SetMass(1.0f);
    for (int i = 0; i < 50; ++i) {
        a->AddForce({5.0f, 0.0f});
        b->AddForce({5.0f, 0.0f});
        // Turning comes after the push, so a turn that dropped the force gathered for this step
        // would leave this unit behind.
        a->MoveRotation(static_cast<float>(i));
        World->Step(0.02f);
    }
    // Expected is about 5 * 0.02 * 50 = 5. Without this check the comparison below would also pass
    // if neither unit moved.
    EXPECT_GT(b->Velocity().x, 4.0f);
    EXPECT_NEAR(a->Velocity().x, b->Velocity().x, 1e-3f);
    EXPECT_NEAR(turning->GetTransform().Position().x, straight->GetTransform().Position().x, 1e-3f);
}

TEST_F(PhysicsWorldTest, EveryHandTurnOfATransformReachesItsBodyEvenBackToAnEarlierAngle) {
    GameObject* go = Circle("turned", 0.0f, 0.0f, 0.5f, false, 0, &KINEMATIC);
    auto* rb = go->GetComponent<Rigidbody2D>();
    // Turns by hand, between steps, including returns to an angle the body had before and a turn
    // under a parent that is itself turned.
    const float turns[] = {30.0f, 30.0f, 120.0f, 30.0f, 0.0f, 359.5f, 0.5f, 200.0f};
    for (float degrees : turns) {
        go->GetTransform().SetRotation(Quaternion::AngleZ(degrees));
        World->Step(0.02f);
        // Both angles are brought into one turn before comparing, so a body reporting -0.5 matches
        // 359.5.
        EXPECT_NEAR(std::fmod(rb->Rotation() + 360.0f, 360.0f), std::fmod(degrees + 360.0f, 360.0f), 1e-2f)
            << "turned to " << degrees;
    }
    GameObject* parent = GameObject::Create("Turntable");
    parent->GetTransform().SetLocalRotation(Quaternion::AngleZ(90.0f));
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    go->GetTransform().SetLocalRotation(Quaternion::AngleZ(10.0f));
    World->Step(0.02f);
    EXPECT_NEAR(rb->Rotation(), 100.0f, 1e-2f) << "the parent's turn counts";
    // Only the parent is touched here. The child keeps its local 10 degrees, so its body must go
    // from 90 + 10 = 100 to 10.
    parent->GetTransform().SetLocalRotation(Quaternion::AngleZ(0.0f));
    World->Step(0.02f);
    EXPECT_NEAR(rb->Rotation(), 10.0f, 1e-2f) << "and so does turning the parent back";
}
