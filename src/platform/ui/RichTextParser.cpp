/*
 * Turns a tagged string into a flat list of runs, each carrying its full style, in one
 * left-to-right pass. Run offers each '<' it meets to TryTag, which changes the current style,
 * adds a sprite or refuses; a refused '<' goes out as text. Opening tags push the style they
 * replace onto a stack and closing tags search that stack, so tags may overlap instead of nesting.
 * Append, Break and the sprite branch stamp the style in force at that moment. PlainText reuses
 * the same pass and keeps only text and breaks.
 */
#include "platform/ui/RichTextParser.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {
// The style in force at one point of the text. It is saved whole on the stack, although a closing
// tag takes back only its own part.
struct Style {
    float Size = 0.0f;
    bool HasColor = false;
    Color Tint = Color::White();
    bool Bold = false;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text can be
    // where char is signed.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's characters, so the result must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // Only one matching pair is removed. The size test stops a lone quote from counting as both
    // ends; it stays in the value.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// Accepts the text only if strtof consumes all of it, so "12abc" fails. `out` is written on
// success only. Infinity passes here and is stopped by the range check in ParseSize.
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty() || s.size() > 16) return false;
    std::string buf(s);
    char* end = nullptr;
    const float v = std::strtof(buf.c_str(), &end);
    if (end != buf.c_str() + buf.size()) return false;
    if (!(v == v)) return false;  // NaN
    out = v;
    return true;
}

bool ParseIndex(std::string_view s, int& out) {
    s = Unquote(s);
    // Four digits at most, so the value stays within 0 to 9999 and cannot overflow an int.
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc{};
}

constexpr float MAX_TAG_SIZE = 1000.0f;

class Parser {
public:
    Parser(std::string_view text, float baseSize, bool baseBold) : _text(text), _base(baseSize) {
        _style.Size = baseSize;
        _style.Bold = baseBold;
    }

    // Every branch moves `i` forward by at least one, which is what ends the loop. Call it once
    // per parser, as the runs are moved out at the end.
    std::vector<RichTextRun> Run() {
        size_t i = 0;
        while (i < _text.size()) {
            const char c = _text[i];
            if (c == '<') {
                const size_t used = TryTag(i);
                if (used > 0) {
                    i += used;
                    continue;
                }
                // Only the '<' itself is emitted; the characters after it are scanned again, so a
                // real tag further on is still found.
                Append("<");
                ++i;
            } else if (c == '\r') {
                Break();
                // A "\r\n" pair counts as one break, not two.
                i += (i + 1 < _text.size() && _text[i + 1] == '\n') ? 2 : 1;
            } else if (c == '\n') {
                Break();
                ++i;
            } else if (c == '\\' && _text.substr(i, 4) == "\\r\\n") {
                // This matches the four typed characters backslash, r, backslash, n. An escaped
                // "\r" without the "\n" has no branch and stays as text.
                Break();
                i += 4;
            } else if (c == '\\' && _text.substr(i, 2) == "\\n") {
                Break();
                i += 2;
            } else {
                // Takes the longest stretch without a special character. Stretches split at a
                // backslash are joined again by Append, so "a\b" still ends up in one run.
                size_t j = i;
                while (j < _text.size() && _text[j] != '<' && _text[j] != '\r' && _text[j] != '\n' &&
                       _text[j] != '\\')
                    ++j;
                if (j == i) j = i + 1;  // a lone backslash
                Append(_text.substr(i, j - i));
                i = j;
            }
        }
        return std::move(_runs);
    }

private:
    // Length of the well-formed tag at `start`, or 0 when it is not one (it is then plain text).
    size_t TryTag(size_t start) {
        const size_t close = _text.find('>', start + 1);
        if (close == std::string_view::npos) return 0;
        // A body that contains another '<' is refused, so in "x <y <b>" the first '<' becomes text
        // and the second is then tried by itself. The length cap and the ban on a leading space
        // keep ordinary prose such as "a < b" from being read as a tag.
        const std::string_view body = _text.substr(start + 1, close - start - 1);
        if (body.empty() || std::isspace(static_cast<unsigned char>(body.front())) ||
            body.find('<') != std::string_view::npos || body.size() > 64)
            return 0;
        const size_t len = close - start + 1;
        const std::string lower = Lower(Trim(body));
        const size_t eq = lower.find('=');
        const std::string name = Lower(Trim(std::string_view(lower).substr(0, eq)));
        // The name is compared in lower case, but the value is cut from the original body and
        // keeps its case.
        const std::string_view value = eq == std::string::npos
                                           ? std::string_view{}
                                           : Trim(std::string_view(body).substr(body.find('=') + 1));

        if (name == "sprite" || name == "sprite index") {
            int index = 0;
            if (eq == std::string::npos || !ParseIndex(value, index)) return 0;
            RichTextRun run;
            run.Type = RichTextRun::Kind::Sprite;
            run.SpriteIndex = index;
            Fill(run);
            _runs.push_back(run);
            return len;
        }
        if (name == "color" && eq != std::string::npos) {
            Color color;
            if (!RichTextParser::TryParseColor(Unquote(value), color)) return 0;
            // The style is saved before it is changed; the closing tag restores from this copy.
            _stack.push_back({Tag::Color, _style});
            _style.HasColor = true;
            _style.Tint = color;
            return len;
        }
        if (name == "size" && eq != std::string::npos) {
            float size = 0.0f;
            if (!ParseSize(Unquote(value), size)) return 0;
            _stack.push_back({Tag::Size, _style});
            _style.Size = size;
            return len;
        }
        if (name == "b" && eq == std::string::npos) {
            _stack.push_back({Tag::Bold, _style});
            _style.Bold = true;
            return len;
        }
        if (eq == std::string::npos && (name == "/color" || name == "/size" || name == "/b")) {
            const Tag tag = name == "/color" ? Tag::Color : (name == "/size" ? Tag::Size : Tag::Bold);
            // A closing tag with nothing to close returns 0 and is shown as text.
            return Pop(tag) ? len : 0;
        }
        return 0;
    }

    // Three forms: a percentage of the base size, a signed step from the current size, or an
    // absolute size with optional "px". With base 20 inside a size of 40, "150%" gives 30, "+4"
    // gives 44 and "24px" gives 24. Callers must ignore `out` when this returns false, as it may
    // already hold the rejected size.
    bool ParseSize(std::string_view v, float& out) {
        if (v.empty()) return false;
        float n = 0.0f;
        if (v.back() == '%') {
            if (!ParseFloat(v.substr(0, v.size() - 1), n) || n <= 0.0f) return false;
            out = _base * n / 100.0f;
        } else if (v.front() == '+' || v.front() == '-') {
            if (!ParseFloat(v.substr(1), n)) return false;
            out = _style.Size + (v.front() == '+' ? n : -n);
        } else {
            if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
            if (!ParseFloat(v, n)) return false;
            out = n;
        }
        return out > 0.0f && out <= MAX_TAG_SIZE;
    }

    // Which part of the style a stack entry belongs to.
    enum class Tag { Color, Size, Bold };
    struct Saved {
        Tag Kind;
        Style Before;
    };

    // Closes the innermost open tag of this kind; styles opened inside it stay as they were.
    bool Pop(Tag tag) {
        // Searches from the newest entry down. In "<color=red><b>x</color>y</b>" the first closing
        // tag skips the bold entry and restores only the colour, so y is still bold.
        for (size_t k = _stack.size(); k-- > 0;) {
            if (_stack[k].Kind != tag) continue;
            const Style before = _stack[k].Before;
            switch (tag) {
                case Tag::Color:
                    _style.HasColor = before.HasColor;
                    _style.Tint = before.Tint;
                    break;
                case Tag::Size:
                    _style.Size = before.Size;
                    break;
                case Tag::Bold:
                    _style.Bold = before.Bold;
                    break;
            }
            // Removes just this entry; those opened after it stay and can still be closed.
            _stack.erase(_stack.begin() + static_cast<long>(k));
            return true;
        }
        return false;
    }

    void Fill(RichTextRun& run) const {
        run.Size = _style.Size;
        run.HasColor = _style.HasColor;
        // Without a colour the tint is set to white, so that a leftover tint cannot keep two equal
        // runs from merging.
        run.Tint = _style.HasColor ? _style.Tint : Color::White();
        run.Bold = _style.Bold;
    }

    // Extends the last run if it is text of exactly the same style. A sprite or a break in between
    // always starts a new run.
    void Append(std::string_view s) {
        RichTextRun run;
        Fill(run);
        if (!_runs.empty()) {
            RichTextRun& last = _runs.back();
            if (last.Type == RichTextRun::Kind::Text && last.Size == run.Size &&
                last.HasColor == run.HasColor && last.Tint == run.Tint && last.Bold == run.Bold) {
                last.Content.append(s);
                return;
            }
        }
        run.Content = std::string(s);
        _runs.push_back(std::move(run));
    }

    void Break() {
        RichTextRun run;
        run.Type = RichTextRun::Kind::LineBreak;
        Fill(run);
        _runs.push_back(run);
    }

    // A view, not a copy: the source text must stay alive until Run returns. The runs own their
    // strings.
    std::string_view _text;
    float _base;
    Style _style;
    std::vector<Saved> _stack;
    std::vector<RichTextRun> _runs;
};
}  // namespace

std::vector<RichTextRun> RichTextParser::Parse(std::string_view text, float baseSize, bool baseBold) {
    return Parser(text, baseSize, baseBold).Run();
}

// Refused tags and unmatched closing tags are text to the parser, so they remain in the result.
std::string RichTextParser::PlainText(std::string_view text) {
    std::string out;
    for (const auto& run : Parse(text, 10.0f)) {
        if (run.Type == RichTextRun::Kind::Text)
            out += run.Content;
        else if (run.Type == RichTextRun::Kind::LineBreak)
            out += '\n';
    }
    return out;
}

bool RichTextParser::TryParseColor(std::string_view value, Color& out) {
    if (value.empty()) return false;
    if (value.front() == '#') {
        const size_t n = value.size() - 1;
        // Only six or eight digits are accepted, so the three-digit short form is refused before
        // the HTML parser sees it.
        if (n != 6 && n != 8) return false;
        return Color::TryParseHtml(value, out);
    }
    struct Named {
        const char* Name;
        Color Value;
    };
    static const Named NAMES[] = {
        {"red", Color::Rgb8(255, 0, 0)},      {"green", Color::Rgb8(0, 255, 0)},
        {"blue", Color::Rgb8(0, 0, 255)},     {"white", Color::Rgb8(255, 255, 255)},
        {"black", Color::Rgb8(0, 0, 0)},      {"yellow", Color::Rgb8(255, 255, 0)},
        {"orange", Color::Rgb8(255, 128, 0)}, {"purple", Color::Rgb8(160, 32, 240)},
        {"grey", Color::Rgb8(128, 128, 128)}, {"gray", Color::Rgb8(128, 128, 128)},
        {"cyan", Color::Rgb8(0, 255, 255)},   {"magenta", Color::Rgb8(255, 0, 255)},
        {"pink", Color::Rgb8(255, 105, 180)},
    };
    // Names match in any case. Grey and gray share a value, while pink is a colour of its own and
    // not another name for magenta.
    const std::string lower = Lower(value);
    for (const auto& n : NAMES)
        if (lower == n.Name) {
            out = n.Value;
            return true;
        }
    return false;
}
