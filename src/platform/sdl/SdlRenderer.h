#pragma once
// The Renderer on an SDL renderer (a window's, or a software one on a surface for screenshots).
// Shapes are triangles with a one-pixel soft edge; text is SDL_ttf with the DejaVu fonts (a few
// open per weight, moved between sizes), kept as textures per (text, size, weight, outline) until
// unused for a few seconds.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

struct SDL_Renderer;

class SdlRenderer : public Renderer {
public:
    static constexpr const char* DEFAULT_REGULAR_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DEFAULT_BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Frames a text texture may go unused before it is freed.
    static constexpr int TEXT_IDLE_FRAMES = 300;

    /// Draws on `renderer`, which the caller keeps and destroys after this.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Font files used by renderers opened after the call (empty: the defaults).
    static void SetFontFiles(const std::string& regular, const std::string& bold);
    /// Starts the font library and checks that both fonts open; false with a message otherwise.
    bool Open(std::string* error);
    /// Draws what is still gathered (shapes wait to be drawn together on GL); before presenting.
    void Flush();
    /// Ends a frame: frees the text textures not drawn for a while.
    void EndFrame();
    /// Text textures kept at the moment.
    std::size_t CachedTextCount() const;
    /// Fonts open at the moment: a few per weight, whatever the number of sizes drawn.
    std::size_t OpenFontCount() const;

    Vector2 OutputSize() const override;
    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color) override;
    void FillRoundedRect(const Rect& rect, float radius, Color color) override;
    void DrawRectOutline(const Rect& rect, float thickness, Color color) override;
    void FillCircle(Vector2 center, float radius, Color color) override;
    void FillArc(Vector2 center, float outerRadius, float innerRadius, float startDeg, float sweepDeg,
                 Color color) override;
    void FillPolygon(const std::vector<Vector2>& points, Color color) override;
    void DrawLine(Vector2 a, Vector2 b, float thickness, Color color) override;
    void DrawText(const std::string& utf8, Vector2 topLeft, const TextStyle& style) override;
    Vector2 MeasureText(const std::string& utf8, const TextStyle& style) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
