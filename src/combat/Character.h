#pragma once
// Base of every fighter on the battlefield: its stats (taken from the economy), the damage it
// deals and receives, poison, regeneration, death, the side's tint and layer, and the class-wide
// events the army world, spawning, the HUD and the army screen listen to.

#include <cstdint>
#include <vector>

#include "combat/Battlefield.h"
#include "combat/CharacterList.h"
#include "core/GameState.h"
#include "economy/BigAmount.h"
#include "economy/GameUtilities.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class Collider2D;
class EconomyController;
class ParticleBurst;
class SpriteRenderer;
class Transform;
struct UnitData;

class Character : public Component {
public:
    /// Raised at every initialization, right after the stats are computed.
    static inline Event<Character*> CharacterSpawned;
    /// Raised once per death (and by spawning when it removes a living unit).
    static inline Event<Character*> CharacterDied;
    /// The damaged character, the dealer (may be null), the health actually removed.
    static inline Event<Character*, Character*, BigAmount> CharacterReceivedDamage;

    /// Tint of poisoned characters and of their death effect.
    static constexpr Color POISON_COLOR = GameUtilities::PoisonColor;
    /// Health at or below this counts as dead.
    static constexpr double DEATH_HEALTH = 0.01;
    static constexpr int HOME_SORTING_ORDER = 200;
    static constexpr int ENEMY_SORTING_ORDER = 100;

    // --- Parts of the object template ---
    /// Body collider; off while dead.
    ::Collider2D* Collider2D = nullptr;
    /// Design record of the kind (owned by the catalogue).
    const ::UnitData* UnitData = nullptr;
    /// Child holding the visuals; hidden while dead.
    Transform* CharacterTransform = nullptr;
    /// Played at death; may be absent.
    ParticleBurst* DeadParticleSystem = nullptr;
    /// Tinted per side and by poison.
    std::vector<SpriteRenderer*> SpriteRenderers;

    // --- Fighting state ---
    bool IsDead = false;
    /// World units.
    float AttackDistance = 0.0f;
    BigAmount Health;
    BigAmount MaxHealth;
    BigAmount AttackPower;
    double MoveSpeed = 0.0;
    /// Attack animation speed, game speed included.
    double AttackSpeed = 1.0;
    /// Percent, 0-100.
    float CriticalChance = 0.0f;
    double CriticalFactor = 1.0;
    /// Game speed included.
    double ProjectileSpeed = 0.0;
    /// Without the game speed (physics-moved shots).
    double ProjectileSpeedRigidbody = 0.0;
    double AreaDamageRadius = 0.0;
    float RicochetChance = 0.0f;
    double RicochetCount = 0.0;
    float MultishotChance = 0.0f;
    double MultishotCount = 0.0;
    /// Percent of MaxHealth per second (home units).
    double HealthRegen = 0.0;
    double DefensePercentage = 0.0;
    double DefenseAbsolute = 0.0;
    float KnockbackChance = 0.0f;
    float KnockbackForce = 0.0f;

    // --- Collaborators (the app-wide ones taken at creation, the battle's at initialization) ---
    ::EconomyController* EconomyController = nullptr;

    /// The battle this character fights in, handed over at initialization; null for a character
    /// on its own (it then has no opponents and nothing to spawn into).
    ::Battlefield* Field() const { return _field.Get(); }

    bool IsHome = false;
    /// Came from the pool and goes back to it; false: destroyed at despawn.
    bool FromPool = true;
    /// New at every initialization; keys saved health and projectile hit lists.
    std::int64_t CharacterId = 0;
    /// May attack only once fully inside the camera view.
    bool IsDungeonEnemy = false;

    bool IsInitialized() const { return _isInitialized; }
    bool IsPaused() const { return _isPaused; }
    /// Holds the character still, as the game's pause does, while the game itself plays on (a
    /// tutorial step waiting for a tap); a resume of the game leaves a held character still.
    /// Released, it resumes only when `resume` is set (the game is playing).
    void SetHeld(bool held, bool resume = true);
    bool IsHeld() const { return _isHeld; }
    bool IsPoisoned() const { return _isPoisoned; }
    double PoisonPercentage() const { return _poisonPercentage; }

    // --- Lifecycle hooks (in their virtual slot order) ---
    void Awake() override;
    void OnDestroy() override;
    virtual void OnEndRound() {}
    virtual void OnGameSpeedChanged(float gameSpeed);
    /// Prepares the character for a fight on `field` (null: on its own): new id, poison cleared,
    /// alive, stats, events, tint.
    virtual void InitializeCharacter(Battlefield* field, bool isHome, bool fromPool);
    virtual void SetLayer();
    void OnSpawn() override {}
    void OnDespawn() override {}
    void Update() override;
    /// The damage pipeline (defence for home units, cap at health, death at 0.01).
    virtual void TakeDamage(Character* dealer, const BigAmount& damage);
    virtual void Die();
    virtual void OnStateChanged(GameState gameState);

    /// Recomputes the stats from the economy.
    void UpdateValues(bool isInitial);
    /// An enemy's attack power times `factor` over its computed value (a level that drags on grows
    /// its enemies stronger); kept when the stats are recomputed, reset when the enemy is spawned anew.
    void SetPowerFactor(const BigAmount& factor);
    const BigAmount& PowerFactor() const { return _powerFactor; }
    /// Health lost to fatigue (a level that drags on): no dealer and no defence, so neither shields
    /// nor flat armour can hold it off; death at the usual threshold.
    void Tire(const BigAmount& amount) { ApplyDamage(nullptr, amount); }
    void OnUnitUpgraded(int unitId, UpgradeType upgradeType);

    /// One normal hit (home units may roll a critical).
    void DealDamage(Character* enemyCharacter);
    /// A hit of `percentage` percent of AttackPower, never critical.
    void DealSplashDamage(Character* enemyCharacter, double percentage);
    /// Adds poison (fraction of current health per second); poison stacks.
    void Poison(Character* poisonCharacter, double percentage);

    void AssignSpriteColors();
    /// Tints of the colour-blind-safe palette (blue army, orange enemies; Okabe-Ito hues).
    static constexpr Color SAFE_HOME_TINT = Color::Rgb8(150, 200, 255);
    static constexpr Color SAFE_ENEMY_TINT = Color::Rgb8(255, 170, 60);
    /// The army's tint: white, or blue under the colour-blind-safe palette.
    static Color HomeTint();
    /// When the last hit landed (seconds since the scene loaded; negative before any) and where
    /// its dealer stood, for the hit flash and the knockback tilt. Only the look reads them.
    double LastHitTime = -1.0;
    Vector3 LastHitFrom;
    void SetDungeonEnemy(bool isDungeonEnemy);
    /// The enemy tint of the current run kind.
    Color EnemyTint() const;

    double GetPotionPowerMultiplier(int unitId) const;
    double GetPotionHealthMultiplier(int unitId) const;
    double GetPotionAreaRadius(int unitId) const;

    /// The chance test of the game: succeeds when a uniform draw in [0, 100] is at most `chance`.
    static bool RollChance(double chance);

protected:
    /// Takes the collaborators from the registry and the gameplay scene's controller.
    /// Steps 2 onwards of the pipeline, after a kind adjusted the damage.
    void ApplyDamage(Character* dealer, BigAmount damage);
    /// The base death: flag, visuals hidden, event, effect.
    void DieBase();
    /// The poison tint on every sprite.
    void ApplyPoisonTint();

    bool _isInitialized = false;
    bool _isPaused = false;
    bool _isHeld = false;
    double _poisonPercentage = 0.0;
    bool _isPoisoned = false;
    Ref<Character> _poisonCharacter;

private:
    BigAmount _powerFactor = BigAmount(1);
    Ref<::Battlefield> _field;
    Subscription _unitUpgraded;
    Subscription _runFailed;
    Subscription _gameSpeedChanged;
    Subscription _stateChanged;
};
