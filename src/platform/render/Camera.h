#pragma once
// An orthographic camera looking down -z at the xy plane. It shows `OrthographicSize` world units
// above and below its position (its transform's world position) and as much across as the
// screen's aspect allows. Screen points are window pixels with the origin at the top left (as
// input and the renderer use them); viewport points run 0 to 1 from the bottom left, y up.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    /// The smallest size the mappings use, whatever OrthographicSize says.
    static constexpr float MIN_SIZE = 1e-4f;
    /// Half the visible world height, in world units; kept above MIN_SIZE.
    float OrthographicSize = 5.0f;
    Color BackgroundColor = Color::Rgb8(25, 28, 38);

    /// The first active and enabled camera in creation order, or null.
    static Camera* Main();
    /// Every live camera in creation order.
    static const std::vector<Camera*>& AllCameras();

    /// Screen width divided by height.
    float Aspect() const;
    /// Window pixels per world unit.
    float PixelsPerUnit() const;
    /// World size of the visible area (width, height).
    Vector2 VisibleWorldSize() const;

    /// x, y in window pixels (top left origin); z is the point's distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The inverse of `WorldToScreenPoint`: z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// x, y in viewport units (0 to 1, bottom left origin); z as for screen points.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;

private:
    float Size() const;
    Vector3 Eye() const;
};
