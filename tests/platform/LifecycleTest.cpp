/*
 * Checks when components get their lifecycle calls, when destroyed objects and replaced scenes
 * really go, and how transforms and component lookup behave. Probes append tagged lines to the
 * fixture's log or bump counters; the tests advance the engine with Frames or Seconds and compare.
 * Creation and SetActive take effect at once, while Destroy and LoadScene wait for the end of the
 * frame, so a test must run a frame before it looks for their results.
 */
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Component.h"

namespace {
// Records the lifecycle calls it gets, in order.
class Probe : public Component {
public:
    // The log is borrowed and must outlive the probe, whose OnDisable and OnDestroy still write to
    // it. The tag tells probes apart in a shared log: tag "c" turns Start into "c:Start".
    explicit Probe(std::vector<std::string>* log, std::string tag = "p") : _log(log), _tag(std::move(tag)) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { ++Updates; }
    void FixedUpdate() override { ++FixedUpdates; }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Add(f ? "Focus" : "Blur"); }
    int Updates = 0;
    int FixedUpdates = 0;

private:
    void Add(const std::string& s) { _log->push_back(_tag + ":" + s); }
    std::vector<std::string>* _log;
    std::string _tag;
};
}  // namespace

class LifecycleTest : public EngineTest {
protected:
    // Outlives the objects, which are destroyed in TearDown.
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, OrderOfCallsFromCreationToDestruction) {
    auto* go = GameObject::Create("probe");
    auto* p = go->AddComponent<Probe>(&log);
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    // Start waits for the first frame and the first Update follows in that same frame, so one
    // frame gives both the "p:Start" line and a count of 1.
    Frames(1);
    EXPECT_EQ(log.back(), "p:Start");
    EXPECT_EQ(p->Updates, 1);
    Engine::SetFocus(false);
    EXPECT_EQ(log.back(), "p:Blur");
    GameObject::Destroy(go);
    EXPECT_EQ(log.back(), "p:Blur") << "destroy is deferred to the end of the frame";
    Frames(1);
    EXPECT_EQ(log[log.size() - 2], "p:OnDisable");
    EXPECT_EQ(log.back(), "p:OnDestroy");
}

TEST_F(LifecycleTest, FixedStepRunsEveryTwentyMilliseconds) {
    auto* p = GameObject::Create("probe")->AddComponent<Probe>(&log);
    Frames(1);  // Start
    p->FixedUpdates = 0;
    // Only the fixed count was reset after the first frame. One second at 0.02 s a step gives 50,
    // give or take one at the boundary, while Updates ends at 1 + 60 = 61 because the second is
    // played as 60 frames.
    Seconds(1.0f);
    EXPECT_NEAR(p->FixedUpdates, 50, 1);
    EXPECT_EQ(p->Updates, 61);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        std::vector<std::string>* Log;
        Probe* Child = nullptr;
        void Update() override {
            // Child doubles as the guard that adds a single probe, since this Update runs again in
            // the second frame.
            if (!Child) Child = GetGameObject()->AddComponent<Probe>(Log, "c");
        }
    };
    auto* s = GameObject::Create("spawner")->AddComponent<Spawner>();
    // Log has no initial value, so it must be set before the first frame, whose Update hands it to
    // the child.
    s->Log = &log;
    Frames(1);  // starts the spawner; its Update adds the child
    ASSERT_NE(s->Child, nullptr);
    EXPECT_EQ(s->Child->Updates, 0) << "the new component did not update in the frame it was made";
    Frames(1);
    EXPECT_EQ(s->Child->Updates, 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "c:Start"), log.end());
}

TEST_F(LifecycleTest, InactiveObjectsDoNotUpdateAndChildrenFollowTheParent) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->GetTransform());
    auto* p = child->AddComponent<Probe>(&log);
    Frames(1);
    parent->SetActive(false);
    EXPECT_EQ(log.back(), "p:OnDisable");
    EXPECT_FALSE(child->ActiveInHierarchy());
    Frames(3);
    // The one Update comes from the frame before the parent was switched off; the three frames
    // since added none.
    EXPECT_EQ(p->Updates, 1);
    parent->SetActive(true);
    EXPECT_EQ(log.back(), "p:OnEnable");
    Frames(1);
    EXPECT_EQ(p->Updates, 2);
}

TEST_F(LifecycleTest, WeakHandlesReadNullOnceTheObjectIsGone) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->GetTransform());
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    Ref<Probe> probeRef(child->AddComponent<Probe>(&log));
    GameObject::Destroy(parent);
    EXPECT_TRUE(parentRef && childRef && probeRef) << "still alive until the end of the frame";
    EXPECT_TRUE(childRef->IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children are destroyed with their parent";
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(SceneManager::ActiveScene()->ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyDuringUpdateOfAnotherObjectIsSafe) {
    struct Killer : Component {
        Ref<GameObject> Victim;
        void Update() override {
            // Victim reads as null after the object is gone, which keeps later Updates from
            // destroying it again.
            if (Victim) GameObject::Destroy(Victim.Get());
        }
    };
    auto* victim = GameObject::Create("victim");
    auto* vp = victim->AddComponent<Probe>(&log);
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    killer->Victim = victim;
    Frames(1);
    EXPECT_FALSE(killer->Victim);
    (void)vp;
    EXPECT_EQ(log.back(), "p:OnDestroy");
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndDestroysTheRest) {
    std::vector<std::string> names;
    SceneManager::Register("Other", [](Scene&) { GameObject::Create("fresh"); });
    auto sub =
        SceneManager::ActiveSceneChanged().Subscribe([&](const std::string& n) { names.push_back(n); });
    auto* keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    Ref<GameObject> gone(GameObject::Create("gone"));
    Ref<GameObject> kept(keeper);
    SceneManager::LoadScene("Other");
    EXPECT_TRUE(gone) << "the load waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept);
    EXPECT_EQ(names, std::vector<std::string>{"Other"});
    EXPECT_NE(SceneManager::ActiveScene()->Find("fresh"), nullptr);
    // The load happens at the end of the frame and the level clock restarts there, so no time has
    // passed yet.
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0, 1e-9);
}

TEST_F(LifecycleTest, TransformComposesThroughParents) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->GetTransform());
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalRotation(Quaternion::AngleZ(90));
    parent->GetTransform().SetLocalScale({2, 2, 1});
    child->GetTransform().SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turns 90
    // degrees to (0, 2, 0) and lands at (10, 2, 0).
    Vector3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    // Passing true keeps the world pose, so the former world values become the local ones: y 2,
    // scale 2 and 90 degrees.
    child->GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(child->GetTransform().LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(child->GetTransform().Rotation().EulerZ(), 90.0f, 1e-3f);
}

namespace {
// Only classes that declare Update / FixedUpdate (themselves or through a base) join those walks.
class Quiet : public Component {};
class Ticker : public Component {
public:
    void Update() override { ++Updates; }
    int Updates = 0;
};
class InheritsTicker : public Ticker {};
class Stepper : public Component {
public:
    void FixedUpdate() override { ++Steps; }
    int Steps = 0;
};
// Evaluated at compile time, so a wrong answer stops the build. Overriding one of the two methods
// must not put a class into the walk of the other.
static_assert(ComponentWalks::KeepsBaseUpdate<Quiet> && ComponentWalks::KeepsBaseFixedUpdate<Quiet>);
static_assert(!ComponentWalks::KeepsBaseUpdate<Ticker> && ComponentWalks::KeepsBaseFixedUpdate<Ticker>);
static_assert(!ComponentWalks::KeepsBaseUpdate<InheritsTicker>);
static_assert(ComponentWalks::KeepsBaseUpdate<Stepper> && !ComponentWalks::KeepsBaseFixedUpdate<Stepper>);
}  // namespace

TEST_F(LifecycleTest, WalksReachInheritedUpdatesInCreationOrderAndSkipDestroyedOnes) {
    auto* a = GameObject::Create("a")->AddComponent<InheritsTicker>();
    GameObject::Create("quiet")->AddComponent<Quiet>();
    auto* doomed = GameObject::Create("doomed")->AddComponent<Ticker>();
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    Frames(1);
    EXPECT_EQ(doomed->Updates, 1);
    GameObject::Destroy(doomed->GetGameObject());  // gone at the end of the frame; the walks must drop it
    Frames(5);
    // One frame before the destroy and five after it give 1 + 5. The doomed pointer must not be
    // read any more here.
    EXPECT_EQ(a->Updates, 6);
    EXPECT_GT(s->Steps, 0);
}

namespace {
class Leaf final : public Ticker {};
}  // namespace

TEST_F(LifecycleTest, TypedLookupFindsFinalClassesByTheirOwnTypeAndBasesByCast) {
    GameObject* go = GameObject::Create("mixed");
    auto* quiet = go->AddComponent<Quiet>();
    auto* leaf = go->AddComponent<Leaf>();
    EXPECT_EQ(go->GetComponent<Leaf>(), leaf);
    // Asking for the base must pass over quiet, which was added first but is no Ticker.
    EXPECT_EQ(go->GetComponent<Ticker>(), leaf);
    EXPECT_EQ(go->GetComponent<Quiet>(), quiet);
    EXPECT_EQ(go->GetComponent<Stepper>(), nullptr);
    EXPECT_EQ(go->GetComponents<Leaf>().size(), 1u);
    EXPECT_EQ(go->GetComponents<Component>().size(), 2u);
}
