#pragma once
// The settings row that picks the game's language: each press moves to the next of "follow the
// device", then each language the game has texts for, and applies it at once.

#include <functional>
#include <string>

#include "platform/core/Component.h"

class Button;
class SettingsController;
class Text;
class Transform;

class LanguageButtonUI : public Component {
public:
    /// Adds the button under `parent` (its placement is the caller's); `changed` runs after each choice.
    static LanguageButtonUI* Create(Transform* parent, SettingsController& settings,
                                    std::function<void()> changed);

    /// The choice after `current` ("" is the device's language).
    static std::string NextChoice(const std::string& current);
    /// "LANGUAGE: DEUTSCH", or "LANGUAGE: DEVICE" while it follows the device.
    static std::string Caption(const std::string& stored, const std::string& inUse);

    void OnClick();
    void Refresh();
    Button* GetButton() const { return _button; }
    /// True once the player has picked another language in this popup.
    bool HasChanged() const { return _changed; }

private:
    SettingsController* _settings = nullptr;
    Button* _button = nullptr;
    Text* _label = nullptr;
    std::function<void()> _onChanged;
    bool _changed = false;
};
