#include "gameui/LanguageButtonUI.h"

#include <algorithm>

#include "economy/SettingsController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

LanguageButtonUI* LanguageButtonUI::Create(Transform* parent, SettingsController& settings,
                                           std::function<void()> changed) {
    Button* button = UiFactory::CreateButton("LanguageButton", parent, "", ButtonStyle::Grey, {330, 118});
    auto* ui = button->GetGameObject()->AddComponent<LanguageButtonUI>();
    ui->_settings = &settings;
    ui->_button = button;
    ui->_label = UiFactory::ButtonLabel(button);
    ui->_label->FontSize = 34;
    // Two lines at the largest text scale, like the popup's other half rows.
    ui->_label->Wrap = true;
    ui->_onChanged = std::move(changed);
    button->OnClick.Subscribe([ui] { ui->OnClick(); }).Release();
    ui->Refresh();
    return ui;
}

std::string LanguageButtonUI::NextChoice(const std::string& current) {
    const std::vector<std::string>& known = Texts::KnownLanguages();
    if (current.empty()) return known.front();
    auto it = std::find(known.begin(), known.end(), current);
    if (it == known.end() || ++it == known.end()) return "";
    return *it;
}

std::string LanguageButtonUI::Caption(const std::string& stored, const std::string& inUse) {
    const std::string name = Texts::GetIn(inUse, "language.name");
    // The device's choice shows as such: the popup around it already speaks that language.
    return stored.empty() ? Texts::Get("settings.language.device")
                          : Texts::Format("settings.language", {{"name", name}});
}

void LanguageButtonUI::OnClick() {
    if (!_settings) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    // A language given on the command line shows as the choice the first press moves on from.
    const std::string current = SettingsController::LanguageOverride.empty()
                                    ? _settings->GetSettings().Language
                                    : _settings->Language();
    const std::string next = NextChoice(current);
    _settings->SetLanguage(next);
    Log::Info("Language: " + (next.empty() ? "device (" + _settings->Language() + ")" : next));
    _changed = true;
    Refresh();
    if (_onChanged) _onChanged();
}

void LanguageButtonUI::Refresh() {
    if (!_settings || !_label) return;
    const std::string stored = SettingsController::LanguageOverride.empty()
                                   ? _settings->GetSettings().Language
                                   : _settings->Language();
    _label->SetText(Caption(stored, Texts::Language()));
}
