#pragma once
// The common frame of a popup window: a centred panel with a title bar and a close button.

#include <string>

#include "platform/math/Vector2.h"

class GameObject;
class Button;

namespace PopupLayout {
/// Builds the frame under `root` and returns the panel to fill; `closeButton` gets the close button.
GameObject* Frame(GameObject* root, const std::string& title, Vector2 size, Button** closeButton);
}  // namespace PopupLayout
