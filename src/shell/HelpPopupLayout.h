#pragma once
// The shared look of the menu's introduction popups: a framed page with a few lines of help, a
// reward line and a claim button.

#include <functional>
#include <string>

class GameObject;
class Text;

namespace HelpPopupLayout {
/// Builds the page under `root`; the close and claim buttons both call `onClaim`. Returns the
/// reward line.
Text* Build(GameObject* root, const std::string& title, const std::string& body,
            std::function<void()> onClaim);
}  // namespace HelpPopupLayout
