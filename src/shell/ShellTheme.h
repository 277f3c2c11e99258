#pragma once
// The game's look in one place: the palette and small builders for the widgets every screen is
// made of (panels, labels, icons, buttons), so that screens are short to write and look alike.

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/IconKind.h"

class Button;
class GameObject;
class Text;

namespace ShellTheme {
inline constexpr Color Background = Color::Rgb8(18, 24, 44);
inline constexpr Color PanelDark = Color::Rgb8(30, 38, 66);
inline constexpr Color PanelMid = Color::Rgb8(44, 55, 92);
inline constexpr Color PanelLight = Color::Rgb8(64, 78, 124);
inline constexpr Color Outline = Color::Rgb8(12, 16, 30);
inline constexpr Color Gold = Color::Rgb8(255, 196, 64);
inline constexpr Color GoldDark = Color::Rgb8(196, 132, 28);
inline constexpr Color Green = Color::Rgb8(76, 190, 92);
inline constexpr Color Blue = Color::Rgb8(66, 146, 238);
inline constexpr Color Red = Color::Rgb8(232, 72, 72);
inline constexpr Color TextLight = Color::White();
inline constexpr Color TextDim = Color::Rgb8(170, 182, 214);
/// A price the player cannot pay.
inline constexpr Color Unaffordable = Color::Rgb8(255, 64, 64);

/// A rounded (or, with radius 0, square) panel under `parent`.
GameObject* Panel(GameObject* parent, const std::string& name, Color color, float cornerRadius = 28.0f);
/// A text label; `bold` for titles. Centred in its rect.
GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, float size,
                  Color color = TextLight, bool bold = false);
GameObject* Icon(GameObject* parent, const std::string& name, IconKind icon, Color color, Vector2 size);
/// A raised button with a caption: a darker base under a coloured face, the face carrying the
/// content, so pressing can move the face down.
GameObject* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Color face,
                       Vector2 size, float fontSize = 56.0f);
/// A round button showing an icon.
GameObject* IconButton(GameObject* parent, const std::string& name, IconKind icon, Color face, float diameter);
/// Places `object` (which must have a rect transform) at a fixed size relative to an anchor.
void Place(GameObject* object, Vector2 anchor, Vector2 size, Vector2 position);
}  // namespace ShellTheme
