/*
 * Turns haptic requests into journal lines and, through Feel, into a strength from 0 to 1 and a
 * duration for an optional rumble. The journal line is written first, so a request is recorded
 * whether or not a device can play it. Initialize and Release only record their state; the other
 * requests do not depend on it.
 */
#include "platform/services/LocalHapticsService.h"

#include <algorithm>

const char* HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "Selection";
        case HapticType::Success:
            return "Success";
        case HapticType::Warning:
            return "Warning";
        case HapticType::Failure:
            return "Failure";
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::HeavyImpact:
            return "HeavyImpact";
    }
    return "Selection";
}

void LocalHapticsService::Initialize() {
    _initialized = true;
    _journal.push_back("initialize");
}

void LocalHapticsService::Release() {
    _initialized = false;
    _journal.push_back("release");
}

void LocalHapticsService::Vibrate(int milliseconds, int amplitude) {
    _journal.push_back("vibrate " + std::to_string(milliseconds) + " ms at " + std::to_string(amplitude));
    // The journal keeps the amplitude as given, while the rumble gets it clamped: 120 gives about
    // 0.47, 300 gives 1.0 and a negative value 0.
    Feel(static_cast<float>(std::clamp(amplitude, 0, 255)) / 255.0f, milliseconds);
}

void LocalHapticsService::PlayPreset(HapticType type) {
    _journal.push_back(std::string("preset ") + HapticTypeName(type));
    struct Pattern {
        float Strength;
        int Milliseconds;
    };
    // Starting values for a type outside the enum; they equal the light impact.
    Pattern p{0.3f, 20};
    switch (type) {
        case HapticType::Selection:
            p = {0.2f, 10};
            break;
        case HapticType::LightImpact:
            p = {0.3f, 20};
            break;
        case HapticType::MediumImpact:
            p = {0.55f, 30};
            break;
        case HapticType::HeavyImpact:
            p = {0.9f, 45};
            break;
        case HapticType::Success:
            p = {0.5f, 60};
            break;
        case HapticType::Warning:
            p = {0.7f, 80};
            break;
        case HapticType::Failure:
            p = {0.9f, 120};
            break;
    }
    Feel(p.Strength, p.Milliseconds);
}

void LocalHapticsService::VibrateDefault() {
    _journal.push_back("vibrate default");
    Feel(0.8f, 400);
}

// Without an installed rumble this does nothing, and a refusal by the device is ignored.
void LocalHapticsService::Feel(float strength, int milliseconds) {
    if (_rumble) _rumble(strength, milliseconds);
}
