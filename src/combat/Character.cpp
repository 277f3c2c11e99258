#include "combat/Character.h"

#include <algorithm>

#include "combat/Battlefield.h"
#include "combat/ParticleBurst.h"
#include "core/GameSession.h"
#include "economy/EconomyController.h"
#include "economy/EventData.h"
#include "economy/GameUtilities.h"
#include "economy/UnitData.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

bool Character::RollChance(double chance) {
    return GameUtilities::IsRandom(static_cast<float>(chance));
}

void Character::Awake() {
    // Works whether the run announces an upgrade with its unit and type or with nothing.
    _unitUpgraded = Battlefield::UnitUpgraded.Subscribe(
        [this](int unitId, UpgradeType upgradeType) { OnUnitUpgraded(unitId, upgradeType); });
    _runFailed = Battlefield::RunFailed.Subscribe([this] { OnEndRound(); });
    _gameSpeedChanged =
        EconomyController::GameSpeedChanged.Subscribe([this](float speed) { OnGameSpeedChanged(speed); });
    _stateChanged = GameSession::StateChanged.Subscribe([this](GameState state) { OnStateChanged(state); });
}

// The handlers capture this, so the subscriptions must end before the object does.
void Character::OnDestroy() {
    _unitUpgraded.Reset();
    _runFailed.Reset();
    _gameSpeedChanged.Reset();
    _stateChanged.Reset();
}

void Character::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    _field = field;
    if (field && field->RunEconomy()) EconomyController = field->RunEconomy();
    CharacterId = GameUtilities::GetUniqueId();
    FromPool = fromPool;
    _poisonPercentage = 0.0;
    _isPoisoned = false;
    _isHeld = false;
    _poisonCharacter.Reset();
    IsDead = false;
    _isInitialized = true;
    IsHome = isHome;
    _powerFactor = BigAmount(1);
    UpdateValues(true);
    CharacterSpawned.Raise(this);
    SetLayer();
    AssignSpriteColors();
}

namespace {
// Blade and sensor colliders sit on children; they filter by their own object's layer.
void SetLayerRecursive(GameObject* object, int layer) {
    object->Layer = layer;
    for (auto* child : object->GetTransform().Children()) SetLayerRecursive(child->GetGameObject(), layer);
}
}  // namespace

void Character::SetLayer() {
    if (auto* object = GetGameObject())
        SetLayerRecursive(object, IsHome ? PhysicsLayers::HOME_CHARACTER : PhysicsLayers::ENEMY);
}

// Call this after InitializeCharacter, whose SetLayer would otherwise put the ordinary enemy layer
// back.
void Character::SetDungeonEnemy(bool isDungeonEnemy) {
    IsDungeonEnemy = isDungeonEnemy;
    if (isDungeonEnemy)
        if (auto* object = GetGameObject()) SetLayerRecursive(object, PhysicsLayers::DUNGEON_ENEMY);
}

Color Character::EnemyTint() const {
    // The colour-blind-safe palette: enemies orange whatever the episode, the army blue.
    if (DisplayOptions::ColorBlindSafe) return SAFE_ENEMY_TINT;
    const Battlefield* field = Field();
    return field ? field->EnemyTint() : Color::White();
}

Color Character::HomeTint() {
    return DisplayOptions::ColorBlindSafe ? SAFE_HOME_TINT : Color::White();
}

void Character::AssignSpriteColors() {
    const Color tint = IsHome ? HomeTint() : EnemyTint();
    const int order = IsHome ? HOME_SORTING_ORDER : ENEMY_SORTING_ORDER;
    for (auto* sprite : SpriteRenderers) {
        if (!sprite) continue;
        sprite->Tint = tint;
        sprite->SortingOrder = order;
    }
    if (!IsHome && DeadParticleSystem) DeadParticleSystem->StartColor = tint;
}

void Character::ApplyPoisonTint() {
    for (auto* sprite : SpriteRenderers)
        if (sprite) sprite->Tint = POISON_COLOR;
    if (DeadParticleSystem) DeadParticleSystem->StartColor = POISON_COLOR;
}

double Character::GetPotionPowerMultiplier(int unitId) const {
    return EconomyController ? EconomyController->Potion(unitId).PowerMultiplier.ToDouble() : 1.0;
}

double Character::GetPotionHealthMultiplier(int unitId) const {
    return EconomyController ? EconomyController->Potion(unitId).HealthMultiplier.ToDouble() : 1.0;
}

// Serves as both a factor and a fallback radius in UpdateValues, so the neutral answer is 1 and
// not 0.
double Character::GetPotionAreaRadius(int unitId) const {
    if (EconomyController && unitId == 1) return EconomyController->Potions[1].TimeBombAreaRadius.ToDouble();
    return 1.0;
}

void Character::UpdateValues(bool isInitial) {
    if (!UnitData) return;
    const ::UnitData& data = *UnitData;
    AttackDistance = data.AttackDistance;
    if (!EconomyController) return;
    const ::EconomyController& economy = *EconomyController;
    const double gameSpeed = economy.GameSpeed;
    const int u = data.UnitId;

    if (IsHome) {
        const BigAmount healthValue =
            economy.GetUpgradeValue(u, UpgradeType::Health) * BigAmount(GetPotionHealthMultiplier(u));
        if (isInitial) {
            Health = healthValue;
            MaxHealth = Health;
        } else {
            const BigAmount ratio = Health / MaxHealth;
            MaxHealth = healthValue;
            Health = ratio * MaxHealth;
        }
        AttackPower = economy.GetUpgradeValue(u, UpgradeType::Power) * BigAmount(GetPotionPowerMultiplier(u));
        MoveSpeed = economy.Workshop.MoveSpeedMultiplier * data.MoveSpeed;
        AttackSpeed = economy.GetUpgradeValue(u, UpgradeType::AttackSpeed).ToDouble() * gameSpeed;
        CriticalChance = static_cast<float>(economy.Workshop.CriticalChance);
        CriticalFactor = economy.Workshop.CriticalFactorMultiplier;
        if (data.CharacterType == CharacterType::Ranged)
            AttackDistance = data.AttackDistance * static_cast<float>(economy.Workshop.AttackRangeMultiplier);
        ProjectileSpeedRigidbody = economy.Workshop.ProjectileSpeedMultiplier * data.ProjectileSpeed;
        ProjectileSpeed = ProjectileSpeedRigidbody * gameSpeed;
        const double areaFactor = GetPotionAreaRadius(u);
        AreaDamageRadius = economy.Workshop.AreaDamageRadiusMultiplier * data.AreaDamageRadius * areaFactor;
        if (AreaDamageRadius == 0.0) AreaDamageRadius = areaFactor;
        RicochetChance = static_cast<float>(economy.Workshop.RicochetChance);
        RicochetCount = economy.Workshop.RicochetCount;
        MultishotChance = static_cast<float>(economy.Workshop.MultishotChance);
        MultishotCount = economy.Workshop.MultishotCount;
        HealthRegen = economy.Workshop.HealthRegen;
        DefensePercentage = economy.Workshop.DefensePercentage;
        DefenseAbsolute = economy.Workshop.DefenseAbsolute;
        KnockbackChance = static_cast<float>(economy.Workshop.KnockbackChance);
        KnockbackForce = static_cast<float>(economy.Workshop.KnockbackForce);
    } else {
        if (isInitial) Health = economy.GetMobUnitValue(u, UpgradeType::Health);
        MaxHealth = Health;
        AttackPower = economy.GetMobUnitValue(u, UpgradeType::Power);
        if (_powerFactor != BigAmount(1)) AttackPower = AttackPower * _powerFactor;
        MoveSpeed = data.MoveSpeed;
        AttackSpeed = economy.GetMobUnitValue(u, UpgradeType::AttackSpeed).ToDouble() * gameSpeed;
        ProjectileSpeed = static_cast<float>(data.ProjectileSpeed * static_cast<float>(gameSpeed));
        ProjectileSpeedRigidbody = data.ProjectileSpeed;
        AreaDamageRadius = data.AreaDamageRadius;
    }
}

void Character::SetPowerFactor(const BigAmount& factor) {
    if (IsHome || !(factor > BigAmount()) || factor == _powerFactor) return;
    AttackPower = AttackPower * (factor / _powerFactor);
    _powerFactor = factor;
}

void Character::OnUnitUpgraded(int /*unitId*/, UpgradeType /*upgradeType*/) {
    // An upgrade of any kind refreshes the whole living home side, since the unit id is ignored.
    // The dead are left out, so their stats stay as they were.
    if (IsHome && !IsDead && _isInitialized) UpdateValues(false);
}

void Character::OnGameSpeedChanged(float gameSpeed) {
    // A pooled character that never fought has no stats to keep; its initialization computes them.
    if (_isInitialized) UpdateValues(false);
    if (DeadParticleSystem) DeadParticleSystem->SimulationSpeed = gameSpeed;
}

void Character::Update() {
    const float dt = Time::DeltaTime();
    const BigAmount zero;
    if (IsHome && !_isPaused && Health > zero && Health < MaxHealth) {
        // HealthRegen is a percentage of MaxHealth per second: 5 with a maximum of 200 over 0.1
        // seconds restores 1. The minimum stops it at full health.
        Health = BigAmount::Min(MaxHealth, Health + MaxHealth * BigAmount(HealthRegen * dt * 0.01));
    }
    if (_isPoisoned && !_isPaused && Health > zero) {
        // The poison value is used as a fraction of current health per second: 0.2 at health 100
        // over 0.1 seconds asks for 2. The bite shrinks as health falls, and the death threshold
        // in ApplyDamage is what finally ends it. Home defence still applies, because this goes
        // through TakeDamage.
        TakeDamage(_poisonCharacter.Get(), Health * BigAmount(_poisonPercentage * dt));
    }
}

void Character::DealDamage(Character* enemyCharacter) {
    if (!enemyCharacter) return;
    BigAmount damage = AttackPower;
    if (IsHome && RollChance(CriticalChance)) damage = AttackPower * BigAmount(CriticalFactor);
    enemyCharacter->TakeDamage(this, damage);
}

void Character::DealSplashDamage(Character* enemyCharacter, double percentage) {
    if (!enemyCharacter) return;
    // The percentage is out of 100, so 50 with an AttackPower of 40 deals about 20. Splash does
    // not roll for a critical.
    enemyCharacter->TakeDamage(this, AttackPower * BigAmount(percentage * static_cast<double>(0.01f)));
}

void Character::Poison(Character* poisonCharacter, double percentage) {
    _poisonCharacter = poisonCharacter;
    _isPoisoned = true;
    // Doses add up, while the latest poisoner replaces the earlier one as the dealer.
    _poisonPercentage += percentage;
    ApplyPoisonTint();
}

void Character::TakeDamage(Character* dealer, const BigAmount& damage) {
    if (!_isInitialized) return;
    BigAmount amount = damage;
    if (IsHome)
        amount = BigAmount::Max(
            BigAmount(), amount * BigAmount(1.0 - DefensePercentage / 100.0) - BigAmount(DefenseAbsolute));
    ApplyDamage(dealer, amount);
}

void Character::ApplyDamage(Character* dealer, BigAmount damage) {
    // No hit heals, whatever the caller passed.
    if (damage < BigAmount()) damage = BigAmount();
    // Capping at the remaining health means listeners hear the loss and not the overkill: 50
    // damage at health 30 reports 30.
    const BigAmount dealt = BigAmount::Min(Health, damage);
    Health = Health - dealt;
    // A fully absorbed hit leaves the last-hit time and place alone, though the damage event below
    // is still raised with 0. Without a dealer, the character's own position stands in.
    if (dealt > BigAmount()) {
        LastHitTime = Time::TimeSinceLevelLoad();
        LastHitFrom = dealer ? dealer->GetTransform().Position() : GetTransform().Position();
    }
    CharacterReceivedDamage.Raise(this, dealer, dealt);
    // A remainder at or below DEATH_HEALTH counts as dead and is set to zero. The damage event
    // comes before Die, so listeners hear of the final blow before the death.
    if (Health <= BigAmount(DEATH_HEALTH)) {
        Health = BigAmount();
        Die();
    }
}

// Has no guard against a second call, so a caller checks IsDead first, as Die does. The flag is
// set before CharacterDied is raised, so listeners already see the character as dead.
void Character::DieBase() {
    IsDead = true;
    if (CharacterTransform) CharacterTransform->GetGameObject()->SetActive(false);
    CharacterDied.Raise(this);
    if (DeadParticleSystem) DeadParticleSystem->Play();
}

void Character::Die() {
    if (IsDead) return;
    DieBase();
}

void Character::OnStateChanged(GameState gameState) {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    if (gameState == GameState::Paused)
        _isPaused = true;
    else if (gameState == GameState::Playing && _isPaused && !_isHeld)
        _isPaused = false;
}

void Character::SetHeld(bool held, bool resume) {
    if (held == _isHeld) return;
    _isHeld = held;
    if (held)
        OnStateChanged(GameState::Paused);
    else if (resume)
        OnStateChanged(GameState::Playing);
}
