#include "gameui/SettingsPopup.h"
#include "platform/text/Texts.h"

#include "gameui/MenuSettingsPopup.h"

#include "gameui/LanguageButtonUI.h"

#include "economy/NotationStyle.h"
#include "economy/SettingsController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AppLinks.h"
#include "services/AudioController.h"
#include "services/CloudIdentity.h"
#include "services/PurchaseRestorer.h"

namespace {
template <class P>
Prefab MakeTemplate(const char* name, bool menu, SettingsController& settings,
                    Optional<PurchaseRestorer> restorer) {
    return {name, [menu, name, &settings, restorer](Transform* parent) {
                auto* object = GameObject::Create(name, parent);
                auto* popup = object->AddComponent<P>(settings, restorer);
                popup->IsMenu = menu;
                return object;
            }};
}
constexpr float ROW_HEIGHT = 118.0f;
constexpr float ROW_STEP = 138.0f;
}  // namespace

Prefab SettingsPopup::Template(SettingsController& settings, Optional<PurchaseRestorer> restorer) {
    return MakeTemplate<SettingsPopup>("SettingsPopup", false, settings, restorer);
}
Prefab MenuSettingsPopup::Template(SettingsController& settings, Optional<PurchaseRestorer> restorer) {
    return MakeTemplate<MenuSettingsPopup>("MenuSettingsPopup", true, settings, restorer);
}

// Build has to come before the restore parent is hidden, because Build is what creates it, and it
// already reads IsMenu to choose the rows.
void SettingsPopup::Init(Action onComplete) {
    WriteCrashLog(IsMenu ? "MenuSettingsPopup Opened" : "SettingsPopup Opened");
    _callback = std::move(onComplete);
    Build();
    // The menu never offers the restore button.
    if (IsMenu && RestoreTransactionsParent) RestoreTransactionsParent->SetActive(false);
}

void SettingsPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    // The menu's restore row stays hidden; both carry three rows of display choices.
    const int rows = (IsMenu ? 3 : 6) + 4;
    const float height = 230.0f + ROW_STEP * static_cast<float>(rows);
    GameObject* panel =
        PopupLayout::Frame(GetGameObject(), Texts::Get("settings.title"), {860, height}, &close);
    close->OnClick.Subscribe([this] { OnCloseClicked(); }).Release();

    float y = -180.0f;
    // A full-width row, or the left or right half of one.
    enum class Place { Full, Left, Right };
    auto button = [&](const char* name, const std::string& caption, ButtonStyle style, Place place,
                      std::function<void()> onClick, Transform* parent = nullptr) {
        const float width = place == Place::Full ? 680.0f : 330.0f;
        const float x = place == Place::Left ? -175.0f : place == Place::Right ? 175.0f : 0.0f;
        Button* b = UiFactory::CreateButton(name, parent ? parent : &panel->GetTransform(), caption, style,
                                            {width, ROW_HEIGHT});
        UiFactory::RectOf(b)->SetFixed(RectTransform::Top, {width, ROW_HEIGHT}, {x, y});
        b->OnClick.Subscribe(std::move(onClick)).Release();
        if (place != Place::Left) y -= ROW_STEP;
        return b;
    };
    // A caption too long for its button takes two lines rather than shrink, so it grows with the
    // player's text scale like every other label.
    auto label = [](Button* b, int size) {
        Text* text = UiFactory::ButtonLabel(b);
        text->FontSize = size;
        text->Wrap = true;
        return text;
    };
    _soundLabel =
        label(button("SoundButton", "", ButtonStyle::Blue, Place::Full, [this] { ToggleMusic(); }), 52);
    _vibrationLabel =
        label(button("HapticButton", "", ButtonStyle::Blue, Place::Full, [this] { ToggleVibration(); }), 52);
    _notationLabel =
        label(button("NotationButton", "", ButtonStyle::Grey, Place::Left, [this] { CycleNotation(); }), 34);
    _textScaleLabel =
        label(button("TextScaleButton", "", ButtonStyle::Grey, Place::Right,
                     [this] { DisplayChange([](SettingsController& s) { s.CycleTextScale(); }); }),
              34);
    _paletteLabel = label(button("PaletteButton", "", ButtonStyle::Grey, Place::Left,
                                 [this] {
                                     DisplayChange([](SettingsController& s) {
                                         s.SetColorBlindPalette(!s.GetSettings().ColorBlindPalette);
                                     });
                                 }),
                          34);
    _motionLabel = label(button("MotionButton", "", ButtonStyle::Grey, Place::Right,
                                [this] {
                                    DisplayChange([](SettingsController& s) {
                                        s.SetReducedMotion(!s.GetSettings().ReducedMotion);
                                    });
                                }),
                         34);
    _frameCapLabel =
        label(button("FrameCapButton", "", ButtonStyle::Grey, Place::Left,
                     [this] { DisplayChange([](SettingsController& s) { s.CycleFrameCap(); }); }),
              34);
    _frameCapLabel->BestFit = true;
    _languageButton =
        LanguageButtonUI::Create(&panel->GetTransform(), _settings, [this] { RefreshLabels(); });
    UiFactory::RectOf(_languageButton->GetButton())
        ->SetFixed(RectTransform::Top, {330.0f, ROW_HEIGHT}, {175.0f, y});
    y -= ROW_STEP;
    // The install's recovery code, shown for the player to keep; pressing turns cloud save on or off.
    _cloudLabel = label(
        button("CloudSaveButton", "", ButtonStyle::Grey, Place::Full, [this] { ToggleCloudSave(); }), 34);
    if (!IsMenu) {
        label(button("RateButton", Texts::Get("settings.rate_us"), ButtonStyle::Gold, Place::Left,
                     [this] { OpenRateUs(); }),
              40);
        label(button("DiscordButton", Texts::Get("settings.community"), ButtonStyle::Green, Place::Right,
                     [this] { OnDiscordButtonClicked(); }),
              36);
        label(button("WriteUsButton", Texts::Get("settings.write_us"), ButtonStyle::Grey, Place::Left,
                     [this] { OpenWriteUs(); }),
              40);
        label(button("NicknameButton", Texts::Get("settings.nickname"), ButtonStyle::Grey, Place::Right,
                     [this] { OpenSetNickname(); }),
              40);
    } else {
        label(button("DiscordButton", Texts::Get("settings.community"), ButtonStyle::Green, Place::Left,
                     [this] { OnDiscordButtonClicked(); }),
              36);
        // Restoring from another device and the profile file: the menu's cloud-save section.
        label(button("CloudSectionButton", Texts::Get("settings.cloud_section"), ButtonStyle::Blue,
                     Place::Right, [] { CloudSectionRequested.Raise(); }),
              34);
    }
    auto* restoreParent = GameObject::Create("RestoreTransactionsParent", &panel->GetTransform());
    restoreParent->AddComponent<RectTransform>()->SetStretch();
    RestoreTransactionsParent = restoreParent;
    label(button(
              "RestoreButton", Texts::Get("settings.restore"), ButtonStyle::Blue, Place::Full,
              [this] { OnRestoreTransactionsClicked(); }, &restoreParent->GetTransform()),
          42);
    if (!IsMenu)
        label(button("EndRoundButton", Texts::Get("settings.end_round"), ButtonStyle::Red, Place::Full,
                     [this] { OnEndRoundButtonClicked(); }),
              52);
    RefreshLabels();
}

void SettingsPopup::RefreshLabels() {
    SettingsController* settings = &_settings;
    const bool soundMuted = settings->GetSettings().IsSoundMuted;
    const bool vibrationMuted = settings->GetSettings().IsVibrateMuted;
    if (_soundLabel)
        _soundLabel->SetText(Texts::Get(soundMuted ? "settings.sound.off" : "settings.sound.on"));
    if (_vibrationLabel)
        _vibrationLabel->SetText(
            Texts::Get(vibrationMuted ? "settings.vibration.off" : "settings.vibration.on"));
    const Settings& s = settings->GetSettings();
    if (_notationLabel)
        _notationLabel->SetText(Texts::Format(
            "settings.numbers", {{"style", Texts::Get(std::string("settings.numbers.") +
                                                      NotationStyles::Name(settings->Notation()))}}));
    if (_textScaleLabel)
        _textScaleLabel->SetText(
            Texts::Format("settings.text_size", {{"percent", std::to_string(s.TextScale)}}));
    if (_paletteLabel)
        _paletteLabel->SetText(
            Texts::Get(s.ColorBlindPalette ? "settings.colours.safe" : "settings.colours.classic"));
    if (_motionLabel)
        _motionLabel->SetText(
            Texts::Get(s.ReducedMotion ? "settings.motion.reduced" : "settings.motion.full"));
    if (_frameCapLabel)
        _frameCapLabel->SetText(Texts::Format("settings.frame_cap", {{"fps", std::to_string(s.FrameCap)}}));
    if (_cloudLabel) {
        std::optional<CloudIdentity> cloud = CloudIdentity::Load(KeyValueStore::Instance());
        _cloudLabel->SetText(
            !cloud ? Texts::Get("settings.cloud.no_code")
                   : Texts::Format(cloud->IsEnabled() ? "settings.cloud.on" : "settings.cloud.off",
                                   {{"code", cloud->Code()}}));
    }
}

// The flag is cleared before the web link opens, so one tap opens it at most once. Pressing the
// community button again while the timer runs restarts the wait.
void SettingsPopup::Update() {
    if (!_communityTimerRunning) return;
    if (Time::TimeSinceStart() - _communityStartTime >= COMMUNITY_FALLBACK_SECONDS) {
        _communityTimerRunning = false;
        Application::OpenURL(AppLinks::Current().CommunityWebLink);
    }
}

void SettingsPopup::OnApplicationFocus(bool hasFocus) {
    // The chat app came up: the app link worked, so the browser stays shut.
    if (!hasFocus) _communityTimerRunning = false;
}

// Steps through the enum values 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 is 0. The 3 has to
// match the number of styles, so adding one means changing it here too.
void SettingsPopup::CycleNotation() {
    DisplayChange([](SettingsController& s) {
        s.SetNotation(static_cast<NotationStyle>((static_cast<int>(s.Notation()) + 1) % 3));
    });
}

void SettingsPopup::DisplayChange(const std::function<void(SettingsController&)>& change) {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    change(_settings);
    RefreshLabels();
}

void SettingsPopup::ToggleMusic() {
    _settings.MuteSound();
    RefreshLabels();
}

void SettingsPopup::ToggleVibration() {
    _settings.ToggleVibrate();
    RefreshLabels();
}

// The event is static, so a listener needs no pointer to the popup that raised it. The popup does
// not close itself here.
void SettingsPopup::OnEndRoundButtonClicked() {
    EndRoundButtonClicked.Raise();
}

void SettingsPopup::OpenRateUs() {
    Log::Info("Open Rate Us");
    if (_callback) _callback();
    if (auto* popups = Manager()) popups->ShowRateUsPopup(nullptr);
}

void SettingsPopup::OpenWriteUs() {
    Log::Info("Open Write Us");
    if (_callback) _callback();
}

void SettingsPopup::OpenSetNickname() {
    Log::Info("Open Write Us");
    if (_callback) _callback();
}

// Opening a link gives no answer that is used here, so focus serves as the signal: if the app
// still has it after COMMUNITY_FALLBACK_SECONDS, Update opens the web link instead.
void SettingsPopup::OnDiscordButtonClicked() {
    Application::OpenURL(AppLinks::Current().CommunityAppLink);
    _communityStartTime = Time::TimeSinceStart();
    _communityTimerRunning = true;
}

void SettingsPopup::OnRestoreTransactionsClicked() {
    PurchaseRestorer* restorer = _restorer.Get();
    // Whichever screen asks, what the store delivers now is a restore: it sets the owned flags and
    // pays no currency again.
    PurchaseRestorer::IsRestoreTransactionsTriggered = true;
    if (!restorer) {
        Log::Warning("Restore purchases: no store is connected");
        return;
    }
    restorer->RestoreTransactions();
}

void SettingsPopup::OnCloseClicked() {
    if (!IsMenu)
        if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
    if (_languageButton && _languageButton->HasChanged()) LanguageChanged.Raise();
}

void SettingsPopup::ToggleCloudSave() {
    KeyValueStore& store = KeyValueStore::Instance();
    if (std::optional<CloudIdentity> cloud = CloudIdentity::Load(store)) {
        cloud->SetEnabled(store, !cloud->IsEnabled());
        Log::Info(cloud->IsEnabled() ? "Cloud save on" : "Cloud save off");
    }
    RefreshLabels();
}
