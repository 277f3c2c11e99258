#pragma once
// The game's look in one place: a dark navy ground, raised panels, warm gold accents, white
// text, and the shared price colours (white when affordable, red when not or when maxed).

#include "platform/math/Color.h"

class UiPalette {
public:
    static constexpr Color Background = Color::Rgb8(16, 22, 40);
    static constexpr Color BackgroundDeep = Color::Rgb8(10, 14, 28);
    static constexpr Color Panel = Color::Rgb8(30, 40, 68);
    static constexpr Color PanelLight = Color::Rgb8(44, 58, 96);
    static constexpr Color PanelInset = Color::Rgb8(22, 30, 52);
    static constexpr Color PanelOutline = Color::Rgb8(70, 88, 138);
    static constexpr Color Shadow = Color::Rgb8(0, 0, 0, 110);

    static constexpr Color Gold = Color::Rgb8(255, 196, 64);
    static constexpr Color GoldLight = Color::Rgb8(255, 224, 130);
    static constexpr Color GoldDark = Color::Rgb8(196, 128, 30);

    static constexpr Color ButtonGreen = Color::Rgb8(74, 186, 92);
    static constexpr Color ButtonGreenDark = Color::Rgb8(40, 122, 58);
    static constexpr Color ButtonBlue = Color::Rgb8(64, 132, 230);
    static constexpr Color ButtonBlueDark = Color::Rgb8(36, 82, 160);
    static constexpr Color ButtonRed = Color::Rgb8(222, 76, 76);
    static constexpr Color ButtonRedDark = Color::Rgb8(146, 40, 48);
    static constexpr Color ButtonGrey = Color::Rgb8(92, 100, 124);
    static constexpr Color ButtonGreyDark = Color::Rgb8(58, 64, 84);

    static constexpr Color TextWhite = Color::Rgb8(255, 255, 255);
    static constexpr Color TextMuted = Color::Rgb8(168, 180, 212);
    static constexpr Color TextDark = Color::Rgb8(24, 28, 44);
    static constexpr Color TextOutline = Color::Rgb8(12, 16, 30);

    /// A price the player can pay.
    static constexpr Color PriceAffordable = Color::Rgb8(255, 255, 255);
    /// A price the player cannot pay, and the "MAXED" marker.
    static constexpr Color PriceUnaffordable = Color::Rgb8(246, 90, 90);
    static constexpr Color Dim = Color::Rgb8(0, 0, 0, 125);
};
