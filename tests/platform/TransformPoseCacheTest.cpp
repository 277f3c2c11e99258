#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
// Compared exactly, with no tolerance, and w is left out because with x, y and z at zero the
// rotation does nothing whatever its sign. The helpers skip such a rotation, since multiplying by
// it could still alter a bit, such as the sign of a zero.
bool IsIdentity(const Quaternion& q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}
bool IsOne(const Vector3& s) {
    return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

// World values composed afresh from the local values, level by level, as the definitions read.
Vector3 PointUp(const Transform* t, Vector3 p) {
    // Takes p from the space of t up to the world. At each level the order is scale, then turn,
    // then shift, and swapping them gives another point once a scale or turn is present. A null t
    // returns p as it is, which makes a root's local position its world position.
    for (; t; t = t->Parent()) {
        if (!IsOne(t->LocalScale())) p = Vector3::Scale(t->LocalScale(), p);
        if (!IsIdentity(t->LocalRotation())) p = t->LocalRotation() * p;
        p += t->LocalPosition();
    }
    return p;
}
Vector3 FreshPosition(const Transform& t) {
    return PointUp(t.Parent(), t.LocalPosition());
}
Quaternion FreshRotation(const Transform& t) {
    Quaternion q = t.LocalRotation();
    // Each ancestor multiplies from the left, so the outermost turn is applied last.
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        if (!IsIdentity(p->LocalRotation())) q = p->LocalRotation() * q;
    return q;
}
Vector3 FreshScale(const Transform& t) {
    // Scales are multiplied axis by axis and the rotations between levels are ignored, so under a
    // turned parent with uneven scale this is only an approximation of the true shape.
    Vector3 s = t.LocalScale();
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        if (!IsOne(p->LocalScale())) s = Vector3::Scale(p->LocalScale(), s);
    return s;
}
template <typename T>
bool SameBits(const T& a, const T& b) {
    // Stricter than ==: it tells 0 from -0, so a kept value must come from the very same
    // arithmetic as the fresh one. T must have no padding bytes, whose content is not defined.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

class TransformPoseCacheTest : public EngineTest {
protected:
    // Grand, Parent and Child form a chain with turns and an uneven scale in it, so that a wrong
    // order of composing shows up. Other is a separate root, used both as an unrelated object and
    // as a new parent.
    void SetUp() override {
        EngineTest::SetUp();
        Grand = GameObject::Create("grand");
        Parent = GameObject::Create("parent", &Grand->GetTransform());
        Child = GameObject::Create("child", &Parent->GetTransform());
        Other = GameObject::Create("other");
        Grand->GetTransform().SetLocalPosition({1.5f, -2.25f, 0.0f});
        Grand->GetTransform().SetLocalRotation(Quaternion::AngleZ(33.0f));
        Parent->GetTransform().SetLocalPosition({0.3f, 0.7f, 1.0f});
        Parent->GetTransform().SetLocalScale({1.7f, 0.6f, 1.0f});
        Child->GetTransform().SetLocalPosition({-0.45f, 2.1f, 0.0f});
        Child->GetTransform().SetLocalRotation(Quaternion::AngleZ(-71.0f));
        Other->GetTransform().SetLocalPosition({4.0f, 4.0f, 0.0f});
        Other->GetTransform().SetLocalRotation(Quaternion::AngleZ(115.0f));
        Other->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    }
    std::vector<GameObject*> All() const { return {Grand, Parent, Child, Other}; }
    // Besides comparing, this reads the world values of all four objects, which gives the next
    // change something kept that it must make stale.
    void ExpectFresh(const std::string& step) const {
        for (GameObject* o : All()) {
            const Transform& t = o->GetTransform();
            EXPECT_TRUE(SameBits(t.Position(), FreshPosition(t))) << step << ": " << o->Name;
            EXPECT_TRUE(SameBits(t.Rotation(), FreshRotation(t))) << step << ": " << o->Name;
            EXPECT_TRUE(SameBits(t.LossyScale(), FreshScale(t))) << step << ": " << o->Name;
        }
    }
    GameObject* Grand = nullptr;
    GameObject* Parent = nullptr;
    GameObject* Child = nullptr;
    GameObject* Other = nullptr;
};

TEST_F(TransformPoseCacheTest, KeptWorldValuesMatchFreshOnesAfterEveryKindOfChange) {
    struct Change {
        std::string Name;
        std::function<void()> Apply;
        // Whether Child's PoseStamp must differ afterwards. It is true even for a reparent that
        // keeps the world pose: a new stamp means the pose may have changed, not that the numbers
        // did.
        bool MovesChild;
    };
    // The return type has to be written out, because a deduced one would drop the reference and
    // return a copy.
    auto tr = [](GameObject* o) -> Transform& { return o->GetTransform(); };
    // The changes build on each other and must stay in this order: "new parent turns" moves Child
    // only because the entry before it put Child under Other.
    const std::vector<Change> changes = {
        {"own move",
         [&] {
             tr(Child).SetLocalPosition({0.9f, -1.3f, 0.0f});
         },
         true},
        {"parent move",
         [&] {
             tr(Parent).SetLocalPosition({-2.0f, 0.1f, 1.0f});
         },
         true},
        {"grandparent turn", [&] { tr(Grand).SetLocalRotation(Quaternion::AngleZ(-140.0f)); }, true},
        {"grandparent scale",
         [&] {
             tr(Grand).SetLocalScale({2.0f, 3.0f, 1.0f});
         },
         true},
        {"own scale",
         [&] {
             tr(Child).SetLocalScale({0.25f, 4.0f, 1.0f});
         },
         true},
        {"unrelated move",
         [&] {
             tr(Other).SetLocalPosition({-7.0f, 1.0f, 0.0f});
         },
         false},
        {"same values again", [&] { tr(Parent).SetLocalPosition(tr(Parent).LocalPosition()); }, false},
        {"reparent keeping the world pose", [&] { tr(Child).SetParent(&tr(Other)); }, true},
        {"new parent turns", [&] { tr(Other).SetLocalRotation(Quaternion::AngleZ(10.0f)); }, true},
        {"reparent keeping the local pose", [&] { tr(Child).SetParent(&tr(Grand), false); }, true},
        {"middle level moves between parents",
         [&] {
             tr(Parent).SetParent(&tr(Other), false);
             tr(Child).SetParent(&tr(Parent), false);
         },
         true},
        {"world move",
         [&] {
             tr(Child).SetPosition({3.0f, -3.0f, 0.5f});
         },
         true},
        {"world turn", [&] { tr(Child).SetRotation(Quaternion::AngleZ(200.0f)); }, true},
        {"to the root", [&] { tr(Parent).SetParent(nullptr); }, true},
        {"root moves",
         [&] {
             tr(Parent).SetLocalPosition({0.0f, 0.0f, 0.0f});
         },
         true},
    };
    ExpectFresh("start");
    for (const Change& c : changes) {
        ExpectFresh("before " + c.Name);  // every value kept before the change
        const std::uint64_t before = tr(Child).PoseStamp();
        c.Apply();
        ExpectFresh(c.Name);
        EXPECT_EQ(tr(Child).PoseStamp() != before, c.MovesChild) << c.Name;
        // Reading the stamp must not advance it, or anything that compares stamps would see a move
        // each time it looked.
        EXPECT_EQ(tr(Child).PoseStamp(), tr(Child).PoseStamp()) << c.Name;
    }
}

TEST_F(TransformPoseCacheTest, SettingTheSameWorldRotationAgainGivesWhatAFreshComputationGives) {
    // Two siblings whose pose stamps are their common grandparent's: a child moved between them must not
    // keep the local rotation worked out under the first.
    GameObject* left = GameObject::Create("left", &Grand->GetTransform());
    GameObject* right = GameObject::Create("right", &Grand->GetTransform());
    left->GetTransform().SetLocalRotation(Quaternion::AngleZ(20.0f));
    right->GetTransform().SetLocalRotation(Quaternion::AngleZ(-50.0f));
    Grand->GetTransform().SetLocalPosition({0.5f, 0.5f, 0.0f});  // now the newest stamp of both chains
    Transform& bar = GameObject::Create("bar", &left->GetTransform())->GetTransform();
    const Quaternion upright = Quaternion::Identity();
    auto expectUpright = [&](const std::string& step) {
        const Quaternion fresh = (bar.Parent()->Rotation().Inverse() * upright).Normalized();
        EXPECT_TRUE(SameBits(bar.LocalRotation(), fresh)) << step;
    };
    bar.SetRotation(upright);
    expectUpright("first");
    bar.SetRotation(upright);
    expectUpright("again, nothing moved");
    left->GetTransform().SetLocalRotation(Quaternion::AngleZ(80.0f));
    bar.SetRotation(upright);
    expectUpright("after the parent turned");
    bar.SetLocalRotation(Quaternion::AngleZ(5.0f));
    bar.SetRotation(upright);
    expectUpright("after its own local rotation was changed");
    Grand->GetTransform().SetLocalPosition({0.75f, 0.5f, 0.0f});
    bar.SetRotation(upright);
    expectUpright("after the grandparent moved");
    ASSERT_EQ(left->GetTransform().PoseStamp(), right->GetTransform().PoseStamp());
    bar.SetParent(&right->GetTransform(), false);
    bar.SetRotation(upright);
    expectUpright("under the other sibling");
    bar.SetParent(nullptr, false);
    bar.SetRotation(Quaternion::AngleZ(12.0f));
    EXPECT_TRUE(SameBits(bar.LocalRotation(), Quaternion::AngleZ(12.0f))) << "a root takes it as it is";
}

TEST_F(TransformPoseCacheTest, AChildMadeUnderAMovedParentStartsFromTheParentsPose) {
    Transform& parent = Parent->GetTransform();
    (void)parent.Position();
    GameObject* late = GameObject::Create("late", &parent);
    late->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    (void)late->GetTransform().Position();
    // The turn must reach a child that was added after the parent's pose had been read. In Grand's
    // space the child's (1, 0) is scaled to (1.7, 0), turned to (0, 1.7) and shifted to (0.3,
    // 2.4).
    parent.SetLocalRotation(Quaternion::AngleZ(90.0f));
    EXPECT_TRUE(SameBits(late->GetTransform().Position(), FreshPosition(late->GetTransform())));
    EXPECT_TRUE(SameBits(late->GetTransform().Rotation(), FreshRotation(late->GetTransform())));
}

class PoseSyncTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::ResetCollisionMatrix();
        World = &Physics2D::ActiveWorld();
    }
    void TearDown() override {
        EngineTest::TearDown();
        PhysicsWorld::DestroyAll();
        Physics2D::ResetCollisionMatrix();
    }
    /// A small circle under `parent`, with a kinematic body when `body` holds, else a rider.
    GameObject* Circle(Transform* parent, bool body) {
        GameObject* go = GameObject::Create("c", parent);
        if (body) go->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        go->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
        return go;
    }
    // The mask -1 has every layer bit set. Exactly one hit is required, so a circle left behind at
    // the point fails the test just as a missing one does.
    bool FoundAt(Vector2 at) const { return Physics2D::OverlapCircleAll(at, 0.01f, -1).size() == 1; }
    PhysicsWorld* World = nullptr;
};

TEST_F(PoseSyncTest, BodiesFollowEveryMoveUpTheirHierarchyAndStayWhenNothingMoved) {
    for (bool body : {true, false}) {
        SCOPED_TRACE(body ? "body" : "rider");
        GameObject* grand = GameObject::Create("grand");
        GameObject* parent = GameObject::Create("parent", &grand->GetTransform());
        GameObject* other = GameObject::Create("other");
        other->GetTransform().SetLocalPosition({-5.0f, 0.0f, 0.0f});
        GameObject* c = Circle(&parent->GetTransform(), body);
        c->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        World->Step(0.02f);
        EXPECT_TRUE(FoundAt({1.0f, 0.0f}));

        struct Move {
            std::string Name;
            std::function<void()> Apply;
            // Where the circle must be with all moves so far applied. Its local (1, 0) goes to (1,
            // 2) with the parent, to (-2, 1) by the quarter turn and to (-4, 2) by the doubling.
            // Under the other object at (-5, 0) it lands on (-4, 0), and its own move then gives
            // (-5, -3).
            Vector2 Expected;
        };
        const std::vector<Move> moves = {
            {"nothing", [] {}, {1.0f, 0.0f}},
            {"parent move",
             [&] {
                 parent->GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
             },
             {1.0f, 2.0f}},
            {"grandparent turn",
             [&] { grand->GetTransform().SetLocalRotation(Quaternion::AngleZ(90.0f)); },
             {-2.0f, 1.0f}},
            {"grandparent scale",
             [&] {
                 grand->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
             },
             {-4.0f, 2.0f}},
            {"nothing again", [] {}, {-4.0f, 2.0f}},
            {"reparent", [&] { c->GetTransform().SetParent(&other->GetTransform(), false); }, {-4.0f, 0.0f}},
            {"own move",
             [&] {
                 c->GetTransform().SetLocalPosition({0.0f, -3.0f, 0.0f});
             },
             {-5.0f, -3.0f}},
        };
        for (const Move& m : moves) {
            SCOPED_TRACE(m.Name);
            m.Apply();
            // The first step has to pick up the move; the second runs with no transform changed
            // and must leave the circle where it is.
            World->Step(0.02f);
            World->Step(0.02f);
            EXPECT_TRUE(FoundAt(m.Expected));
            // A rider has no Rigidbody2D of its own to ask, so it is checked by the overlap query
            // alone.
            if (body) {
                const Vector2 p = c->GetComponent<Rigidbody2D>()->Position();
                EXPECT_NEAR(p.x, m.Expected.x, 1e-4f);
                EXPECT_NEAR(p.y, m.Expected.y, 1e-4f);
            }
        }
        // Both roots must go at once, before the second round repeats the same positions. The
        // circle hangs under other by now, so destroying grand alone would leave it in the world.
        GameObject::DestroyImmediate(grand);
        GameObject::DestroyImmediate(other);
    }
}
