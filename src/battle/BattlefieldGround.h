#pragma once
// The battlefield's backdrop: a ground in the episode's colours with a tinted enemy zone under
// the level anchor, mown lanes, tufts of grass and a centre line, so the field reads at a glance.
// Faint bands of light drift over it, driven by the scene's ZoomOverTime "_Scale".

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

class SpriteRenderer;
class ZoomOverTime;

class BattlefieldGround : public Component {
public:
    explicit BattlefieldGround(BattleContextPtr context) : _context(std::move(context)) {}

    /// Drawn beneath every character and effect.
    static constexpr int SORTING_ORDER = -1000;
    static constexpr Color BASE_GROUND = Color::Rgb8(86, 128, 74);
    static constexpr Color LANE_GROUND = Color::Rgb8(94, 138, 80);
    /// How strongly the episode's enemy colour tints the enemy zone.
    static constexpr float ENEMY_ZONE_TINT = 0.22f;

    /// The enemy colour of the current episode (or event) that tints the field.
    Color EpisodeColor() const;
    /// Builds (or rebuilds) the backdrop's sprites from the episode and the level anchor.
    void Build();

    void Start() override;
    void Update() override;

    /// The effect that drives the drifting light (placed on the same object).
    ZoomOverTime* Zoom = nullptr;
    /// Where the bands of light are, 0 to 1 of their spacing: ln(_Scale) / 10, so one cycle of the
    /// effect moves them by whole spacings and the wrap is seamless.
    static float BandPhase(float scale);

private:
    BattleContextPtr _context;
    std::vector<SpriteRenderer*> _bands;
    SpriteRenderer* AddSprite(const char* name, float x, float y, float width, float height, Color color,
                              int orderOffset);
};
