#include "battle/SpawnController.h"

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/CreativeController.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "combat/MovableCharacter.h"
#include "combat/PoolController.h"
#include "combat/Projectile.h"
#include "combat/ProjectilePrefabs.h"
#include "combat/UnitPrefabs.h"
#include "economy/EconomyController.h"
#include "economy/EpisodeData.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/SettingsPopup.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/pool/Prefab.h"
#include "platform/random/Random.h"
#include "services/LevelAnalyticsController.h"

void SpawnController::Awake() {
    _endRound = SettingsPopup::EndRoundButtonClicked.Subscribe([this] { EndRoundButtonClicked(); });
    _characterDied =
        Character::CharacterDied.Subscribe([this](Character* character) { OnCharacterDied(character); });
    _levelLoaded = LevelController::LevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

// The handlers capture this object and the events are static, so a subscription left in place
// would call into a destroyed controller.
void SpawnController::OnDestroy() {
    _endRound.Reset();
    _characterDied.Reset();
    _levelLoaded.Reset();
}

void SpawnController::EndRoundButtonClicked() {
    _context->PopupController->CloseActivePopup(true, nullptr);
    OnEndRoundButtonClicked.Raise();
}

GameObject* SpawnController::SpawnObject(const Prefab& prefab) {
    if (Pool) return Pool->SpawnCharacter(prefab, GameplayTransform);
    // Without a pool (tests, tools) a fresh copy stands in.
    GameObject* object = prefab.Instantiate(GameplayTransform);
    // Instantiate is not relied on to announce the spawn, so OnSpawn is called here on the
    // components of the copy.
    if (object)
        for (auto* component : object->GetComponentsInChildren<Component>(true)) component->OnSpawn();
    return object;
}

void SpawnController::FitSpawnTransform() {
    if (BottomBarMargin < 0.0f || !SpawnTransform || !_gameController || !_gameController->CameraController)
        return;
    const Vector2 bar = _gameController->CameraController->GetBottomBarPosition();
    Vector3 anchor = SpawnTransform->Position();
    // Just the height follows the panel; x and z keep their values. With the panel's top at -4 and
    // a margin of 1.5, the anchor goes to -2.5.
    anchor.y = bar.y + BottomBarMargin;
    SpawnTransform->SetPosition(anchor);
}

void SpawnController::SpawnCharacter(bool isHome, int characterId, int count) {
    const GameResources* resources = _context->GameResources;
    if (!resources->HasUnitData(characterId)) {
        Log::Error("SpawnCharacter: no unit data for id " + std::to_string(characterId));
        return;
    }
    const UnitData& unitData = resources->GetUnitData(characterId);
    const Prefab* prefab = UnitPrefabs::Find(unitData.Prefab);
    if (!prefab) {
        Log::Error("SpawnCharacter: no template \"" + unitData.Prefab + "\" for unit " +
                   std::to_string(characterId));
        return;
    }
    CharacterList spawned;
    for (int i = 0; i < count; ++i) {
        GameObject* object = SpawnObject(*prefab);
        Character* character = object ? object->GetComponent<Character>() : nullptr;
        if (!character) continue;
        if (!isHome) continue;
        if (_levelController && _levelController->IsLevelLoaded())
            character->InitializeCharacter(this, true, true);
        HomeCharacters.push_back(character);
        spawned.push_back(character);
    }
    if (isHome) {
        FitSpawnTransform();
        ArrangeUnits(unitData.CharacterType, &spawned);
    }
}

void SpawnController::ArrangeUnits(CharacterType characterType, const CharacterList* characters) {
    // A copy: placing units must not be disturbed by a list that changes meanwhile.
    const CharacterList list = characters ? *characters : HomeCharacters;
    const Vector3 anchor = SpawnTransform ? SpawnTransform->Position() : Vector3{};
    // Ranged units start one world unit lower, which leaves room for two melee rows at the default
    // spacing of 0.5.
    const float baseY = characterType == CharacterType::Melee ? anchor.y : anchor.y - 1.0f;
    const float d = offsetDistance;
    // Keeps the modulo below from dividing by zero when the row limit is set to 0.
    const int limit = std::max(1, rowLimit);
    const bool dungeon = GameController::GameType == GameType::EventDungeon;
    Level* level = _levelController ? _levelController->CurrentLevel() : nullptr;

    int k = 0;
    int row = 0;
    int side = -1;
    for (const auto& handle : list) {
        Character* character = handle.Get();
        if (!character) continue;
        // Comes before the type filter, so movable characters of the other type in the list are
        // stopped too, although they keep their places.
        if (auto* movable = dynamic_cast<MovableCharacter*>(character)) {
            if (movable->Rigidbody) {
                movable->Rigidbody->SetVelocity({});
                movable->Rigidbody->SetAngularVelocity(0.0f);
            }
            movable->EnableTrailRenderer();
        }
        if (!character->UnitData || character->UnitData->CharacterType != characterType) continue;
        Transform& transform = character->GetTransform();
        // In a dungeon the units share one point, the level's own spawn point if it has one, and
        // the row counters are not used.
        if (dungeon) {
            const Vector3 centre =
                level && level->SpawnTransform ? level->SpawnTransform->Position() : anchor;
            transform.SetPosition(centre);
            transform.SetRotation(Quaternion::Identity());
            continue;
        }
        if (k > 0 && k % limit == 0) row += 1;
        // Flipped before use, so the first unit gets side +1 and the following ones alternate.
        side = -side;
        // Integer division gives neighbours the same distance and the side puts them left and
        // right of the centre. With spacing 0.5 and 20 places, units 0 to 4 get the offsets 0,
        // -0.5, +0.5, -1 and +1.
        const float x = anchor.x + d * static_cast<float>(((k + 1) % limit) / 2) * static_cast<float>(side);
        const float y = baseY - d * static_cast<float>(row);
        transform.SetPosition({x, y, anchor.z});
        transform.SetRotation(Quaternion::Identity());
        k += 1;
    }
}

// Erases from the live lists, so a caller looping over one of them must work on a copy or stop
// after the call. The character leaves its list before its object goes, which keeps later queries
// from returning it.
void SpawnController::DespawnCharacter(Character* character) {
    if (!character) return;
    if (character->IsHome) {
        std::erase_if(HomeCharacters, [character](const Ref<Character>& c) { return c.Get() == character; });
    } else if (Level* level = _levelController ? _levelController->CurrentLevel() : nullptr) {
        std::erase_if(level->Characters,
                      [character](const Ref<Character>& c) { return c.Get() == character; });
    }
    GameObject* object = character->GetGameObject();
    if (!object) return;
    // A character that did not come from the pool is destroyed even when a pool exists.
    if (character->FromPool && Pool)
        Pool->Despawn(object);
    else
        GameObject::Destroy(object);
}

void SpawnController::DestroyCharacter(int unitId) {
    for (const auto& handle : HomeCharacters) {
        Character* character = handle.Get();
        if (!character || character->IsDead || !character->UnitData || character->UnitData->UnitId != unitId)
            continue;
        // Raised while the unit is still listed and its data readable, because OnCharacterDied
        // needs its unit id and side.
        Character::CharacterDied.Raise(character);
        DespawnCharacter(character);
        // The loop cannot go on from here: the event may have added a revived unit to
        // HomeCharacters, and the despawn has erased one from it.
        return;
    }
}

// Returns the live list, not a copy, so a caller sees units come and go and must not hold
// iterators across a spawn or despawn.
CharacterList& SpawnController::GetOppositeCharacters(bool isHome) {
    if (!isHome) return HomeCharacters;
    Level* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    if (!level) {
        // The reference handed out is not const, so the shared list is emptied again before each
        // use in case a caller added to it.
        _noCharacters.clear();
        return _noCharacters;
    }
    return level->Characters;
}

CharacterList SpawnController::GetCharactersOfUnitId(int unitId, bool /*isHome*/) const {
    CharacterList out;
    // Dead units are included as long as they are still listed; callers that want living ones must
    // check IsDead.
    for (const auto& handle : HomeCharacters) {
        Character* character = handle.Get();
        if (character && character->UnitData && character->UnitData->UnitId == unitId)
            out.push_back(character);
    }
    return out;
}

Projectile* SpawnController::SpawnProjectile(const Prefab& projectileTemplate) {
    GameObject* object = nullptr;
    if (Pool) {
        object = Pool->SpawnProjectile(projectileTemplate, GameplayTransform);
    } else {
        object = projectileTemplate.Instantiate(GameplayTransform);
        if (object)
            for (auto* component : object->GetComponentsInChildren<Component>(true)) component->OnSpawn();
    }
    auto* projectile = object ? object->GetComponent<Projectile>() : nullptr;
    // Set on each spawn, so a projectile reused from the pool is tied to this battlefield too.
    if (projectile) projectile->SetField(this);
    return projectile;
}

void SpawnController::DespawnProjectile(Projectile* projectile) {
    if (!projectile || !projectile->GetGameObject()) return;
    if (Pool)
        Pool->Despawn(projectile->GetGameObject());
    else
        GameObject::Destroy(projectile->GetGameObject());
}

GameObject* SpawnController::SpawnEffect(const Prefab& effect) {
    // Effects share the projectile side of the pool, and DespawnEffect returns them the same way.
    if (Pool) return Pool->SpawnProjectile(effect, GameplayTransform);
    GameObject* object = effect.Instantiate(GameplayTransform);
    if (object)
        for (auto* component : object->GetComponentsInChildren<Component>(true)) component->OnSpawn();
    return object;
}

void SpawnController::DespawnEffect(GameObject* effect) {
    if (!effect) return;
    if (Pool)
        Pool->Despawn(effect);
    else
        GameObject::Destroy(effect);
}

Color SpawnController::EnemyTint() const {
    const ::GameResources* resources = _context->GameResources;
    const ::UserController* user = _context->UserController;
    switch (GameController::GameType) {
        case GameType::EventBoss:
            if (auto* data = resources->GetEventData(EventTypeEnum::Boss)) return data->Color;
            return Color::White();
        case GameType::EventDungeon:
            if (auto* data = resources->GetEventData(EventTypeEnum::Dungeon)) return data->Color;
            return Color::White();
        case GameType::Default: {
            const auto& episodes = resources->EpisodeDatas();
            if (episodes.empty()) return Color::White();
            const int count = static_cast<int>(episodes.size());
            // A stored episode below 1 must not index before the list.
            int index = (user->GetCurrentUser().CurrentEpisode - 1) % count;
            if (index < 0) index += count;
            return episodes[static_cast<size_t>(index)].EnemyColor;
        }
    }
    return Color::White();
}

FieldView SpawnController::VisibleField() const {
    const CameraController* camera = _gameController ? _gameController->CameraController : nullptr;
    // Without a camera the caller gets a default FieldView, so it has to cope with one that
    // describes no real screen.
    if (!camera) return {};
    return {camera->BottomLeftWorldPosition, camera->BottomRightWorldPosition, camera->TopLeftWorldPosition};
}

void SpawnController::OnLevelLoaded() {
    // Looping over a copy keeps the iteration valid if initialising a unit changes the army.
    const CharacterList army = HomeCharacters;
    for (const auto& handle : army)
        if (Character* character = handle.Get(); character && !character->IsInitialized())
            character->InitializeCharacter(this, true, true);
    // The anchor has to be in place first, since both arrangements measure from it. They cover the
    // whole army and replace the provisional places given at spawn.
    FitSpawnTransform();
    ArrangeUnits(CharacterType::Melee);
    ArrangeUnits(CharacterType::Ranged);
}

void SpawnController::RemoveHomeArmy() {
    // While this is set, OnCharacterDied returns at once; other listeners to the event still hear
    // of each removal.
    _removingArmy = true;
    // DespawnCharacter erases from HomeCharacters during the loop, so the loop runs over a copy.
    const CharacterList army = HomeCharacters;
    for (const auto& handle : army) {
        Character* character = handle.Get();
        if (!character || character->IsDead) continue;
        Character::CharacterDied.Raise(character);
        DespawnCharacter(character);
    }
    _removingArmy = false;
}

int SpawnController::LivingHomeCount() const {
    return static_cast<int>(std::count_if(HomeCharacters.begin(), HomeCharacters.end(),
                                          [](const Ref<Character>& c) { return c && !c->IsDead; }));
}

void SpawnController::OnCharacterDied(Character* character) {
    if (!character || !character->IsHome || _removingArmy) return;
    const int unitId = character->UnitData ? character->UnitData->UnitId : -1;
    const double reviveChance = _economyController ? _economyController->Workshop.ReviveChance : 0.0;
    if (unitId >= 0 && Character::RollChance(reviveChance)) {
        SpawnCharacter(true, unitId, 1);
        return;
    }
    // The unit being reported counts as gone even when it was removed alive (the unit popup).
    const bool allDead =
        std::all_of(HomeCharacters.begin(), HomeCharacters.end(),
                    [character](const Ref<Character>& c) { return !c || c.Get() == character || c->IsDead; });
    // With the capture panel's unit buttons the army can always be bought back: no failure.
    const CreativeController* creative = CreativeController::Active();
    if (allDead && !(creative && creative->IsUIButtonsEnabled())) {
        if (auto* analytics = _context->LevelAnalyticsController.Get())
            analytics->SendLevelFailedEvent(analytics->CurrentEpisode(), analytics->CurrentEpisodeAttempts(),
                                            _worldController ? _worldController->GetWorldModel().Level : 0);
        RunFailed.Raise();
        return;
    }
    if (_worldController && unitId >= 0) _worldController->IncreaseDeadCount(unitId);
}
