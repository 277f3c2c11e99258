#pragma once
// Haptic feedback through the haptics kit: a short pulse at most every 0.2 s, the kit's presets,
// and the plain vibration, each honouring the vibration switch where the game wants it to.
// The kit is initialised when the controller is made and released when it is disabled.

#include <memory>

#include "platform/core/Component.h"
#include "platform/services/HapticsService.h"

class SettingsController;
class ConfigController;

class VibrationController : public Component {
public:
    /// The player's vibration switch and the tuning's haptics settings.
    VibrationController(SettingsController& settings, ConfigController& config)
        : _settingsController(&settings), _configController(&config) {}

    /// The pulse of TriggerHaptic.
    static constexpr int PULSE_MILLISECONDS = 20;
    static constexpr int PULSE_AMPLITUDE = 120;

    /// The kit this controller drives; set by the registry before the controller's first frame.
    void SetService(std::shared_ptr<HapticsService> service);
    HapticsService* Service() const { return _service.get(); }

    void OnDisable() override;

    /// A 20 ms pulse at amplitude 120, unless vibration is off or the last pulse was less than
    /// 0.2 s ago.
    void TriggerHaptic();
    void TriggerHaptic(HapticType type);
    void TriggerMediumImpact();
    void TriggerHeavyImpact();
    // These play whatever the vibration switch says.
    void TriggerSuccess();
    void TriggerWarning();
    void TriggerFailure();
    void TriggerLightImpact();
    void TriggerDefault();
    void TriggerSelection() {}

private:
    bool IsMuted() const;
    std::shared_ptr<HapticsService> _service;
    SettingsController* _settingsController = nullptr;
    ConfigController* _configController = nullptr;
    double _lastHapticTime = -1.0;
    float _hapticFrequency = 0.2f;
};
