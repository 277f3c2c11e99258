#pragma once
// The root of a UI tree: a screen drawable with a reference resolution (1080 x 1920 portrait)
// scaled to the window. Its rect spans the whole window in canvas units (y up, origin at the
// bottom left); it draws its subtree in hierarchy order, children over parents and later
// siblings over earlier ones. Canvases nested in another canvas are drawn by the root one.

#include <cstdint>
#include <vector>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/ScreenDrawable.h"
#include "platform/ui/RectTransform.h"

class Component;
class GameObject;
class Graphic;
class LayoutController;
class Renderer;

enum class CanvasScaleMode {
    Expand,  ///< scale = min(w / refW, h / refH): the whole reference fits, extra space extends it
    MatchWidthOrHeight,  ///< blend of the width and height ratios by `MatchWidthOrHeight` (0 width, 1 height)
    ConstantPixelSize,   ///< one canvas unit per pixel
};

class Canvas final : public ScreenDrawable {
public:
    Vector2 ReferenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode ScaleMode = CanvasScaleMode::Expand;
    float MatchWidthOrHeight = 0.5f;

    void Awake() override;
    void OnDestroy() override;

    /// Window pixels per canvas unit for the current window.
    float ScaleFactor() const { return ScaleFactorFor(WindowSize()); }
    float ScaleFactorFor(Vector2 windowSize) const;
    /// The canvas size in canvas units (the window divided by the scale factor).
    Vector2 CanvasSize() const;
    Rect CanvasRect() const;

    Vector2 WindowToCanvas(Vector2 windowPoint) const;
    Vector2 CanvasToWindow(Vector2 canvasPoint) const;
    /// A canvas rect (y up) as a window rect (y down, top-left corner).
    Rect CanvasRectToWindow(const Rect& canvasRect) const;
    /// The window's safe area in canvas units.
    Rect SafeAreaRect() const;

    /// False for a canvas inside another canvas (the outer one draws it).
    bool IsRootCanvas() const;
    /// Places layout-group children and safe areas; drawing and hit-testing call it first.
    /// Every layout controller under the canvas runs, sizes bottom-up then placement top-down, on
    /// active objects; the list of them is kept until the hierarchy changes shape.
    void RebuildLayout();
    void DrawScreen(Renderer& renderer) override;

    /// The topmost raycast target under `canvasPoint`, or null. Respects clipping masks and
    /// canvas groups that do not block raycasts.
    Graphic* Raycast(Vector2 canvasPoint);

    /// Every live canvas, in creation order.
    static const std::vector<Canvas*>& All();

    /// The window size and safe area (window pixels, top-left origin) the UI works with: the Screen's.
    static Vector2 WindowSize();
    static Rect WindowSafeArea();

private:
    struct LayoutStep {
        GameObject* Node;
        Component* Owner;  // the controller as a component, for its enabled flag
        LayoutController* Controller;
    };
    void CollectLayoutSteps(GameObject* node);
    /// Whether the layout walk from the canvas reaches `node` (it and every object above it up to
    /// the canvas active).
    bool Reached(const GameObject* node) const;

    void DrawNode(Renderer& renderer, GameObject* node, const Rect& parentLayout, const UiSpace& space,
                  float alpha, float pixelScale, Vector2 windowSize);
    Graphic* RaycastNode(GameObject* node, const Rect& parentLayout, const UiSpace& space, Vector2 point);

    std::vector<LayoutStep> _sizeSteps;   // children before their parents
    std::vector<LayoutStep> _placeSteps;  // parents before their children
    std::uint64_t _layoutStamp = 0;       // the hierarchy stamp the lists were made at
};
