#pragma once
// The haptics stand-in: every request goes to a journal ("vibrate 20 ms at 120", "preset
// MediumImpact", ...); where the desktop has a rumbling game controller the window adapter
// installs a rumble and the request is also felt.

#include <functional>
#include <vector>

#include "platform/services/HapticsService.h"

class LocalHapticsService : public HapticsService {
public:
    /// Rumbles at `strength` (0 to 1) for `milliseconds`; false when the device refused.
    using Rumble = std::function<bool(float strength, int milliseconds)>;

    void SetRumble(Rumble rumble) { _rumble = std::move(rumble); }
    bool HasRumble() const { return static_cast<bool>(_rumble); }

    void Initialize() override;
    void Release() override;
    void Vibrate(int milliseconds, int amplitude) override;
    void PlayPreset(HapticType type) override;
    void VibrateDefault() override;

    const std::vector<std::string>& Journal() const { return _journal; }
    bool IsInitialized() const { return _initialized; }

private:
    void Feel(float strength, int milliseconds);
    Rumble _rumble;
    std::vector<std::string> _journal;
    bool _initialized = false;
};
