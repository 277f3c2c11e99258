/*
 * Checks poison and stun on single characters, plus knockback. Poison tests use units from Make
 * and watch health fall frame by frame, with the damage and death events showing who is credited
 * and when. Stun tests use a bare MovableCharacter whose driver is a ProbeStates, so they can
 * count the requests for idle and pause without real states running.
 */
#include "CharacterTestSupport.h"
#include "combat/State.h"
#include "combat/StateController.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Counts what a character asks of its behaviour driver, with no states behind it.
class ProbeStates : public StateController {
public:
    int Idles = 0;
    int Pauses = 0;
    int Activations = 0;
    int Deactivations = 0;
    // None of these overrides calls the base class, so a request is counted and no state is
    // entered.
    void Activate() override { ++Activations; }
    void Deactivate() override { ++Deactivations; }
    void EnterIdleState() override { ++Idles; }
    void EnterPauseState() override { ++Pauses; }
};
}  // namespace

class PoisonTest : public CharacterTest {};

TEST_F(PoisonTest, PoisonStacksAndIsCreditedToThePoisoner) {
    auto* wizard = Make(3, true);
    auto* grunt = Make(6, false);
    grunt->Health = grunt->MaxHealth = BigAmount(1000);
    grunt->Poison(wizard, 0.3);
    grunt->Poison(wizard, 0.2);
    // Shares add up: 0.3 + 0.2 = 0.5 of the current health per second.
    EXPECT_NEAR(grunt->PoisonPercentage(), 0.5, 1e-12);
    EXPECT_TRUE(grunt->IsPoisoned());
    for (auto* sprite : grunt->SpriteRenderers) EXPECT_EQ(sprite->Tint, Character::POISON_COLOR);

    Character* credited = nullptr;
    // Poison damage arrives through the same event as ordinary hits, with the poisoner as the
    // dealer.
    auto sub = Character::CharacterReceivedDamage.Subscribe([&](Character* c, Character* dealer, BigAmount) {
        if (c == grunt) credited = dealer;
    });
    Frames(1);
    EXPECT_EQ(credited, wizard);
    // One frame removes half the current health per second of it.
    EXPECT_NEAR(grunt->Health.ToDouble(), 1000.0 * (1.0 - 0.5 * FRAME_SECONDS), 1e-6);
}

TEST_F(PoisonTest, PoisonAloneSlowsDownAndKillsOnlyAtOneHundredth) {
    auto* grunt = Make(6, false);
    grunt->Health = grunt->MaxHealth = BigAmount(1);
    // A poisoner may be null. At 2.0 per second about 13 percent of the health is left after one
    // second, and 0.01 is reached after roughly 2.3 seconds.
    grunt->Poison(nullptr, 2.0);
    double previousLoss = 1e9;
    // Starts huge so that the first frame's loss passes the comparison.
    double previous = 1.0;
    for (int i = 0; i < 60 && !grunt->IsDead; ++i) {
        Frames(1);
        const double now = grunt->Health.ToDouble();
        if (grunt->IsDead) break;
        EXPECT_GT(now, 0.01);
        // The loss is a share of the current health, so it shrinks each frame. Poison alone would
        // only approach zero, which is why a threshold has to end it.
        const double loss = previous - now;
        EXPECT_LT(loss, previousLoss);
        previousLoss = loss;
        previous = now;
    }
    bool diedAtZero = false;
    // Looks at the health inside the event: the last remainder must already be cleared to zero
    // when CharacterDied is raised.
    auto died = Character::CharacterDied.Subscribe([&](Character* c) {
        if (c == grunt) diedAtZero = c->Health.IsZero();
    });
    // The frame limit keeps the loop from running forever if the unit does not die.
    for (int i = 0; i < 600 && !grunt->IsDead; ++i) Frames(1);
    EXPECT_TRUE(grunt->IsDead);
    EXPECT_TRUE(diedAtZero);
}

TEST_F(PoisonTest, InitializationClearsPoison) {
    auto* grunt = Make(6, false);
    grunt->Poison(nullptr, 0.4);
    grunt->InitializeCharacter(nullptr, false, false);
    EXPECT_FALSE(grunt->IsPoisoned());
    EXPECT_EQ(grunt->PoisonPercentage(), 0.0);
}

class StunTest : public CharacterTest {
protected:
    /// A bare movable character with a probe driver.
    MovableCharacter* MakeProbed() {
        auto* object = GameObject::Create("Probe");
        // Without gravity, the velocity seen in the knockback test comes from the push alone.
        object->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
        auto* character = object->AddComponent<MovableCharacter>();
        Probe = object->AddComponent<ProbeStates>();
        // The record and the economy must be set before InitializeCharacter, which takes the stats
        // from them.
        character->UnitData = &Resources->GetUnitData(6);
        character->EconomyController = Economy;
        character->InitializeCharacter(nullptr, false, false);
        return character;
    }
    // Belongs to the character made last, since each call to MakeProbed replaces it.
    ProbeStates* Probe = nullptr;
};

TEST_F(StunTest, StunsAddUpAndPauseOnlyOnce) {
    auto* character = MakeProbed();
    // Initialization may already have asked for idle, so the test compares against this count
    // rather than zero.
    const int idlesBefore = Probe->Idles;
    character->Stun(2.0);
    character->Stun(3.0);
    // The second stun lengthens the running one to 2 + 3 = 5 seconds without asking for another
    // pause.
    EXPECT_EQ(Probe->Pauses, 1);
    EXPECT_NEAR(character->StunDuration(), 5.0, 1e-12);
    Seconds(4.8f);
    EXPECT_TRUE(character->IsStunned);
    // 4.8 s is still inside the 5 s, and 5.2 s is past it.
    Seconds(0.4f);
    EXPECT_FALSE(character->IsStunned);
    EXPECT_EQ(character->StunDuration(), 0.0);
    EXPECT_EQ(Probe->Idles, idlesBefore + 1);
}

TEST_F(StunTest, ZeroStunHoldsUntilMoreTimeArrives) {
    auto* character = MakeProbed();
    // A stun of zero length still pauses the character, but with no time to count down it does not
    // end by itself.
    character->Stun(0.0);
    Seconds(2.0f);
    EXPECT_TRUE(character->IsStunned);
    EXPECT_EQ(Probe->Pauses, 1);
    // The added half second starts the countdown, which then releases the character.
    character->Stun(0.5);
    Seconds(0.6f);
    EXPECT_FALSE(character->IsStunned);
}

TEST_F(StunTest, StunEndingDuringAGamePauseDoesNotWakeTheCharacter) {
    auto* character = MakeProbed();
    character->Stun(0.2);
    character->OnStateChanged(GameState::Paused);
    const int idles = Probe->Idles;
    // The stun runs out during the game pause. It clears IsStunned but leaves the request for idle
    // to the return to Playing.
    Seconds(0.5f);
    EXPECT_FALSE(character->IsStunned);
    EXPECT_EQ(Probe->Idles, idles);
    character->OnStateChanged(GameState::Playing);
    EXPECT_EQ(Probe->Idles, idles + 1);
}

TEST_F(StunTest, KnockbackPushesAwayFromThePoint) {
    auto* character = MakeProbed();
    character->GetTransform().SetPosition({1, 0, 0});
    ASSERT_NE(character->Rigidbody, nullptr);
    // The push runs from the point towards the character, here from x 0 to x 1, so it has no y
    // part.
    character->Knockback({0, 0, 0}, 2.0f);
    EXPECT_GT(character->Rigidbody->Velocity().x, 0.0f);
    EXPECT_NEAR(character->Rigidbody->Velocity().y, 0.0f, 1e-6);
    // Standing on the point: no direction, no push.
    auto* other = MakeProbed();
    other->Knockback(other->GetTransform().Position(), 5.0f);
    EXPECT_EQ(other->Rigidbody->Velocity().x, 0.0f);
}
