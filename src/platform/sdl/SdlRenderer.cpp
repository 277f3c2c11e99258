#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/ShapeGeometry.h"

namespace {
constexpr float PI = 3.14159265358979f;
constexpr int MIN_FONT_SIZE = 1;
constexpr int MAX_FONT_SIZE = 400;
constexpr std::size_t MAX_TEXT_ENTRIES = 2048;
constexpr std::size_t FONT_SLOTS = 6;
constexpr std::size_t MAX_BATCH_VERTICES = 65536;

// Shared by all renderers and read when a font is opened, so a change leaves fonts that are
// already open as they are.
std::string g_regularFont = SdlRenderer::DEFAULT_REGULAR_FONT;
std::string g_boldFont = SdlRenderer::DEFAULT_BOLD_FONT;

SDL_Color ToSdl(Color c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}

SDL_Vertex Vertex(Vector2 p, SDL_Color c) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}};
}

int FontPixels(float size) {
    // The negated comparison also catches NaN; 0 means no text. A positive size such as 0.3 rounds
    // to 0 but is raised to 1 below.
    if (!(size > 0.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(size)), MIN_FONT_SIZE, MAX_FONT_SIZE);
}

int OutlinePixels(const TextStyle& style) {
    // 0 means no outline. A width of 0.2 would round to that too, so the clamp lifts it to 1.
    if (style.Outline.a <= 0.0f || !(style.OutlineWidth > 0.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(style.OutlineWidth)), 1, 16);
}

// One opened font file, drawing at one pixel size and outline at a time.
struct FontSlot {
    TTF_Font* Font = nullptr;
    int Pixels = 0;
    int Outline = 0;
    std::uint64_t LastUsed = 0;
};

// A null texture marks a failed render or an outline that was not asked for, so each is tested
// before drawing.
struct TextEntry {
    SDL_Texture* Fill = nullptr;
    SDL_Texture* Outline = nullptr;
    int Width = 0, Height = 0;
    int OutlineWidth = 0, OutlineHeight = 0;
    std::uint64_t LastUsed = 0;
};
}  // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* Target = nullptr;
    // A few opened fonts per weight (regular, bold), each moved to the size and outline asked for:
    // a font per size would hold the font's tables and shaping data once per size (about 200 KB),
    // and best-fit labels ask for many sizes.
    std::vector<FontSlot> Slots[2];
    std::uint64_t FontUses = 0;
    std::unordered_map<std::string, TextEntry> Texts;
    std::uint64_t Frame = 0;
    bool Opened = false;
    bool FontFailureLogged = false;
    std::vector<Rect> Clips;
    bool ClipEmpty = false;
    std::vector<SDL_Vertex> Verts;
    std::vector<int> Indices;
    bool Gles = false;  // SDL draws through GL ES 2 (WebGL in the browser)

    ~Impl() {
        for (auto& [key, entry] : Texts) Free(entry);
        for (auto& slots : Slots)
            for (FontSlot& slot : slots) TTF_CloseFont(slot.Font);
    }

    static void Free(TextEntry& e) {
        if (e.Fill) SDL_DestroyTexture(e.Fill);
        if (e.Outline) SDL_DestroyTexture(e.Outline);
        e.Fill = e.Outline = nullptr;
    }

    /// The font of `bold`'s weight at `px` pixels and `outline`, good until the next call.
    TTF_Font* Font(int px, bool bold, int outline) {
        if (!Opened || px <= 0) return nullptr;
        std::vector<FontSlot>& slots = Slots[bold ? 1 : 0];
        ++FontUses;
        for (FontSlot& slot : slots)
            if (slot.Pixels == px && slot.Outline == outline) {
                slot.LastUsed = FontUses;
                return slot.Font;
            }
        // Moving a font to another size draws exactly what a font opened at that size would, and
        // keeps what the font library worked out for the face; only its glyph cache starts again.
        if (slots.size() >= FONT_SLOTS) {
            FontSlot& oldest =
                *std::min_element(slots.begin(), slots.end(),
                                  [](const auto& a, const auto& b) { return a.LastUsed < b.LastUsed; });
            if (TTF_SetFontSize(oldest.Font, px) == 0) {
                if (oldest.Outline != outline) TTF_SetFontOutline(oldest.Font, outline);
                oldest.Pixels = px;
                oldest.Outline = outline;
                oldest.LastUsed = FontUses;
                return oldest.Font;
            }
            // A font that refuses the new size is given up: the last slot is copied over it and
            // the duplicate at the end removed, which makes room for the one opened below.
            TTF_CloseFont(oldest.Font);
            oldest = slots.back();
            slots.pop_back();
        }
        TTF_Font* font = TTF_OpenFont((bold ? g_boldFont : g_regularFont).c_str(), px);
        if (!font) {
            // Logged once per renderer, as text is asked for again in each drawn frame and would
            // flood the log.
            if (!FontFailureLogged) Log::Error(std::string("Could not open font: ") + TTF_GetError());
            FontFailureLogged = true;
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        slots.push_back({font, px, outline, FontUses});
        return font;
    }

    // Rendered white, so colour and alpha modulation can tint the one texture as needed and the
    // colour stays out of the cache key. The width and height are left alone when the text cannot
    // be rendered.
    SDL_Texture* MakeTexture(TTF_Font* font, const std::string& text, int* w, int* h) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(Target, s);
        *w = s->w;
        *h = s->h;
        SDL_FreeSurface(s);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    /// Ends a shape. On GL the shapes of a frame gather into one draw until something else is drawn or
    /// the clip changes (GL blends a draw's triangles in order, so the pixels are the same, and a
    /// browser pays dearly for every GL call); elsewhere each shape is drawn at once.
    void Submit() {
        if (!Gles || Verts.size() >= MAX_BATCH_VERTICES) Flush();
    }

    /// Draws the gathered shapes.
    void Flush() {
        if (!ClipEmpty && !Verts.empty() && !Indices.empty())
            SDL_RenderGeometry(Target, nullptr, Verts.data(), static_cast<int>(Verts.size()), Indices.data(),
                               static_cast<int>(Indices.size()));
        Verts.clear();
        Indices.clear();
    }

    /// A filled simple polygon whose edges fade out over one pixel centred on the outline.
    void Polygon(const std::vector<Vector2>& raw, Color color) {
        if (ClipEmpty || color.a <= 0.0f) return;
        const std::vector<Vector2> p = ShapeGeometry::Clean(raw);
        const int n = static_cast<int>(p.size());
        if (n < 3) return;
        const std::vector<int> tris = ShapeGeometry::Triangulate(p);
        const std::vector<Vector2> miter = ShapeGeometry::MiterVectors(p, 2.0f);
        const SDL_Color solid = ToSdl(color);
        SDL_Color faded = solid;
        faded.a = 0;
        const int base = static_cast<int>(Verts.size());
        for (int i = 0; i < n; ++i) Verts.push_back(Vertex(p[i] - miter[i] * 0.5f, solid));
        for (int i = 0; i < n; ++i) Verts.push_back(Vertex(p[i] + miter[i] * 0.5f, faded));
        for (int t : tris) Indices.push_back(base + t);
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            Indices.insert(Indices.end(),
                           {base + i, base + j, base + n + j, base + i, base + n + j, base + n + i});
        }
        Submit();
    }

    bool CoversOutput(float x0, float y0, float x1, float y1) const {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(Target, &w, &h) != 0) return false;
        return x0 <= 0.0f && y0 <= 0.0f && x1 >= static_cast<float>(w) && y1 >= static_cast<float>(h);
    }

    void ApplyClip() {
        Flush();
        if (Clips.empty()) {
            ClipEmpty = false;
            SDL_RenderSetClipRect(Target, nullptr);
            return;
        }
        const Rect& c = Clips.back();
        const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
        const int x1 = static_cast<int>(std::lround(c.XMax())), y1 = static_cast<int>(std::lround(c.YMax()));
        ClipEmpty = x1 <= x0 || y1 <= y0;
        if (ClipEmpty) return;  // nothing will be drawn; SDL would read an empty rect as "no clip"
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(Target, &r);
    }

    void Evict(bool all) {
        for (auto it = Texts.begin(); it != Texts.end();) {
            // LastUsed is at most Frame, so the unsigned subtraction cannot wrap.
            if (all || Frame - it->second.LastUsed > static_cast<std::uint64_t>(TEXT_IDLE_FRAMES)) {
                Free(it->second);
                it = Texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    const TextEntry* Text(const std::string& text, int px, bool bold, int outline) {
        // The settings come first and end in a bar, so digits or bars in the text cannot make two
        // keys collide: Hi at 24 pixels, bold, with outline 2 gives 24b2|Hi.
        std::string key;
        key.reserve(text.size() + 16);
        key.append(std::to_string(px)).push_back(bold ? 'b' : 'r');
        key.append(std::to_string(outline)).push_back('|');
        key.append(text);
        auto it = Texts.find(key);
        if (it != Texts.end()) {
            it->second.LastUsed = Frame;
            return &it->second;
        }
        // Entries handed out earlier die here, so a caller has to be done with one before asking
        // for the next.
        if (Texts.size() >= MAX_TEXT_ENTRIES) Evict(true);  // a runaway of one-off strings
        TextEntry e;
        e.LastUsed = Frame;
        if (TTF_Font* font = Font(px, bold, 0)) e.Fill = MakeTexture(font, text, &e.Width, &e.Height);
        // The outline is a texture of its own with its own size, so it can be tinted apart from
        // the fill.
        if (outline > 0)
            if (TTF_Font* font = Font(px, bold, outline))
                e.Outline = MakeTexture(font, text, &e.OutlineWidth, &e.OutlineHeight);
        // Failed renders are kept too (as empty), so a bad string is not retried every frame.
        return &Texts.emplace(std::move(key), e).first->second;
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _impl(std::make_unique<Impl>()) {
    _impl->Target = renderer;
    SDL_RendererInfo info;
    _impl->Gles =
        SDL_GetRendererInfo(renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "opengles2") == 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::SetFontFiles(const std::string& regular, const std::string& bold) {
    g_regularFont = regular.empty() ? DEFAULT_REGULAR_FONT : regular;
    g_boldFont = bold.empty() ? DEFAULT_BOLD_FONT : bold;
}

// Opens both files once as a probe, so a missing font is reported at the start and not as missing
// text later. The probes are closed again; Font opens what it needs on first use.
bool SdlRenderer::Open(std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!TTF_WasInit() && TTF_Init() != 0)
        return fail(std::string("Could not start SDL_ttf: ") + TTF_GetError());
    for (const std::string* path : {&g_regularFont, &g_boldFont}) {
        TTF_Font* probe = TTF_OpenFont(path->c_str(), 16);
        if (!probe)
            return fail("Font not found or unreadable: " + *path +
                        " (install the fonts-dejavu-core package): " + TTF_GetError());
        TTF_CloseFont(probe);
    }
    // Until this is set, Font returns null, and text is neither measured nor drawn.
    _impl->Opened = true;
    return true;
}

void SdlRenderer::Flush() {
    _impl->Flush();
}

void SdlRenderer::EndFrame() {
    ++_impl->Frame;
    // The walk over the whole cache is made every 60th frame, so an idle entry can outlast its
    // limit by up to 59 frames.
    if (_impl->Frame % 60 == 0) _impl->Evict(false);
}

std::size_t SdlRenderer::CachedTextCount() const {
    return _impl->Texts.size();
}

std::size_t SdlRenderer::OpenFontCount() const {
    return _impl->Slots[0].size() + _impl->Slots[1].size();
}

Vector2 SdlRenderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_impl->Target, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::Clear(Color color) {
    _impl->Flush();
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(_impl->Target, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_impl->Target);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    if (_impl->ClipEmpty || color.a <= 0.0f || !(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(_impl->Target, c.r, c.g, c.b, c.a);
    // Snap to whole pixels so that neighbouring rects neither overlap nor leave gaps.
    const float x0 = std::round(rect.x), y0 = std::round(rect.y);
    const float x1 = std::round(rect.XMax()), y1 = std::round(rect.YMax());
    if (x1 <= x0 || y1 <= y0) return;
    // An opaque rect over the whole screen (a scene's ground) is a clear on GL: the same pixels, but a
    // software GL (SwiftShader in a browser without a GPU) clears far faster than it shades, and a
    // clear right after the frame's first one costs nothing at all.
    if (_impl->Gles && c.a == 255 && _impl->Clips.empty() && _impl->CoversOutput(x0, y0, x1, y1)) {
        _impl->Flush();
        SDL_RenderClear(_impl->Target);
        return;
    }
    if (_impl->Gles) {
        // The two triangles SDL would draw for the rect, gathered with the shapes.
        Impl& m = *_impl;
        const int base = static_cast<int>(m.Verts.size());
        for (const Vector2 corner : {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}})
            m.Verts.push_back(Vertex(corner, c));
        m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        m.Submit();
        return;
    }
    const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(_impl->Target, &r);
}

void SdlRenderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
    // More than half the shorter side would make opposite corners overlap.
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    // So small a radius is hardly visible, and the plain fill also snaps to whole pixels.
    if (radius < 0.75f) {
        FillRect(rect, color);
        return;
    }
    // A quarter of the full circle's segments, but at least 2 so that a small corner still bends.
    const int perCorner = std::max(2, ShapeGeometry::CircleSegments(radius) / 4);
    _impl->Polygon(
        ShapeGeometry::RoundedRect({rect.x, rect.y}, {rect.XMax(), rect.YMax()}, radius, perCorner), color);
}

void SdlRenderer::DrawRectOutline(const Rect& rect, float thickness, Color color) {
    if (!(thickness > 0.0f)) return;
    // At most half of each side, so opposite bars can meet but not cross.
    const float t = std::min({thickness, rect.width * 0.5f, rect.height * 0.5f});
    FillRect({rect.x, rect.y, rect.width, t}, color);
    FillRect({rect.x, rect.YMax() - t, rect.width, t}, color);
    // The side bars fit between the top and bottom ones; a corner covered twice would stand out in
    // a translucent colour.
    FillRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
    FillRect({rect.XMax() - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void SdlRenderer::FillCircle(Vector2 center, float radius, Color color) {
    if (!(radius > 0.0f)) return;
    _impl->Polygon(ShapeGeometry::Ellipse(center, {radius, radius}, ShapeGeometry::CircleSegments(radius)),
                   color);
}

void SdlRenderer::FillArc(Vector2 center, float outerRadius, float innerRadius, float startDeg,
                          float sweepDeg, Color color) {
    Impl& m = *_impl;
    if (m.ClipEmpty || color.a <= 0.0f || !(outerRadius > 0.0f) || !std::isfinite(startDeg)) return;
    if (!(sweepDeg > 0.0f)) return;
    sweepDeg = std::min(sweepDeg, 360.0f);
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    const bool full = sweepDeg >= 359.999f;
    if (innerRadius <= 0.0f && full) {
        FillCircle(center, outerRadius, color);
        return;
    }

    const int segments = std::max(
        2, static_cast<int>(std::ceil(ShapeGeometry::CircleSegments(outerRadius) * sweepDeg / 360.0f)));
    SDL_Color solid = ToSdl(color);
    // A band thinner than a pixel is drawn as a pixel-wide one with the coverage in its alpha.
    float ro = outerRadius, ri = innerRadius;
    if (ri > 0.0f && ro - ri < 1.0f) {
        solid.a = static_cast<std::uint8_t>(solid.a * std::max(0.0f, ro - ri));
        ro = ri = 0.5f * (ro + ri);
    }
    SDL_Color faded = solid;
    faded.a = 0;
    const bool pie = ri <= 0.0f;
    auto at = [&](float deg, float r) {
        const float t = deg * PI / 180.0f;
        return Vector2{center.x + std::sin(t) * r, center.y - std::cos(t) * r};
    };
    // Per step: outer solid, outer faded, inner solid, inner faded (the inner pair only for rings).
    const int stride = pie ? 2 : 4;
    const int base = static_cast<int>(m.Verts.size());
    if (pie) m.Verts.push_back(Vertex(center, solid));
    const int first = static_cast<int>(m.Verts.size());
    for (int i = 0; i <= segments; ++i) {
        const float deg = startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(segments);
        m.Verts.push_back(Vertex(at(deg, std::max(0.0f, ro - 0.5f)), solid));
        m.Verts.push_back(Vertex(at(deg, ro + 0.5f), faded));
        if (!pie) {
            m.Verts.push_back(Vertex(at(deg, ri + 0.5f), solid));
            m.Verts.push_back(Vertex(at(deg, std::max(0.0f, ri - 0.5f)), faded));
        }
    }
    for (int i = 0; i < segments; ++i) {
        const int a = first + i * stride, b = first + (i + 1) * stride;
        // outer fade
        m.Indices.insert(m.Indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        if (pie) {
            m.Indices.insert(m.Indices.end(), {base, a, b});
        } else {
            m.Indices.insert(m.Indices.end(), {a, b, b + 2, a, b + 2, a + 2});              // solid band
            m.Indices.insert(m.Indices.end(), {a + 2, b + 2, b + 3, a + 2, b + 3, a + 3});  // inner fade
        }
    }
    m.Submit();
}

void SdlRenderer::FillPolygon(const std::vector<Vector2>& points, Color color) {
    _impl->Polygon(points, color);
}

void SdlRenderer::DrawLine(Vector2 a, Vector2 b, float thickness, Color color) {
    const Vector2 d = b - a;
    const float len = d.Magnitude();
    // A line this short has no usable direction, and the division by `len` below would blow up.
    // NaN coordinates fail the test as well.
    if (!(len > 1e-4f) || !(thickness > 0.0f)) return;
    // Hairlines are drawn a pixel wide and fainter, so they neither vanish nor flicker.
    if (thickness < 1.0f) {
        color.a *= thickness;
        thickness = 1.0f;
    }
    // The direction turned by 90 degrees and scaled to half the thickness: from (0, 0) to (10, 0)
    // at thickness 4 it is (0, 2), which puts the corners 2 to either side.
    const Vector2 n = Vector2{-d.y, d.x} * (0.5f * thickness / len);
    _impl->Polygon({a + n, b + n, b - n, a - n}, color);
}

void SdlRenderer::DrawText(const std::string& utf8, Vector2 topLeft, const TextStyle& style) {
    Impl& m = *_impl;
    if (m.ClipEmpty || utf8.empty() || (style.Tint.a <= 0.0f && style.Outline.a <= 0.0f)) return;
    const int px = FontPixels(style.Size);
    if (px <= 0 || !std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return;
    const int outline = OutlinePixels(style);
    const TextEntry* e = m.Text(utf8, px, style.Bold, outline);
    // Whole pixels keep the glyphs crisp.
    const int x = static_cast<int>(std::lround(topLeft.x)), y = static_cast<int>(std::lround(topLeft.y));
    auto blit = [&](SDL_Texture* t, int dx, int dy, int w, int h, Color c) {
        if (!t || c.a <= 0.0f) return;
        m.Flush();
        SDL_SetTextureColorMod(t, c.R8(), c.G8(), c.B8());
        SDL_SetTextureAlphaMod(t, c.A8());
        const SDL_Rect dst{dx, dy, w, h};
        SDL_RenderCopy(m.Target, t, nullptr, &dst);
    };
    // The outline glyphs are `outline` pixels larger on every side.
    blit(e->Outline, x - outline, y - outline, e->OutlineWidth, e->OutlineHeight, style.Outline);
    blit(e->Fill, x, y, e->Width, e->Height, style.Tint);
}

// Uses the same rounded pixel size as DrawText but leaves the outline out and makes no texture.
// Without a font the result is zero in both directions; empty or unmeasurable text has zero width
// and the font's height, so a blank line keeps its place.
Vector2 SdlRenderer::MeasureText(const std::string& utf8, const TextStyle& style) {
    const int px = FontPixels(style.Size);
    TTF_Font* font = _impl->Font(px, style.Bold, 0);
    if (!font) return {};
    const float h = static_cast<float>(TTF_FontHeight(font));
    if (utf8.empty()) return {0.0f, h};
    int w = 0, th = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &th) != 0) return {0.0f, h};
    return {static_cast<float>(w), static_cast<float>(th)};
}

void SdlRenderer::PushClip(const Rect& rect) {
    Impl& m = *_impl;
    Rect c = rect;
    if (!m.Clips.empty()) {
        // A reference into Clips, which the push below may move in memory, so `c` is finished
        // before that.
        const Rect& p = m.Clips.back();
        const float x0 = std::max(p.x, c.x), y0 = std::max(p.y, c.y);
        const float x1 = std::min(p.XMax(), c.XMax()), y1 = std::min(p.YMax(), c.YMax());
        // The stored clip is already the overlap with the one beneath, so just the top entry
        // matters: 0 to 100 followed by 80 to 150 keeps 80 to 100. Clips that do not touch get a
        // zero width, which stops drawing until the pop.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    m.Clips.push_back(c);
    m.ApplyClip();
}

void SdlRenderer::PopClip() {
    Impl& m = *_impl;
    if (m.Clips.empty()) return;  // unmatched pop: keep drawing unclipped rather than fail
    m.Clips.pop_back();
    // Restores the clip beneath, or none, and works out ClipEmpty anew, so drawing resumes after
    // an empty clip.
    m.ApplyClip();
}
