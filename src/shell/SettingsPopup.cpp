/*
 * Builds one popup in two variants, where IsMenu picks the short form with two switches or the
 * full form that adds rating and ending the round. Init keeps the callback and builds the widgets.
 * The switch handlers change the settings through their controller, then RefreshLabels reads them
 * back, so the captions follow the stored state.
 */
#include "shell/SettingsPopup.h"

#include "economy/SettingsController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/ControllerManager.h"
#include "shell/PWPopupController.h"
#include "shell/PopupLayout.h"
#include "shell/ShellTheme.h"

namespace {
Prefab MakeTemplate(const char* name, bool menu) {
    return {name, [menu, name](Transform* parent) {
                auto* object = GameObject::Create(name, parent);
                auto* popup = object->AddComponent<SettingsPopup>();
                // Set as soon as the component exists, because Init and Build read it to choose
                // the log text, the height and the rows.
                popup->IsMenu = menu;
                return object;
            }};
}
SettingsController* SettingsOwner() {
    return ControllerManager::Instance ? ControllerManager::Instance->SettingsController : nullptr;
}
}  // namespace

Prefab SettingsPopup::Template() { return MakeTemplate("SettingsPopup", false); }
Prefab SettingsPopup::MenuTemplate() { return MakeTemplate("MenuSettingsPopup", true); }

void SettingsPopup::Init(Action onComplete) {
    WriteCrashLog(IsMenu ? "MenuSettingsPopup Opened" : "SettingsPopup Opened");
    _callback = std::move(onComplete);
    Build();
}

void SettingsPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    // Rows step down by 180: the menu form uses -170 and -350, the full form goes on to -530 and
    // -710 and needs the taller frame.
    const float height = IsMenu ? 760.0f : 1000.0f;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "SETTINGS", {860, height}, &close);
    close->OnClick.Subscribe([this] { OnCloseClicked(); }).Release();

    // Builds a switch with an empty caption and returns its text, which RefreshLabels fills in.
    auto row = [&](const char* name, float y, Color color, auto onClick) {
        auto* button = ShellTheme::TextButton(panel, name, "", color, {640, 150}, 54);
        ShellTheme::Place(button, RectTransform::Top, {640, 150}, {0, y});
        button->GetComponent<Button>()->OnClick.Subscribe(onClick).Release();
        // The path relies on the child names "Content" and "Label" given by
        // ShellTheme::TextButton, so renaming either there breaks this lookup.
        return button->GetTransform().Find("Content/Label")->GetGameObject()->GetComponent<Text>();
    };
    _soundLabel = row("SoundButton", -170, ShellTheme::Blue, [this] { ToggleMusic(); });
    _vibrationLabel = row("HapticButton", -350, ShellTheme::Blue, [this] { ToggleVibration(); });
    if (!IsMenu) {
        auto* rate = ShellTheme::TextButton(panel, "RateButton", "RATE US", ShellTheme::Green, {640, 150}, 54);
        ShellTheme::Place(rate, RectTransform::Top, {640, 150}, {0, -530});
        rate->GetComponent<Button>()->OnClick.Subscribe([this] { OpenRateUs(); }).Release();
        auto* end = ShellTheme::TextButton(panel, "EndRoundButton", "END ROUND", ShellTheme::Red, {640, 150}, 54);
        ShellTheme::Place(end, RectTransform::Top, {640, 150}, {0, -710});
        end->GetComponent<Button>()->OnClick.Subscribe([this] { OnEndRoundButtonClicked(); }).Release();
    }
    RefreshLabels();
}

void SettingsPopup::RefreshLabels() {
    auto* settings = SettingsOwner();
    // With no settings controller both switches read as not muted and show ON.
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

void SettingsPopup::OnEndRoundButtonClicked() { EndRoundButtonClicked.Raise(); }

void SettingsPopup::OpenRateUs() {
    Log::Info("Open Rate Us");
    // The callback runs before the rating popup is requested, and that popup gets no callback of
    // its own.
    if (_callback) _callback();
    if (auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr)
        popups->ShowRateUsPopup(nullptr);
}

void SettingsPopup::OnCloseClicked() {
    // The callback is handed to the popup controller, not run here. Without that controller a
    // click does nothing.
    if (auto* popups = ControllerManager::Instance ? ControllerManager::Instance->PopupController : nullptr)
        popups->CloseActivePopup(true, _callback);
}
