/*
 * Lays out, draws and hit-tests a UI tree in canvas units, converting to window pixels at the
 * edges. DrawScreen and Raycast both run RebuildLayout first, then walk the hierarchy recursively,
 * deriving each node's rect and accumulated scale from its parent's through ChildPlacement. The
 * hit-test walk visits nodes in the reverse of drawing order, so what is drawn last is hit first.
 * The two walks must agree on placement, or clicks would land away from what is seen.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/RectMask.h"

namespace {
// Holds raw pointers, so a canvas must be removed in OnDestroy before its memory goes away.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// The child's layout rect and space from its parent's, as the rect transform computes them.
void ChildPlacement(GameObject* node, const Rect& parentLayout, const UiSpace& parentSpace, Rect& layout,
                    UiSpace& space) {
    auto* rt = node->GetComponent<RectTransform>();
    if (!rt) {
        layout = parentLayout;
        space = parentSpace;
        return;
    }
    layout = rt->ComputeRect(parentLayout);
    const Vector3 s = node->GetTransform().LocalScale();
    // The layout rect stays unscaled; scaling about the pivot goes into `space`, which maps x to
    // Offset + Scale * x. For a rect from 100 to 300 with pivot 0.5 and scale 0.5 in an unscaled
    // parent, the pivot is 200, the offset 100 and the scale 0.5, so the edges land at 150 and
    // 250.
    const Vector2 pivot{layout.x + layout.width * rt->Pivot.x, layout.y + layout.height * rt->Pivot.y};
    space.Offset = {parentSpace.Offset.x + parentSpace.Scale.x * pivot.x * (1.0f - s.x),
                    parentSpace.Offset.y + parentSpace.Scale.y * pivot.y * (1.0f - s.y)};
    space.Scale = {parentSpace.Scale.x * s.x, parentSpace.Scale.y * s.y};
}

// Flips y from up to down, so the rect's top edge becomes its origin. With scale 2 and canvas
// height 100, a rect at y 10 with height 20 starts at (100 - 10 - 20) * 2 = 140.
Rect ToWindow(const Rect& r, float scale, float canvasHeight) {
    return {r.x * scale, (canvasHeight - r.y - r.height) * scale, r.width * scale, r.height * scale};
}

bool HasEnabled(const GameObject* node, bool mask) {
    if (mask) {
        auto* m = node->GetComponent<RectMask>();
        return m && m->Enabled();
    }
    return false;
}
}  // namespace

void Canvas::Awake() {
    Registry().push_back(this);
}

void Canvas::OnDestroy() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

Vector2 Canvas::WindowSize() {
    return Screen::Size();
}

Rect Canvas::WindowSafeArea() {
    return Screen::SafeArea();
}

float Canvas::ScaleFactorFor(Vector2 window) const {
    // Sizes below one would give zero or meaningless ratios, and callers divide by the result, so
    // the factor falls back to 1.
    if (window.x < 1.0f || window.y < 1.0f || ReferenceResolution.x < 1.0f || ReferenceResolution.y < 1.0f)
        return 1.0f;
    const float rw = window.x / ReferenceResolution.x;
    const float rh = window.y / ReferenceResolution.y;
    switch (ScaleMode) {
        case CanvasScaleMode::Expand:
            // A 1080 x 2400 window with a 1080 x 1920 reference gives ratios 1 and 1.25. The
            // smaller is used, and the canvas becomes 1080 x 2400 units.
            return std::min(rw, rh);
        case CanvasScaleMode::MatchWidthOrHeight: {
            const float m = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
            // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at an even blend give 1,
            // where a plain average would give 1.25.
            return std::exp2(std::log2(rw) * (1.0f - m) + std::log2(rh) * m);
        }
        case CanvasScaleMode::ConstantPixelSize:
            return 1.0f;
    }
    return 1.0f;
}

Vector2 Canvas::CanvasSize() const {
    const Vector2 window = WindowSize();
    return window / ScaleFactorFor(window);
}

Rect Canvas::CanvasRect() const {
    const Vector2 size = CanvasSize();
    return {0, 0, size.x, size.y};
}

Vector2 Canvas::WindowToCanvas(Vector2 p) const {
    const Vector2 window = WindowSize();
    const float s = ScaleFactorFor(window);
    return {p.x / s, (window.y - p.y) / s};
}

Vector2 Canvas::CanvasToWindow(Vector2 p) const {
    const Vector2 window = WindowSize();
    const float s = ScaleFactorFor(window);
    return {p.x * s, window.y - p.y * s};
}

Rect Canvas::CanvasRectToWindow(const Rect& r) const {
    const Vector2 window = WindowSize();
    const float s = ScaleFactorFor(window);
    return ToWindow(r, s, window.y / s);
}

Rect Canvas::SafeAreaRect() const {
    const Vector2 window = WindowSize();
    const float s = ScaleFactorFor(window);
    Rect safe = WindowSafeArea();
    // Clamp to the window so a bad setting cannot push the UI off screen.
    const float x0 = std::clamp(safe.x, 0.0f, window.x), y0 = std::clamp(safe.y, 0.0f, window.y);
    // The far edges are clamped no lower than the near ones, so width and height cannot turn
    // negative.
    const float x1 = std::clamp(safe.XMax(), x0, window.x), y1 = std::clamp(safe.YMax(), y0, window.y);
    // The window's lower edge y1 becomes the canvas bottom. In a 2400 pixel high window at scale
    // 1, a safe area from 90 to 2360 gives y 40 and height 2270.
    return {x0 / s, (window.y - y1) / s, (x1 - x0) / s, (y1 - y0) / s};
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetGameObject()->GetTransform().Parent(); t; t = t->Parent())
        if (t->GetGameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::CollectLayoutSteps(GameObject* node) {
    // The order a full walk takes: a node's controllers size it after its children have been sized,
    // and place before its children place theirs; inactive objects are checked when the steps run.
    const size_t firstPlace = _placeSteps.size();
    for (auto& c : node->Components())
        if (auto* controller = GameObject::ComponentAs<LayoutController>(c.get()))
            _placeSteps.push_back({node, c.get(), controller});
    const size_t ownPlace = _placeSteps.size();
    for (auto* child : node->GetTransform().Children()) CollectLayoutSteps(child->GetGameObject());
    for (size_t i = firstPlace; i < ownPlace; ++i) _sizeSteps.push_back(_placeSteps[i]);
}

bool Canvas::Reached(const GameObject* node) const {
    const GameObject* root = GetGameObject();
    // The loop has no condition of its own; it ends at an inactive object, at this canvas, or at
    // an object without a parent.
    for (const GameObject* at = node;; at = at->GetTransform().Parent()->GetGameObject()) {
        if (!at->ActiveSelf()) return false;
        if (at == root || !at->GetTransform().Parent()) return true;
    }
}

void Canvas::RebuildLayout() {
    const std::uint64_t stamp = GetGameObject()->GetTransform().HierarchyStamp();
    // The steps hold raw pointers, so they must be collected again whenever the stamp moves.
    // Switching objects or components on and off needs no new lists, since both states are tested
    // as each step runs.
    if (stamp != _layoutStamp) {
        _sizeSteps.clear();
        _placeSteps.clear();
        CollectLayoutSteps(GetGameObject());
        _layoutStamp = stamp;
    }
    if (!GetGameObject()->ActiveSelf()) return;
    // All sizing finishes before placement starts, so a parent places its children using sizes
    // that are already settled.
    for (const LayoutStep& step : _sizeSteps)
        if (Reached(step.Node) && step.Owner->Enabled()) step.Controller->CalculateLayout(*this);
    for (const LayoutStep& step : _placeSteps)
        if (Reached(step.Node) && step.Owner->Enabled()) step.Controller->ApplyLayout(*this);
}

void Canvas::DrawScreen(Renderer& renderer) {
    if (!IsRootCanvas() || !IsActiveAndEnabled()) return;
    RebuildLayout();
    Vector2 window = renderer.OutputSize();
    // A renderer without a usable output size falls back to the Screen's window size.
    if (window.x < 1.0f || window.y < 1.0f) window = WindowSize();
    const float scale = ScaleFactorFor(window);
    const Rect root{0, 0, window.x / scale, window.y / scale};
    DrawNode(renderer, GetGameObject(), root, UiSpace{}, 1.0f, scale, window);
}

void Canvas::DrawNode(Renderer& renderer, GameObject* node, const Rect& parentLayout,
                      const UiSpace& parentSpace, float alpha, float pixelScale, Vector2 windowSize) {
    if (!node->ActiveSelf()) return;
    Rect layout;
    UiSpace space;
    // The canvas's own node takes the root rect as it is; its RectTransform and local scale are
    // not applied.
    if (node == GetGameObject()) {
        layout = parentLayout;
        space = parentSpace;
    } else {
        ChildPlacement(node, parentLayout, parentSpace, layout, space);
    }
    for (auto* g : node->GetComponents<CanvasGroup>()) {
        if (!g->Enabled()) continue;
        // With 0.5 from above and a group alpha of 0.8 the result is 0.4, or 0.8 if the group
        // ignores its parents.
        alpha = g->IgnoreParentGroups ? g->Alpha : alpha * g->Alpha;
    }
    // Returning here skips the whole subtree, so a descendant group that ignores its parents
    // cannot show itself inside a faded-out one.
    if (alpha <= 0.001f || space.Scale.x == 0.0f || space.Scale.y == 0.0f) return;

    const float canvasHeight = windowSize.y / pixelScale;
    UiDrawContext ctx;
    ctx.Target = &renderer;
    ctx.Owner = this;
    ctx.WindowRect = ToWindow(space.Apply(layout), pixelScale, canvasHeight);
    ctx.Alpha = alpha;
    // The absolute value keeps the pixel scale positive when a node is mirrored by a negative
    // scale.
    ctx.PixelScale = pixelScale * std::fabs(space.Scale.y);
    for (auto& c : node->Components()) {
        auto* g = GameObject::ComponentAs<Graphic>(c.get());
        if (g && g->Enabled()) g->OnDraw(ctx);
    }
    const bool mask = HasEnabled(node, true);
    // Pushed after the node's own graphics, so the mask clips only its descendants. Each push
    // needs the matching pop below, so no return may be added between them.
    if (mask) renderer.PushClip(ctx.WindowRect);
    // Copy: a draw call never changes the hierarchy, but keep the walk safe if one does.
    const std::vector<Transform*> children = node->GetTransform().Children();
    for (auto* child : children)
        DrawNode(renderer, child->GetGameObject(), layout, space, alpha, pixelScale, windowSize);
    if (mask) renderer.PopClip();
}

Graphic* Canvas::Raycast(Vector2 canvasPoint) {
    if (!IsActiveAndEnabled()) return nullptr;
    RebuildLayout();
    return RaycastNode(GetGameObject(), CanvasRect(), UiSpace{}, canvasPoint);
}

Graphic* Canvas::RaycastNode(GameObject* node, const Rect& parentLayout, const UiSpace& parentSpace,
                             Vector2 point) {
    if (!node->ActiveSelf()) return nullptr;
    Rect layout;
    UiSpace space;
    if (node == GetGameObject()) {
        layout = parentLayout;
        space = parentSpace;
    } else {
        ChildPlacement(node, parentLayout, parentSpace, layout, space);
    }
    for (auto* g : node->GetComponents<CanvasGroup>())
        if (g->Enabled() && !g->BlocksRaycasts) return nullptr;
    if (space.Scale.x == 0.0f || space.Scale.y == 0.0f) return nullptr;
    const Rect world = space.Apply(layout);
    // Outside an enabled mask, neither the node nor its descendants can be hit. Without a mask,
    // children reaching beyond their parent's rect are still tested.
    if (HasEnabled(node, true) && !world.Contains(point)) return nullptr;
    const auto& children = node->GetTransform().Children();
    // Children are drawn over their parent and later siblings over earlier ones, so the last child
    // is asked first and the node's own graphics come after them all.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* hit = RaycastNode((*it)->GetGameObject(), layout, space, point)) return hit;
    const auto& comps = node->Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        auto* g = GameObject::ComponentAs<Graphic>(it->get());
        if (g && g->Enabled() && g->RaycastTarget && g->HitTest(point, world)) return g;
    }
    return nullptr;
}
