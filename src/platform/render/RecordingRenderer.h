#pragma once
// A Renderer that draws nothing and remembers every call, for tests of what a frame would draw.
// Text is measured as 0.55 x size per character wide and 1.2 x size high.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/RenderCall.h"
#include "platform/render/Renderer.h"

class RecordingRenderer : public Renderer {
public:
    explicit RecordingRenderer(Vector2 outputSize = {540.0f, 960.0f}) : _size(outputSize) {}

    std::vector<RenderCall> Calls;

    /// Calls of one kind, in order.
    std::vector<RenderCall> CallsOf(RenderCall::Kind kind) const;
    /// Texts drawn, in order.
    std::vector<std::string> Texts() const;
    /// Whether a text equal to `text` was drawn.
    bool DrewText(const std::string& text) const;
    void ClearCalls() { Calls.clear(); }
    int ClipDepth() const { return static_cast<int>(_clips.size()); }

    Vector2 OutputSize() const override { return _size; }
    void SetOutputSize(Vector2 size) { _size = size; }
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
    RenderCall Make(RenderCall::Kind kind, Color color) const;

    Vector2 _size;
    std::vector<Rect> _clips;
};
