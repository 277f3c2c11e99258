#pragma once
// A floating health label over one character.

#include <string>

#include "platform/core/Component.h"

class BigAmount;
class Text;

class HpUI : public Component {
public:
    Text* HPText = nullptr;

    /// "1" stands in for a health that would read "0": a living unit never shows zero.
    void SetHealth(const BigAmount& health);
    /// Rewrites the label only when the text changes.
    void SetText(const std::string& text);
    const std::string& Shown() const { return _shown; }

private:
    std::string _shown;
};
