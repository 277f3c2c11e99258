#include "services/VibrationController.h"

#include "economy/SettingsController.h"
#include "platform/time/Time.h"

void VibrationController::SetService(std::shared_ptr<HapticsService> service) {
    // The previous kit is released before the new one is initialised; passing null just removes
    // it.
    if (_service) _service->Release();
    _service = std::move(service);
    if (_service) _service->Initialize();
}

void VibrationController::OnDisable() {
    if (_service) _service->Release();
}

bool VibrationController::IsMuted() const {
    return _settingsController && _settingsController->IsVibrateMuted();
}

void VibrationController::TriggerHaptic() {
    if (!_service || IsMuted()) return;
    const double now = Time::TimeSinceStart();
    // The last time starts at -1, so the first pulse passes. A call 0.1 s after a pulse is skipped
    // without moving the stored time, so rapid calls still pulse about every 0.2 s.
    if (now - _lastHapticTime < _hapticFrequency) return;
    _lastHapticTime = now;
    _service->Vibrate(PULSE_MILLISECONDS, PULSE_AMPLITUDE);
}

void VibrationController::TriggerHaptic(HapticType type) {
    if (_service && !IsMuted()) _service->PlayPreset(type);
}

void VibrationController::TriggerMediumImpact() {
    TriggerHaptic(HapticType::MediumImpact);
}

void VibrationController::TriggerHeavyImpact() {
    TriggerHaptic(HapticType::HeavyImpact);
}

void VibrationController::TriggerSuccess() {
    if (_service) _service->PlayPreset(HapticType::Success);
}

void VibrationController::TriggerWarning() {
    if (_service) _service->PlayPreset(HapticType::Warning);
}

void VibrationController::TriggerFailure() {
    if (_service) _service->PlayPreset(HapticType::Failure);
}

void VibrationController::TriggerLightImpact() {
    if (_service) _service->PlayPreset(HapticType::LightImpact);
}

void VibrationController::TriggerDefault() {
    if (_service) _service->VibrateDefault();
}
