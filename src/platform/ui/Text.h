#pragma once
// A text label with rich text: size, alignment, wrapping in its rect, optional best-fit
// shrinking and inline currency icons. Layout is cached until the text, size, box or scale
// changes, so a label that does not change costs only its draw calls.

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/RichTextParser.h"

class Text final : public Graphic {
public:
    Text();

    float FontSize = 40.0f;  ///< canvas units
    bool Bold = false;
    TextAlignH AlignH = TextAlignH::Center;
    TextAlignV AlignV = TextAlignV::Middle;
    bool Wrap = true;
    /// Shrinks the size (down to MinFontSize) until the text fits its rect.
    bool BestFit = false;
    float MinFontSize = 14.0f;
    float LineSpacing = 1.0f;
    /// The icon `<sprite=N>` of a new text; the game sets it to its gold coin when its icons are
    /// registered.
    static inline IconKind DefaultSpriteIcon = IconKind::None;
    /// The icon `<sprite=N>` draws: the currency this text shows.
    IconKind SpriteIcon = DefaultSpriteIcon;
    Color OutlineColor = Color::Clear();
    float OutlineWidth = 0.0f;  ///< canvas units
    /// A copy drawn under the text, offset (canvas units, y up), when its alpha is above 0.
    Color ShadowColor = Color::Clear();
    Vector2 ShadowOffset{0.0f, -3.0f};

    void SetText(std::string text);
    const std::string& GetText() const { return _text; }
    /// The text as a player reads it: tags removed.
    std::string PlainText() const;
    const std::vector<RichTextRun>& Runs() const;

    /// Lays the text out for a box of `size` canvas units; cached while nothing changed.
    const TextLayoutResult& LayoutFor(Vector2 size, float pixelScale, const RichTextLayout::Measure& measure);
    /// The font size the last layout used (smaller than FontSize after best fit).
    float UsedFontSize() const { return _usedSize; }
    /// The layout of the last draw: whether it fitted the box, and on how many lines.
    const TextLayoutResult& LastLayout() const { return _layout; }
    /// How many times the layout was computed (the cache works when this stays put).
    int LayoutPasses() const { return _layoutPasses; }

    void OnDraw(const UiDrawContext& context) override;

private:
    std::string _text;
    mutable std::vector<RichTextRun> _runs;
    mutable float _runsSize = -1.0f;
    mutable bool _runsBold = false;
    TextLayoutResult _layout;
    struct LayoutKey {
        std::string Text;
        float Size = -1, MinSize = 0, Width = -1, Height = -1, Scale = -1, LineSpacing = 0;
        TextAlignH H = TextAlignH::Center;
        TextAlignV V = TextAlignV::Middle;
        bool Wrap = false, BestFit = false, Bold = false;
        bool operator==(const LayoutKey&) const = default;
    } _key;
    float _usedSize = 0.0f;
    int _layoutPasses = 0;
};
