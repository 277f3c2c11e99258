#pragma once
// Owns the player's switches: loads them on its first frame, applies the master volume and the
// display choices (notation, text scale, palette, motion, frame cap, language), and stores them under
// "settings" (with the literal "null" marker under "settings_hash") whenever they change.

#include "economy/BuyAmount.h"
#include "economy/NotationStyle.h"
#include "economy/Settings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>

class SettingsController : public Component {
public:
    static constexpr const char* SETTINGS_KEY = "settings";
    static constexpr const char* SETTINGS_HASH_KEY = "settings_hash";

    /// The listener's master volume (0 or 1) after every load or sound toggle.
    static Event<float> MasterVolumeChanged;

    void Start() override;
    /// Puts the process-wide display choices back to the defaults, so a new registry starts clean.
    void OnDestroy() override;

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

    /// Display choices: each applies at once (Methods::Notation, DisplayOptions, the frame rate) and stores.
    void SetNotation(NotationStyle style);
    NotationStyle Notation() const;
    /// 100, 125, 150, then back to 100.
    void CycleTextScale();
    void SetColorBlindPalette(bool on);
    void SetReducedMotion(bool on);
    /// 30, 60, 120, then back to 30.
    void CycleFrameCap();

    /// How much a tap of a battle upgrade button buys; stored at once.
    ::BuyAmount BuyAmount() const;
    void SetBuyAmount(::BuyAmount amount);
    bool IsHoldHintShown() const { return _settings.HoldHintShown; }
    /// Remembers that the hold-to-repeat hint was shown (or the player held a button anyway).
    void MarkHoldHintShown();
    /// The language given on the command line ("" when none): it wins over the stored choice until
    /// the player picks one in the settings.
    static inline std::string LanguageOverride;
    /// The language in use: the command line's, else the stored choice, else the device's.
    std::string Language() const;
    /// Stores the player's choice ("" follows the device) and applies it to the texts and numbers.
    void SetLanguage(const std::string& language);

private:
    void ApplyVolume();
    void ApplyDisplay();
    void ApplyLanguage();

    Settings _settings;
};
