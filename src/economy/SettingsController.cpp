#include "economy/SettingsController.h"

#include "economy/EncryptionHelper.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"

Event<float> SettingsController::MasterVolumeChanged;

void SettingsController::Start() {
    LoadSettings();
}

void SettingsController::LoadSettings() {
    _settings = Settings{};
    const KeyValueStore& store = KeyValueStore::Instance();
    if (auto text = store.Get(SETTINGS_KEY)) {
        std::optional<std::string> plain = text;
        // Without the marker the text is in the legacy encrypted form; the marker's value is not checked.
        if (!store.Has(SETTINGS_HASH_KEY)) plain = EncryptionHelper::Decrypt(*text);
        std::optional<Settings> parsed;
        if (plain) parsed = Settings::FromJson(*plain);
        if (parsed)
            _settings = *parsed;
        else
            Log::Warning("Stored settings could not be read; using the defaults");
    }
    ApplyVolume();
}

void SettingsController::MuteSound() {
    Log::Info("Mute Music Audio");
    _settings.IsSoundMuted = !_settings.IsSoundMuted;
    ApplyVolume();
    SaveSettings(false);
}

void SettingsController::SetVibrationEnabled(bool isEnabled) {
    _settings.IsVibrateMuted = !isEnabled;
    SaveSettings(false);
}

void SettingsController::ToggleVibrate() {
    Log::Info("Mute Vibrate");
    _settings.IsVibrateMuted = !_settings.IsVibrateMuted;
    SaveSettings(false);
}

void SettingsController::SaveSettings(bool forceSave) {
    KeyValueStore& store = KeyValueStore::Instance();
    store.Set(SETTINGS_KEY, _settings.ToJson());
    store.Set(SETTINGS_HASH_KEY, "null");
    if (forceSave && !store.Flush()) Log::Error("Saving the settings to disk failed; will retry");
}

void SettingsController::ApplyVolume() {
    Audio::SetMasterVolume(MasterVolume());
    MasterVolumeChanged.Raise(MasterVolume());
}
