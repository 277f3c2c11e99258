#include "combat/UnitPrefabs.h"

#include "combat/SpriteParts.h"

#include <map>
#include <memory>

#include "combat/AxeCharacter.h"
#include "combat/AxeCollider.h"
#include "combat/AxeStateController.h"
#include "combat/BladeCharacter.h"
#include "combat/BladeStateController.h"
#include "combat/BrickCharacter.h"
#include "combat/CharacterVisuals.h"
#include "combat/HealerCharacter.h"
#include "combat/HealerStateController.h"
#include "combat/MeleeStateController.h"
#include "combat/ParticleBurst.h"
#include "combat/RangedStateController.h"
#include "combat/State.h"
#include "combat/TankCharacter.h"
#include "combat/TankStateController.h"
#include "combat/TowerCharacter.h"
#include "combat/TowerStateController.h"
#include "combat/WizardCharacter.h"
#include "combat/WizardStateController.h"
#include "economy/GameResources.h"
#include "economy/UnitData.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/pool/Prefab.h"
#include "platform/render/SpriteRenderer.h"

namespace {

enum class Kind { Warrior, Archer, Blade, Wizard, Healer, Tank, Axe, Tower, Brick, Chest, Scorpion };

struct Look {
    Kind UnitKind = Kind::Warrior;
    Color Body;
    Color Trim;
    const char* Animator = "";
    const char* FallbackAnimator = "GenericMelee";
};

constexpr Color STEEL = Color::Rgb8(215, 222, 232);
constexpr Color WOOD = Color::Rgb8(150, 105, 60);
// Enemy art is pale so that the side's tint, multiplied in, decides its colour.
constexpr Color ENEMY_BODY = Color::Rgb8(235, 235, 235);
constexpr Color ENEMY_TRIM = Color::Rgb8(150, 150, 150);

Look LookFor(const UnitData& data) {
    const std::string& name = data.Prefab;
    if (name == "Warrior")
        return {Kind::Warrior, Color::Rgb8(64, 120, 210), Color::Rgb8(240, 200, 80), "WarriorAnimator"};
    if (name == "Archer")
        return {Kind::Archer, Color::Rgb8(70, 165, 90), Color::Rgb8(230, 210, 150), "ArcherAnimator",
                "GenericRanged"};
    if (name == "Blade")
        return {Kind::Blade, Color::Rgb8(150, 85, 205), Color::Rgb8(235, 235, 245), "BladeAnimator"};
    if (name == "Wizard")
        return {Kind::Wizard, Color::Rgb8(70, 70, 190), Color::Rgb8(250, 220, 90), "WizardAnimator",
                "GenericCaster"};
    if (name == "Healer")
        return {Kind::Healer, Color::Rgb8(245, 245, 235), Color::Rgb8(80, 200, 120), "HealerAnimator",
                "GenericCaster"};
    if (name == "GoldChest") return {Kind::Chest, Color::Rgb8(185, 120, 50), Color::Rgb8(250, 210, 70), ""};
    if (name == "EnemyMelee") return {Kind::Warrior, ENEMY_BODY, ENEMY_TRIM, "WarriorAnimator"};
    if (name == "EnemyArcher")
        return {Kind::Archer, ENEMY_BODY, ENEMY_TRIM, "ArcherAnimator", "GenericRanged"};
    if (name == "EnemyScorpion")
        return {Kind::Scorpion, ENEMY_BODY, ENEMY_TRIM, "ArcherAnimator", "GenericRanged"};
    if (name == "EnemyWizard")
        return {Kind::Wizard, ENEMY_BODY, ENEMY_TRIM, "WizardAnimator", "GenericCaster"};
    if (name == "EnemyTank") return {Kind::Tank, ENEMY_BODY, ENEMY_TRIM, "TankAnimator"};
    if (name == "EnemyAxe") return {Kind::Axe, ENEMY_BODY, ENEMY_TRIM, "WarriorAnimator"};
    if (name == "EnemyTower") return {Kind::Tower, ENEMY_BODY, ENEMY_TRIM, "TowerAnimator", "GenericRanged"};
    if (name == "EnemyBrick" || name == "DungeonRubble") return {Kind::Brick, ENEMY_BODY, ENEMY_TRIM, ""};
    // A kind the templates do not know yet still fights by its type.
    switch (data.CharacterType) {
        case CharacterType::Ranged:
            return {Kind::Archer, ENEMY_BODY, ENEMY_TRIM, "ArcherAnimator", "GenericRanged"};
        case CharacterType::Static:
            return {Kind::Brick, ENEMY_BODY, ENEMY_TRIM, ""};
        default:
            return {Kind::Warrior, ENEMY_BODY, ENEMY_TRIM, "WarriorAnimator"};
    }
}

using SpriteParts::Child;

SpriteRenderer* Sprite(GameObject* object, SpriteShape shape, Vector2 size, Color fill,
                       float outline = 0.04f) {
    return SpriteParts::Sprite(object, shape, size, fill, outline);
}

SpriteRenderer* Sprite(GameObject* parent, const char* name, Vector3 at, SpriteShape shape, Vector2 size,
                       Color fill, float outline = 0.04f) {
    return SpriteParts::Sprite(parent, name, at, shape, size, fill, outline);
}

void SetupAnimator(GameObject* root, const Look& look) {
    if (!look.Animator[0]) return;
    if (!AnimationLibrary::Controller(look.FallbackAnimator)) AnimationLibrary::LoadDirectory();
    auto* animator = root->AddComponent<Animator>();
    if (AnimationLibrary::Controller(look.Animator))
        animator->SetController(look.Animator);
    else
        animator->SetController(look.FallbackAnimator);
}

template <class TCharacter>
TCharacter* AddCharacter(GameObject* root, const UnitData& data) {
    auto* character = root->AddComponent<TCharacter>();
    character->UnitData = &data;
    return character;
}

/// The body and its kind's details, under "Visual"; returns the sprites the side tints.
std::vector<SpriteRenderer*> DrawBody(GameObject* visual, const Look& look, float r) {
    std::vector<SpriteRenderer*> sprites;
    auto add = [&](SpriteRenderer* s) {
        sprites.push_back(s);
        return s;
    };
    switch (look.UnitKind) {
        case Kind::Warrior:
        case Kind::Axe: {
            // Shield on the left, the body, then the weapon on the right.
            add(Sprite(visual, "Shield", {-r * 0.85f, r * 0.25f, 0}, SpriteShape::RoundedBox,
                       {r * 0.45f, r * 1.1f}, look.Trim));
            add(Sprite(visual, "Body", {}, SpriteShape::Circle, {r * 2, r * 2}, look.Body));
            add(Sprite(visual, "Helmet", {0, r * 0.1f, 0}, SpriteShape::Circle, {r * 1.0f, r * 1.0f},
                       look.Trim, 0.03f));
            auto* weapon = Child(visual, "Weapon", {r * 0.8f, r * 0.2f, 0});
            if (look.UnitKind == Kind::Axe) {
                add(Sprite(weapon, "Handle", {0, r * 0.6f, 0}, SpriteShape::Box, {r * 0.16f, r * 1.6f}, WOOD,
                           0.03f));
                add(Sprite(weapon, "Head", {r * 0.25f, r * 1.25f, 0}, SpriteShape::Triangle,
                           {r * 0.8f, r * 0.7f}, STEEL, 0.03f));
            } else {
                add(Sprite(weapon, "Blade", {0, r * 0.75f, 0}, SpriteShape::Box, {r * 0.2f, r * 1.5f}, STEEL,
                           0.03f));
                add(Sprite(weapon, "Guard", {0, r * 0.05f, 0}, SpriteShape::Box, {r * 0.6f, r * 0.15f},
                           look.Trim, 0.02f));
            }
            break;
        }
        case Kind::Tank: {
            add(Sprite(visual, "Body", {}, SpriteShape::RoundedBox, {r * 2.1f, r * 1.8f}, look.Body, 0.05f));
            add(Sprite(visual, "Belly", {0, -r * 0.2f, 0}, SpriteShape::Circle, {r * 1.1f, r * 0.9f},
                       look.Trim, 0.03f));
            auto* weapon = Child(visual, "Weapon", {r * 0.9f, r * 0.3f, 0});
            add(Sprite(weapon, "Club", {0, r * 0.6f, 0}, SpriteShape::Capsule, {r * 0.4f, r * 1.4f}, WOOD,
                       0.04f));
            break;
        }
        case Kind::Archer:
        case Kind::Scorpion: {
            add(Sprite(visual, "Quiver", {-r * 0.6f, -r * 0.55f, 0}, SpriteShape::Box, {r * 0.4f, r * 0.7f},
                       WOOD, 0.03f));
            add(Sprite(visual, "Body", {}, SpriteShape::Circle, {r * 2, r * 2}, look.Body));
            add(Sprite(visual, "Hood", {0, -r * 0.1f, 0}, SpriteShape::Triangle, {r * 1.1f, r * 1.0f},
                       look.Trim, 0.03f));
            auto* weapon = Child(visual, "Weapon", {0, r * 0.95f, 0});
            if (look.UnitKind == Kind::Scorpion) {
                add(Sprite(weapon, "Arms", {}, SpriteShape::Box, {r * 1.9f, r * 0.18f}, WOOD, 0.03f));
                add(Sprite(weapon, "Rail", {0, r * 0.1f, 0}, SpriteShape::Box, {r * 0.22f, r * 1.0f}, STEEL,
                           0.03f));
            } else {
                auto* bow = add(Sprite(weapon, "Bow", {0, -r * 0.3f, 0}, SpriteShape::Ring,
                                       {r * 1.7f, r * 1.0f}, WOOD, 0.0f));
                bow->RingThickness = 0.05f;
                bow->ArcSweepDegrees = 180.0f;
                bow->GetTransform().LocalRotation = Quaternion::AngleZ(90.0f);
            }
            break;
        }
        case Kind::Wizard: {
            add(Sprite(visual, "Robe", {}, SpriteShape::Circle, {r * 2, r * 2}, look.Body));
            add(Sprite(visual, "Hat", {0, r * 0.05f, 0}, SpriteShape::Triangle, {r * 1.2f, r * 1.3f},
                       look.Body, 0.04f));
            add(Sprite(visual, "Star", {0, r * 0.05f, 0}, SpriteShape::Circle, {r * 0.35f, r * 0.35f},
                       look.Trim, 0.0f));
            auto* weapon = Child(visual, "Weapon", {r * 0.85f, r * 0.35f, 0});
            add(Sprite(weapon, "Staff", {0, r * 0.4f, 0}, SpriteShape::Box, {r * 0.15f, r * 1.4f}, WOOD,
                       0.03f));
            add(Sprite(weapon, "Orb", {0, r * 1.15f, 0}, SpriteShape::Circle, {r * 0.5f, r * 0.5f}, look.Trim,
                       0.03f));
            break;
        }
        case Kind::Healer: {
            add(Sprite(visual, "Robe", {}, SpriteShape::Circle, {r * 2, r * 2}, look.Body));
            add(Sprite(visual, "CrossV", {0, 0, 0}, SpriteShape::Box, {r * 0.3f, r * 1.0f}, look.Trim, 0.0f));
            add(Sprite(visual, "CrossH", {0, r * 0.1f, 0}, SpriteShape::Box, {r * 0.9f, r * 0.3f}, look.Trim,
                       0.0f));
            auto* weapon = Child(visual, "Weapon", {r * 0.85f, r * 0.3f, 0});
            add(Sprite(weapon, "Wand", {0, r * 0.4f, 0}, SpriteShape::Box, {r * 0.12f, r * 1.1f}, WOOD,
                       0.03f));
            break;
        }
        case Kind::Blade: {
            auto* weapon = Child(visual, "Weapon");
            for (int i = 0; i < 3; ++i) {
                auto* arm = Child(weapon, i == 0 ? "Blade0" : i == 1 ? "Blade1" : "Blade2");
                arm->GetTransform().LocalRotation = Quaternion::AngleZ(120.0f * static_cast<float>(i));
                add(Sprite(arm, "Edge", {0, r * 1.1f, 0}, SpriteShape::Triangle, {r * 0.55f, r * 1.0f}, STEEL,
                           0.03f));
            }
            add(Sprite(visual, "Body", {}, SpriteShape::Circle, {r * 1.7f, r * 1.7f}, look.Body));
            add(Sprite(visual, "Core", {}, SpriteShape::Circle, {r * 0.7f, r * 0.7f}, look.Trim, 0.03f));
            break;
        }
        case Kind::Tower: {
            add(Sprite(visual, "Base", {}, SpriteShape::RoundedBox, {r * 2.0f, r * 2.0f}, look.Trim, 0.05f));
            auto* turret = Child(visual, "Turret");
            add(Sprite(turret, "Top", {}, SpriteShape::Circle, {r * 1.4f, r * 1.4f}, look.Body, 0.04f));
            add(Sprite(turret, "Barrel", {0, r * 0.8f, 0}, SpriteShape::Box, {r * 0.35f, r * 1.0f}, STEEL,
                       0.03f));
            break;
        }
        case Kind::Brick:
            add(Sprite(visual, "Stone", {}, SpriteShape::RoundedBox, {r * 2.0f, r * 1.6f}, look.Body, 0.05f));
            add(Sprite(visual, "Crack", {r * 0.2f, 0, 0}, SpriteShape::Box, {r * 0.08f, r * 0.9f}, look.Trim,
                       0.0f));
            break;
        case Kind::Chest:
            add(Sprite(visual, "Box", {}, SpriteShape::RoundedBox, {r * 2.0f, r * 1.5f}, look.Body, 0.05f));
            add(Sprite(visual, "Lid", {0, r * 0.35f, 0}, SpriteShape::Box, {r * 2.0f, r * 0.2f}, look.Trim,
                       0.03f));
            add(Sprite(visual, "Lock", {0, 0, 0}, SpriteShape::Box, {r * 0.35f, r * 0.4f}, look.Trim, 0.03f));
            break;
    }
    return sprites;
}

GameObject* BuildUnit(const UnitData& data, Transform* parent) {
    const Look look = LookFor(data);
    const float r = data.Radius > 0.0f ? data.Radius : 0.3f;
    auto* root = GameObject::Create(data.Prefab, parent);
    const bool isStatic = look.UnitKind == Kind::Brick || look.UnitKind == Kind::Chest;

    Rigidbody2D* body = nullptr;
    if (!isStatic) {
        body = root->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0.0f);
        body->SetLinearDrag(1.0f);
        body->SetAngularDrag(5.0f);
        body->SetFreezeRotation(true);
        if (look.UnitKind == Kind::Tower) {
            // A turret is bolted down: nothing in the melee should shove it.
            body->SetMass(1000.0f);
            body->SetLinearDrag(50.0f);
        } else if (look.UnitKind == Kind::Tank) {
            body->SetMass(4.0f);
        }
    }
    auto* collider = root->AddComponent<CircleCollider2D>();
    collider->SetRadius(r);
    SetupAnimator(root, look);

    // Side ring under everything, visuals above it; the ring is drawn in the side's colour, not tinted.
    auto* visual = Child(root, "Visual");
    auto* ring =
        Sprite(visual, "SideRing", {}, SpriteShape::Ring, {r * 2.5f, r * 2.5f}, Color::White(), 0.0f);
    ring->RingThickness = 0.06f;
    std::vector<SpriteRenderer*> sprites = DrawBody(visual, look, r);

    Character* character = nullptr;
    switch (look.UnitKind) {
        case Kind::Warrior: {
            character = AddCharacter<MeleeCharacter>(root, data);
            root->AddComponent<MeleeStateController>();
            break;
        }
        case Kind::Tank: {
            character = AddCharacter<TankCharacter>(root, data);
            // The contact sensor that finds who stands against the tank.
            auto* sensor = root->AddComponent<CircleCollider2D>();
            sensor->SetRadius(r * 1.35f);
            sensor->SetIsTrigger(true);
            root->AddComponent<TankStateController>();
            break;
        }
        case Kind::Archer:
        case Kind::Scorpion: {
            auto* range = AddCharacter<RangeCharacter>(root, data);
            range->ProjectileSpawnTransform = &Child(root, "Muzzle", {0, r * 1.2f, 0})->GetTransform();
            root->AddComponent<RangedStateController>();
            character = range;
            break;
        }
        case Kind::Wizard: {
            auto* wizard = AddCharacter<WizardCharacter>(root, data);
            wizard->ProjectileSpawnTransform =
                &Child(root, "Muzzle", {r * 0.85f, r * 1.4f, 0})->GetTransform();
            root->AddComponent<WizardStateController>();
            character = wizard;
            break;
        }
        case Kind::Healer: {
            auto* healer = AddCharacter<HealerCharacter>(root, data);
            healer->ProjectileSpawnTransform = &Child(root, "Muzzle", {0, r * 1.2f, 0})->GetTransform();
            auto* heal = Child(root, "Heal");
            healer->HealTransform = &heal->GetTransform();
            auto* burst = heal->AddComponent<ParticleBurst>();
            burst->StartColor = Color::Rgb8(120, 255, 150);
            healer->HealParticleSystem = burst;
            root->AddComponent<HealerStateController>();
            character = healer;
            break;
        }
        case Kind::Blade: {
            auto* blade = AddCharacter<BladeCharacter>(root, data);
            auto* weapon = visual->GetTransform().Find("Weapon");
            for (int i = 0; weapon && i < weapon->ChildCount(); ++i) {
                auto* arm = weapon->GetChild(i)->GetGameObject();
                auto* edge = Child(arm, "Cut", {0, r * 1.1f, 0});
                auto* cut = edge->AddComponent<CircleCollider2D>();
                cut->SetRadius(r * 0.4f);
                cut->SetIsTrigger(true);
                blade->AxeColliders.push_back(edge->AddComponent<AxeCollider>());
            }
            root->AddComponent<BladeStateController>();
            character = blade;
            break;
        }
        case Kind::Axe: {
            auto* axe = AddCharacter<AxeCharacter>(root, data);
            auto* weapon = visual->GetTransform().Find("Weapon");
            auto* edge = Child(weapon ? weapon->GetGameObject() : visual, "Cut", {r * 0.25f, r * 1.2f, 0});
            auto* cut = edge->AddComponent<CircleCollider2D>();
            cut->SetRadius(r * 0.45f);
            cut->SetIsTrigger(true);
            axe->AxeCollider = edge->AddComponent<AxeCollider>();
            root->AddComponent<AxeStateController>();
            character = axe;
            break;
        }
        case Kind::Tower: {
            auto* tower = AddCharacter<TowerCharacter>(root, data);
            Transform* turret = visual->GetTransform().Find("Turret");
            tower->TurretTransform = turret;
            tower->ProjectileSpawnTransform =
                &Child(turret ? turret->GetGameObject() : root, "Muzzle", {0, r * 1.3f, 0})->GetTransform();
            root->AddComponent<TowerStateController>();
            character = tower;
            break;
        }
        case Kind::Brick:
        case Kind::Chest: {
            auto* brick = AddCharacter<BrickCharacter>(root, data);
            brick->SpriteRenderer = sprites.empty() ? nullptr : sprites.front();
            character = brick;
            break;
        }
    }
    character->Collider2D = collider;
    character->CharacterTransform = &visual->GetTransform();
    character->SpriteRenderers = sprites;

    // The death effect sits beside the visuals so hiding them does not hide it.
    auto* dead = Child(root, "DeadEffect")->AddComponent<ParticleBurst>();
    character->DeadParticleSystem = dead;

    auto* bar = Child(root, "HealthBar", {0, r + 0.12f, 0});
    auto* back = Sprite(bar, SpriteShape::Box,
                        {CharacterVisuals::BAR_WIDTH + 0.04f, CharacterVisuals::BAR_HEIGHT + 0.04f},
                        Color::Rgb8(20, 20, 24, 220), 0.0f);
    back->SortingOrder = CharacterVisuals::BAR_SORTING_ORDER;
    auto* fill = Sprite(Child(bar, "Fill"), SpriteShape::Box,
                        {CharacterVisuals::BAR_WIDTH, CharacterVisuals::BAR_HEIGHT}, Color::White(), 0.0f);
    fill->SortingOrder = CharacterVisuals::BAR_SORTING_ORDER + 1;
    auto* visuals = root->AddComponent<CharacterVisuals>();
    visuals->Owner = character;
    visuals->HealthBar = &bar->GetTransform();
    visuals->HealthBarFill = fill;
    visuals->SideRing = ring;
    visuals->BarHeightOffset = r + 0.12f;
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
