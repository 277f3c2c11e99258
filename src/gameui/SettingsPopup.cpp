#include "gameui/SettingsPopup.h"

#include "gameui/MenuSettingsPopup.h"

#include "core/ControllerManager.h"
#include "economy/SettingsController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
template <class P>
Prefab MakeTemplate(const char* name, bool menu) {
    return {name, [menu, name](Transform* parent) {
                auto* object = GameObject::Create(name, parent);
                auto* popup = object->AddComponent<P>();
                popup->IsMenu = menu;
                return object;
            }};
}
SettingsController* SettingsOwner() {
    return ControllerManager::Instance ? ControllerManager::Instance->SettingsController : nullptr;
}
PWPopupController* Popups() {
    return ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr;
}
}  // namespace

Prefab SettingsPopup::Template() {
    return MakeTemplate<SettingsPopup>("SettingsPopup", false);
}
Prefab MenuSettingsPopup::Template() {
    return MakeTemplate<MenuSettingsPopup>("MenuSettingsPopup", true);
}

void SettingsPopup::Init(Action onComplete) {
    WriteCrashLog(IsMenu ? "MenuSettingsPopup Opened" : "SettingsPopup Opened");
    _callback = std::move(onComplete);
    Build();
}

void SettingsPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    const float height = IsMenu ? 560.0f : 1000.0f;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "SETTINGS", {860, height}, &close);
    close->OnClick.Subscribe([this] { OnCloseClicked(); }).Release();

    float y = -180.0f;
    auto row = [&](const char* name, const char* caption, ButtonStyle style, std::function<void()> onClick) {
        Button* button = UiFactory::CreateButton(name, &panel->GetTransform(), caption, style, {640, 150});
        UiFactory::RectOf(button)->SetFixed(RectTransform::Top, {640, 150}, {0, y});
        button->OnClick.Subscribe(std::move(onClick)).Release();
        y -= 180.0f;
        return UiFactory::ButtonLabel(button);
    };
    _soundLabel = row("SoundButton", "", ButtonStyle::Blue, [this] { ToggleMusic(); });
    _vibrationLabel = row("HapticButton", "", ButtonStyle::Blue, [this] { ToggleVibration(); });
    if (!IsMenu) {
        row("RateButton", "RATE US", ButtonStyle::Gold, [this] { OpenRateUs(); });
        row("EndRoundButton", "END ROUND", ButtonStyle::Red, [this] { OnEndRoundButtonClicked(); });
    }
    RefreshLabels();
}

void SettingsPopup::RefreshLabels() {
    auto* settings = SettingsOwner();
    const bool soundMuted = settings && settings->GetSettings().IsSoundMuted;
    const bool vibrationMuted = settings && settings->GetSettings().IsVibrateMuted;
    if (_soundLabel) _soundLabel->SetText(soundMuted ? "SOUND: OFF" : "SOUND: ON");
    if (_vibrationLabel) _vibrationLabel->SetText(vibrationMuted ? "VIBRATION: OFF" : "VIBRATION: ON");
}

void SettingsPopup::ToggleMusic() {
    if (auto* settings = SettingsOwner()) settings->MuteSound();
    RefreshLabels();
}

void SettingsPopup::ToggleVibration() {
    if (auto* settings = SettingsOwner()) settings->ToggleVibrate();
    RefreshLabels();
}

void SettingsPopup::OnEndRoundButtonClicked() {
    EndRoundButtonClicked.Raise();
}

void SettingsPopup::OpenRateUs() {
    Log::Info("Open Rate Us");
    if (_callback) _callback();
    if (auto* popups = Popups()) popups->ShowRateUsPopup(nullptr);
}

void SettingsPopup::OnCloseClicked() {
    if (auto* popups = Popups()) popups->CloseActivePopup(true, _callback);
}
