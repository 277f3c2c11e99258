/*
 * Holds the constant tables that turn a unit record into the recipe for its template. TemplateFor
 * matches the record's prefab name to a row, and the row points at a kind whose functions draw the
 * body, attach the character component and fill the driver's states. Drawing has to come before
 * assembling, because some assemblers look up "Weapon" or "Turret" by the name the drawing gave
 * it. The sprite list filled while drawing goes on to the assembler, and for bricks and chests its
 * order matters.
 */
#include "combat/UnitKinds.h"

#include <iterator>

#include "combat/AttackState.h"
#include "combat/AxeCharacter.h"
#include "combat/AxeCollider.h"
#include "combat/AxeIdleState.h"
#include "combat/BladeCharacter.h"
#include "combat/BladeIdleState.h"
#include "combat/BladeMoveState.h"
#include "combat/BrickCharacter.h"
#include "combat/HealState.h"
#include "combat/HealerCharacter.h"
#include "combat/HealerIdleState.h"
#include "combat/HealerMoveState.h"
#include "combat/IdleState.h"
#include "combat/MeleeAttackState.h"
#include "combat/MeleeCharacter.h"
#include "combat/MoveState.h"
#include "combat/ParticleBurst.h"
#include "combat/PauseState.h"
#include "combat/RangeCharacter.h"
#include "combat/RangedAttackState.h"
#include "combat/RotateState.h"
#include "combat/SpriteParts.h"
#include "combat/StateController.h"
#include "combat/StateTable.h"
#include "combat/TankAttackState.h"
#include "combat/TankCharacter.h"
#include "combat/TankMoveState.h"
#include "combat/TowerAttackState.h"
#include "combat/TowerCharacter.h"
#include "combat/TowerIdleState.h"
#include "combat/TowerRotateState.h"
#include "combat/WizardAttackState.h"
#include "combat/WizardCharacter.h"
#include "economy/CharacterType.h"
#include "economy/UnitData.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using SpriteParts::Child;

// Passed in place of a look's colour, so steel and wooden parts start from the same colour in
// every template.
constexpr Color STEEL = Color::Rgb8(215, 222, 232);
constexpr Color WOOD = Color::Rgb8(150, 105, 60);
// Enemy art is pale so that the side's tint, multiplied in, decides its colour.
constexpr UnitLook ENEMY_LOOK{Color::Rgb8(235, 235, 235), Color::Rgb8(150, 150, 150)};

SpriteRenderer* Sprite(GameObject* parent, const char* name, Vector3 at, SpriteShape shape, Vector2 size,
                       Color fill, float outline = 0.04f) {
    // Only creates the sprite: unlike Shaded, it leaves adding it to the tinted list to the
    // caller.
    return SpriteParts::Sprite(parent, name, at, shape, size, fill, outline);
}

// Stores the record's address, not a copy, so the record has to outlive the character. The
// concrete type is returned so that assemblers can set fields the base Character does not offer.
template <class TCharacter>
TCharacter* AddCharacter(GameObject* root, const UnitData& data) {
    auto* character = root->AddComponent<TCharacter>();
    character->UnitData = &data;
    return character;
}

/// A trigger circle on a new child: the cutting edge of a blade or an axe.
GameObject* CuttingEdge(GameObject* parent, Vector3 at, float radius) {
    // When this child hangs under the drawing, KnockbackDegrees finds its collider there and turns
    // the hit tilt off for the unit.
    auto* edge = Child(parent, "Cut", at);
    auto* cut = edge->AddComponent<CircleCollider2D>();
    cut->SetRadius(radius);
    // A trigger reports overlaps without pushing, so an edge can pass through the bodies it
    // touches.
    cut->SetIsTrigger(true);
    return edge;
}

// --- Behaviour tables ---------------------------------------------------------------------------

void MeleeStates(StateController& c) {
    // The first type is the key that code asks for, as in SetState<AttackState>; the second is the
    // class that runs. Shared code can therefore request an attack without knowing the kind of
    // unit.
    c.Register<IdleState, IdleState>();
    c.Register<MoveState, MoveState>();
    c.Register<AttackState, MeleeAttackState>();
    c.Register<RotateState, RotateState>();
    c.Register<PauseState, PauseState>();
}
// Differs from the melee table only in the class behind the attack key.
void RangedStates(StateController& c) {
    c.Register<IdleState, IdleState>();
    c.Register<MoveState, MoveState>();
    c.Register<AttackState, RangedAttackState>();
    c.Register<RotateState, RotateState>();
    c.Register<PauseState, PauseState>();
}
// Moves and turns with the same classes as melee and ranged units; only the attack is the wizard's
// own.
void WizardStates(StateController& c) {
    c.Register<IdleState, IdleState>();
    c.Register<MoveState, MoveState>();
    c.Register<AttackState, WizardAttackState>();
    c.Register<RotateState, RotateState>();
    c.Register<PauseState, PauseState>();
}
// Healing sits under the attack key, so a request for AttackState makes a healer heal.
void HealerStates(StateController& c) {
    c.Register<IdleState, HealerIdleState>();
    c.Register<MoveState, HealerMoveState>();
    c.Register<AttackState, HealState>();
    c.Register<RotateState, RotateState>();
    c.Register<PauseState, PauseState>();
}
// There is no attack or rotate entry, so nothing stands behind those keys for a Blade; its cutting
// is left to the trigger circles AssembleBlade hangs on the arms.
void BladeStates(StateController& c) {
    c.Register<IdleState, BladeIdleState>();
    c.Register<MoveState, BladeMoveState>();
    c.Register<PauseState, PauseState>();
}
// Has no rotate entry, so there is no separate turning step between moving and attacking.
void TankStates(StateController& c) {
    c.Register<IdleState, IdleState>();
    c.Register<MoveState, TankMoveState>();
    c.Register<AttackState, TankAttackState>();
    c.Register<PauseState, PauseState>();
}
// With no move, attack or rotate entry, idle is the only state besides the pause.
void AxeStates(StateController& c) {
    c.Register<IdleState, AxeIdleState>();
    c.Register<PauseState, PauseState>();
}
// Has no move entry, as a tower stays in place. The same four pairs are registered in
// TowerStateController::CreateStates, and a change made here does not reach that list.
void TowerStates(StateController& c) {
    c.Register<IdleState, TowerIdleState>();
    c.Register<AttackState, TowerAttackState>();
    c.Register<RotateState, TowerRotateState>();
    c.Register<PauseState, PauseState>();
}

// The kinds below keep the addresses of these tables, so they must live as long as the kinds do.
// BuildUnit hands the table to the unit's StateController. Kinds that fight alike share one:
// Warrior and Boss use the melee table, Archer and Scorpion the ranged one.
const StateTable MELEE_STATE_CONTROLLER{"MeleeStateController", MeleeStates};
const StateTable RANGED_STATE_CONTROLLER{"RangedStateController", RangedStates};
const StateTable WIZARD_STATE_CONTROLLER{"WizardStateController", WizardStates};
const StateTable HEALER_STATE_CONTROLLER{"HealerStateController", HealerStates};
const StateTable BLADE_STATE_CONTROLLER{"BladeStateController", BladeStates};
const StateTable TANK_STATE_CONTROLLER{"TankStateController", TankStates};
const StateTable AXE_STATE_CONTROLLER{"AxeStateController", AxeStates};
const StateTable TOWER_STATE_CONTROLLER{"TowerStateController", TowerStates};

// --- Looks ----------------------------------------------------------------------------------------
// Each player kind has its own silhouette, so a crowd reads apart by shape whatever the side's tint
// or palette: the Warrior a squared, armoured block behind a kite shield, the Archer a round body
// behind a wide bow, the Blade a three-pointed star, the Wizard a cone, the Healer a cross.

constexpr Color Shadow(Color c) {
    // Alpha is left alone, so a darkened fill is as opaque as before. STEEL, at 215, 222, 232,
    // comes out near 125, 129, 135.
    return {c.r * 0.58f, c.g * 0.58f, c.b * 0.58f, c.a};
}

/// A part drawn with light on it (a shadowed far side, a lit face and a highlight), outlined.
SpriteRenderer* Shaded(GameObject* parent, const char* name, Vector3 at, SpriteShape shape, Vector2 size,
                       Color fill, SpriteList& sprites, float outline = 0.045f,
                       const std::vector<Vector2>& points = {}) {
    // Shaded lists the sprite itself, so a caller that also pushed the returned pointer would have
    // it in the list twice.
    auto* body = Sprite(parent, name, at, shape, size, fill, outline);
    // Only the two polygon parts, the shield and the healer's robe, pass points; for the other
    // shapes the list stays empty.
    body->Points = points;
    body->Shading = 0.42f;
    sprites.push_back(body);
    return body;
}

/// A plus sign in units of its box, arms `arm` wide.
std::vector<Vector2> Cross(float arm) {
    // Half the arm's width, measured from the centre line. With an arm of 0.5 the inner corners
    // lie at 0.25 and the tips at 0.5; an arm of 1 would fill the whole box. The twelve points run
    // clockwise from the top left, and they must stay in order to trace the outline.
    const float a = arm * 0.5f;
    return {{-a, 0.5f}, {a, 0.5f},   {a, a},   {0.5f, a},   {0.5f, -a}, {a, -a},
            {a, -0.5f}, {-a, -0.5f}, {-a, -a}, {-0.5f, -a}, {-0.5f, a}, {-a, a}};
}

/// A kite shield, point down, in units of its box.
const std::vector<Vector2> KITE{
    {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.45f, -0.05f}, {0.0f, -0.5f}, {-0.45f, -0.05f}};

/// The fighter with a shield on the left and its weapon on the right: a sword for the Warrior,
/// an axe for the axe man.
void DrawShieldBearer(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites, bool axe) {
    auto add = [&](SpriteRenderer* s) { sprites.push_back(s); };
    // Sizes and offsets are multiples of r, which is also the radius of the unit's collider, so
    // the drawing scales with it. At r = 0.3 the body is 0.57 across.
    auto* body =
        Shaded(visual, "Body", {}, SpriteShape::RoundedBox, {r * 1.9f, r * 1.9f}, look.Body, sprites, 0.05f);
    // Against a half width of 0.95 r, this rounds the corners but keeps a straight stretch on each
    // side.
    body->CornerRadius = r * 0.35f;
    // The centre lies on the body's left edge, at -0.95 r, so half of the shield's width stands
    // out past it.
    Shaded(visual, "Shield", {-r * 0.95f, r * 0.05f, 0}, SpriteShape::Polygon, {r * 0.75f, r * 1.3f},
           look.Trim, sprites, 0.04f, KITE);
    add(Sprite(visual, "Umbo", {-r * 0.95f, r * 0.15f, 0}, SpriteShape::Circle, {r * 0.22f, r * 0.22f},
               Shadow(look.Trim), 0.0f));
    Shaded(visual, "Helmet", {0, r * 0.05f, 0}, SpriteShape::Circle, {r * 1.0f, r * 1.0f}, STEEL, sprites,
           0.03f);
    add(Sprite(visual, "Crest", {0, r * 0.05f, 0}, SpriteShape::Box, {r * 0.18f, r * 0.95f}, look.Trim,
               0.02f));
    // Where the weapon is held decides where the axe's cutting edge bites: keep it.
    auto* weapon = Child(visual, "Weapon", {r * 0.8f, r * 0.2f, 0});
    // The axe's head is centred 0.25 r across and 1.25 r up from the weapon's origin, and
    // AssembleAxe puts its trigger at 0.25 r and 1.2 r. Move one and the other has to follow, or
    // the axe cuts where it is not drawn.
    if (axe) {
        add(Sprite(weapon, "Handle", {0, r * 0.6f, 0}, SpriteShape::Box, {r * 0.16f, r * 1.6f}, WOOD, 0.03f));
        add(Sprite(weapon, "Head", {r * 0.25f, r * 1.25f, 0}, SpriteShape::Triangle, {r * 0.8f, r * 0.7f},
                   STEEL, 0.03f));
    } else {
        // Centred 0.8 r up with a length of 1.6 r, the blade starts at the weapon's origin, so
        // turning the weapon swings it from the grip.
        add(Sprite(weapon, "Blade", {0, r * 0.8f, 0}, SpriteShape::Box, {r * 0.22f, r * 1.6f}, STEEL, 0.03f));
        add(Sprite(weapon, "Guard", {0, r * 0.05f, 0}, SpriteShape::Box, {r * 0.65f, r * 0.16f}, look.Trim,
                   0.02f));
    }
}

/// The hooded shooter with a quiver: a wide bow for the Archer, a crossbow rail for the scorpion.
void DrawShooter(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites, bool crossbow) {
    // Hands the sprite back so that the bow can be shaped after it has been listed.
    auto add = [&](SpriteRenderer* s) {
        sprites.push_back(s);
        return s;
    };
    add(Sprite(visual, "Quiver", {-r * 0.6f, -r * 0.55f, 0}, SpriteShape::Box, {r * 0.4f, r * 0.7f}, WOOD,
               0.03f));
    Shaded(visual, "Body", {}, SpriteShape::Circle, {r * 2, r * 2}, look.Body, sprites);
    Shaded(visual, "Hood", {0, -r * 0.15f, 0}, SpriteShape::Triangle, {r * 1.15f, r * 1.05f}, look.Trim,
           sprites, 0.03f);
    auto* weapon = Child(visual, "Weapon", {0, r * 0.95f, 0});
    if (crossbow) {
        add(Sprite(weapon, "Arms", {}, SpriteShape::Box, {r * 1.9f, r * 0.18f}, WOOD, 0.03f));
        add(Sprite(weapon, "Rail", {0, r * 0.1f, 0}, SpriteShape::Box, {r * 0.22f, r * 1.0f}, STEEL, 0.03f));
    } else {
        // A bow wider than the body, its string across: the round body behind a "D".
        add(Sprite(weapon, "String", {0, -r * 0.2f, 0}, SpriteShape::Box, {r * 2.3f, r * 0.05f},
                   Color::Rgb8(240, 235, 220), 0.0f));
        auto* bow = add(
            Sprite(weapon, "Bow", {0, -r * 0.2f, 0}, SpriteShape::Ring, {r * 2.4f, r * 1.2f}, WOOD, 0.02f));
        bow->RingThickness = 0.07f;
        // Half a ring makes the arc of the bow, and the quarter turn below decides which way it
        // opens, so the two angles belong together.
        bow->ArcSweepDegrees = 180.0f;
        bow->GetTransform().SetLocalRotation(Quaternion::AngleZ(90.0f));
    }
}

// A kind's Draw pointer has no parameter for the choice of weapon, so small wrappers like this one
// fix the flag.
void DrawWarrior(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    DrawShieldBearer(visual, look, r, sprites, false);
}
void DrawAxe(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    DrawShieldBearer(visual, look, r, sprites, true);
}
void DrawArcher(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    DrawShooter(visual, look, r, sprites, false);
}
// Only the weapon differs from the Archer's drawing. The kind shares the Archer's assembler too,
// so its shots start from the same point.
void DrawScorpion(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    DrawShooter(visual, look, r, sprites, true);
}

// The body is 2.1 r wide while the collider is 2 r across, so the drawing overhangs it slightly at
// the sides.
void DrawTank(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    Shaded(visual, "Body", {}, SpriteShape::RoundedBox, {r * 2.1f, r * 1.8f}, look.Body, sprites, 0.05f);
    sprites.push_back(Sprite(visual, "Belly", {0, -r * 0.2f, 0}, SpriteShape::Circle, {r * 1.1f, r * 0.9f},
                             look.Trim, 0.03f));
    auto* weapon = Child(visual, "Weapon", {r * 0.9f, r * 0.3f, 0});
    sprites.push_back(
        Sprite(weapon, "Club", {0, r * 0.6f, 0}, SpriteShape::Capsule, {r * 0.4f, r * 1.4f}, WOOD, 0.04f));
}

/// The boss: a bigger brute than the tank, with a spiked crown and a two-handed maul.
void DrawBoss(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    Shaded(visual, "Body", {}, SpriteShape::RoundedBox, {r * 2.2f, r * 1.9f}, look.Body, sprites, 0.06f);
    sprites.push_back(
        Sprite(visual, "Belt", {0, -r * 0.25f, 0}, SpriteShape::Box, {r * 2.2f, r * 0.3f}, look.Trim, 0.03f));
    auto* crown = Child(visual, "Crown", {0, r * 0.55f, 0});
    // The index runs over -1, 0 and 1, which puts the spikes at -0.35 r, 0 and 0.35 r. Each is
    // 0.35 r wide, so their bases meet without a gap.
    for (int i = -1; i <= 1; ++i)
        sprites.push_back(Sprite(crown, "Spike", {r * 0.35f * static_cast<float>(i), 0, 0},
                                 SpriteShape::Triangle, {r * 0.35f, r * 0.45f}, look.Trim, 0.03f));
    auto* weapon = Child(visual, "Weapon", {r * 1.0f, r * 0.3f, 0});
    sprites.push_back(
        Sprite(weapon, "Haft", {0, r * 0.6f, 0}, SpriteShape::Box, {r * 0.2f, r * 1.5f}, WOOD, 0.03f));
    // The head spans 1.15 r to 1.65 r and the haft ends at 1.35 r, so the two overlap and stay
    // joined at any size.
    sprites.push_back(Sprite(weapon, "Maul", {0, r * 1.4f, 0}, SpriteShape::RoundedBox, {r * 0.8f, r * 0.5f},
                             STEEL, 0.04f));
}

/// A cone of robe and hat pointing the way the wizard faces, the star on its crown and a glowing
/// orb on the staff.
void DrawWizard(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    Shaded(visual, "Robe", {0, r * 0.1f, 0}, SpriteShape::Triangle, {r * 2.3f, r * 2.4f}, look.Body, sprites,
           0.05f);
    // Deriving the hat from the robe's colour lets a look get by with two colours.
    Shaded(visual, "Hat", {0, -r * 0.1f, 0}, SpriteShape::Circle, {r * 0.95f, r * 0.95f}, Shadow(look.Body),
           sprites, 0.03f);
    sprites.push_back(Sprite(visual, "Star", {0, -r * 0.1f, 0}, SpriteShape::Circle, {r * 0.35f, r * 0.35f},
                             look.Trim, 0.0f));
    auto* weapon = Child(visual, "Weapon", {r * 0.85f, r * 0.35f, 0});
    sprites.push_back(
        Sprite(weapon, "Staff", {0, r * 0.4f, 0}, SpriteShape::Box, {r * 0.15f, r * 1.4f}, WOOD, 0.03f));
    // Glow and orb share a centre. At 0.85 r across against the orb's 0.5 r, the glow leaves a
    // faint rim 0.175 r wide around it.
    sprites.push_back(Sprite(weapon, "Glow", {0, r * 1.15f, 0}, SpriteShape::Circle, {r * 0.85f, r * 0.85f},
                             Color{look.Trim.r, look.Trim.g, look.Trim.b, 0.35f}, 0.0f));
    Shaded(weapon, "Orb", {0, r * 1.15f, 0}, SpriteShape::Circle, {r * 0.5f, r * 0.5f}, look.Trim, sprites,
           0.03f);
}

/// A robe cut as a cross, with the green cross of the mender on it.
void DrawHealer(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    // The arms are half the box wide, so a robe 2.2 r across has arms of 1.1 r.
    Shaded(visual, "Robe", {}, SpriteShape::Polygon, {r * 2.2f, r * 2.2f}, look.Body, sprites, 0.05f,
           Cross(0.5f));
    sprites.push_back(
        Sprite(visual, "CrossV", {0, 0, 0}, SpriteShape::Box, {r * 0.3f, r * 1.2f}, look.Trim, 0.0f));
    sprites.push_back(
        Sprite(visual, "CrossH", {0, 0, 0}, SpriteShape::Box, {r * 1.2f, r * 0.3f}, look.Trim, 0.0f));
    auto* weapon = Child(visual, "Weapon", {r * 0.85f, r * 0.3f, 0});
    sprites.push_back(
        Sprite(weapon, "Wand", {0, r * 0.4f, 0}, SpriteShape::Box, {r * 0.12f, r * 1.1f}, WOOD, 0.03f));
    sprites.push_back(Sprite(weapon, "Bud", {0, r * 0.95f, 0}, SpriteShape::Circle, {r * 0.3f, r * 0.3f},
                             look.Trim, 0.03f));
}

/// Three long blades around a small round core: a spinning star.
void DrawBlade(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    // AssembleBlade puts a cutting edge on every direct child of this node, so any other part
    // added straight under it would cut as well.
    auto* weapon = Child(visual, "Weapon");
    for (int i = 0; i < 3; ++i) {
        auto* arm = Child(weapon, i == 0 ? "Blade0" : i == 1 ? "Blade1" : "Blade2");
        // Turning the arm instead of its sprites lets one layout serve all three blades, at 0, 120
        // and 240 degrees. Each edge runs from 0.6 r to 1.7 r, so its inner end overlaps the body,
        // whose radius is 0.8 r.
        arm->GetTransform().SetLocalRotation(Quaternion::AngleZ(120.0f * static_cast<float>(i)));
        sprites.push_back(Sprite(arm, "Edge", {0, r * 1.15f, 0}, SpriteShape::Triangle, {r * 0.6f, r * 1.1f},
                                 STEEL, 0.035f));
        sprites.push_back(Sprite(arm, "Fuller", {-r * 0.07f, r * 1.05f, 0}, SpriteShape::Triangle,
                                 {r * 0.2f, r * 0.7f}, Shadow(STEEL), 0.0f));
    }
    Shaded(visual, "Body", {}, SpriteShape::Circle, {r * 1.6f, r * 1.6f}, look.Body, sprites);
    sprites.push_back(
        Sprite(visual, "Core", {}, SpriteShape::Circle, {r * 0.6f, r * 0.6f}, look.Trim, 0.03f));
}

void DrawTower(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    sprites.push_back(
        Sprite(visual, "Base", {}, SpriteShape::RoundedBox, {r * 2.0f, r * 2.0f}, look.Trim, 0.05f));
    // Whatever should turn with the aim has to hang under this node, while the base stays outside
    // it. AssembleTower finds it by this name and TowerRotateState rotates it; under another name
    // the lookup would find no turret.
    auto* turret = Child(visual, "Turret");
    Shaded(turret, "Top", {}, SpriteShape::Circle, {r * 1.4f, r * 1.4f}, look.Body, sprites, 0.04f);
    sprites.push_back(
        Sprite(turret, "Barrel", {0, r * 0.8f, 0}, SpriteShape::Box, {r * 0.35f, r * 1.0f}, STEEL, 0.03f));
}

// The stone has to be listed first, because AssembleBrick takes the front of the list as the brick
// character's sprite.
void DrawBrick(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    sprites.push_back(
        Sprite(visual, "Stone", {}, SpriteShape::RoundedBox, {r * 2.0f, r * 1.6f}, look.Body, 0.05f));
    sprites.push_back(
        Sprite(visual, "Crack", {r * 0.2f, 0, 0}, SpriteShape::Box, {r * 0.08f, r * 0.9f}, look.Trim, 0.0f));
}

// Chests go through AssembleBrick as well, so here the box has to be the first sprite in the list.
void DrawChest(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) {
    sprites.push_back(
        Sprite(visual, "Box", {}, SpriteShape::RoundedBox, {r * 2.0f, r * 1.5f}, look.Body, 0.05f));
    sprites.push_back(
        Sprite(visual, "Lid", {0, r * 0.35f, 0}, SpriteShape::Box, {r * 2.0f, r * 0.2f}, look.Trim, 0.03f));
    sprites.push_back(
        Sprite(visual, "Lock", {0, 0, 0}, SpriteShape::Box, {r * 0.35f, r * 0.4f}, look.Trim, 0.03f));
}

// --- Character factories ----------------------------------------------------------------------------

Character* AssembleWarrior(GameObject* root, GameObject*, const UnitData& data, float, const SpriteList&) {
    // The Boss is assembled here too, so it is also a MeleeCharacter; what sets it apart lies in
    // its kind, template and data.
    return AddCharacter<MeleeCharacter>(root, data);
}

Character* AssembleTank(GameObject* root, GameObject*, const UnitData& data, float r, const SpriteList&) {
    auto* tank = AddCharacter<TankCharacter>(root, data);
    // The contact sensor that finds who stands against the tank.
    auto* sensor = root->AddComponent<CircleCollider2D>();
    // Reaches 0.35 r past the solid body: at r = 0.3 the sensor is 0.405, so a unit pressed
    // against the tank is already inside it. The root then carries two circles, and BuildUnit
    // gives the character the solid one as its Collider2D.
    sensor->SetRadius(r * 1.35f);
    sensor->SetIsTrigger(true);
    return tank;
}

Character* AssembleArcher(GameObject* root, GameObject*, const UnitData& data, float r, const SpriteList&) {
    auto* range = AddCharacter<RangeCharacter>(root, data);
    // Hung on the root and not on the drawn weapon, so clips that pose the drawing do not move it.
    // At 1.2 r it lies just outside the unit's own collider.
    range->ProjectileSpawnTransform = &Child(root, "Muzzle", {0, r * 1.2f, 0})->GetTransform();
    return range;
}

Character* AssembleWizard(GameObject* root, GameObject*, const UnitData& data, float r, const SpriteList&) {
    auto* wizard = AddCharacter<WizardCharacter>(root, data);
    // Set near the staff's orb, which is drawn at 0.85 r across and 1.5 r up: 0.35 r for the
    // weapon plus 1.15 r for the orb.
    wizard->ProjectileSpawnTransform = &Child(root, "Muzzle", {r * 0.85f, r * 1.4f, 0})->GetTransform();
    return wizard;
}

Character* AssembleHealer(GameObject* root, GameObject*, const UnitData& data, float r, const SpriteList&) {
    auto* healer = AddCharacter<HealerCharacter>(root, data);
    healer->ProjectileSpawnTransform = &Child(root, "Muzzle", {0, r * 1.2f, 0})->GetTransform();
    auto* heal = Child(root, "Heal");
    // This transform and the burst below belong to the same node, so moving the one carries the
    // other along.
    healer->HealTransform = &heal->GetTransform();
    auto* burst = heal->AddComponent<ParticleBurst>();
    burst->StartColor = Color::Rgb8(120, 255, 150);
    healer->HealParticleSystem = burst;
    return healer;
}

Character* AssembleBlade(GameObject* root, GameObject* visual, const UnitData& data, float r,
                         const SpriteList&) {
    auto* blade = AddCharacter<BladeCharacter>(root, data);
    // Relies on DrawBlade having run. If there is no "Weapon", the loop is skipped and
    // AxeColliders stays empty.
    auto* weapon = visual->GetTransform().Find("Weapon");
    // CuttingEdge adds its child to the arm, not to the weapon, so the child count does not grow
    // while the loop runs.
    for (int i = 0; weapon && i < weapon->ChildCount(); ++i) {
        // The position is in the arm's own space, so the circle turns with the arm. It covers 0.7
        // r to 1.5 r of an edge drawn from 0.6 r to 1.7 r.
        GameObject* edge = CuttingEdge(weapon->GetChild(i)->GetGameObject(), {0, r * 1.1f, 0}, r * 0.4f);
        blade->AxeColliders.push_back(edge->AddComponent<AxeCollider>());
    }
    return blade;
}

Character* AssembleAxe(GameObject* root, GameObject* visual, const UnitData& data, float r,
                       const SpriteList&) {
    auto* axe = AddCharacter<AxeCharacter>(root, data);
    auto* weapon = visual->GetTransform().Find("Weapon");
    // Without a "Weapon" node the edge goes on the drawing itself, so the axe man gets a collider
    // either way, though the offset then counts from the body's centre.
    GameObject* edge =
        CuttingEdge(weapon ? weapon->GetGameObject() : visual, {r * 0.25f, r * 1.2f, 0}, r * 0.45f);
    axe->AxeCollider = edge->AddComponent<AxeCollider>();
    return axe;
}

Character* AssembleTower(GameObject* root, GameObject* visual, const UnitData& data, float r,
                         const SpriteList&) {
    auto* tower = AddCharacter<TowerCharacter>(root, data);
    Transform* turret = visual->GetTransform().Find("Turret");
    tower->TurretTransform = turret;
    // Hanging the muzzle on the turret keeps it at the barrel's tip whichever way the turret
    // points: the barrel is centred at 0.8 r and r long, so it ends at 1.3 r. If no turret is
    // found, the root takes its place.
    tower->ProjectileSpawnTransform =
        &Child(turret ? turret->GetGameObject() : root, "Muzzle", {0, r * 1.3f, 0})->GetTransform();
    return tower;
}

Character* AssembleBrick(GameObject* root, GameObject*, const UnitData& data, float,
                         const SpriteList& sprites) {
    auto* brick = AddCharacter<BrickCharacter>(root, data);
    // Calling front on an empty vector is undefined, hence the test before it.
    brick->SpriteRenderer = sprites.empty() ? nullptr : sprites.front();
    return brick;
}

// --- The table ------------------------------------------------------------------------------------
// A new kind: its character and state classes, one line here, its templates below, and its data.

//                         name        look           character factory  behaviour table            static
//                         mass  drag
const UnitKind WARRIOR{"Warrior", DrawWarrior, AssembleWarrior, &MELEE_STATE_CONTROLLER};
// Fields left out of a row keep UnitKind's defaults: not static, a drag of 1 and a mass of 0, for
// which BuildUnit leaves the body's mass unset.
const UnitKind ARCHER{"Archer", DrawArcher, AssembleArcher, &RANGED_STATE_CONTROLLER};
const UnitKind BLADE{"Blade", DrawBlade, AssembleBlade, &BLADE_STATE_CONTROLLER};
const UnitKind WIZARD{"Wizard", DrawWizard, AssembleWizard, &WIZARD_STATE_CONTROLLER};
const UnitKind HEALER{"Healer", DrawHealer, AssembleHealer, &HEALER_STATE_CONTROLLER};
// An Archer in everything but the drawing.
const UnitKind SCORPION{"Scorpion", DrawScorpion, AssembleArcher, &RANGED_STATE_CONTROLLER};
// The false only fills the place before the mass, since these values are given in field order. The
// mass of 4 also halves the tilt after a hit: 12 / sqrt(4) = 6 degrees.
const UnitKind TANK{"Tank", DrawTank, AssembleTank, &TANK_STATE_CONTROLLER, false, 4.0f};
const UnitKind AXE{"Axe", DrawAxe, AssembleAxe, &AXE_STATE_CONTROLLER};
// The boss swings like a Warrior (it hurts the army, unlike the tank) and is too heavy to shove around.
const UnitKind BOSS{"Boss", DrawBoss, AssembleWarrior, &MELEE_STATE_CONTROLLER, false, 8.0f};
// A turret is bolted down: nothing in the melee should shove it.
const UnitKind TOWER{"Tower", DrawTower, AssembleTower, &TOWER_STATE_CONTROLLER, false, 1000.0f, 50.0f};
// With no behaviour table BuildUnit adds no StateController, and the static flag leaves out the
// rigid body; the collider is still added.
const UnitKind BRICK{"Brick", DrawBrick, AssembleBrick, nullptr, true};
const UnitKind CHEST{"Chest", DrawChest, AssembleBrick, nullptr, true};

// Find searches only this list, so a kind missing from it can still serve a template but cannot be
// looked up by name.
const UnitKind* const KINDS[] = {&WARRIOR, &ARCHER, &BLADE, &WIZARD, &HEALER, &SCORPION,
                                 &TANK,    &AXE,    &BOSS,  &TOWER,  &BRICK,  &CHEST};

// Every template name of the catalogue: its kind, colours and animator (with the generic one
// for when its own is missing).
const UnitTemplate TEMPLATES[] = {
    {"Warrior", &WARRIOR, {Color::Rgb8(64, 120, 210), Color::Rgb8(240, 200, 80)}, "WarriorAnimator"},
    {"Archer",
     &ARCHER,
     {Color::Rgb8(70, 165, 90), Color::Rgb8(230, 210, 150)},
     "ArcherAnimator",
     "GenericRanged"},
    {"Blade", &BLADE, {Color::Rgb8(150, 85, 205), Color::Rgb8(235, 235, 245)}, "BladeAnimator"},
    {"Wizard",
     &WIZARD,
     {Color::Rgb8(70, 70, 190), Color::Rgb8(250, 220, 90)},
     "WizardAnimator",
     "GenericCaster"},
    {"Healer",
     &HEALER,
     {Color::Rgb8(245, 245, 235), Color::Rgb8(80, 200, 120)},
     "HealerAnimator",
     "GenericCaster"},
    {"GoldChest", &CHEST, {Color::Rgb8(185, 120, 50), Color::Rgb8(250, 210, 70)}, ""},
    {"EnemyMelee", &WARRIOR, ENEMY_LOOK, "WarriorAnimator"},
    {"EnemyArcher", &ARCHER, ENEMY_LOOK, "ArcherAnimator", "GenericRanged"},
    {"EnemyScorpion", &SCORPION, ENEMY_LOOK, "ArcherAnimator", "GenericRanged"},
    {"EnemyWizard", &WIZARD, ENEMY_LOOK, "WizardAnimator", "GenericCaster"},
    {"EnemyTank", &TANK, ENEMY_LOOK, "TankAnimator"},
    {"EnemyAxe", &AXE, ENEMY_LOOK, "WarriorAnimator"},
    {"EnemyBoss", &BOSS, ENEMY_LOOK, "BossAnimator"},
    {"EnemyTower", &TOWER, ENEMY_LOOK, "TowerAnimator", "GenericRanged"},
    {"EnemyBrick", &BRICK, ENEMY_LOOK, ""},
    {"DungeonRubble", &BRICK, ENEMY_LOOK, ""},
};

}  // namespace

namespace UnitKinds {

// Names are compared whole and the first match wins, so a second row with the same name would
// never be reached. The result is a copy, but its kind and strings are constants that last for the
// whole run, so the caller may keep it.
UnitTemplate TemplateFor(const UnitData& data) {
    for (const UnitTemplate& entry : TEMPLATES)
        if (data.Prefab == entry.Prefab) return entry;
    // A template name the table does not know yet still fights by its type.
    switch (data.CharacterType) {
        case CharacterType::Ranged:
            return {"", &ARCHER, ENEMY_LOOK, "ArcherAnimator", "GenericRanged"};
        // Static types take the brick's kind, which has neither a rigid body nor a driver, so they
        // stay where they are built.
        case CharacterType::Static:
            return {"", &BRICK, ENEMY_LOOK, ""};
        // Covers melee and any type without a case of its own. Every path has to supply a kind,
        // since BuildUnit dereferences the pointer straight away.
        default:
            return {"", &WARRIOR, ENEMY_LOOK, "WarriorAnimator"};
    }
}

// Matches the kind's own name, case included, and not a template's: "Tank" finds a kind, while
// "EnemyTank" and "tank" give null.
const UnitKind* Find(const std::string& name) {
    for (const UnitKind* kind : KINDS)
        if (name == kind->Name) return kind;
    return nullptr;
}

}  // namespace UnitKinds
