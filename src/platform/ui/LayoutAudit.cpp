#include "platform/ui/LayoutAudit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// The line box of a font is taller than its letters: this part of it at the top and at the bottom
// is air, so labels stacked closely do not count as overlapping.
constexpr float LEADING = 0.15f;
// Overflow below a quarter of a line's height stays inside the air around the letters.
constexpr float VERTICAL_SLACK = 0.25f;
constexpr float HORIZONTAL_SLACK = 1.5f;  // window pixels
// A label must take at least this part of the growth the text scale asks for (best fit may keep
// the rest, so long amounts still fit their pills).
constexpr float GROWTH_SHARE = 0.4f;
// The smallest size of an amount label (UiFactory::FitAmount), which shrinks however long the amount.
constexpr float AMOUNT_MIN_SIZE = 10.0f;

Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 && a.height <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.XMax(), b.XMax()), y1 = std::max(a.YMax(), b.YMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

bool Shown(const GameObject* object) {
    if (!object->ActiveInHierarchy() || CanvasGroup::AlphaOf(object) <= 0.001f) return false;
    for (const Transform* t = &object->GetTransform(); t; t = t->Parent()) {
        const Vector3 s = t->LocalScale();
        if (s.x == 0.0f || s.y == 0.0f) return false;
    }
    return true;
}

std::string PathBelow(const GameObject* object, const GameObject* root) {
    std::vector<const std::string*> names;
    for (const Transform* t = &object->GetTransform(); t; t = t->Parent()) {
        names.push_back(&t->GetGameObject()->Name);
        if (t->GetGameObject() == root) break;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

bool Skipped(const GameObject* object, const std::vector<std::string>& skip) {
    for (const Transform* t = &object->GetTransform(); t; t = t->Parent())
        if (std::find(skip.begin(), skip.end(), t->GetGameObject()->Name) != skip.end()) return true;
    return false;
}

void CollectTexts(GameObject* node, std::vector<::Text*>& out) {
    for (::Text* t : node->GetComponents<::Text>()) out.push_back(t);
    for (Transform* child : node->GetTransform().Children()) CollectTexts(child->GetGameObject(), out);
}

std::string Px(const Rect& r) {
    std::ostringstream s;
    s << "(" << std::lround(r.x) << ", " << std::lround(r.y) << ", " << std::lround(r.width) << " x "
      << std::lround(r.height) << ")";
    return s.str();
}

// The ink without the air of its first and last lines.
Rect Letters(const AuditedLabel& l) {
    Rect r = l.Visible;
    const float air = std::min(l.LineHeight * LEADING, r.height * 0.25f);
    r.y += air;
    r.height -= 2 * air;
    r.x += 1.0f;
    r.width -= 2.0f;
    return r;
}
}  // namespace

std::vector<AuditedLabel> LayoutAudit::Collect(const std::vector<GameObject*>& roots, Renderer& measure,
                                               const std::vector<std::string>& skip) {
    std::vector<AuditedLabel> out;
    std::map<std::string, int> seen;
    for (GameObject* root : roots) {
        if (!root) continue;
        std::vector<::Text*> texts;
        CollectTexts(root, texts);
        for (::Text* text : texts) {
            GameObject* object = text->GetGameObject();
            if (!text->Enabled() || Blank(text->PlainText()) || !Shown(object) || Skipped(object, skip))
                continue;
            if (text->GetColor().a <= 0.001f) continue;
            RectTransform* rt = object->GetComponent<RectTransform>();
            Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
            if (!canvas) continue;
            canvas->RebuildLayout();
            const Rect world = rt->WorldRect();
            const UiSpace space = rt->Space();
            const float sx = std::fabs(space.Scale.x), sy = std::fabs(space.Scale.y);
            if (sx <= 0.0f || sy <= 0.0f) continue;
            const float ps = canvas->ScaleFactor() * sy;
            const Rect box = canvas->CanvasRectToWindow(world);
            const Vector2 size{box.width / ps, box.height / ps};
            const TextLayoutResult& layout =
                text->LayoutFor(size, ps, [&measure, ps](const std::string& s, float fontSize, bool bold) {
                    TextStyle style;
                    style.Size = fontSize * ps;
                    style.Bold = bold;
                    return measure.MeasureText(s, style) / ps;
                });

            AuditedLabel label;
            label.Path = PathBelow(object, root);
            if (const int n = seen[label.Path]++; n > 0) label.Path += "[" + std::to_string(n) + "]";
            label.Text = text->PlainText();
            label.Box = box;
            for (const PlacedTextRun& run : layout.Runs) {
                const Rect r{box.x + run.Box.x * ps, box.y + run.Box.y * ps, run.Box.width * ps,
                             run.Box.height * ps};
                label.Ink = Union(label.Ink, r);
                label.LineHeight = std::max(label.LineHeight, r.height);
            }
            label.FontSize = text->UsedFontSize() * ps;
            label.FillsAmountBox =
                text->BestFit && !text->Wrap && text->MinFontSize <= AMOUNT_MIN_SIZE &&
                text->UsedFontSize() < text->FontSize * DisplayOptions::TextScale() * 0.98f;
            label.Lines = layout.LineCount;
            label.BrokenWords = layout.BrokenWords;

            Rect clip = label.Ink;
            for (const Transform* t = object->GetTransform().Parent(); t; t = t->Parent()) {
                auto* mask = t->GetGameObject()->GetComponent<RectMask>();
                auto* maskRect = t->GetGameObject()->GetComponent<RectTransform>();
                if (mask && mask->Enabled() && maskRect)
                    clip = Intersect(clip, canvas->CanvasRectToWindow(maskRect->WorldRect()));
            }
            label.Visible = clip;
            if (clip.width <= 0.5f || clip.height <= 0.5f) continue;
            out.push_back(std::move(label));
        }
    }
    return out;
}

std::vector<LayoutProblem> LayoutAudit::Check(const std::vector<AuditedLabel>& labels, const Rect& window) {
    std::vector<LayoutProblem> out;
    for (const AuditedLabel& l : labels) {
        const float vSlack = l.LineHeight * VERTICAL_SLACK;
        if (l.Ink.x < l.Box.x - HORIZONTAL_SLACK || l.Ink.XMax() > l.Box.XMax() + HORIZONTAL_SLACK ||
            l.Ink.y < l.Box.y - vSlack || l.Ink.YMax() > l.Box.YMax() + vSlack)
            out.push_back({LayoutProblem::Kind::OutsideBox, l.Path, "",
                           "\"" + l.Text + "\" takes " + Px(l.Ink) + " in its box " + Px(l.Box)});
        const Rect letters = Letters(l);
        if (letters.x < window.x - 1 || letters.XMax() > window.XMax() + 1 || letters.y < window.y - 1 ||
            letters.YMax() > window.YMax() + 1)
            out.push_back({LayoutProblem::Kind::OffScreen, l.Path, "",
                           "\"" + l.Text + "\" at " + Px(l.Visible) + " leaves the screen " + Px(window)});
        if (l.BrokenWords > 0)
            out.push_back(
                {LayoutProblem::Kind::BrokenWord, l.Path, "",
                 "\"" + l.Text + "\" is split inside a word on " + std::to_string(l.Lines) + " lines"});
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect a = Letters(labels[i]);
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const Rect b = Letters(labels[j]);
            const Rect both = Intersect(a, b);
            if (both.width > 0.0f && both.height > 0.0f)
                out.push_back({LayoutProblem::Kind::Overlap, labels[i].Path, labels[j].Path,
                               "\"" + labels[i].Text + "\" " + Px(labels[i].Visible) + " and \"" +
                                   labels[j].Text + "\" " + Px(labels[j].Visible)});
        }
    }
    return out;
}

std::vector<LayoutProblem> LayoutAudit::CheckGrowth(const std::vector<AuditedLabel>& atBase,
                                                    const std::vector<AuditedLabel>& atScale, float scale) {
    std::vector<LayoutProblem> out;
    std::map<std::string, const AuditedLabel*> base;
    for (const AuditedLabel& l : atBase) base[l.Path] = &l;
    const float wanted = 1.0f + (scale - 1.0f) * GROWTH_SHARE;
    for (const AuditedLabel& l : atScale) {
        auto it = base.find(l.Path);
        if (it == base.end() || it->second->FontSize <= 0.0f) continue;
        // An amount that already fills its pill at 100 % keeps the size its box allows.
        if (it->second->FillsAmountBox) continue;
        const float grown = l.FontSize / it->second->FontSize;
        // Fonts are drawn at whole pixels: a pixel of rounding is no fault.
        if (l.FontSize + 1.0f < it->second->FontSize * wanted) {
            std::ostringstream s;
            s << "\"" << l.Text << "\" is " << std::lround(l.FontSize) << " px at "
              << std::lround(scale * 100) << " % and " << std::lround(it->second->FontSize)
              << " px at 100 % (x" << grown << ", wanted x" << wanted << ")";
            out.push_back({LayoutProblem::Kind::NotScaled, l.Path, "", s.str()});
        }
    }
    return out;
}

const char* LayoutAudit::KindName(LayoutProblem::Kind kind) {
    switch (kind) {
        case LayoutProblem::Kind::Overlap:
            return "overlap";
        case LayoutProblem::Kind::OutsideBox:
            return "outside its box";
        case LayoutProblem::Kind::OffScreen:
            return "off screen";
        case LayoutProblem::Kind::BrokenWord:
            return "word broken";
        case LayoutProblem::Kind::NotScaled:
            return "does not grow";
    }
    return "?";
}

std::string LayoutAudit::Describe(const std::vector<LayoutProblem>& problems) {
    std::string out;
    for (const LayoutProblem& p : problems) {
        out += std::string("  ") + KindName(p.Type) + ": " + p.Path;
        if (!p.Other.empty()) out += " <-> " + p.Other;
        out += ": " + p.Detail + "\n";
    }
    return out;
}
