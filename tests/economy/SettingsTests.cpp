// The sound and vibration switches: plain and legacy stored forms, toggles and their saves.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "LegacyTestCipher.h"
#include "economy/PersistenceSettings.h"
#include "economy/SettingsController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        Log::SetConsole(false);
        Volume = SettingsController::MasterVolumeChanged.Subscribe([this](float v) { LastVolume = v; });
    }
    void TearDown() override {
        if (Object) GameObject::DestroyImmediate(Object);
        KeyValueStore::SetInstance(nullptr);
    }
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
    float LastVolume = -1;
};
}  // namespace

TEST_F(SettingsTest, StoredFormsAreRead) {
    struct Case {
        const char* Name;
        std::optional<std::string> Text;
        std::optional<std::string> Marker;
        bool Sound, Vibrate;
    };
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
        Store = std::make_shared<MemoryKeyValueStore>();
        KeyValueStore::SetInstance(Store);
        if (c.Text) Store->Set("settings", *c.Text);
        if (c.Marker) Store->Set("settings_hash", *c.Marker);
        auto* settings = Make();
        EXPECT_EQ(settings->GetSettings().IsSoundMuted, c.Sound) << c.Name;
        EXPECT_EQ(settings->IsVibrateMuted(), c.Vibrate) << c.Name;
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
    EXPECT_EQ(*Store->Get("settings"), R"({"IsSoundMuted":true,"IsVibrateMuted":false})");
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
