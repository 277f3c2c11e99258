/*
 * Carries the part of a shot that is common to projectiles, from launch to removal. Shoot records
 * the shooter, battlefield and side, then colours the sprites and starts the lifetime timer. The
 * timer, a delayed removal, a cleared level or a failed run all end in Despawn, which acts once
 * per life. Ricochet sends the same object on by calling Shoot again, keeping the list of
 * characters to leave out.
 */
#include "combat/Projectile.h"

#include <algorithm>

#include "combat/Battlefield.h"
#include "combat/Character.h"
#include "combat/PoolController.h"
#include "combat/Util.h"
#include "economy/GameUtilities.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/pool/Prefab.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Every live projectile, in creation order, so a level's end can sweep the ones in flight.
std::vector<Projectile*>& AllProjectiles() {
    static std::vector<Projectile*> all;
    return all;
}
}  // namespace

void Projectile::Awake() {
    AllProjectiles().push_back(this);
    // The battle's end removes shots on its own, whether the level was cleared or the run failed.
    _levelCompleted = Battlefield::LevelCleared.Subscribe([this] { Despawn(); });
    _runFailed = Battlefield::RunFailed.Subscribe([this] { Despawn(); });
}

void Projectile::OnDestroy() {
    std::erase(AllProjectiles(), this);
    _levelCompleted.Reset();
    _runFailed.Reset();
    CancelTimeout();
}

void Projectile::DespawnAllInFlight() {
    // Works on a copy, because a projectile destroyed along the way erases itself from the shared
    // list.
    const std::vector<Projectile*> all = AllProjectiles();
    for (Projectile* p : all) p->Despawn();
}

void Projectile::OnSpawn() {
    _isDespawned = false;
}

void Projectile::OnDespawn() {
    // A pooled projectile is reused, so special effects, bounces and the hit list must not carry
    // over into its next shot.
    IsStunActivated = false;
    IsAreaDamage = false;
    RicochetCount = 0;
    _characterIds.clear();
    _isDespawned = true;
    CancelTimeout();
}

void Projectile::Shoot(Character* character, Transform*, Transform*, BigAmount) {
    _character = character;
    // A missing shooter leaves the earlier battlefield in place, so Despawn can still go through
    // it.
    if (character && character->Field()) _field = character->Field();
    // Stored as a plain value, so SetShotLayer can choose the layer without asking the shooter
    // again.
    _isHomeShot = character && character->IsHome;
    AssignEnemyColor();
    StartTimeout();
}

void Projectile::AssignEnemyColor() {
    Character* shooter = _character.Get();
    const bool home = !shooter || shooter->IsHome;
    // The tint is kept in a field and read from the shooter only for enemy shots; home shots are
    // drawn with plain white.
    if (!home) _enemyColor = shooter->EnemyTint();
    for (auto* sprite : SpriteRenderers) {
        if (!sprite) continue;
        sprite->Tint = home ? Color::White() : _enemyColor;
        sprite->SortingOrder = home ? HOME_SORTING_ORDER : ENEMY_SORTING_ORDER;
    }
}

void Projectile::StartTimeout() {
    CancelTimeout();
    _timeoutCoroutine = Delay(_lifetime, [this] { Despawn(); });
}

// Stops both the lifetime timer and the delayed removal; either one left running could despawn the
// object during its next life.
void Projectile::CancelTimeout() {
    _timeoutCoroutine.Cancel();
    _removeRoutine.Cancel();
}

void Projectile::Despawn() {
    // Several triggers can reach this for one shot; the flag lets only the first through until
    // OnSpawn clears it.
    if (_isDespawned) return;
    CancelTimeout();
    if (Battlefield* field = _field.Get()) {
        field->DespawnProjectile(this);
        // A projectile that came from no pool is destroyed at the end of the frame; it is gone
        // for the game from now on.
        _isDespawned = true;
        return;
    }
    // No scene controllers (a bare test scene): put it away as a pool would.
    GetGameObject()->SetActive(false);
    // The search includes inactive objects, since this one was just switched off. The OnDespawn
    // calls also set this projectile's own flag.
    for (auto* component : GetGameObject()->GetComponentsInChildren<Component>(true)) component->OnDespawn();
}

// The visual disappears at once while the object itself stays for REMOVE_DELAY. A repeated call
// restarts that wait.
void Projectile::DespawnAfterDelay(Transform* visual) {
    if (visual) visual->GetGameObject()->SetActive(false);
    _removeRoutine.Cancel();
    _removeRoutine = Delay(REMOVE_DELAY, [this] { Despawn(); });
}

// The same list is given to the ricochet search as its exclusions. It lasts across bounces and is
// emptied in OnDespawn.
bool Projectile::WasHit(std::int64_t characterId) const {
    return std::find(_characterIds.begin(), _characterIds.end(), characterId) != _characterIds.end();
}

void Projectile::SetShotLayer() {
    GameUtilities::SetLayerAllChildren(
        GetGameObject(), _isHomeShot ? PhysicsLayers::HOME_PROJECTILE : PhysicsLayers::ENEMY_PROJECTILE);
}

GameObject* Projectile::SpawnEffect(const Prefab& effect) {
    if (Battlefield* field = _field.Get()) return field->SpawnEffect(effect);
    // No battle (a bare test scene): a fresh copy at the root.
    GameObject* object = effect.Instantiate(nullptr);
    // Without a pool nobody else announces the spawn, so each component is told here, inactive
    // ones included.
    if (object)
        for (auto* component : object->GetComponentsInChildren<Component>(true)) component->OnSpawn();
    return object;
}

void Projectile::DespawnEffect(GameObject* effect) {
    if (!effect) return;
    if (Battlefield* field = _field.Get())
        field->DespawnEffect(effect);
    else
        GameObject::Destroy(effect);
}

Character* Projectile::Shooter() const {
    return _character.Get();
}

bool Projectile::Ricochet() {
    if (RicochetCount <= 0) return false;
    // With a count of 2, the first call leaves 1 and shoots on. The bounce is used up before a
    // target is looked for.
    --RicochetCount;
    Character* shooter = _character.Get();
    Character* next = nullptr;
    if (shooter && shooter->Field())
        next = Util::GetClosestCharacterInRadiusNotIncluding(
            GetTransform().Position(), shooter->Field()->GetOppositeCharacters(shooter->IsHome),
            _characterIds);
    if (!next) {
        // No target left, or no shooter or battlefield to search with, ends the chain for good:
        // later calls return false at once.
        RicochetCount = 0;
        return false;
    }
    CancelTimeout();
    // A target is found only when the shooter exists, so it can be used here without a check. The
    // bounce takes the shooter's attack power as it is now, not as it was at the first shot.
    Shoot(shooter, &GetTransform(), &next->GetTransform(), shooter->AttackPower);
    return true;
}
