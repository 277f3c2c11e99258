#pragma once
// The game's look in one place: a dark navy ground, raised panels, warm gold accents, white
// text, and the shared price colours (white when affordable, red when not, gold when maxed; grey on a
// battle button the gold does not reach yet).

#include "platform/math/Color.h"

class UiPalette {
public:
    static constexpr Color BACKGROUND = Color::Rgb8(16, 22, 40);
    static constexpr Color BACKGROUND_DEEP = Color::Rgb8(10, 14, 28);
    static constexpr Color PANEL = Color::Rgb8(30, 40, 68);
    static constexpr Color PANEL_LIGHT = Color::Rgb8(44, 58, 96);
    static constexpr Color PANEL_INSET = Color::Rgb8(22, 30, 52);
    static constexpr Color PANEL_OUTLINE = Color::Rgb8(70, 88, 138);
    static constexpr Color SHADOW = Color::Rgb8(0, 0, 0, 110);

    static constexpr Color GOLD = Color::Rgb8(255, 196, 64);
    static constexpr Color GOLD_LIGHT = Color::Rgb8(255, 224, 130);
    static constexpr Color GOLD_DARK = Color::Rgb8(196, 128, 30);

    static constexpr Color BUTTON_GREEN = Color::Rgb8(74, 186, 92);
    static constexpr Color BUTTON_GREEN_DARK = Color::Rgb8(40, 122, 58);
    static constexpr Color BUTTON_BLUE = Color::Rgb8(64, 132, 230);
    static constexpr Color BUTTON_BLUE_DARK = Color::Rgb8(36, 82, 160);
    static constexpr Color BUTTON_RED = Color::Rgb8(222, 76, 76);
    static constexpr Color BUTTON_RED_DARK = Color::Rgb8(146, 40, 48);
    static constexpr Color BUTTON_GREY = Color::Rgb8(92, 100, 124);
    static constexpr Color BUTTON_GREY_DARK = Color::Rgb8(58, 64, 84);

    static constexpr Color TEXT_WHITE = Color::Rgb8(255, 255, 255);
    static constexpr Color TEXT_MUTED = Color::Rgb8(168, 180, 212);
    static constexpr Color TEXT_DARK = Color::Rgb8(24, 28, 44);
    static constexpr Color TEXT_OUTLINE = Color::Rgb8(12, 16, 30);

    /// A price the player can pay.
    static constexpr Color PRICE_AFFORDABLE = TEXT_WHITE;
    /// A price the player cannot pay.
    static constexpr Color PRICE_UNAFFORDABLE = Color::Rgb8(246, 90, 90);
    /// The "MAXED" marker: done, not refused.
    static constexpr Color PRICE_MAXED = GOLD_LIGHT;
    /// A price on a greyed-out button the gold does not reach yet.
    static constexpr Color PRICE_OUT_OF_REACH = Color::Rgb8(196, 200, 212);
    static constexpr Color DIM = Color::Rgb8(0, 0, 0, 125);
};
