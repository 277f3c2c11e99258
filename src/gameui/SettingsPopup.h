#pragma once
// The settings window. In battle (opened paused, resumed when it closes): sound and vibration
// switches, rating, the community chat, write-us and nickname entries, restore purchases and
// the end-round button. In the menu: the switches, the community chat and a hidden restore.

#include <functional>

#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/core/Optional.h"
#include "platform/pool/Prefab.h"

class GameObject;
class LanguageButtonUI;
class PurchaseRestorer;
class SettingsController;
class Text;

class SettingsPopup : public Popup {
public:
    /// Raised by the end-round button; the battle ends the round.
    static inline Event<> EndRoundButtonClicked;
    /// Raised by the menu's cloud-save row; the menu opens its cloud-save section.
    static inline Event<> CloudSectionRequested;
    /// Raised when the popup closes after the player picked another language; the screens behind it
    /// are built again in the new one.
    static inline Event<> LanguageChanged;
    /// After this long without the app losing focus, the community app link is taken to have
    /// done nothing and the web link opens.
    static constexpr float COMMUNITY_FALLBACK_SECONDS = 0.15f;

    /// In the menu the popup has no battle entries and writes its own crash-log line.
    bool IsMenu = false;
    /// The parent of the restore button; hidden in the menu.
    GameObject* RestoreTransactionsParent = nullptr;

    /// `settings`: the player's switches it shows and changes; `restorer`: the store's restore,
    /// absent when no store is connected.
    SettingsPopup(SettingsController& settings, Optional<PurchaseRestorer> restorer)
        : _settings(settings), _restorer(restorer) {}

    static Prefab Template(SettingsController& settings, Optional<PurchaseRestorer> restorer);

    void Init(Action onComplete) override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    void ToggleMusic();
    void ToggleVibration();
    void OnEndRoundButtonClicked();
    void OpenRateUs();
    void OpenWriteUs();
    void OpenSetNickname();
    void OnDiscordButtonClicked();
    void OnRestoreTransactionsClicked();
    void OnCloseClicked();
    /// Standard, scientific, engineering, and round again.
    void CycleNotation();
    /// Cloud save on or off (the recovery code stays the same).
    void ToggleCloudSave();

    bool IsCommunityTimerRunning() const { return _communityTimerRunning; }

private:
    void Build();
    void RefreshLabels();
    SettingsController& _settings;
    Optional<PurchaseRestorer> _restorer;
    Text* _soundLabel = nullptr;
    Text* _vibrationLabel = nullptr;
    Text* _notationLabel = nullptr;
    Text* _textScaleLabel = nullptr;
    Text* _paletteLabel = nullptr;
    Text* _motionLabel = nullptr;
    Text* _frameCapLabel = nullptr;
    Text* _cloudLabel = nullptr;
    LanguageButtonUI* _languageButton = nullptr;
    void DisplayChange(const std::function<void(SettingsController&)>& change);
    double _communityStartTime = 0.0;
    bool _communityTimerRunning = false;
};
