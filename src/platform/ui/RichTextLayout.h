#pragma once
// Lays rich-text runs out in a box: words wrapped at spaces to the box width (a word longer
// than the line is broken between characters), lines aligned left, centred or right and the
// block aligned top, middle or bottom. Works in canvas units through a measuring function,
// so it is testable without a font.

#include <functional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RichTextParser.h"

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

/// One piece placed by the layout: a run of text or a sprite.
struct PlacedTextRun {
    std::string Content;
    bool IsSprite = false;
    int SpriteIndex = 0;
    Rect Box;  ///< canvas units, relative to the top-left of the text box, y down
    float Size = 0.0f;
    bool HasColor = false;
    Color Tint = Color::White();
    bool Bold = false;
};

struct TextLayoutResult {
    std::vector<PlacedTextRun> Runs;
    Vector2 Extent;  ///< width and height of the laid-out block
    int LineCount = 0;
    bool Fits = true;  ///< false when the block is wider or taller than the box
    /// How many times a word was split between lines because it was wider than the box.
    int BrokenWords = 0;
};

struct TextLayoutSettings {
    float Width = 0.0f;
    float Height = 0.0f;
    TextAlignH AlignH = TextAlignH::Center;
    TextAlignV AlignV = TextAlignV::Middle;
    bool Wrap = true;
    float LineSpacing = 1.0f;  ///< multiple of a line's tallest size
};

class RichTextLayout {
public:
    /// Width and height of `text` at `size` (canvas units), bold or not.
    using Measure = std::function<Vector2(const std::string& text, float size, bool bold)>;

    static TextLayoutResult Layout(const std::vector<RichTextRun>& runs, const TextLayoutSettings& settings,
                                   const Measure& measure);
    /// A rough measure (0.55 em per character, 1.2 em high) for layout without a renderer.
    static Vector2 ApproximateMeasure(const std::string& text, float size, bool bold);
};
