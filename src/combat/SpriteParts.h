#pragma once
// The pieces the unit and projectile templates are drawn from: child objects carrying one
// procedural sprite each, outlined in the game's dark ink.

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/SpriteShape.h"

class GameObject;
class SpriteRenderer;

namespace SpriteParts {
inline constexpr Color OUTLINE = Color::Rgb8(22, 26, 36);

/// An empty child of `parent` at `localPosition`.
GameObject* Child(GameObject* parent, const char* name, Vector3 localPosition = {});
/// A sprite on `object`; an outline of `outline` world units when above 0.
SpriteRenderer* Sprite(GameObject* object, SpriteShape shape, Vector2 size, Color fill, float outline);
/// A sprite on a new child of `parent`.
SpriteRenderer* Sprite(GameObject* parent, const char* name, Vector3 at, SpriteShape shape, Vector2 size,
                       Color fill, float outline);
}  // namespace SpriteParts
