#pragma once
// Splits rich text into styled runs: `<sprite=N>` (the text's currency icon), `<color=#RRGGBB>`,
// `<color=#RRGGBBAA>` or `<color=name>` ... `</color>`, `<size=NN>` or `<size=NN%>` ...
// `</size>`, `<b>` ... `</b>`, and line breaks ("\r\n", "\n", "\r" and the escaped forms).
// Anything that is not a well-formed tag is kept as plain text; parsing never fails.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

struct RichTextRun {
    enum class Kind { Text, Sprite, LineBreak };
    Kind Type = Kind::Text;
    std::string Content;  ///< UTF-8 text of a Text run
    int SpriteIndex = 0;
    float Size = 0.0f;      ///< font size in canvas units
    bool HasColor = false;  ///< false: the text's own colour
    Color Tint = Color::White();
    bool Bold = false;

    bool operator==(const RichTextRun&) const = default;
};

class RichTextParser {
public:
    /// Runs of `text` for a text whose own size is `baseSize`; adjacent text of one style is merged.
    static std::vector<RichTextRun> Parse(std::string_view text, float baseSize, bool baseBold = false);
    /// The text as read: tags removed, sprites dropped, line breaks as "\n".
    static std::string PlainText(std::string_view text);
    /// Colour names the colour tag accepts (red, green, blue, white, black, yellow, orange, purple,
    /// grey/gray, cyan, magenta/pink) or an HTML colour with '#'.
    static bool TryParseColor(std::string_view value, Color& out);
};
