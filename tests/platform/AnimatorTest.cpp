/*
 * Feeds small clips written as JSON into the shared animation library and steps an animator
 * through them by hand. The fixture builds an owner with one child, attaches a controller and
 * collects the fired events in a list, so tests can compare both event order and the child's
 * transform. Clip time is the step times the animator's speed times the clip's own speed, and
 * events fire as that time passes them. Poses are offsets on the child's bind pose, which returns
 * for whatever the current clip does not animate. The library is static, so it is emptied before
 * and after each test.
 */
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"

namespace {
// A looping one-second swing with a hit mid-way and a completion at its end, a one-shot
// variant, and a clip with an event right at its start.
const char* CLIPS = R"({
  "clips": [
    { "name": "Swing", "length": 1.0, "loop": true,
      "events": [ { "time": 1.0, "name": "Complete" }, { "time": 0.5, "name": "Hit" } ],
      "tracks": [ { "path": "Visual", "position": [[0, 0, 0], [0.5, 0, 1], [1, 0, 0]],
                    "rotation": [[0, 0], [1, 90]] } ] },
    { "name": "Once", "length": 1.0, "events": [ { "time": 0.5, "name": "Hit" }, { "time": 1.0, "name": "Complete" } ] },
    { "name": "Start", "length": 1.0, "loop": true, "speed": 0.5, "events": [ { "time": 0, "name": "Commit" } ] },
    { "name": "Idle", "length": 2.0, "loop": true, "tracks": [ { "path": "Visual", "scale": [[0, 2, 2], [2, 2, 2]] } ] }
  ],
  "controllers": [
    { "name": "Fighter", "default": "IdleState",
      "states": { "IdleState": "Idle", "AttackState": "Swing", "OnceState": "Once", "StartState": "Start" } }
  ]
})";
}  // namespace

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnimationLibrary::Clear();
        // LoadText returns the number of entries accepted, clips and controllers together: four
        // clips and one controller make 5.
        ASSERT_EQ(AnimationLibrary::LoadText(CLIPS, "test"), 5);
        Owner = GameObject::Create("Warrior");
        Visual = GameObject::Create("Visual", &Owner->GetTransform());
        // A bind position other than zero lets the tests tell an offset added to it from a value
        // that replaces it.
        Visual->GetTransform().SetLocalPosition({0.0f, 0.25f, 0.0f});
        Anim = Owner->AddComponent<Animator>();
        // Time moves only through explicit Update calls, so the steps are exact and engine frames
        // add nothing.
        Anim->AutoUpdate = false;
        ASSERT_TRUE(Anim->SetController("Fighter"));
        Sub = Anim->OnEvent([this](const std::string& name) { Heard.push_back(name); });
    }
    void TearDown() override {
        // The handler captures the fixture and belongs to the animator, so it is dropped while the
        // animator still exists.
        Sub.Reset();
        AnimationLibrary::Clear();
        EngineTest::TearDown();
    }
    // Counts over the whole list, which keeps growing across plays until a test clears it.
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(Heard.begin(), Heard.end(), name));
    }

    GameObject* Owner = nullptr;
    GameObject* Visual = nullptr;
    Animator* Anim = nullptr;
    Subscription Sub;
    std::vector<std::string> Heard;
};

TEST_F(AnimatorTest, EventsFireOncePerCrossingWhateverTheStepSize) {
    struct Case {
        const char* State;
        float Speed;
        std::vector<float> Steps;
        int Hits, Completes;
    };
    // An event fires when a step reaches or passes its time, and a later step starting from that
    // time does not fire it again. A step of 3.2 passes hits at 0.5, 1.5 and 2.5 and completions
    // at 1, 2 and 3. At speed 2 a step of 1.0 covers two seconds of clip, so both fire twice.
    const Case cases[] = {
        {"AttackState", 1.0f, {0.49f, 0.01f, 0.01f}, 1, 0},         // lands exactly on the hit
        {"AttackState", 1.0f, {3.2f}, 3, 3},                        // one step over three loops
        {"AttackState", 1.0f, {0.25f, 0.25f, 0.25f, 0.25f}, 1, 1},  // ends exactly on the loop
        {"AttackState", 2.0f, {0.3f}, 1, 0},                        // speed 2: 0.6 s of clip
        {"AttackState", 2.0f, {1.0f}, 2, 2},
        {"AttackState", 0.0f, {5.0f}, 0, 0},      // frozen
        {"OnceState", 1.0f, {5.0f, 5.0f}, 1, 1},  // a one-shot clip stops at its end
    };
    for (const Case& c : cases) {
        Heard.clear();
        // The speed belongs to the animator and survives Play, so each case sets its own.
        Anim->Speed = c.Speed;
        Anim->Play(c.State);
        for (float dt : c.Steps) Anim->Update(dt);
        EXPECT_EQ(Count("Hit"), c.Hits) << c.State << " speed " << c.Speed << " steps " << c.Steps.size();
        EXPECT_EQ(Count("Complete"), c.Completes) << c.State << " speed " << c.Speed;
    }
}

TEST_F(AnimatorTest, LoopingEventsComeInClipOrderEveryLoop) {
    Anim->Play("AttackState");
    // The 2.6 seconds pass 0.5, 1.0, 1.5, 2.0 and 2.5. The clip lists Complete before Hit, so the
    // expected order comes from the event times and not from the order in the text.
    Anim->Update(2.6f);
    EXPECT_EQ(Heard, (std::vector<std::string>{"Hit", "Complete", "Hit", "Complete", "Hit"}));
    // Normalized time is not wrapped at the loop: the whole part counts finished loops and the
    // fraction is the place in the current one.
    EXPECT_NEAR(Anim->NormalizedTime(), 2.6f, 1e-5f);
}

TEST_F(AnimatorTest, ZeroTimeAdvancePosesWithoutEventsAndTheStartEventStillFiresOnce) {
    Anim->Play("StartState");
    Anim->Update(0.0f);
    Anim->Update(0.0f);
    EXPECT_TRUE(Heard.empty());
    // The first step with real time fires the event at time 0, although both zero steps stood on
    // it. At clip speed 0.5 the clip is now at 0.05.
    Anim->Update(0.1f);
    EXPECT_EQ(Count("Commit"), 1);
    // Two seconds add one second of clip, from 0.05 to 1.05, and so pass the start of the second
    // loop. The small step after it stays within that loop.
    Anim->Update(2.0f);  // clip speed 0.5: one loop later
    EXPECT_EQ(Count("Commit"), 2);
    Anim->Update(0.01f);
    EXPECT_EQ(Count("Commit"), 2);
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsStart) {
    Anim->Play("AttackState");
    Anim->Update(0.6f);
    ASSERT_EQ(Count("Hit"), 1);
    // Playing the current state starts it over. Had it gone on from 0.6, the next step would end
    // at 1.2 and pass the completion but no second hit.
    Anim->Play("AttackState");
    EXPECT_EQ(Anim->NormalizedTime(), 0.0f);
    Anim->Update(0.6f);
    EXPECT_EQ(Count("Hit"), 2);
    // The last argument is the starting point as a share of the clip. From 0.75 the step ends at
    // 1.05, past the completion at 1.0 and short of the next hit at 1.5.
    Anim->Play("AttackState", 0, 0.75f);
    Anim->Update(0.3f);
    EXPECT_EQ(Heard.back(), "Complete") << "from three quarters only the completion is crossed";
    EXPECT_EQ(Count("Hit"), 2);
}

TEST_F(AnimatorTest, AHandlerThatChangesStateStopsTheOldClipsEvents) {
    // The handler changes state in the middle of an update. The subscription is kept in a local
    // variable so that it stays alive for the test.
    auto sub = Anim->OnEvent("Hit", [this] { Anim->Play("IdleState"); });
    Anim->Play("AttackState");
    // Three seconds would pass three hits and three completions. After the first hit the rest of
    // the old clip's events are dropped, even those the same step had already covered.
    Anim->Update(3.0f);
    EXPECT_EQ(Heard, (std::vector<std::string>{"Hit"}));
    EXPECT_EQ(Anim->CurrentState(), "IdleState");
}

TEST_F(AnimatorTest, TracksInterpolateAndRebindRestoresTheBindPose) {
    Anim->Play("AttackState");
    Anim->Update(0.25f);
    Transform& t = Visual->GetTransform();
    // Position keys hold time, x and y. At 0.25 the clip is halfway to the key at 0.5, so y is 0.5
    // on top of the bind pose's 0.25. Rotation runs from 0 to 90 degrees over one second, which
    // gives 22.5.
    EXPECT_NEAR(t.LocalPosition().y, 0.25f + 0.5f, 1e-5f) << "offset halfway to its peak, on the bind pose";
    EXPECT_NEAR(t.LocalRotation().EulerZ(), 22.5f, 1e-3f);
    Anim->Update(1.0f);  // a loop later, same pose
    EXPECT_NEAR(t.LocalPosition().y, 0.75f, 1e-4f);

    Heard.clear();
    // Rebind restores the bind pose and returns to the default state but does not apply that
    // state's pose. The scale of 2 appears only with the zero step below.
    Anim->Rebind();
    EXPECT_EQ(t.LocalPosition().y, 0.25f);
    EXPECT_EQ(t.LocalRotation(), Quaternion::Identity());
    EXPECT_EQ(Anim->CurrentState(), "IdleState");
    Anim->Update(0.0f);
    EXPECT_EQ(t.LocalScale().x, 2.0f) << "the default state's pose, applied by a zero-time advance";
    EXPECT_EQ(t.LocalPosition().y, 0.25f) << "what the idle clip does not animate stays in bind pose";
    EXPECT_TRUE(Heard.empty());
}

TEST_F(AnimatorTest, TheEngineFrameAdvancesAnAutoUpdatingAnimator) {
    Anim->AutoUpdate = true;
    Anim->Play("AttackState");
    Frames(1);  // Start
    // A second of frames passes the hit at 0.5 and the completion at 1.0 but stays short of the
    // next hit at 1.5, so small differences in frame length do not matter.
    Seconds(1.0f);
    EXPECT_EQ(Count("Hit"), 1);
    EXPECT_EQ(Count("Complete"), 1);
    Anim->SetEnabled(false);
    // An enabled animator would pass 1.5 in this second and hit again.
    Seconds(1.0f);
    EXPECT_EQ(Count("Hit"), 1) << "a disabled animator stands still";
}

TEST_F(AnimatorTest, BadEntriesAreLoggedAndSkipped) {
    const char* text = R"({ "clips": [
        { "name": "NoLength" },
        { "name": "LateEvent", "length": 1, "events": [ { "time": 2, "name": "Hit" } ] },
        { "name": "BadKey", "length": 1, "tracks": [ { "position": [[0, "x", 1]] } ] },
        { "name": "Fine", "length": 1 } ],
      "controllers": [ { "name": "Empty", "states": {} } ] })";
    // A bad entry costs only itself. Of the four clips and one controller, Fine alone is accepted:
    // the others lack a length, place an event after the end, hold text in a key or have no
    // states.
    EXPECT_EQ(AnimationLibrary::LoadText(text, "bad.json"), 1);
    EXPECT_NE(AnimationLibrary::Clip("Fine"), nullptr);
    EXPECT_EQ(AnimationLibrary::Clip("LateEvent"), nullptr);
    // The message names the source, the place in the document and the entry, so an author can find
    // the mistake from the log.
    EXPECT_TRUE(Log::WasCaptured(
        "AnimationLibrary: bad.json $.clips[0] (NoLength).length: expected a positive number of seconds"));
    // Text that is not JSON counts as nothing loaded, and the load still returns normally.
    EXPECT_EQ(AnimationLibrary::LoadText("{ not json", "broken.json"), 0);
    // Playing an unknown state leaves the current one running.
    Anim->Play("NoSuchState");
    EXPECT_EQ(Anim->CurrentState(), "IdleState");
}

TEST_F(AnimatorTest, TheAuthoredClipsLoad) {
    // The fixture's clips are removed so that everything counted and looked up below comes from
    // the data directory.
    AnimationLibrary::Clear();
    EXPECT_GE(AnimationLibrary::LoadDirectory(std::string(VELMORA_SOURCE_DATA_DIR) + "/anim"), 7);
    for (const char* name : {"MeleeSwing", "BowShot", "Cast"}) {
        auto clip = AnimationLibrary::Clip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(clip->Loop) << name;
        auto hit =
            std::find_if(clip->Events.begin(), clip->Events.end(), [](auto& e) { return e.Name == "Hit"; });
        EXPECT_NE(hit, clip->Events.end()) << name;
        // Events are kept in order of time, so the last one in the list is the one nearest the
        // clip's end.
        EXPECT_EQ(clip->Events.back().Name, "Complete") << name;
    }
    EXPECT_NE(AnimationLibrary::Controller("GenericMelee"), nullptr);
}

TEST_F(AnimatorTest, PosesLandOnTheirChildrenAcrossClipChangesAndAChildMadeAgain) {
    ASSERT_EQ(AnimationLibrary::LoadText(R"({ "clips": [
      { "name": "Wave", "length": 1.0, "loop": true,
        "tracks": [ { "path": "Arm", "position": [[0, 0, 0], [1, 2, 0]] },
                    { "path": "Visual", "scale": [[0, 1, 1], [1, 3, 3]] } ] } ] })",
                                         "wave"),
              1);
    // Adds a state to this animator on top of those from its controller. The arm is created
    // afterwards, so it can only be found when the state is played.
    ASSERT_TRUE(Anim->SetState("WaveState", "Wave"));
    GameObject* arm = GameObject::Create("Arm", &Owner->GetTransform());
    Transform& visual = Visual->GetTransform();

    Anim->Play("AttackState");
    Anim->Update(0.25f);
    EXPECT_NEAR(visual.LocalPosition().y, 0.75f, 1e-5f);
    Anim->Play("WaveState");  // binds the arm beside the visual
    // Half of the one-second clip gives half of each track: the arm moves from 0 towards 2 and
    // stands at 1, and the scale goes from 1 towards 3 and stands at 2.
    Anim->Update(0.5f);
    EXPECT_NEAR(arm->GetTransform().LocalPosition().x, 1.0f, 1e-5f) << "the arm's own track";
    EXPECT_NEAR(visual.LocalScale().x, 2.0f, 1e-5f) << "the visual's track of the same clip";
    EXPECT_EQ(visual.LocalPosition().y, 0.25f) << "what this clip leaves alone is in bind pose";
    // Going back to the first clip checks that binding the second one did not mix up which child
    // each track drives.
    Anim->Play("AttackState");
    Anim->Update(0.25f);
    EXPECT_NEAR(visual.LocalPosition().y, 0.75f, 1e-5f) << "the first clip still drives the visual";
    EXPECT_EQ(visual.LocalScale().x, 1.0f);
    EXPECT_EQ(arm->GetTransform().LocalPosition().x, 0.0f) << "and the arm is back in bind pose";

    // The arm is made again: the next play binds the new one, and the pose reaches it.
    GameObject::DestroyImmediate(arm);
    GameObject* again = GameObject::Create("Arm", &Owner->GetTransform());
    // Moved before the next play, so that this height becomes part of the new arm's bind pose.
    again->GetTransform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    Anim->Play("WaveState");
    // A quarter of the way to 2 is 0.5 in x. The track's y stays 0, so the height remains the bind
    // pose's 5.
    Anim->Update(0.25f);
    EXPECT_NEAR(again->GetTransform().LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(again->GetTransform().LocalPosition().y, 5.0f, 1e-5f) << "on the new arm's own bind pose";
}
