#pragma once
// Fits the battle camera so that a fixed width of the field is always visible, places the field's
// walls against the safe area and the bottom panel, gives levels their anchor point and records
// the visible corners of the field. The walls, the anchor and the corners are worked out on the
// fitted view; the camera then frames that field between the HUD's top bar and its bottom panel,
// zooming out further where the top bar would hide the top of the field, so that no unit (and no
// boss) stands under the bar. Framing moves only the picture, never a unit.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class Camera;
class GameController;
class GameObject;
class RectTransform;

class CameraController : public Component {
public:
    /// Field width in world units that must always be visible.
    float defaultWidth = 14.6f;
    /// Camera size after fitting divided by its authored size.
    float ZoomChangeRatio = 1.0f;
    /// Viewport height of the bottom panel's top edge when the scene has no panel.
    static constexpr float FALLBACK_BOTTOM_BAR_TOP = 0.2f;
    /// Extra drop of the level anchor below the safe area's top, as a share of the screen height.
    static constexpr float LEVEL_ANCHOR_OFFSET = 0.0455f;
    /// Seconds after Init at which the corners are recorded, once the layout has settled.
    static constexpr float CORNERS_DELAY = 0.1f;
    /// Room kept above the top wall for the units standing at it, as a share of the fitted size.
    static constexpr float TOP_WALL_HEADROOM = 0.12f;
    /// Below this share of the screen between the top bar and the panel, the field is not reframed.
    static constexpr float MIN_FIELD_SHARE = 0.2f;

    /// The screen's safe area (anchors in viewport units); the screen's own when unset.
    Ref<RectTransform> SafeAreaRectTransform;
    /// The HUD's bottom panel.
    Ref<RectTransform> BottomMenuRectTransform;
    /// The HUD's top bar: the field is framed below it.
    Ref<RectTransform> TopBarRectTransform;
    Ref<GameObject> TopColliderTransform;
    Ref<GameObject> BottomColliderTransform;
    Ref<GameObject> RightColliderTransform;
    Ref<GameObject> LeftColliderTransform;
    ::Camera* Camera = nullptr;

    Vector3 BottomLeftWorldPosition;
    Vector3 BottomRightWorldPosition;
    Vector3 TopLeftWorldPosition;
    Vector3 TopRightWorldPosition;

    void Init(GameController* gameController);
    /// World point of viewport (0.5, safe-area top - (padding + 0.0455)).
    Vector2 GetLevelPosition(float padding) const;
    /// World point of the bottom panel's top-right corner.
    Vector2 GetBottomBarPosition() const;
    void AdjustCamera();
    void AdjustColliders();
    /// Zooms out (never in) and moves the camera so that the field from the bottom panel's top up
    /// to a little above the top wall shows below the top bar. Nothing in the world moves.
    void FrameField();
    void AssignMinMaxWorldPositions();
    /// Whether a circle of radius `radius` lies wholly inside the recorded visible field.
    bool IsInsideView(Vector2 position, float radius) const;

    float AuthoredSize() const { return _authoredSize; }

    /// Builds the four walls as static box colliders under this object's scene root.
    void CreateWalls();

    void Awake() override;
    void Start() override;

private:
    /// Captures the authored size and position once.
    void CaptureAuthored();
    float SafeAreaTop() const;
    /// Viewport point of the bottom panel's top-right corner.
    Vector2 BottomBarViewportPoint() const;
    /// A viewport point of the fitted view as a world point (the camera as AdjustCamera left it).
    Vector3 FieldViewportToWorld(Vector3 viewport) const;

    GameController* _gameController = nullptr;
    bool _captured = false;
    float _authoredSize = 5.0f;
    Vector3 _authoredPosition;
    bool _fitted = false;
    float _fittedSize = 5.0f;
    Vector3 _fittedPosition;
};
