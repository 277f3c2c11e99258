#pragma once
// The haptics kit and the plain vibration of the device, as the game reaches them.

#include <string>

enum class HapticType { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

const char* HapticTypeName(HapticType type);

class HapticsService {
public:
    virtual ~HapticsService() = default;

    virtual void Initialize() = 0;
    virtual void Release() = 0;
    /// Vibrates for `milliseconds` at `amplitude` (1 to 255).
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
    /// Plays the kit's preset pattern of `type`.
    virtual void PlayPreset(HapticType type) = 0;
    /// The platform's plain vibration.
    virtual void VibrateDefault() = 0;
};
