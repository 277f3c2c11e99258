#pragma once
// A floating health label over one character.

#include <string>

#include "economy/BigAmount.h"
#include "platform/core/Component.h"

class RectTransform;
class Text;

class HpUI : public Component {
public:
    Text* HPText = nullptr;
    /// The label's own rect, which the layer moves every frame.
    RectTransform* Rect = nullptr;

    /// "1" stands in for a health that would read "0": a living unit never shows zero. The text is
    /// made again only when the health changed since the last call.
    void SetHealth(const BigAmount& health);
    /// Rewrites the label only when the text changes.
    void SetText(const std::string& text);
    const std::string& Shown() const { return _shown; }

private:
    friend class HpParentUI;
    mutable bool _shownLastFrame = false;  // the layer's mark while it orders a crowd's labels
    std::string _shown;
    BigAmount _shownHealth;
    bool _showsHealth = false;
};
