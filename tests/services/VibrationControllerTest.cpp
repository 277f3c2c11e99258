// Haptic feedback: the 0.2 s gap between pulses, which operations honour the vibration switch,
// and the kit's life with the controller.

#include "GameTestSupport.h"
#include "economy/SettingsController.h"
#include "platform/services/LocalHapticsService.h"
#include "services/VibrationController.h"

namespace {
class VibrationTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* registry = Registry();
        Vibration = registry->VibrationController;
        Settings = registry->SettingsController;
        // Only the local service keeps a journal, so the tests need this type and stop here if
        // another one is in use.
        Haptics = dynamic_cast<LocalHapticsService*>(Vibration->Service());
        ASSERT_NE(Haptics, nullptr);
        Frames(1);
    }
    // Counts exact matches since the start of the test. A test that triggers the same entry more
    // than once has to compare against an earlier count.
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(Haptics->Journal().begin(), Haptics->Journal().end(), entry));
    }
    VibrationController* Vibration = nullptr;
    SettingsController* Settings = nullptr;
    LocalHapticsService* Haptics = nullptr;
};
}  // namespace

TEST_F(VibrationTest, PulsesCloserThanTheGapMakeOneVibration) {
    const std::string pulse = "vibrate 20 ms at 120";
    Vibration->TriggerHaptic();
    Seconds(0.1f);
    Vibration->TriggerHaptic();
    EXPECT_EQ(Count(pulse), 1);
    Seconds(0.12f);  // 0.22 s after the first
    Vibration->TriggerHaptic();
    EXPECT_EQ(Count(pulse), 2);
    // A refused pulse does not restart the wait.
    Seconds(0.15f);
    Vibration->TriggerHaptic();
    // The pulse at 0.37 s came 0.15 s after the accepted one at 0.22 s and was refused. The next,
    // at 0.43 s, is 0.21 s after the accepted pulse but only 0.06 s after the refused one, so a
    // restarted wait would leave the count at 2.
    Seconds(0.06f);
    Vibration->TriggerHaptic();
    EXPECT_EQ(Count(pulse), 3);
}

TEST_F(VibrationTest, WhichOperationsHonourTheSwitch) {
    Settings->ToggleVibrate();
    ASSERT_TRUE(Settings->IsVibrateMuted());
    struct Case {
        const char* Name;
        std::function<void(VibrationController&)> Trigger;
        const char* Entry;
        bool PlaysWhenMuted;
    };
    const Case cases[] = {
        {"pulse", [](VibrationController& v) { v.TriggerHaptic(); }, "vibrate 20 ms at 120", false},
        {"medium", [](VibrationController& v) { v.TriggerMediumImpact(); }, "preset MediumImpact", false},
        {"heavy", [](VibrationController& v) { v.TriggerHeavyImpact(); }, "preset HeavyImpact", false},
        {"success", [](VibrationController& v) { v.TriggerSuccess(); }, "preset Success", true},
        {"warning", [](VibrationController& v) { v.TriggerWarning(); }, "preset Warning", true},
        {"failure", [](VibrationController& v) { v.TriggerFailure(); }, "preset Failure", true},
        {"light", [](VibrationController& v) { v.TriggerLightImpact(); }, "preset LightImpact", true},
        {"default", [](VibrationController& v) { v.TriggerDefault(); }, "vibrate default", true},
        {"selection", [](VibrationController& v) { v.TriggerSelection(); }, "preset Selection", false},
    };
    for (bool muted : {true, false}) {
        // Toggling only on a difference lets the loop begin with the muted state already set
        // above.
        if (Settings->IsVibrateMuted() != muted) Settings->ToggleVibrate();
        for (const Case& c : cases) {
            const int before = Count(c.Entry);
            c.Trigger(*Vibration);
            // Longer than the 0.2 s gap, so that one case cannot swallow the pulse of the next.
            Seconds(0.25f);
            // Selection is the exception: it stays silent with the switch on as well as off, which
            // PlaysWhenMuted alone cannot express.
            const bool expected = c.PlaysWhenMuted || (!muted && std::string(c.Name) != "selection");
            EXPECT_EQ(Count(c.Entry) - before, expected ? 1 : 0) << c.Name << (muted ? " muted" : " on");
        }
    }
    Vibration->TriggerHaptic(HapticType::Warning);
    // One from the muted round, one from the round with vibration on, and one from the call by
    // type just above.
    EXPECT_EQ(Count("preset Warning"), 3);
}

TEST_F(VibrationTest, TheKitIsInitialisedWithTheControllerAndReleasedWhenDisabled) {
    EXPECT_TRUE(Haptics->IsInitialized());
    EXPECT_EQ(Haptics->Journal().front(), "initialize");
    // Disabling the controller is enough to release the kit; the object itself still exists.
    Vibration->SetEnabled(false);
    EXPECT_FALSE(Haptics->IsInitialized());
}

TEST(LocalHapticsService, ARumbleFeelsEveryRequest) {
    LocalHapticsService haptics;
    std::vector<std::pair<float, int>> felt;
    haptics.SetRumble([&](float strength, int ms) {
        felt.push_back({strength, ms});
        return true;
    });
    haptics.Vibrate(20, 255);
    haptics.PlayPreset(HapticType::HeavyImpact);
    haptics.VibrateDefault();
    ASSERT_EQ(felt.size(), 3u);
    // An amplitude of 255 is full strength and reaches the rumble as 1.0, with the duration
    // unchanged.
    EXPECT_FLOAT_EQ(felt[0].first, 1.0f);
    EXPECT_EQ(felt[0].second, 20);
    // Only a rough order is required: the heavy preset must be stronger than half the default
    // vibration.
    EXPECT_GT(felt[1].first, felt[2].first * 0.5f);
}
