#pragma once
// The settings window as the menu opens it from the top bar: no end-round button, and its own
// crash-log line. A kind of its own so the popup manager can show it by type.

#include "gameui/SettingsPopup.h"

class MenuSettingsPopup : public SettingsPopup {
public:
    using SettingsPopup::SettingsPopup;
    static Prefab Template(SettingsController& settings, Optional<PurchaseRestorer> restorer);
};
