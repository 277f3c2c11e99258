#include "battle/CameraController.h"

#include <algorithm>
#include <sstream>

#include "battle/CreativeController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
std::string Describe(Vector2 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ")";
    return out.str();
}
// Walls are long enough to close any phone-shaped field.
constexpr float WALL_LENGTH = 60.0f;
constexpr float WALL_THICKNESS = 1.0f;
}  // namespace

void CameraController::Awake() {
    if (!Camera) Camera = GetGameObject()->GetComponent<::Camera>();
}

void CameraController::Start() {
    CaptureAuthored();
}

void CameraController::CaptureAuthored() {
    // AdjustCamera overwrites the camera's size and position, so capturing again would take fitted
    // values for authored ones and each new fit would add to the last.
    if (_captured) return;
    if (!Camera) Camera = GetGameObject()->GetComponent<::Camera>();
    // Leaves _captured false, so a later call can try again once there is a camera.
    if (!Camera) return;
    _authoredSize = Camera->OrthographicSize;
    _authoredPosition = Camera->GetTransform().Position();
    _captured = true;
}

void CameraController::Init(GameController* gameController) {
    _gameController = gameController;
    CaptureAuthored();
    AdjustCamera();
    AdjustColliders();
    if (const CreativeController* creative = CreativeController::Active();
        creative && creative->IsCameraZoomEnabled() && Camera)
        Camera->OrthographicSize = creative->Settings.CameraZoom;
    // Capture mode hides the top bar: its footage keeps the fitted view.
    else if (!CreativeController::Active())
        FrameField();
    Delay(CORNERS_DELAY, [this] { AssignMinMaxWorldPositions(); });
}

void CameraController::AdjustCamera() {
    const Rect safe = SafeAreaRectTransform
                          ? Rect{SafeAreaRectTransform->AnchorMin.x, SafeAreaRectTransform->AnchorMin.y,
                                 SafeAreaRectTransform->AnchorMax.x - SafeAreaRectTransform->AnchorMin.x,
                                 SafeAreaRectTransform->AnchorMax.y - SafeAreaRectTransform->AnchorMin.y}
                          : Screen::SafeAreaViewport();
    Log::Info("SafeArea Min: " + Describe({safe.x, safe.y}));
    Log::Info("SafeArea Max: " + Describe({safe.XMax(), safe.YMax()}));
    if (!Camera) return;
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    const float factor = std::max(defaultWidth / (2.0f * _authoredSize) / aspect, 1.0f);
    const float size = _authoredSize * factor;
    Camera->OrthographicSize = size;
    ZoomChangeRatio = size / _authoredSize;
    // The top edge stays where it was authored; the extra view goes to the bottom.
    Vector3 position = _authoredPosition;
    position.y -= size - _authoredSize;
    Camera->GetTransform().SetPosition(position);
    _fitted = true;
    _fittedSize = size;
    _fittedPosition = Camera->GetTransform().Position();
}

Vector3 CameraController::FieldViewportToWorld(Vector3 viewport) const {
    if (!_fitted) return Camera->ViewportToWorldPoint(viewport);
    // The camera's own mapping, on the fitted size and position.
    const float size = _fittedSize >= Camera::MIN_SIZE ? _fittedSize : Camera::MIN_SIZE;
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    const Vector2 visible{2.0f * size * aspect, 2.0f * size};
    return {_fittedPosition.x + (viewport.x - 0.5f) * visible.x,
            _fittedPosition.y + (viewport.y - 0.5f) * visible.y, _fittedPosition.z + viewport.z};
}

void CameraController::FrameField() {
    const RectTransform* bar = TopBarRectTransform.Get();
    const Canvas* canvas = bar ? bar->GetCanvas() : nullptr;
    if (!Camera || !canvas || !_fitted) return;
    const Rect window = canvas->CanvasRectToWindow(bar->WorldRect());
    const float barBottom = Camera->ScreenToViewportPoint({0.0f, window.YMax(), 0.0f}).y;
    const float panelTop = BottomBarViewportPoint().y;
    if (barBottom - panelTop < MIN_FIELD_SHARE) return;
    // The field: the bottom wall up to the top wall and the heads of the units standing at it.
    const float bottom = GetBottomBarPosition().y;
    const float top = GetLevelPosition(0.0f).y + TOP_WALL_HEADROOM * _fittedSize;
    const float size = (top - bottom) / (2.0f * (barBottom - panelTop));
    if (size <= Camera->OrthographicSize) return;
    Camera->OrthographicSize = size;
    Vector3 position = Camera->GetTransform().Position();
    position.y = bottom - (panelTop - 0.5f) * 2.0f * size;
    Camera->GetTransform().SetPosition(position);
}

float CameraController::SafeAreaTop() const {
    return SafeAreaRectTransform ? SafeAreaRectTransform->AnchorMax.y : Screen::SafeAreaViewport().YMax();
}

Vector2 CameraController::GetLevelPosition(float padding) const {
    if (!Camera) return {};
    const Vector3 world = FieldViewportToWorld({0.5f, SafeAreaTop() - (padding + LEVEL_ANCHOR_OFFSET), 0.0f});
    return {world.x, world.y};
}

Vector2 CameraController::BottomBarViewportPoint() const {
    const RectTransform* panel = BottomMenuRectTransform.Get();
    const Canvas* canvas = panel ? panel->GetCanvas() : nullptr;
    // Without a panel, canvas or camera the bar is taken to reach the right edge at the fallback
    // height.
    if (!panel || !canvas || !Camera) return {1.0f, FALLBACK_BOTTOM_BAR_TOP};
    // The panel's top-right corner, in window pixels, then as a viewport point.
    const Rect window = canvas->CanvasRectToWindow(panel->WorldRect());
    const Vector3 vp = Camera->ScreenToViewportPoint({window.XMax(), window.y, 0.0f});
    return {vp.x, vp.y};
}

Vector2 CameraController::GetBottomBarPosition() const {
    if (!Camera) return {};
    const Vector2 vp = BottomBarViewportPoint();
    const Vector3 world = FieldViewportToWorld({vp.x, vp.y, 0.0f});
    return {world.x, world.y};
}

// Each box is offset by half its thickness, so the wall's inner face lies exactly on its object's
// position and moving the object moves that face.
void CameraController::CreateWalls() {
    auto make = [&](const char* name, Vector2 size, Vector2 offset, Vector2 position) {
        GameObject* wall = GameObject::Create(name);
        wall->Layer = PhysicsLayers::DEFAULT;
        wall->GetTransform().SetPosition({position.x, position.y, 0.0f});
        auto* box = wall->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetOffset(offset);
        return Ref<GameObject>(wall);
    };
    // The side walls stand at plus and minus 7.3 for the default width and are not moved again by
    // AdjustColliders. Their height comes from _authoredPosition, so the camera must have been
    // captured first. The top and bottom walls start at the origin and wait for AdjustColliders.
    const float half = defaultWidth * 0.5f;
    // Top and bottom walls sit outside the lines they are placed on.
    TopColliderTransform =
        make("TopCollider", {WALL_LENGTH, WALL_THICKNESS}, {0.0f, WALL_THICKNESS * 0.5f}, {});
    BottomColliderTransform =
        make("BottomCollider", {WALL_LENGTH, WALL_THICKNESS}, {0.0f, -WALL_THICKNESS * 0.5f}, {});
    RightColliderTransform = make("RightCollider", {WALL_THICKNESS, WALL_LENGTH},
                                  {WALL_THICKNESS * 0.5f, 0.0f}, {half, _authoredPosition.y});
    LeftColliderTransform = make("LeftCollider", {WALL_THICKNESS, WALL_LENGTH},
                                 {-WALL_THICKNESS * 0.5f, 0.0f}, {-half, _authoredPosition.y});
}

// Needs the fitted camera, since both lines are converted from viewport to world through it. Walls
// that don't exist are skipped.
void CameraController::AdjustColliders() {
    const Vector2 top = GetLevelPosition(0.0f);
    const Vector2 bottom = GetBottomBarPosition();
    if (GameObject* wall = TopColliderTransform.Get()) wall->GetTransform().SetPosition({top.x, top.y, 0.0f});
    // The wall is centred on the bar's right corner, not on the field. Its length makes up for
    // that: from x = 7.3 it still reaches -22.7, well past the left side.
    if (GameObject* wall = BottomColliderTransform.Get())
        wall->GetTransform().SetPosition({bottom.x, bottom.y, 0.0f});
    if (const CreativeController* creative = CreativeController::Active();
        creative && creative->IsCollidersDisabled())
        for (const Ref<GameObject>& wall :
             {TopColliderTransform, BottomColliderTransform, RightColliderTransform, LeftColliderTransform})
            if (wall) wall->SetActive(false);
}

void CameraController::AssignMinMaxWorldPositions() {
    if (!Camera) return;
    const Vector2 p = BottomBarViewportPoint();
    BottomLeftWorldPosition = FieldViewportToWorld({0.0f, p.y, 0.0f});
    BottomRightWorldPosition = FieldViewportToWorld({p.x, p.y, 0.0f});
    TopLeftWorldPosition = FieldViewportToWorld({0.0f, 1.0f, 0.0f});
    TopRightWorldPosition = FieldViewportToWorld({1.0f, 1.0f, 0.0f});
}

// The comparisons are strict, so a circle that just touches an edge counts as outside. With the
// left edge at -7 and a radius of 0.5, x = -6.5 fails and -6.25 passes.
bool CameraController::IsInsideView(Vector2 position, float radius) const {
    return BottomLeftWorldPosition.x < position.x - radius &&
           BottomRightWorldPosition.x > position.x + radius &&
           BottomLeftWorldPosition.y < position.y - radius && TopLeftWorldPosition.y > position.y + radius;
}
