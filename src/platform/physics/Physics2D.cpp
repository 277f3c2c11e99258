#include "platform/physics/Physics2D.h"

#include <array>

#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
using Matrix = std::array<std::uint32_t, PhysicsLayers::LAYER_COUNT>;

// Writes both rows, so the answer does not depend on the order of the two layers. With `a` equal
// to `b` it sets the same bit twice.
void SetPair(Matrix& m, int a, int b, bool collide) {
    if (collide) {
        m[a] |= PhysicsLayers::Mask(b);
        m[b] |= PhysicsLayers::Mask(a);
    } else {
        m[a] &= ~PhysicsLayers::Mask(b);
        m[b] &= ~PhysicsLayers::Mask(a);
    }
}

Matrix DefaultMatrix() {
    Matrix m;
    // Every pair collides until it is excluded below.
    m.fill(0xFFFFFFFFu);
    using L = PhysicsLayers;
    // A shot only ever hits the other side's characters (and scenery); enemy shots also stop
    // at other enemies, which the arrow handles itself.
    for (int shot : {L::HOME_PROJECTILE, L::ENEMY_PROJECTILE}) {
        // Together the two passes exclude every pairing of the two shot layers, each with itself
        // included.
        SetPair(m, shot, L::HOME_PROJECTILE, false);
        SetPair(m, shot, L::ENEMY_PROJECTILE, false);
    }
    SetPair(m, L::HOME_PROJECTILE, L::HOME_CHARACTER, false);
    SetPair(m, L::HOME_PROJECTILE, L::DUNGEON_ENEMY, false);
    return m;
}

Matrix DefaultTriggerMatrix() {
    Matrix m;
    m.fill(0xFFFFFFFFu);
    using L = PhysicsLayers;
    // A side's own triggers (blade edges, the tank's contact sensor) only ever act on the other
    // side, so they make no contacts with their own side: in a crowd those are most of the pairs a
    // swinging blade finds, made and dropped again every step.
    SetPair(m, L::HOME_CHARACTER, L::HOME_CHARACTER, false);
    for (int a : {L::ENEMY, L::DUNGEON_ENEMY})
        for (int b : {L::ENEMY, L::DUNGEON_ENEMY}) SetPair(m, a, b, false);
    return m;
}

struct MatrixState {
    Matrix Masks = DefaultMatrix();
    Matrix TriggerMasks = DefaultTriggerMatrix();
    std::uint32_t Version = 1;
};
// Created on first use, so code running during static initialization can already reach it.
MatrixState& M() {
    static MatrixState s;
    return s;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsLayers::LAYER_COUNT;
}
}  // namespace

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics2D: no layer pair " + std::to_string(a) + ", " + std::to_string(b));
        return;
    }
    SetPair(M().Masks, a, b, !ignore);
    // Without this, existing colliders would keep filtering by the old table.
    ++M().Version;
}

// A pair with an invalid layer counts as ignored, because `LayersCollide` answers false for it.
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    return !LayersCollide(a, b);
}

bool Physics2D::LayersCollide(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (M().Masks[a] & PhysicsLayers::Mask(b)) != 0;
}

void Physics2D::IgnoreLayerTriggers(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics2D: no layer pair " + std::to_string(a) + ", " + std::to_string(b));
        return;
    }
    SetPair(M().TriggerMasks, a, b, !ignore);
    ++M().Version;
}

bool Physics2D::LayersTouch(int a, int b, bool trigger) {
    if (!LayersCollide(a, b)) return false;
    return !trigger || (M().TriggerMasks[a] & PhysicsLayers::Mask(b)) != 0;
}

// An invalid layer gets an empty mask: it collides with nothing.
std::uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? M().Masks[layer] : 0u;
}

void Physics2D::ResetCollisionMatrix() {
    M().Masks = DefaultMatrix();
    M().TriggerMasks = DefaultTriggerMatrix();
    ++M().Version;
}

std::uint32_t Physics2D::MatrixVersion() {
    return M().Version;
}

// Looked up on each call, so queries follow a change of the active scene.
PhysicsWorld& Physics2D::ActiveWorld() {
    return PhysicsWorld::ForScene(SceneManager::ActiveScene());
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    return ActiveWorld().OverlapCircleAll(center, radius, layerMask);
}

void Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask, std::vector<Collider2D*>& out) {
    ActiveWorld().OverlapCircleAll(center, radius, layerMask, out);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return ActiveWorld().Raycast(origin, direction, distance, layerMask);
}
