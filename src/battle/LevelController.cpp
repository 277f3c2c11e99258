#include "battle/LevelController.h"

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/CreativeController.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelLibrary.h"
#include "battle/LevelOvertime.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "core/GameState.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "services/LevelAnalyticsController.h"

namespace {
// The tier's entry of a per-tier list, growing the list when a damaged profile lacks it.
int& TierEntry(std::vector<std::int32_t>& list, int tier) {
    const size_t index = static_cast<size_t>(std::max(tier, 1) - 1);
    if (list.size() <= index) list.resize(index + 1, 0);
    return list[index];
}
}  // namespace

void LevelController::Awake() {
    _gameType = GameController::GameType;
    _levelLoaded = Level::LevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    _levelCompleted = Level::LevelCompleted.Subscribe([this] { OnLevelCompleted(); });
    _stateChanged = GameController::StateChanged.Subscribe([this](GameState s) { OnStateChanged(s); });
    // An enemy that joins a level already in overtime (a dungeon wave) is as strong as the others.
    _spawned = Character::CharacterSpawned.Subscribe([this](Character* character) {
        if (character && !character->IsHome && _overtimeSteps > 0)
            character->SetPowerFactor(LevelOvertime::PowerFactor(_overtimeSteps));
    });
}

void LevelController::OnDestroy() {
    _levelLoaded.Reset();
    _levelCompleted.Reset();
    _stateChanged.Reset();
    _spawned.Reset();
}

std::string LevelController::DefaultLevelPath(int level) {
    return "Levels/Level" + std::to_string(level);
}
std::string LevelController::BossLevelPath(int bossLevel) {
    return "BossLevel/Level" + std::to_string(bossLevel);
}
std::string LevelController::DungeonLevelPath() {
    return "DungeonLevel/Level1";
}

Level* LevelController::CurrentLevel() const {
    return _level.Get();
}

bool LevelController::IsEndGame() const {
    return _gameController && _gameController->CurrentState() == GameState::EndGame;
}

std::vector<const UnitData*> LevelController::GetAvailableUnits() const {
    const GameResources* resources = _context->GameResources;
    const UserController* user = _context->UserController;
    if (_gameType == ::GameType::EventDungeon) return {};
    const auto& episodes = resources->EpisodeDatas();
    if (episodes.empty()) return {};
    const int n = static_cast<int>(episodes.size());
    const int key =
        _gameType == ::GameType::EventBoss ? user->GetEventBossLevel() : user->GetCurrentEpisode() - 1;
    return episodes[static_cast<size_t>(((key % n) + n) % n)].Enemies;
}

void LevelController::Instantiate(const std::string& path) {
    const LevelData* data = LevelLibrary::Find(path, _context->GameResources);
    Level* level = nullptr;
    if (data) {
        level = LevelLibrary::Instantiate(*data, GetAvailableUnits(), _context);
    } else {
        // Start-up checks every level file; an empty level keeps a broken install playable.
        Log::Error("Level resource \"" + path + "\" is missing");
        level = GameObject::Create("MissingLevel")->AddComponent<Level>(_context);
    }
    const Vector2 anchor = _cameraController ? _cameraController->GetLevelPosition(LEVEL_PADDING) : Vector2{};
    level->GetTransform().SetPosition({anchor.x, anchor.y, 0.0f});
    level->Field = _spawnController;
    _level = level;
    _isLevelLoaded = true;
}

void LevelController::LoadLevel() {
    switch (_gameType) {
        case ::GameType::EventDungeon:
            LoadDungeonLevel();
            break;
        case ::GameType::EventBoss:
            LoadBossProgressLevel();
            break;
        default:
            LoadDefaultLevel();
            break;
    }
}

void LevelController::LoadDefaultLevel() {
    const int level = _worldController ? _worldController->GetLevel() : 1;
    const CreativeController* creative = CreativeController::Active();
    Instantiate(creative && creative->IsCustomLevelEnabled() ? creative->Settings.CustomLevelPrefab
                                                             : DefaultLevelPath(level));
    if (auto* analytics = _context->LevelAnalyticsController.Get())
        analytics->SendLevelStarted(analytics->CurrentEpisode(), analytics->CurrentEpisodeAttempts(), level);
}

void LevelController::LoadDungeonLevel() {
    Instantiate(DungeonLevelPath());
}

void LevelController::LoadBossProgressLevel() {
    // Progress levels of the boss event use the default level files; this flag keeps them from
    // paying boss rewards.
    _isBossLevel = false;
    Instantiate(DefaultLevelPath(_worldController ? _worldController->GetLevel() : 1));
}

void LevelController::LoadBossLevel() {
    _isBossLevel = true;
    Instantiate(BossLevelPath(_context->UserController->GetEventBossLevel() + 1));
}

void LevelController::DestroyLevel() {
    if (Level* level = _level.Get()) GameObject::Destroy(level->GetGameObject());
    // Cleared at once, so CurrentLevel returns null until another level is loaded.
    _level.Reset();
}

void LevelController::CompleteLevel() {
    Level* level = _level.Get();
    if (!level) return;
    level->CompleteLevel();
}

void LevelController::UpdateOvertime() {
    Level* level = _level.Get();
    // A recording is staged, not played: its levels last as long as the footage needs.
    if (!_isPlaying || _isClockHeld || !level || CreativeController::Active()) return;
    _levelBattleSeconds += Time::DeltaTime();
    const int steps = LevelOvertime::Steps(_levelBattleSeconds);
    if (steps > 0 && _spawnController) {
        // The army tires once a second, so each unit takes one visible loss rather than a trickle.
        _fatigueClock += Time::DeltaTime();
        const BigAmount share(LevelOvertime::FatigueShare(steps));
        for (; _fatigueClock >= 1.0f; _fatigueClock -= 1.0f) {
            const CharacterList army = _spawnController->HomeCharacters;
            for (const auto& entry : army)
                if (Character* unit = entry.Get(); unit && !unit->IsDead) unit->Tire(unit->MaxHealth * share);
        }
    }
    if (steps == _overtimeSteps) return;
    _overtimeSteps = steps;
    const BigAmount factor = LevelOvertime::PowerFactor(steps);
    for (auto& entry : level->Characters)
        if (Character* enemy = entry.Get(); enemy && !enemy->IsDead) enemy->SetPowerFactor(factor);
    Log::Info("Level " + std::to_string(level->No) + " drags on: enemies grow stronger (step " +
              std::to_string(steps) + ")");
}

void LevelController::Update() {
    UpdateOvertime();
    if (_gameType != ::GameType::EventBoss || _isBossLevel || _loadBoss || !_isPlaying || _isClockHeld)
        return;
    _bossRemainingTime -= Time::DeltaTime();
    if (_bossRemainingTime <= 0.0f) {
        _loadBoss = true;
        CompleteLevel();
    }
}

void LevelController::OnStateChanged(GameState state) {
    // States not named here leave the flag unchanged.
    if (state == GameState::Playing)
        _isPlaying = true;
    else if (state == GameState::Paused || state == GameState::EndGame)
        _isPlaying = false;
}

void LevelController::OnLevelLoaded() {
    _levelBattleSeconds = 0.0f;
    _overtimeSteps = 0;
    _fatigueClock = 0.0f;
    // Only a level numbered 1 restarts the countdown; boss levels carry other numbers.
    if (_gameType == ::GameType::EventBoss && _level && _level->No == 1) _bossRemainingTime = BOSS_DURATION;
    LevelLoaded.Raise();
}

void LevelController::OnLevelCompleted() {
    switch (_gameType) {
        case ::GameType::EventDungeon:
            OnDungeonLevelCompleted();
            break;
        case ::GameType::EventBoss:
            OnBossLevelCompleted();
            break;
        default:
            OnDefaultLevelCompleted();
            break;
    }
}

void LevelController::OnDefaultLevelCompleted() {
    if (IsEndGame() || !_worldController) return;
    if (auto* analytics = _context->LevelAnalyticsController.Get()) {
        const Level* level = _level.Get();
        analytics->SendLevelCompleted(analytics->CurrentEpisode(), analytics->CurrentEpisodeAttempts(),
                                      level ? level->No : _worldController->GetLevel());
    }
    if (_worldController->GetLevel() >= EPISODE_LEVELS) {
        EpisodeCompleted.Raise();
        return;
    }
    DestroyLevel();
    _worldController->WorldModel.Level += 1;
    if (NextFormationDelay <= 0.0f) LoadLevel();
    _context->UserController->SetLevel(_worldController->GetLevel());
    _worldController->SaveWorldData();
    LevelCompleted.Raise();
    if (NextFormationDelay > 0.0f) {
        // The army gets a breath (and the cleared banner its moment) before the next formation.
        const int level = _worldController->GetLevel();
        Delay(NextFormationDelay, [this, level] {
            if (IsEndGame() || _level || !_worldController || _worldController->GetLevel() != level) return;
            LoadLevel();
        });
    }
}

void LevelController::OnDungeonLevelCompleted() {
    UserController* user = _context->UserController;
    if (IsEndGame() || !_worldController) return;
    const int d = user->GetEventDungeonLevel();
    const int t = user->GetHighestEventDungeonTier();
    std::vector<std::int32_t> list = user->GetHighestEventDungeonLevels();
    const int best = TierEntry(list, t);
    const int n = d + 1;
    if (best < n) {
        const BigAmount potions(t * n * 10);
        _worldController->SetPotion(_worldController->Potion + potions);
        user->SetPotion(user->GetPotion() + potions);
        _worldController->EventRewardGem += n;
    }
    user->SetEventDungeonLevel(n);
    if (d >= DUNGEON_LEVELS - 1) {
        if (t == static_cast<int>(list.size())) {
            list.push_back(0);
            user->SetHighestEventDungeonTier(t + 1);
        }
        TierEntry(list, t) = n;
        user->SetHighestEventDungeonLevels(list);
        EpisodeCompleted.Raise();
        return;
    }
    if (best < n) TierEntry(list, t) = n;
    user->SetHighestEventDungeonLevels(list);
    DestroyLevel();
    LoadLevel();
    LevelCompleted.Raise();
}

void LevelController::OnBossLevelCompleted() {
    UserController* user = _context->UserController;
    if (IsEndGame() || !_worldController) return;
    const int b = user->GetEventBossLevel();
    const int t = user->GetHighestEventBossTier();
    std::vector<std::int32_t> list = user->GetHighestEventBossLevels();
    const int best = TierEntry(list, t);
    const int n = b + 1;
    if (_isBossLevel && best < n) {
        _worldController->EventRewardGem += n;
        const BigAmount potions(t * n * 10);
        _worldController->SetPotion(_worldController->Potion + potions);
        user->SetPotion(user->GetPotion() + potions);
    }
    if (_isBossLevel && b >= BOSS_LEVELS - 1) {
        list.push_back(0);
        user->SetHighestEventBossTier(t + 1);
        user->SetHighestEventBossLevels(list);
        EpisodeCompleted.Raise();
        return;
    }
    if (_isBossLevel) {
        if (b >= best) TierEntry(list, t) = n;
        user->SetHighestEventBossLevels(list);
        user->SetEventBossLevel(n);
    }
    if (_worldController->GetLevel() == EPISODE_LEVELS) {
        DestroyLevel();
        LoadBossLevel();
    } else if (_loadBoss) {
        _loadBoss = false;
        DestroyLevel();
        _worldController->WorldModel.Level = 1;
        LoadBossLevel();
    } else {
        DestroyLevel();
        _worldController->WorldModel.Level += 1;
        LoadLevel();
    }
    LevelCompleted.Raise();
}
