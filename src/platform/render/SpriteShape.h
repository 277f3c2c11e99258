#pragma once
// The procedural shapes a SpriteRenderer can draw.

enum class SpriteShape { Circle, Box, RoundedBox, Capsule, Triangle, Polygon, Ring };
