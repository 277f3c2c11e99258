#pragma once
// The player's switches, stored apart from the profile under "settings": sound and vibration, and the
// display choices (notation, text scale, colour-blind palette, reduced motion, frame cap, language), and the
// battle's buy amount with whether its hold hint was shown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Settings {
    bool IsSoundMuted = false;
    bool IsVibrateMuted = false;
    /// "standard", "scientific" or "engineering" (NotationStyles names).
    std::string Notation = "standard";
    /// Percent, 100 to 150.
    std::int32_t TextScale = 100;
    bool ColorBlindPalette = false;
    bool ReducedMotion = false;
    /// Frames per second of the window, 30 to 240.
    std::int32_t FrameCap = 60;
    /// How much a tap of a battle upgrade button buys: "x1", "x10" or "max" (BuyAmounts names).
    std::string BuyAmount = "x1";
    /// The battle has shown its hint that holding an upgrade button keeps buying (or the player found it).
    bool HoldHintShown = false;
    /// The player's language ("en", "de"); empty follows the device.
    std::string Language;

    std::string ToJson() const;
    /// Reads a stored text; nullopt when it is not a JSON object or a member has the wrong type.
    static std::optional<Settings> FromJson(const std::string& text, std::string* error = nullptr);
    /// Puts values out of their range (an unknown notation or buy amount, a text scale outside 100-150, a
    /// frame cap outside 30-240, a language the game has no texts for) back to their defaults; returns one
    /// line per value changed.
    std::vector<std::string> RepairRanges();

    bool operator==(const Settings&) const = default;
};
