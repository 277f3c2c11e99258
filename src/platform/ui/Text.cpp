#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/DisplayOptions.h"
#include "platform/render/Renderer.h"
#include "platform/ui/IconPainter.h"

Text::Text() {
    RaycastTarget = false;
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // No font size is -1, so this makes the next Runs call parse again. The layout needs no such
    // mark because its key holds the text itself.
    _runsSize = -1.0f;
}

std::string Text::PlainText() const {
    return RichTextParser::PlainText(_text);
}

const std::vector<RichTextRun>& Text::Runs() const {
    if (_runsSize != FontSize || _runsBold != Bold) {
        _runs = RichTextParser::Parse(_text, FontSize, Bold);
        _runsSize = FontSize;
        _runsBold = Bold;
    }
    return _runs;
}

const TextLayoutResult& Text::LayoutFor(Vector2 size, float pixelScale,
                                        const RichTextLayout::Measure& measure) {
    // The player's text scale enlarges every label; best-fit labels still shrink to their box.
    const float full = FontSize * DisplayOptions::TextScale();
    LayoutKey key{_text,       full,   MinFontSize, size.x, size.y,  pixelScale,
                  LineSpacing, AlignH, AlignV,      Wrap,   BestFit, Bold};
    if (key == _key) return _layout;
    _key = std::move(key);
    ++_layoutPasses;

    TextLayoutSettings settings;
    settings.Width = size.x;
    settings.Height = size.y;
    settings.AlignH = AlignH;
    settings.AlignV = AlignV;
    settings.Wrap = Wrap;
    settings.LineSpacing = LineSpacing;

    const std::vector<RichTextRun>& base = Runs();
    auto layoutAt = [&](float fontSize) {
        if (fontSize == FontSize) return RichTextLayout::Layout(base, settings, measure);
        // Best fit and the text scale resize every run by the same factor, sized tags included.
        std::vector<RichTextRun> scaled = base;
        const float k = FontSize > 0 ? fontSize / FontSize : 1.0f;
        for (auto& run : scaled) run.Size *= k;
        return RichTextLayout::Layout(scaled, settings, measure);
    };

    _usedSize = full;
    _layout = layoutAt(full);
    // Best fit also shrinks a word that would be split between lines.
    auto fits = [](const TextLayoutResult& r) { return r.Fits && r.BrokenWords == 0; };
    if (BestFit && !fits(_layout) && full > MinFontSize) {
        float lo = std::max(1.0f, MinFontSize), hi = full;
        TextLayoutResult best = layoutAt(lo);
        float bestSize = lo;
        if (fits(best)) {
            for (int i = 0; i < 8 && hi - lo > 0.5f; ++i) {
                const float mid = (lo + hi) * 0.5f;
                TextLayoutResult r = layoutAt(mid);
                if (fits(r)) {
                    lo = mid;
                    best = std::move(r);
                    bestSize = mid;
                } else {
                    hi = mid;
                }
            }
        }
        _layout = std::move(best);
        _usedSize = bestSize;
    }
    return _layout;
}

void Text::OnDraw(const UiDrawContext& ctx) {
    if (_text.empty() || ctx.PixelScale <= 0.0f) return;
    Renderer& r = *ctx.Target;
    const float ps = ctx.PixelScale;
    const Vector2 box{ctx.WindowRect.width / ps, ctx.WindowRect.height / ps};
    const TextLayoutResult& layout =
        LayoutFor(box, ps, [&r, ps](const std::string& s, float size, bool bold) {
            TextStyle style;
            style.Size = size * ps;
            style.Bold = bold;
            // Measured at the real pixel size and divided back, so widths match what DrawText
            // produces while the layout stays in canvas units.
            return r.MeasureText(s, style) / ps;
        });

    Color own = DrawColor();
    const Color tint = StateTint();
    const Vector2 origin{ctx.WindowRect.x, ctx.WindowRect.y};
    auto pass = [&](Vector2 offset, bool shadow) {
        for (const auto& run : layout.Runs) {
            const Vector2 at{origin.x + run.Box.x * ps + offset.x, origin.y + run.Box.y * ps + offset.y};
            if (run.IsSprite) {
                if (shadow) continue;
                // Starts from white, not the label's colour, so an icon keeps its own colours and
                // takes over just the label's alpha.
                Color c = Color{1, 1, 1, own.a} * tint;
                c.a *= ctx.Alpha;
                IconPainter::Draw(r, SpriteIcon, {at.x, at.y, run.Box.width * ps, run.Box.height * ps}, c);
                continue;
            }
            TextStyle style;
            style.Size = run.Size * ps;
            style.Bold = run.Bold;
            Color c = own;
            if (run.HasColor) {
                c = run.Tint * tint;
                c.a *= own.a;
            }
            if (shadow) c = Color{ShadowColor.r, ShadowColor.g, ShadowColor.b, ShadowColor.a * c.a};
            c.a *= ctx.Alpha;
            style.Tint = c;
            if (!shadow && OutlineColor.a > 0.0f && OutlineWidth > 0.0f) {
                style.Outline = OutlineColor.WithAlpha(OutlineColor.a * ctx.Alpha * own.a);
                style.OutlineWidth = OutlineWidth * ps;
            }
            r.DrawText(run.Content, at, style);
        }
    };
    // The shadow goes first so the text covers it. Its y is negated because offsets point up while
    // window y grows downwards.
    if (ShadowColor.a > 0.0f) pass({ShadowOffset.x * ps, -ShadowOffset.y * ps}, true);
    pass({0, 0}, false);
}
