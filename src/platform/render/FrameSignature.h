#pragma once
// A renderer that draws nothing: it folds every draw call of a frame into one 64-bit signature, so the
// window can tell that a frame looks exactly like the one on screen and skip drawing and presenting it
// (an idle menu then costs next to nothing). Text is measured by the real renderer, so layouts match.

#include <cstdint>

#include "platform/render/Renderer.h"

class FrameSignature : public Renderer {
public:
    explicit FrameSignature(Renderer& measure) : _measure(measure) {}

    std::uint64_t Hash() const { return _hash; }
    void Reset() { _hash = 1469598103934665603ull; }

    Vector2 OutputSize() const override { return _measure.OutputSize(); }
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
    Vector2 MeasureText(const std::string& utf8, const TextStyle& style) override {
        return _measure.MeasureText(utf8, style);
    }
    void PushClip(const Rect& rect) override;
    void PopClip() override;

private:
    void Mix(std::uint64_t value);
    void Mix(float value);
    void Mix(Color c);
    void Mix(const Rect& r);
    void Mix(Vector2 v);

    Renderer& _measure;
    std::uint64_t _hash = 1469598103934665603ull;
};
