#pragma once
// The colour a scene change fades through; the values are fixed.

enum class SceneTransition { White = 0, Black = 1 };
