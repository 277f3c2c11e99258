#pragma once
// Spawns, removes and arranges the player's army, answers the characters' queries for their
// opponents, hands out projectiles, and decides what the death of a home unit means: a revive,
// a loss counted in the run, or, when no unit is left alive, the failure of the run.

#include <functional>
#include <string>
#include <utility>

#include "battle/BattleContext.h"
#include "combat/Battlefield.h"
#include "combat/CharacterList.h"
#include "economy/CharacterType.h"
#include "platform/core/Event.h"

class Character;
class EconomyController;
class GameController;
class GameObject;
class LevelController;
class PoolController;
class Projectile;
class Transform;
class WorldController;
struct Prefab;

class SpawnController : public Battlefield {
public:
    explicit SpawnController(BattleContextPtr context) : _context(std::move(context)) {}

    // `RunFailed` (the army is wiped out) is the battlefield's signal.
    /// The settings popup's end-round request, relayed to the run.
    Event<> OnEndRoundButtonClicked;

    /// Living home characters in spawn order; dead ones stay until they are despawned.
    CharacterList HomeCharacters;
    /// Parent of spawned characters and projectiles (the scene root when null).
    Transform* GameplayTransform = nullptr;
    /// Formation anchor: the centre of the first row.
    Transform* SpawnTransform = nullptr;
    /// Spacing between neighbouring places, across and between rows.
    float offsetDistance = 0.5f;
    /// Places per row.
    int rowLimit = 20;
    /// When 0 or more, the anchor is kept this far above the top of the HUD's bottom panel (the
    /// camera fit decides where that is on each screen); negative: the anchor stays where it is.
    float BottomBarMargin = -1.0f;
    /// Pools of characters and projectiles (from the scene).
    PoolController* Pool = nullptr;

    void Setup(GameController* game, WorldController* world, LevelController* level,
               EconomyController* economy) {
        _gameController = game;
        _worldController = world;
        _levelController = level;
        _economyController = economy;
    }

    /// Spawns `count` units of unit id `characterId` from the pool; home units join the army and
    /// take their provisional places.
    void SpawnCharacter(bool isHome, int characterId, int count);
    /// Places the characters of `characterType` from `characters` (all home characters when null).
    void ArrangeUnits(CharacterType characterType, const CharacterList* characters = nullptr);
    void DespawnCharacter(Character* character) override;
    /// The unit popup's remove: the first living home unit of that id dies as far as everyone
    /// listening is concerned, and goes.
    void DestroyCharacter(int unitId);
    /// The capture mode's removal of the starting army: every living home unit is announced dead
    /// and goes, without revives, lost-unit counts or a failed run.
    void RemoveHomeArmy();
    /// Living home units.
    int LivingHomeCount() const;
    CharacterList& GetOppositeCharacters(bool isHome) override;
    CharacterList& GetHomeCharacters() override { return HomeCharacters; }
    /// A new list of the home characters of that unit id, in army order.
    CharacterList GetCharactersOfUnitId(int unitId, bool isHome) const;
    /// A projectile from the pool under GameplayTransform; null for an unknown template.
    using Battlefield::SpawnProjectile;
    Projectile* SpawnProjectile(const Prefab& projectileTemplate) override;
    void DespawnProjectile(Projectile* projectile) override;
    GameObject* SpawnEffect(const Prefab& effect) override;
    void DespawnEffect(GameObject* effect) override;
    FieldView VisibleField() const override;
    Color EnemyTint() const override;
    EconomyController* RunEconomy() const override { return _economyController; }
    /// The settings popup's end-round button: relays the request to the run.
    void EndRoundButtonClicked();

    void OnCharacterDied(Character* character);
    void OnLevelLoaded();

    void Awake() override;
    void OnDestroy() override;

private:
    GameObject* SpawnObject(const Prefab& prefab);
    void FitSpawnTransform();

    BattleContextPtr _context;
    GameController* _gameController = nullptr;
    WorldController* _worldController = nullptr;
    LevelController* _levelController = nullptr;
    EconomyController* _economyController = nullptr;
    CharacterList _noCharacters;
    bool _removingArmy = false;
    Subscription _endRound;
    Subscription _characterDied;
    Subscription _levelLoaded;
};
