#pragma once
// Owns the sound and vibration switches: loads them on its first frame, applies the master
// volume, and stores them under "settings" (with the literal "null" marker under
// "settings_hash") whenever they change.

#include "economy/Settings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class SettingsController : public Component {
public:
    static constexpr const char* SETTINGS_KEY = "settings";
    static constexpr const char* SETTINGS_HASH_KEY = "settings_hash";

    /// The listener's master volume (0 or 1) after every load or sound toggle.
    static Event<float> MasterVolumeChanged;

    void Start() override;

    /// Reads the stored switches (fresh when missing or unreadable) and applies the volume.
    void LoadSettings();
    Settings& GetSettings() { return _settings; }
    /// Flips IsSoundMuted, applies the volume, stores without flushing.
    void MuteSound();
    void SetVibrationEnabled(bool isEnabled);
    void ToggleVibrate();
    bool IsVibrateMuted() const { return _settings.IsVibrateMuted; }
    /// 0 when sound is muted, else 1.
    float MasterVolume() const { return _settings.IsSoundMuted ? 0.0f : 1.0f; }
    void SaveSettings(bool forceSave);

private:
    void ApplyVolume();

    Settings _settings;
};
