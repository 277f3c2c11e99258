/*
 * Builds the pooled shots and their burst effects out of plain shapes. A name looked up through
 * Find leads to a Prefab whose Build function creates a root object, hangs a Visual child with the
 * sprites under it, adds the projectile component and hands it pointers to those parts. Movement
 * and collision sit on the root and the looks on the child, so a shot can hide its visual while
 * its component keeps running until removal. Arrows and orbs also receive a copy of the effect
 * template they spawn when they burst.
 */
#include "combat/ProjectilePrefabs.h"

#include "combat/SpriteParts.h"

#include <map>
#include <memory>

#include "combat/ParticleBurst.h"
#include "combat/ProjectileRigidbody.h"
#include "combat/ProjectileScorpion.h"
#include "combat/ProjectileWizard.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/pool/Prefab.h"
#include "platform/render/SpriteRenderer.h"

namespace {

constexpr Color SHAFT = Color::Rgb8(170, 120, 70);
constexpr Color STEEL = Color::Rgb8(225, 230, 240);
constexpr Color FLETCH = Color::Rgb8(245, 245, 245);

SpriteRenderer* AddSprite(GameObject* parent, const char* name, Vector3 at, SpriteShape shape, Vector2 size,
                          Color fill, float outline = 0.0f) {
    return SpriteParts::Sprite(parent, name, at, shape, size, fill, outline);
}

/// A physics-driven shot pointing along +y: arrows and tower bolts.
GameObject* BuildArrow(Transform* parent, const char* name, bool bolt) {
    auto* root = GameObject::Create(name, parent);
    auto* body = root->AddComponent<Rigidbody2D>();
    // Without gravity and drag the single impulse given at firing carries the shot straight on at
    // constant speed, and the frozen rotation keeps it on the heading that Shoot sets.
    body->SetGravityScale(0.0f);
    body->SetLinearDrag(0.0f);
    body->SetFreezeRotation(true);
    auto* collider = root->AddComponent<CircleCollider2D>();
    collider->SetRadius(bolt ? 0.12f : 0.09f);
    // The circle sits ahead of the root's origin, near the tip: the plain arrow's head is centred
    // at y 0.2 and its trigger spans y 0.03 to 0.21.
    collider->SetOffset({0.0f, 0.12f});
    // A trigger reports touches to OnTriggerEnter2D without pushing the characters it meets.
    collider->SetIsTrigger(true);
    auto* visual = GameObject::Create("Visual", &root->GetTransform());
    std::vector<SpriteRenderer*> sprites;
    if (bolt) {
        sprites.push_back(
            AddSprite(visual, "Bolt", {0, 0, 0}, SpriteShape::Capsule, {0.14f, 0.42f}, STEEL, 0.03f));
        sprites.push_back(AddSprite(visual, "Glow", {0, 0.12f, 0}, SpriteShape::Circle, {0.1f, 0.1f},
                                    Color::Rgb8(255, 220, 120)));
    } else {
        sprites.push_back(AddSprite(visual, "Shaft", {0, -0.02f, 0}, SpriteShape::Box, {0.04f, 0.4f}, SHAFT));
        sprites.push_back(
            AddSprite(visual, "Head", {0, 0.2f, 0}, SpriteShape::Triangle, {0.11f, 0.13f}, STEEL, 0.015f));
        sprites.push_back(
            AddSprite(visual, "Fletching", {0, -0.19f, 0}, SpriteShape::Triangle, {0.12f, 0.1f}, FLETCH));
    }
    // The component reaches its parts through these pointers. A sprite left out of the list would
    // miss the tint of the shooter's side.
    auto* arrow = root->AddComponent<ProjectileRigidbody>();
    arrow->Rigidbody = body;
    arrow->Collider = collider;
    arrow->RendererTransform = &visual->GetTransform();
    arrow->SpriteRenderers = sprites;
    arrow->ParticleSystemPrefab = ProjectilePrefabs::Explosion();
    return root;
}

GameObject* BuildScorpionShot(Transform* parent) {
    auto* root = GameObject::Create("ScorpionShot", parent);
    // Moved by hand; the kinematic body lets its trigger meet the characters' bodies.
    auto* body = root->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    body->SetGravityScale(0.0f);
    auto* collider = root->AddComponent<CircleCollider2D>();
    collider->SetRadius(0.12f);
    collider->SetIsTrigger(true);
    auto* visual = GameObject::Create("Visual", &root->GetTransform());
    std::vector<SpriteRenderer*> sprites;
    sprites.push_back(AddSprite(visual, "Sting", {0, 0, 0}, SpriteShape::Triangle, {0.2f, 0.34f},
                                Color::Rgb8(240, 240, 240), 0.03f));
    sprites.push_back(AddSprite(visual, "Tail", {0, -0.18f, 0}, SpriteShape::Capsule, {0.08f, 0.22f},
                                Color::Rgb8(200, 200, 200)));
    auto* shot = root->AddComponent<ProjectileScorpion>();
    shot->Collider = collider;
    shot->RendererTransform = &visual->GetTransform();
    shot->SpriteRenderers = sprites;
    return root;
}

// An orb has neither body nor collider: ProjectileTransform moves it by hand, and ProjectileWizard
// finds its victims with a circle query at the point where it lands.
GameObject* BuildOrb(Transform* parent, const char* name) {
    auto* root = GameObject::Create(name, parent);
    auto* visual = GameObject::Create("Visual", &root->GetTransform());
    std::vector<SpriteRenderer*> sprites;
    // The alpha of 110 out of 255 leaves the halo about 43 percent opaque, so it reads as a glow
    // around the solid core.
    auto* halo = AddSprite(visual, "Halo", {0, 0, 0}, SpriteShape::Circle, {0.38f, 0.38f},
                           Color::Rgb8(140, 170, 255, 110));
    sprites.push_back(halo);
    sprites.push_back(AddSprite(visual, "Core", {0, 0, 0}, SpriteShape::Circle, {0.2f, 0.2f},
                                Color::Rgb8(190, 215, 255), 0.02f));
    sprites.push_back(
        AddSprite(visual, "Spark", {0.03f, 0.04f, 0}, SpriteShape::Circle, {0.07f, 0.07f}, Color::White()));
    auto* orb = root->AddComponent<ProjectileWizard>();
    orb->RendererTransform = &visual->GetTransform();
    orb->SpriteRenderers = sprites;
    orb->ParticleSystemPrefab = ProjectilePrefabs::OrbBurst();
    return root;
}

// Fixes just the number of dots and the duration. Start speed and colour depend on the shooter's
// radius and side, so the shot sets them on the spawned effect before it calls Play.
GameObject* BuildBurst(Transform* parent, const char* name, int count, float duration) {
    auto* root = GameObject::Create(name, parent);
    auto* burst = root->AddComponent<ParticleBurst>();
    burst->Count = count;
    burst->Duration = duration;
    return root;
}

// Filled on the first call and kept for the rest of the run. Each Prefab lives behind a unique_ptr
// owned by the map, so the pointers Find hands out stay valid and callers must not delete them.
std::map<std::string, std::unique_ptr<Prefab>>& Templates() {
    static std::map<std::string, std::unique_ptr<Prefab>> templates;
    if (templates.empty()) {
        auto add = [&](const char* name, std::function<GameObject*(Transform*)> build) {
            auto prefab = std::make_unique<Prefab>();
            prefab->Name = name;
            prefab->Build = std::move(build);
            // emplace keeps the existing entry when a name repeats, so a second template added
            // under the same name would be dropped silently.
            templates.emplace(name, std::move(prefab));
        };
        // The enemy variants share the builder and the shapes of the home ones. Their own names
        // give them separate entries, and the side's tint is applied at firing.
        add("Arrow", [](Transform* p) { return BuildArrow(p, "Arrow", false); });
        add("EnemyArrow", [](Transform* p) { return BuildArrow(p, "EnemyArrow", false); });
        add("TowerBolt", [](Transform* p) { return BuildArrow(p, "TowerBolt", true); });
        add("ScorpionShot", [](Transform* p) { return BuildScorpionShot(p); });
        add("WizardOrb", [](Transform* p) { return BuildOrb(p, "WizardOrb"); });
        add("EnemyWizardOrb", [](Transform* p) { return BuildOrb(p, "EnemyWizardOrb"); });
    }
    return templates;
}

}  // namespace

const Prefab* ProjectilePrefabs::Find(const std::string& name) {
    auto& templates = Templates();
    // The match is exact and case-sensitive: "arrow" does not find "Arrow".
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

const Prefab& ProjectilePrefabs::Explosion() {
    // A static inside the function is built on first use, so BuildArrow can ask for it without
    // depending on the order in which globals are initialised.
    static const Prefab prefab{"TimeBombExplosion",
                               [](Transform* p) { return BuildBurst(p, "TimeBombExplosion", 14, 0.5f); }};
    return prefab;
}

const Prefab& ProjectilePrefabs::OrbBurst() {
    static const Prefab prefab{"OrbBurst", [](Transform* p) { return BuildBurst(p, "OrbBurst", 12, 0.45f); }};
    return prefab;
}
