#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::Camera() {
    // Registered from construction on, before the camera need have an object; that is why Main and
    // Eye check GetGameObject first.
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->GetGameObject() && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() {
    return Registry();
}

float Camera::Size() const {
    // A bad size (zero, negative, NaN) would divide by zero in every mapping.
    return OrthographicSize >= MIN_SIZE ? OrthographicSize : MIN_SIZE;
}

Vector3 Camera::Eye() const {
    return GetGameObject() ? GetTransform().Position() : Vector3{};
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(Screen::Height()) / (2.0f * Size());
}

// With size 5 on a 1920 x 1080 screen this is about 17.78 by 10 units, at 108 pixels per unit.
Vector2 Camera::VisibleWorldSize() const {
    return {2.0f * Size() * Aspect(), 2.0f * Size()};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 eye = Eye();
    const Vector2 visible = VisibleWorldSize();
    return {(world.x - eye.x) / visible.x + 0.5f, (world.y - eye.y) / visible.y + 0.5f, world.z - eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 eye = Eye();
    const Vector2 visible = VisibleWorldSize();
    return {eye.x + (viewport.x - 0.5f) * visible.x, eye.y + (viewport.y - 0.5f) * visible.y,
            eye.z + viewport.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(Screen::Width()),
            (1.0f - viewport.y) * static_cast<float>(Screen::Height()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(Screen::Width()),
            1.0f - screen.y / static_cast<float>(Screen::Height()), screen.z};
}

// On that 1920 x 1080 screen, a point 2 right of and 1 above the eye has viewport (0.6125, 0.6)
// and lands on pixel (1176, 432); y is flipped on the way.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}
