#include "economy/SettingsController.h"

#include "economy/EncryptionHelper.h"
#include "economy/Methods.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/DisplayOptions.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Texts.h"

Event<float> SettingsController::MasterVolumeChanged;

void SettingsController::Start() {
    LoadSettings();
}

void SettingsController::OnDestroy() {
    Methods::Notation = 0;
    DisplayOptions::TextScalePercent = 100;
    DisplayOptions::ColorBlindSafe = false;
    DisplayOptions::ReducedMotion = false;
    Texts::SetLanguage(Texts::DEFAULT_LANGUAGE);
    Methods::LocalisedNotation = false;
    Methods::SetLocale("");
}

// Starts from the defaults, so missing or unreadable text still ends in usable settings. Repaired
// values stay in memory only until the next SaveSettings, which also replaces the legacy form with
// plain text and the marker.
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
    // Must run before ApplyDisplay, which copies the values to the globals without checking them.
    for (const std::string& line : _settings.RepairRanges()) Log::Warning(line);
    ApplyVolume();
    ApplyDisplay();
}

NotationStyle SettingsController::Notation() const {
    return NotationStyles::Parse(_settings.Notation).value_or(NotationStyle::Standard);
}

void SettingsController::SetNotation(NotationStyle style) {
    _settings.Notation = NotationStyles::Name(style);
    ApplyDisplay();
    SaveSettings(false);
}

// Steps 100, 125, 150 and back to 100. A stored value in between moves up to the next step: 110
// becomes 125 and 130 becomes 150.
void SettingsController::CycleTextScale() {
    _settings.TextScale = _settings.TextScale >= 150 ? 100 : _settings.TextScale >= 125 ? 150 : 125;
    ApplyDisplay();
    SaveSettings(false);
}

void SettingsController::SetColorBlindPalette(bool on) {
    _settings.ColorBlindPalette = on;
    ApplyDisplay();
    SaveSettings(false);
}

void SettingsController::SetReducedMotion(bool on) {
    _settings.ReducedMotion = on;
    ApplyDisplay();
    SaveSettings(false);
}

// Steps 30, 60, 120 and back to 30. A stored 90 becomes 120, and a stored 240, though within
// range, becomes 30.
void SettingsController::CycleFrameCap() {
    _settings.FrameCap = _settings.FrameCap >= 120 ? 30 : _settings.FrameCap >= 60 ? 120 : 60;
    ApplyDisplay();
    SaveSettings(false);
}

::BuyAmount SettingsController::BuyAmount() const {
    return BuyAmounts::Parse(_settings.BuyAmount).value_or(::BuyAmount::One);
}

void SettingsController::SetBuyAmount(::BuyAmount amount) {
    _settings.BuyAmount = BuyAmounts::Name(amount);
    SaveSettings(false);
}

void SettingsController::MarkHoldHintShown() {
    if (_settings.HoldHintShown) return;
    _settings.HoldHintShown = true;
    SaveSettings(false);
}

std::string SettingsController::Language() const {
    if (!LanguageOverride.empty()) return LanguageOverride;
    if (!_settings.Language.empty()) return _settings.Language;
    return Texts::DeviceLanguage();
}

void SettingsController::SetLanguage(const std::string& language) {
    if (!language.empty() && !Texts::IsKnown(language)) return;
    LanguageOverride.clear();
    _settings.Language = language;
    ApplyDisplay();
    SaveSettings(false);
}

void SettingsController::ApplyLanguage() {
    const std::string language = Texts::SetLanguage(Language());
    // Numbers follow the language: the device's own locale where it speaks it (keeping its region's
    // grouping), the language's plain form where it does not.
    const std::string device = Texts::DeviceLocale();
    const std::string deviceLanguage = Texts::LanguageOfLocale(device);
    const bool sameAsDevice = deviceLanguage == language || (deviceLanguage.empty() && language == "en");
    Methods::SetLocale(!sameAsDevice ? language : Texts::HasDeviceLocale() ? device : std::string());
    Methods::LocalisedNotation = true;
}

void SettingsController::ApplyDisplay() {
    ApplyLanguage();
    Methods::Notation = static_cast<int>(Notation());
    DisplayOptions::TextScalePercent = _settings.TextScale;
    DisplayOptions::ColorBlindSafe = _settings.ColorBlindPalette;
    DisplayOptions::ReducedMotion = _settings.ReducedMotion;
    Application::TargetFrameRate = _settings.FrameCap;
    DisplayOptions::Changed.Raise();
}

// Flips the flag, so a second call turns the sound on again.
void SettingsController::MuteSound() {
    Log::Info("Mute Music Audio");
    _settings.IsSoundMuted = !_settings.IsSoundMuted;
    ApplyVolume();
    SaveSettings(false);
}

// The stored flag has the opposite sense, hence the negation.
void SettingsController::SetVibrationEnabled(bool isEnabled) {
    _settings.IsVibrateMuted = !isEnabled;
    SaveSettings(false);
}

void SettingsController::ToggleVibrate() {
    Log::Info("Mute Vibrate");
    _settings.IsVibrateMuted = !_settings.IsVibrateMuted;
    SaveSettings(false);
}

// Both keys belong together: LoadSettings takes text without the marker for the legacy form and
// would try to decrypt it. Only the marker's presence counts, not its value.
void SettingsController::SaveSettings(bool forceSave) {
    KeyValueStore& store = KeyValueStore::Instance();
    store.Set(SETTINGS_KEY, _settings.ToJson());
    store.Set(SETTINGS_HASH_KEY, "null");
    if (forceSave && !store.Flush()) Log::Error("Saving the settings to disk failed; will retry");
}

// The audio volume is set first, so listeners are told of a level already in effect.
void SettingsController::ApplyVolume() {
    Audio::SetMasterVolume(MasterVolume());
    MasterVolumeChanged.Raise(MasterVolume());
}
