#include "platform/ui/RichTextLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// Part of the line height above the baseline; runs of different sizes share the baseline.
constexpr float ASCENT = 0.78f;
// A sprite is a square this many em wide, with a little air on both sides.
constexpr float SPRITE_EM = 1.0f;
constexpr float SPRITE_PAD_EM = 0.08f;

// The smallest piece that is measured and moved as a unit. Run points into the caller's vector,
// which must stay alive and unchanged until Finish is done.
struct Atom {
    enum class Kind { Text, Sprite, Space, Break } Type = Kind::Text;
    const RichTextRun* Run = nullptr;
    std::string Content;
    float Width = 0.0f;
    float Height = 0.0f;
};

// Bytes in a UTF-8 character, from its lead byte: 0xC3 gives 2. A stray continuation byte counts
// as 1, so a caller stepping by the result always moves forward.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

struct Line {
    std::vector<Atom> Atoms;
    float Width = 0.0f;
    float Height = 0.0f;
};

class Builder {
public:
    Builder(const TextLayoutSettings& s, const RichTextLayout::Measure& m) : _s(s), _measure(m) {}

    TextLayoutResult Build(const std::vector<RichTextRun>& runs) {
        float lastSize = runs.empty() ? 10.0f : runs.front().Size;
        for (const auto& run : runs) {
            lastSize = run.Size > 0 ? run.Size : lastSize;
            switch (run.Type) {
                case RichTextRun::Kind::LineBreak:
                    // The waiting word belongs to the line being ended, so it has to be placed
                    // first.
                    FlushWord();
                    EndLine(run.Size);
                    break;
                case RichTextRun::Kind::Sprite: {
                    Atom a;
                    a.Type = Atom::Kind::Sprite;
                    a.Run = &run;
                    a.Width = run.Size * (SPRITE_EM + 2 * SPRITE_PAD_EM);
                    // Takes the height of text at the same size, so a sprite does not make its
                    // line taller than letters would.
                    a.Height = _measure("A", run.Size, run.Bold).y;
                    // A sprite joins the word it touches, so an amount and its icon with no space
                    // between them wrap together.
                    _word.push_back(a);
                    break;
                }
                case RichTextRun::Kind::Text:
                    AddText(run);
                    break;
            }
        }
        FlushWord();
        // Runs even for empty input, so the result has at least one line with a height.
        EndLine(lastSize);
        return Finish();
    }

private:
    // The last word is left open when the run ends. A word whose style changes halfway is then
    // still wrapped as one.
    void AddText(const RichTextRun& run) {
        const std::string& s = run.Content;
        size_t i = 0;
        while (i < s.size()) {
            // Comparing bytes is enough, since no byte of a multi-byte UTF-8 character equals a
            // space. Tabs and other white space stay inside words.
            if (s[i] == ' ') {
                FlushWord();
                size_t j = i;
                while (j < s.size() && s[j] == ' ') ++j;
                Atom a;
                a.Type = Atom::Kind::Space;
                a.Run = &run;
                a.Content = s.substr(i, j - i);
                const Vector2 m = _measure(a.Content, run.Size, run.Bold);
                a.Width = m.x;
                a.Height = m.y;
                _pendingSpaces.push_back(a);
                i = j;
            } else {
                size_t j = i;
                while (j < s.size() && s[j] != ' ') ++j;
                Atom a;
                a.Run = &run;
                a.Content = s.substr(i, j - i);
                const Vector2 m = _measure(a.Content, run.Size, run.Bold);
                a.Width = m.x;
                a.Height = m.y;
                _word.push_back(std::move(a));
                i = j;
            }
        }
    }

    static float WidthOf(const std::vector<Atom>& atoms) {
        float w = 0.0f;
        for (const auto& a : atoms) w += a.Width;
        return w;
    }

    void FlushWord() {
        if (_word.empty()) return;
        const float spaces = WidthOf(_pendingSpaces);
        const float word = WidthOf(_word);
        const bool hasContent = !_line.Atoms.empty();
        // In a box 100 wide, a line of 60 with spaces of 5 and a word of 40 comes to 105, so the
        // word moves down and the spaces are dropped. An empty line never wraps, which avoids a
        // blank line before a long word. The 0.01 absorbs rounding.
        if (_s.Wrap && hasContent && _line.Width + spaces + word > _s.Width + 0.01f) {
            _pendingSpaces.clear();
            EndLine(0.0f);
        } else {
            for (auto& a : _pendingSpaces) Put(a);
        }
        _pendingSpaces.clear();
        // Comes after the wrap above, so a word wider than the box starts splitting on a fresh
        // line if the current one had content.
        if (_s.Wrap && word > _s.Width + 0.01f) {
            BreakWord();
        } else {
            for (auto& a : _word) Put(a);
        }
        _word.clear();
    }

    // A word wider than the box is split between characters.
    void BreakWord() {
        bool started = false;
        for (auto& atom : _word) {
            if (atom.Type == Atom::Kind::Sprite) {
                if (!_line.Atoms.empty() && _line.Width + atom.Width > _s.Width + 0.01f) {
                    _brokenWords += started ? 1 : 0;
                    EndLine(0.0f);
                }
                Put(atom);
                started = true;
                continue;
            }
            size_t i = 0;
            const std::string& s = atom.Content;
            while (i < s.size()) {
                std::string piece;
                Vector2 pieceSize;
                size_t j = i;
                while (j < s.size()) {
                    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(s[j])), s.size() - j);
                    std::string next = piece + s.substr(j, n);
                    const Vector2 m = _measure(next, atom.Run->Size, atom.Run->Bold);
                    if (!piece.empty() && _line.Width + m.x > _s.Width + 0.01f) break;
                    if (piece.empty() && !_line.Atoms.empty() && _line.Width + m.x > _s.Width + 0.01f) break;
                    piece = std::move(next);
                    pieceSize = m;
                    j += n;
                }
                if (piece.empty()) {
                    _brokenWords += started ? 1 : 0;
                    EndLine(0.0f);
                    continue;
                }
                Atom a = atom;
                a.Content = piece;
                a.Width = pieceSize.x;
                a.Height = pieceSize.y;
                Put(a);
                started = true;
                i = j;
                if (i < s.size()) {
                    ++_brokenWords;
                    EndLine(0.0f);
                }
            }
        }
    }

    void Put(const Atom& a) {
        _line.Atoms.push_back(a);
        _line.Width += a.Width;
        _line.Height = std::max(_line.Height, a.Height);
    }

    // Wrapping passes 0, meaning no size of its own. An empty line then takes the size last used,
    // or 10 if no line has been stored. Height is settled before trailing spaces are removed, so a
    // line of nothing but spaces still has one.
    void EndLine(float emptySize) {
        if (_line.Atoms.empty() || _line.Height <= 0.0f) {
            const float size = emptySize > 0 ? emptySize : (_lines.empty() ? 10.0f : _lastSize);
            _line.Height = std::max(_line.Height, _measure(" ", size, false).y);
        }
        // Spaces at the end of a line take no room.
        while (!_line.Atoms.empty() && _line.Atoms.back().Type == Atom::Kind::Space) {
            _line.Width -= _line.Atoms.back().Width;
            _line.Atoms.pop_back();
        }
        for (const auto& a : _line.Atoms)
            if (a.Run) _lastSize = a.Run->Size;
        _lines.push_back(std::move(_line));
        // Moving a Line only copies its Width and Height, so it must be replaced or the next line
        // would start with the old values.
        _line = Line{};
    }

    TextLayoutResult Finish() {
        TextLayoutResult out;
        float total = 0.0f;
        for (size_t i = 0; i < _lines.size(); ++i)
            total += _lines[i].Height * (i + 1 < _lines.size() ? _s.LineSpacing : 1.0f);
        float widest = 0.0f;
        for (const auto& l : _lines) widest = std::max(widest, l.Width);
        const float vFactor =
            _s.AlignV == TextAlignV::Top ? 0.0f : (_s.AlignV == TextAlignV::Middle ? 0.5f : 1.0f);
        const float hFactor =
            _s.AlignH == TextAlignH::Left ? 0.0f : (_s.AlignH == TextAlignH::Center ? 0.5f : 1.0f);
        float y = (_s.Height - total) * vFactor;
        for (const auto& line : _lines) {
            const size_t lineStart = out.Runs.size();
            float x = (_s.Width - line.Width) * hFactor;
            const float baseline = y + line.Height * ASCENT;
            for (const auto& a : line.Atoms) {
                if (a.Type != Atom::Kind::Space) {
                    PlacedTextRun p;
                    p.Size = a.Run->Size;
                    p.HasColor = a.Run->HasColor;
                    p.Tint = a.Run->Tint;
                    p.Bold = a.Run->Bold;
                    if (a.Type == Atom::Kind::Sprite) {
                        p.IsSprite = true;
                        p.SpriteIndex = a.Run->SpriteIndex;
                        const float side = a.Run->Size * SPRITE_EM;
                        // Sit the icon on the baseline, a touch below it like a capital letter's descent.
                        p.Box = {x + a.Run->Size * SPRITE_PAD_EM, baseline - side * 0.86f, side, side};
                    } else {
                        p.Content = a.Content;
                        p.Box = {x, baseline - a.Height * ASCENT, a.Width, a.Height};
                    }
                    // Merge with the previous run when it continues it in the same style.
                    if (out.Runs.size() > lineStart && !p.IsSprite) {
                        PlacedTextRun& prev = out.Runs.back();
                        if (!prev.IsSprite && prev.Size == p.Size && prev.HasColor == p.HasColor &&
                            prev.Tint == p.Tint && prev.Bold == p.Bold && prev.Box.y == p.Box.y &&
                            std::abs(prev.Box.XMax() - p.Box.x) < 0.01f) {
                            prev.Content += p.Content;
                            prev.Box.width = p.Box.XMax() - prev.Box.x;
                            x += a.Width;
                            continue;
                        }
                    }
                    out.Runs.push_back(std::move(p));
                } else {
                    // Keep spaces inside a run so it draws as one string.
                    if (out.Runs.size() > lineStart && !out.Runs.back().IsSprite &&
                        out.Runs.back().Size == a.Run->Size && out.Runs.back().Bold == a.Run->Bold &&
                        out.Runs.back().HasColor == a.Run->HasColor && out.Runs.back().Tint == a.Run->Tint) {
                        out.Runs.back().Content += a.Content;
                        out.Runs.back().Box.width += a.Width;
                    }
                }
                x += a.Width;
            }
            y += line.Height * _s.LineSpacing;
        }
        out.Extent = {widest, total};
        out.LineCount = static_cast<int>(_lines.size());
        out.Fits = widest <= _s.Width + 0.5f && total <= _s.Height + 0.5f;
        out.BrokenWords = _brokenWords;
        return out;
    }

    const TextLayoutSettings& _s;
    const RichTextLayout::Measure& _measure;
    std::vector<Line> _lines;
    Line _line;
    std::vector<Atom> _word;
    std::vector<Atom> _pendingSpaces;
    float _lastSize = 10.0f;
    int _brokenWords = 0;
};
}  // namespace

TextLayoutResult RichTextLayout::Layout(const std::vector<RichTextRun>& runs,
                                        const TextLayoutSettings& settings, const Measure& measure) {
    return Builder(settings, measure).Build(runs);
}

// An estimate that needs no font. UTF-8 continuation bytes are skipped so each character counts
// once: two letters at size 20 give 22 by 24, or 24 by 24 in bold.
Vector2 RichTextLayout::ApproximateMeasure(const std::string& text, float size, bool bold) {
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
    return {static_cast<float>(chars) * size * (bold ? 0.6f : 0.55f), size * 1.2f};
}
