#pragma once
// The capture mode for promotional footage: one controller on the registry holding the mode's
// settings, with one accessor per effect that is on only while the master switch is on too. A
// normal build never creates it (`Instance` stays null), so nothing of the mode is reachable.

#include "battle/CreativeSettings.h"
#include "platform/core/Component.h"

class GameObject;
class GameResources;
class PWPopupController;
class SceneLoadingController;

class CreativeController : public Component {
public:
    static inline CreativeController* Instance = nullptr;

    /// Set once when the controller is installed; the mode's settings do not change at run time.
    CreativeSettings Settings;

    /// Adds the controller with `settings` to the registry object and registers the pickers with
    /// the popup manager. Only a capture build (VELMORA_CAPTURE_MODE) calls it.
    static CreativeController* Install(GameObject& registry, PWPopupController& popups,
                                       const GameResources& resources, SceneLoadingController& sceneLoading,
                                       const CreativeSettings& settings);

    bool IsEnabled() const { return Settings.IsEnabled; }
    bool IsCustomLevelEnabled() const { return On(Settings.CustomLevelEnabled); }
    bool IsCameraZoomEnabled() const { return On(Settings.CameraZoomEnabled); }
    bool IsCollidersDisabled() const { return On(Settings.CollidersDisabled); }
    bool IsTopBarDisabled() const { return On(Settings.TopBarDisabled); }
    bool IsStartGoldEnabled() const { return On(Settings.StartGoldEnabled); }
    bool IsAutoGoldEnabled() const { return On(Settings.AutoGoldEnabled); }
    bool IsFirstWarriorDisabled() const { return On(Settings.FirstWarriorDisabled); }
    bool IsUnitSelectPopupEnabled() const { return On(Settings.UnitSelectPopupEnabled); }
    bool IsUnitsSelectPopupEnabled() const { return On(Settings.UnitsSelectPopupEnabled); }
    bool IsCreativeUIEnabled() const { return On(Settings.CreativeUIEnabled); }
    /// The capture panel's unit buttons (and with them a run that cannot fail by losing the army).
    bool IsUIButtonsEnabled() const { return On(Settings.UnitButtonsEnabled); }
    bool IsUpgradeButtonsEnabled() const { return On(Settings.UpgradeButtonsEnabled); }
    bool IsCreativeCashEnabled() const { return On(Settings.CreativeCashEnabled); }
    bool IsCreativeFoodEnabled() const { return On(Settings.CreativeFoodEnabled); }
    bool IsCreativeFoodProgressEnabled() const { return On(Settings.FoodProgressEnabled); }
    bool IsKillRewardDisabled() const { return On(Settings.KillRewardDisabled); }
    bool IsHpUIScaleChanged() const { return On(Settings.HpUIScaleChanged); }
    bool IsHandEnabled() const { return On(Settings.HandEnabled); }
    bool IsOrderMultiplierDisabled() const { return On(Settings.OrderMultiplierDisabled); }

    /// The running app's controller when the mode is on; null in a normal build or with it off.
    static const CreativeController* Active() {
        return Instance && Instance->IsEnabled() ? Instance : nullptr;
    }

    void Awake() override;
    void OnDestroy() override;

private:
    bool On(bool flag) const { return Settings.IsEnabled && flag; }
};
