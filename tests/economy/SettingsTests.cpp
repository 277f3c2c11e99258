// The sound and vibration switches: plain and legacy stored forms, toggles and their saves.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "LegacyTestCipher.h"
#include "economy/BuyAmount.h"
#include "economy/Methods.h"
#include "economy/NotationStyle.h"
#include "economy/PersistenceSettings.h"
#include "economy/SettingsController.h"
#include "platform/core/Application.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace {

// Each test gets its own in-memory store, installed as the process-wide KeyValueStore, and holds
// at most one controller at a time. Replacing the controller while the store stays is how a
// restart is played.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT leaves SetUp at once and googletest skips the test body, yet TearDown
        // still runs; it copes because Object is still null.
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        Log::SetConsole(false);
        // The handler writes into the fixture through this, so its handle is kept in a member with
        // the fixture's own lifetime.
        Volume = SettingsController::MasterVolumeChanged.Subscribe([this](float v) { LastVolume = v; });
    }
    void TearDown() override {
        // The controller is destroyed while its store is still installed; only then is the
        // instance cleared.
        if (Object) GameObject::DestroyImmediate(Object);
        KeyValueStore::SetInstance(nullptr);
    }
    // Destroys the previous controller before creating the next, so pointers from an earlier call
    // are dead afterwards. The load reads whatever KeyValueStore instance is installed at that
    // moment, so a test must fill the store first.
    SettingsController* Make() {
        if (Object) GameObject::DestroyImmediate(Object);
        Object = GameObject::Create("Settings");
        auto* controller = Object->AddComponent<SettingsController>();
        controller->LoadSettings();
        return controller;
    }

    std::shared_ptr<MemoryKeyValueStore> Store;
    GameObject* Object = nullptr;
    Subscription Volume;
    // No test expects -1, so a load that never raises the volume event cannot pass by accident in
    // the first check.
    float LastVolume = -1;
};
}  // namespace

TEST_F(SettingsTest, StoredFormsAreRead) {
    // An empty optional means the key is not written at all, which differs from an empty text. The
    // presence of the marker key, not its value, selects the plain reading.
    struct Case {
        const char* Name;
        std::optional<std::string> Text;
        std::optional<std::string> Marker;
        bool Sound, Vibrate;
    };
    // The same kind of plain JSON gives true with a marker and false without one, because text
    // lacking the marker is taken for the encrypted form and then falls back to the defaults.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, std::nullopt, false, false},
        {"plain", R"({"IsSoundMuted":true,"IsVibrateMuted":false})", "null", true, false},
        {"plain, marker value ignored", R"({"IsSoundMuted":false,"IsVibrateMuted":true})", "anything", false,
         true},
        {"legacy", LegacyEncrypt(R"({"IsSoundMuted":true,"IsVibrateMuted":true})"), std::nullopt, true, true},
        {"legacy that is plain JSON", R"({"IsSoundMuted":true,"IsVibrateMuted":true})", std::nullopt, false,
         false},
        {"garbled", "{\"IsSoundMuted\":tr", "null", false, false},
        {"wrong type", R"({"IsSoundMuted":1})", "null", false, false},
    };
    for (const auto& c : cases) {
        // A fresh store per case keeps a marker from leaking onward: the "legacy" row follows two
        // rows that wrote settings_hash, and a leftover one would have its encrypted text read as
        // plain JSON.
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        if (c.Text) Store->Set("settings", *c.Text);
        if (c.Marker) Store->Set("settings_hash", *c.Marker);
        auto* settings = Make();
        EXPECT_EQ(settings->GetSettings().IsSoundMuted, c.Sound) << c.Name;
        EXPECT_EQ(settings->IsVibrateMuted(), c.Vibrate) << c.Name;
        // Loading alone must raise the volume event, with 0 for muted and 1 for audible; no toggle
        // is called here.
        EXPECT_EQ(LastVolume, c.Sound ? 0.0f : 1.0f) << c.Name;
    }
}

TEST_F(SettingsTest, TogglesSaveWithoutFlushing) {
    auto* settings = Make();
    Log::SetCapture(true);
    Log::ClearCaptured();
    settings->MuteSound();
    EXPECT_TRUE(Log::WasCaptured("Mute Music Audio"));
    EXPECT_EQ(LastVolume, 0.0f);
    EXPECT_EQ(
        *Store->Get("settings"),
        R"({"IsSoundMuted":true,"IsVibrateMuted":false,"Notation":"standard","TextScale":100,"ColorBlindPalette":false,"ReducedMotion":false,"FrameCap":60,"BuyAmount":"x1","HoldHintShown":false,"Language":""})");
    EXPECT_EQ(*Store->Get("settings_hash"), "null");
    settings->ToggleVibrate();
    EXPECT_TRUE(Log::WasCaptured("Mute Vibrate"));
    EXPECT_TRUE(settings->IsVibrateMuted());
    settings->SetVibrationEnabled(true);
    EXPECT_FALSE(settings->IsVibrateMuted());
    settings->MuteSound();
    EXPECT_EQ(LastVolume, 1.0f);
    EXPECT_EQ(Store->FlushCount(), 0);
    settings->SaveSettings(true);
    EXPECT_EQ(Store->FlushCount(), 1);
    Log::SetCapture(false);

    auto* reloaded = Make();
    EXPECT_FALSE(reloaded->GetSettings().IsSoundMuted);
    EXPECT_FALSE(reloaded->IsVibrateMuted());
}

// A wrong type drops the whole record, including its good fields: in the first text IsVibrateMuted
// is a valid true and still reads as false. Values of the right type but out of range are handled
// field by field instead.
TEST_F(SettingsTest, AWrongTypedRecordReadsAsTheDefaultsWithALogLine) {
    Log::SetCapture(true);
    for (const char* text : {R"({"IsSoundMuted":"yes","IsVibrateMuted":true})",
                             R"({"IsSoundMuted":true,"IsVibrateMuted":0})", R"([true,true])"}) {
        Log::ClearCaptured();
        Store->Set("settings", text);
        Store->Set("settings_hash", "null");
        auto* settings = Make();
        EXPECT_EQ(settings->GetSettings(), Settings{}) << text;
        EXPECT_TRUE(Log::WasCaptured("Stored settings could not be read; using the defaults")) << text;
        EXPECT_EQ(LastVolume, 1.0f) << text;
    }
    Log::SetCapture(false);
}

TEST_F(SettingsTest, DisplayChoicesApplyAtOnceAndSurviveARestart) {
    auto* settings = Make();
    EXPECT_EQ(settings->Notation(), NotationStyle::Standard);
    EXPECT_EQ(Methods::Notation, 0);
    // The setters write straight into the global display values, which is why the checks below
    // need no reload or frame.
    settings->SetNotation(NotationStyle::Engineering);
    settings->CycleTextScale();  // 125
    settings->CycleTextScale();  // 150
    settings->SetColorBlindPalette(true);
    settings->SetReducedMotion(true);
    settings->CycleFrameCap();  // 120
    EXPECT_EQ(Methods::Notation, static_cast<int>(NotationStyle::Engineering));
    EXPECT_EQ(DisplayOptions::TextScalePercent, 150);
    EXPECT_TRUE(DisplayOptions::ColorBlindSafe);
    EXPECT_TRUE(DisplayOptions::ReducedMotion);
    EXPECT_EQ(Application::TargetFrameRate, 120);

    // Destroying the old controller resets the globals, so finding Engineering in
    // Methods::Notation further down shows that the load applied the stored choice again.
    auto* reloaded = Make();  // the old controller went, the store stays
    EXPECT_EQ(reloaded->GetSettings().Notation, "engineering");
    EXPECT_EQ(reloaded->GetSettings().TextScale, 150);
    EXPECT_TRUE(reloaded->GetSettings().ColorBlindPalette);
    EXPECT_TRUE(reloaded->GetSettings().ReducedMotion);
    EXPECT_EQ(reloaded->GetSettings().FrameCap, 120);
    EXPECT_EQ(Methods::Notation, static_cast<int>(NotationStyle::Engineering));
    // The scale steps 100, 125, 150 and then back to 100.
    reloaded->CycleTextScale();
    EXPECT_EQ(reloaded->GetSettings().TextScale, 100) << "the text scale wraps round";
    GameObject::DestroyImmediate(Object);
    // Cleared so that TearDown does not destroy the same object a second time.
    Object = nullptr;
    EXPECT_EQ(Methods::Notation, 0) << "a registry going away leaves the defaults behind";
    EXPECT_EQ(DisplayOptions::TextScalePercent, 100);
}

TEST_F(SettingsTest, OutOfRangeDisplayChoicesReadAsTheirDefaultsWithALogLine) {
    struct Case {
        const char* Text;
        const char* Line;
    };
    const Case cases[] = {
        {R"({"IsSoundMuted":true,"Notation":"roman","TextScale":125})",
         "Unknown notation style \"roman\" in the settings; using standard"},
        {R"({"IsSoundMuted":true,"Notation":"scientific","TextScale":300})",
         "Text scale 300 in the settings is outside 100-150; using 100"},
        {R"({"IsSoundMuted":true,"Notation":"scientific","TextScale":99})",
         "Text scale 99 in the settings is outside 100-150; using 100"},
        {R"({"IsSoundMuted":true,"Notation":"scientific","FrameCap":0})",
         "Frame cap 0 in the settings is outside 30-240; using 60"},
        {R"({"IsSoundMuted":true,"Notation":"scientific","BuyAmount":"x100"})",
         "Unknown buy amount \"x100\" in the settings; using x1"},
        {R"({"IsSoundMuted":true,"Notation":"scientific","BuyAmount":"MAX"})",
         "Unknown buy amount \"MAX\" in the settings; using x1"},
        {R"({"IsSoundMuted":true,"Notation":"scientific","Language":"xx"})",
         "Unknown language \"xx\" in the settings; following the device"},
    };
    Log::SetCapture(true);
    for (const auto& c : cases) {
        Log::ClearCaptured();
        Store->Set("settings", c.Text);
        Store->Set("settings_hash", "null");
        const Settings& read = Make()->GetSettings();
        EXPECT_TRUE(Log::WasCaptured(c.Line)) << c.Text;
        EXPECT_TRUE(read.IsSoundMuted) << "the rest of the record is kept: " << c.Text;
        EXPECT_TRUE(read.Notation == "standard" || read.Notation == "scientific") << c.Text;
        EXPECT_GE(read.TextScale, 100);
        EXPECT_LE(read.TextScale, 150);
        EXPECT_GE(read.FrameCap, 30);
        EXPECT_TRUE(BuyAmounts::Parse(read.BuyAmount).has_value()) << c.Text;
    }
    Log::SetCapture(false);
    Store->Set("settings",
               R"({"Notation":"roman","TextScale":300,"FrameCap":1000,"BuyAmount":"","Language":"../en"})");
    const Settings repaired = Make()->GetSettings();
    EXPECT_EQ(repaired, Settings{}) << "each bad value falls back on its own default";
    EXPECT_EQ(Methods::Notation, 0);
}

TEST_F(SettingsTest, TheBuyAmountAndTheHoldHintAreStoredAndOlderRecordsReadTheirDefaults) {
    // A record stored before these switches existed reads x1 and a hint still to show.
    Store->Set("settings", R"({"IsSoundMuted":false,"Notation":"standard","TextScale":100})");
    Store->Set("settings_hash", "null");
    auto* settings = Make();
    EXPECT_EQ(settings->BuyAmount(), BuyAmount::One);
    EXPECT_FALSE(settings->IsHoldHintShown());

    settings->SetBuyAmount(BuyAmount::Ten);
    settings->MarkHoldHintShown();
    auto* reloaded = Make();
    EXPECT_EQ(reloaded->BuyAmount(), BuyAmount::Ten);
    EXPECT_TRUE(reloaded->IsHoldHintShown());
    EXPECT_NE(Store->Get("settings")->find(R"("BuyAmount":"x10")"), std::string::npos);

    // The switch's order, and each stored name reads back as itself.
    BuyAmount amount = BuyAmount::One;
    std::vector<std::string> captions;
    for (int i = 0; i < 4; ++i) {
        captions.push_back(BuyAmounts::Caption(amount));
        EXPECT_EQ(BuyAmounts::Parse(BuyAmounts::Name(amount)), amount);
        amount = BuyAmounts::Next(amount);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"x1", "x10", "MAX", "x1"}));
}
