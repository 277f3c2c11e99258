#pragma once
// How large amounts are written: the game's suffixes ("1.23K", "4.56aa"), scientific ("1.23e15") or
// engineering (powers of 1000: "12.30e15"). A setting the player picks; Methods::Notation holds it.

#include <optional>
#include <string>
#include <string_view>

enum class NotationStyle { Standard = 0, Scientific = 1, Engineering = 2 };

class NotationStyles {
public:
    /// "standard", "scientific", "engineering": the stored and command-line names.
    static const char* Name(NotationStyle style);
    static std::optional<NotationStyle> Parse(std::string_view name);
    /// What the settings button shows: "STANDARD", "1.23e15", "12.3e15".
    static const char* Caption(NotationStyle style);
};
