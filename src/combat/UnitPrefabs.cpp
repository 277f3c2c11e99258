#include "combat/UnitPrefabs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "combat/Character.h"
#include "combat/CharacterVisuals.h"
#include "combat/ParticleBurst.h"
#include "combat/SpriteParts.h"
#include "combat/State.h"
#include "combat/StateController.h"
#include "combat/UnitKinds.h"
#include "economy/GameResources.h"
#include "economy/UnitData.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/pool/Prefab.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using SpriteParts::Child;

void SetupAnimator(GameObject* root, GameObject* tilt, const UnitTemplate& unit) {
    if (!unit.Animator[0]) return;
    if (!AnimationLibrary::Controller(unit.FallbackAnimator)) AnimationLibrary::LoadDirectory();
    auto* animator = root->AddComponent<Animator>();
    // The clips name "Visual" and its parts, which hang under the tilt.
    animator->PathRoot = &tilt->GetTransform();
    if (AnimationLibrary::Controller(unit.Animator))
        animator->SetController(unit.Animator);
    else
        animator->SetController(unit.FallbackAnimator);
}

/// Heavier bodies shrug a blow off: the tilt falls with the square root of the mass, and what is
/// bolted down (a tower) or never moves (a brick, which squashes instead) does not tilt. Nor does a
/// drawing that carries hit areas (the Blade's and the axe man's cutting edges): the tilt is only
/// for the eye and must never swing what the fight touches.
float KnockbackDegrees(const UnitKind& kind, GameObject* visual) {
    constexpr float LIGHT_UNIT_DEGREES = 12.0f;
    constexpr float LEAST_DEGREES = 1.0f;
    if (kind.IsStatic) return 0.0f;
    if (!visual->GetComponentsInChildren<Collider2D>(true).empty()) return 0.0f;
    const float degrees = LIGHT_UNIT_DEGREES / std::sqrt(std::max(1.0f, kind.Mass));
    return degrees < LEAST_DEGREES ? 0.0f : degrees;
}

/// The template of one unit: the parts every kind shares (body, collider, animator, side ring,
/// health bar, death effect) around what its kind draws and assembles.
GameObject* BuildUnit(const UnitData& data, Transform* parent) {
    const UnitTemplate unit = UnitKinds::TemplateFor(data);
    const UnitKind& kind = *unit.Kind;
    const float r = data.Radius > 0.0f ? data.Radius : 0.3f;
    auto* root = GameObject::Create(data.Prefab, parent);

    if (!kind.IsStatic) {
        auto* body = root->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0.0f);
        body->SetLinearDrag(kind.LinearDrag);
        body->SetAngularDrag(5.0f);
        body->SetFreezeRotation(true);
        if (kind.Mass > 0.0f) body->SetMass(kind.Mass);
    }
    auto* collider = root->AddComponent<CircleCollider2D>();
    collider->SetRadius(r);

    // The unit turns as a whole; the tilt under it leans the drawing after a hit without touching the
    // turn, and "Visual" under that is what the clips pose. Side ring under everything, visuals above
    // it; the ring is drawn in the side's colour, not tinted.
    auto* tilt = Child(root, "Tilt");
    auto* visual = Child(tilt, "Visual");
    auto* ring = SpriteParts::Sprite(visual, "SideRing", {}, SpriteShape::Ring, {r * 2.5f, r * 2.5f},
                                     Color::White(), 0.0f);
    ring->RingThickness = 0.06f;
    SpriteList sprites;
    kind.Draw(visual, unit.Look, r, sprites);
    // The clips move the drawn parts ("Visual", "Visual/Weapon", the turret), so the animator binds
    // them once they exist, and before the character component that listens to its events.
    SetupAnimator(root, tilt, unit);

    Character* character = kind.Assemble(root, visual, data, r, sprites);
    if (kind.States) root->AddComponent<StateController>()->SetTable(*kind.States);
    character->Collider2D = collider;
    character->CharacterTransform = &visual->GetTransform();
    character->SpriteRenderers = sprites;

    // The death effect sits beside the visuals so hiding them does not hide it.
    auto* dead = Child(root, "DeadEffect")->AddComponent<ParticleBurst>();
    character->DeadParticleSystem = dead;

    auto* bar = Child(root, "HealthBar", {0, r + 0.12f, 0});
    auto* back = SpriteParts::Sprite(
        bar, SpriteShape::Box, {CharacterVisuals::BAR_WIDTH + 0.04f, CharacterVisuals::BAR_HEIGHT + 0.04f},
        Color::Rgb8(20, 20, 24, 220), 0.0f);
    back->SortingOrder = CharacterVisuals::BAR_SORTING_ORDER;
    auto* fill = SpriteParts::Sprite(Child(bar, "Fill"), SpriteShape::Box,
                                     {CharacterVisuals::BAR_WIDTH, CharacterVisuals::BAR_HEIGHT},
                                     Color::White(), 0.0f);
    fill->SortingOrder = CharacterVisuals::BAR_SORTING_ORDER + 1;
    auto* visuals = root->AddComponent<CharacterVisuals>();
    visuals->Owner = character;
    visuals->HealthBar = &bar->GetTransform();
    visuals->HealthBarFill = fill;
    visuals->SideRing = ring;
    visuals->BarHeightOffset = r + 0.12f;
    visuals->Tilt = &tilt->GetTransform();
    visuals->KnockbackDegrees = KnockbackDegrees(kind, visual);
    bar->SetActive(false);
    return root;
}

/// Unit records are looked up when a copy is built, so a template never holds on to a catalogue
/// that has since been reloaded.
const UnitData* FindUnit(const GameResources* resources, const std::string& prefabName) {
    if (!resources) return nullptr;
    for (const UnitData& data : resources->UnitDatas())
        if (data.Prefab == prefabName) return &data;
    return nullptr;
}

struct Registry {
    const GameResources* Source = nullptr;
    std::map<std::string, std::unique_ptr<Prefab>> Prefabs;
};

Registry& R() {
    static Registry registry;
    return registry;
}

void Register(const std::string& name) {
    Registry& registry = R();
    if (name.empty() || registry.Prefabs.count(name)) return;
    auto prefab = std::make_unique<Prefab>();
    prefab->Name = name;
    prefab->Build = [name](Transform* parent) -> GameObject* {
        const UnitData* data = FindUnit(R().Source, name);
        if (!data) {
            Log::Error("Unit template \"" + name + "\" has no unit data");
            return nullptr;
        }
        return BuildUnit(*data, parent);
    };
    registry.Prefabs.emplace(name, std::move(prefab));
}

}  // namespace

void UnitPrefabs::Build(const GameResources& resources) {
    R().Source = &resources;
    for (const UnitData& data : resources.UnitDatas()) Register(data.Prefab);
}

const Prefab* UnitPrefabs::Find(const std::string& prefabName) {
    Registry& registry = R();
    if (!registry.Prefabs.count(prefabName)) {
        if (FindUnit(registry.Source, prefabName)) Register(prefabName);
    }
    auto it = registry.Prefabs.find(prefabName);
    return it == registry.Prefabs.end() ? nullptr : it->second.get();
}

void UnitPrefabs::Clear() {
    R().Prefabs.clear();
    R().Source = nullptr;
}
