#include "sim/SimRunner.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "battle/EndGameBookkeeping.h"
#include "battle/FirstBattleTutorial.h"
#include "battle/GameController.h"
#include "battle/GameSpeedButtonUI.h"
#include "battle/GameplayUI.h"
#include "battle/HpParentUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/RunSave.h"
#include "battle/RunStarter.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "core/GameState.h"
#include "core/SceneNames.h"
#include "economy/ConfigController.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/PersistenceSettings.h"
#include "economy/UserController.h"
#include "live/EventEntry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/time/WallClock.h"
#include "services/AdvertisementController.h"
#include "services/RewardedVideoOffer.h"
#include "shell/ControllerManager.h"
#include "shell/GameScenes.h"
#include "sim/SimBot.h"
#include "sim/SimCardSpender.h"
#include "sim/SimPotionSpender.h"
#include "sim/SimWorkshopSpender.h"

// Run 0 is the seed StartProfile uses for its setup; played runs count from 1. Seed 2 and run 3
// give 2000006 + 3 = 2000009, so neighbouring seeds share no run seed until the run number reaches
// the factor. A large seed wraps around, which is well defined for unsigned numbers.
std::uint64_t SimRunner::RunSeed(std::uint64_t seed, int run) {
    return seed * 1'000'003ULL + static_cast<std::uint64_t>(run);
}

bool SimRunner::Run(std::string* error) {
    if (!SimStrategy::Create(_options.Strategy)) {
        if (error) *error = "unknown strategy \"" + _options.Strategy + "\"";
        return false;
    }
    if (_options.Runs < 1 || _options.ProfileRuns < 1 || _options.Episode < 1 ||
        _options.Episode > LevelController::HIGHEST_EPISODE) {
        if (error) *error = "runs, profile runs and the episode must be at least 1";
        return false;
    }
    if (_options.EventAfterEpisode > 0 && (_options.Event.empty() || _options.ProfileRuns < 2)) {
        if (error) *error = "events after an episode need an event and a carried profile";
        return false;
    }
    _levels.clear();
    _runs.clear();
    _frames = 0;
    int sequence = 0;

    for (int run = 1; run <= _options.Runs; ++run) {
        if ((run - 1) % _options.ProfileRuns == 0) {
            if (!StartProfile(error)) return false;
            ++sequence;
        }
        PlayRun(run, sequence);
    }
    Engine::Reset();
    KeyValueStore::SetInstance(nullptr);
    return true;
}

// The label setting is static and outlives the runner, so it is switched back on for battles that
// come later in the process.
SimRunner::~SimRunner() {
    HpParentUI::SetLabelsKept(true);
}

bool SimRunner::StartProfile(std::string* error) {
    Engine::Reset();
    // Nobody watches a simulated battle: its characters carry no health labels (until the runner goes).
    HpParentUI::SetLabelsKept(false);
    KeyValueStore::SetInstance(std::make_shared<MemoryKeyValueStore>());
    WallClock::SetUtcNow(START_UTC);
    Screen::Reset();
    Screen::SetSize(540, 960);
    if (auto settings = PersistenceSettings::Load(Paths::DataDir()); !settings) {
        if (error) *error = settings.Error;
        return false;
    }
    GameServiceOptions services;
    services.AnalyticsReadyAfter = -1.0f;
    if (!RegisterGameScenes(services, error)) return false;
    SceneManager::Register(IDLE_SCENE, [](Scene&) {});
    SceneManager::LoadScene(IDLE_SCENE);
    SceneManager::CommitPendingLoad();
    Random::Seed(RunSeed(_options.Seed, 0));
    Random::SetSeeded(true);
    GameObject* registryObject = GameScenes::BuildRegistry(services);
    _registry = registryObject ? registryObject->GetComponent<ControllerManager>() : nullptr;
    ControllerManager* registry = _registry;
    if (!registry || !registry->UserController) {
        if (error) *error = "the controller registry could not be built";
        return false;
    }
    if (!_options.DifficultyText.empty() && registry->ConfigController) {
        // What an applied remote text does: the text is kept and its table replaces the built-in one.
        ConfigController& config = *registry->ConfigController;
        if (!DifficultyJSON::TryParse(_options.DifficultyText, config.DifficultyJSON)) {
            if (error) *error = "the difficulty table is not a table of {\"EGF\", \"LGF\"} entries";
            return false;
        }
        config.DifficultyJSONData = _options.DifficultyText;
    }
    UserController* user = registry->UserController;
    user->InitUser();
    if ((_options.WatchSpeedAds || WatchesEndAdverts()) && registry->AdvertisementController)
        registry->AdvertisementController->Init();
    if (_options.Episode > 1) {
        // A profile that has reached the episode, with one attempt and level 1 in each episode so far.
        const int e = _options.Episode;
        user->SetHighestEpisode(e);
        user->SetCurrentEpisode(e);
        user->SetEpisodeHighestLevels(std::vector<std::int32_t>(e, 1));
        user->SetEpisodeAttemptCounts(std::vector<std::int32_t>(e, 1));
    }
    if (_options.StartGems > 0) user->SetGem(_options.StartGems);
    if (_options.StartPotions > 0) user->SetPotion(BigAmount(_options.StartPotions));
    return true;
}

namespace {
SimLevelRecord NewLevel(int run, int episode, int levelNo) {
    SimLevelRecord r;
    r.Run = run;
    r.Episode = episode;
    r.Level = levelNo;
    return r;
}

// Dead characters can still be in the list, so its size alone would overstate the army. Without a
// game or spawner the count is 0.
int LivingUnits(const GameController* game) {
    if (!game || !game->SpawnController) return 0;
    const CharacterList& army = game->SpawnController->HomeCharacters;
    return static_cast<int>(
        std::count_if(army.begin(), army.end(), [](const Ref<Character>& c) { return c && !c->IsDead; }));
}

/// The session of the gameplay scene just opened; null when the battle did not come up.
GameController* CurrentBattle() {
    Scene* scene = SceneManager::ActiveScene();
    GameObject* object = scene ? scene->Find("GameController") : nullptr;
    return object ? object->GetComponent<GameController>() : nullptr;
}

int CountEnemies(const Level* level) {
    if (!level) return 0;
    return static_cast<int>(std::count_if(level->Characters.begin(), level->Characters.end(),
                                          [](const Ref<Character>& c) { return static_cast<bool>(c); }));
}

void EnterEvent(UserController& player, EventTypeEnum eventType) {
    // What the join popup does: the first run of a profile is the free join of a new occurrence, later
    // ones take a ticket, bought for the simulation when the profile has none.
    KeyValueStore& store = KeyValueStore::Instance();
    RunSave::Delete(store);
    const bool dungeon = eventType == EventTypeEnum::Dungeon;
    if ((dungeon ? player.GetLastJoinedEventDungeonId() : player.GetLastJoinedEventBossId()).empty()) {
        const std::string id = std::string("1_Event") + EventTypeEnumName(eventType);
        if (dungeon) {
            player.SetLastJoinedEventDungeonId(id);
            player.SetEventDungeonFreeJoin(true);
        } else {
            player.SetLastJoinedEventBossId(id);
            player.SetEventBossFreeJoin(true);
        }
    }
    if (!EventEntry::CanEnter(player, eventType)) player.SetTicket(player.GetTicket() + 1);
    EventEntry::Enter(player, eventType);
    store.Flush();
}

/// What the first battle's lesson points at now, if anything.
std::unique_ptr<SimPurchase> PointedPurchase(const GameController* game) {
    const auto* lesson = game ? game->GetGameObject()->GetComponent<FirstBattleTutorial>() : nullptr;
    int unitId = -1;
    UpgradeType type = UpgradeType::Unit;
    bool isNewKind = false;
    if (!lesson || !lesson->Purchase(unitId, type, isNewKind)) return nullptr;
    auto pointed = std::make_unique<SimPurchase>();
    pointed->Kind = isNewKind ? SimPurchase::Path::NewKind : SimPurchase::PathOf(type);
    pointed->UnitId = isNewKind ? -1 : unitId;
    return pointed;
}

/// The kinds of unit the game knows, and what the army fielded and dealt of each.
void TallyArmy(SimRunRecord& record, const GameResources* resources, GameController* game) {
    std::vector<std::string> kinds;
    if (resources)
        for (int kind = 0; kind < resources->TotalUnit(); ++kind)
            kinds.push_back(resources->GetUnitData(kind).Name);
    record.SetKinds(std::move(kinds));
    if (game && game->WorldController) {
        record.Crowns = game->WorldController->Crown;
        const WorldModel& model = game->WorldController->WorldModel;
        for (int kind = 0; kind < record.KindCount(); ++kind) {
            record.Fielded[static_cast<size_t>(kind)] = model.ContainsUnitId(kind);
            record.Damage[static_cast<size_t>(kind)] =
                game->WorldController->GetDamageOfUnit(kind).ToDouble();
        }
    }
}
}  // namespace

const SimRunRecord& SimRunner::PlayRun(int run, int sequence) {
    const auto wallStart = std::chrono::steady_clock::now();
    Random::Seed(RunSeed(_options.Seed, run));
    UserController* user = _registry->UserController;

    const bool isEvent = !_options.Event.empty() && (_options.EventAfterEpisode <= 0 ||
                                                     user->GetHighestEpisode() > _options.EventAfterEpisode);
    const EventTypeEnum eventType =
        _options.Event == "dungeon" ? EventTypeEnum::Dungeon : EventTypeEnum::Boss;
    if (isEvent) EnterEvent(*user, eventType);
    const int gemsBefore = user->GetGem();
    const BigAmount potionsBefore = user->GetPotion();

    SimRunRecord record;
    record.Run = run;
    record.Sequence = sequence;
    record.Episode = user->GetCurrentEpisode();
    if (isEvent)
        record.EventTier = eventType == EventTypeEnum::Dungeon ? user->GetHighestEventDungeonTier()
                                                               : user->GetHighestEventBossTier();

    bool started = false, cleared = false, completed = false, failed = false;
    int kills = 0, losses = 0;
    Subscription onStarted = LevelController::LevelLoaded.Subscribe([&] { started = true; });
    Subscription onFailed = SpawnController::RunFailed.Subscribe([&] { failed = true; });
    Subscription onDied = Character::CharacterDied.Subscribe([&](Character* c) {
        if (!c) return;
        if (c->IsHome)
            ++losses;
        else
            ++kills;
    });

    // A default run starts as the menu's play button starts one; no outside services run here and
    // nobody watches a fade.
    if (isEvent)
        RunStarter::OpenBattle(nullptr);
    else
        RunStarter::StartRun(*user, nullptr, nullptr);
    // The battle as its scene was built; reads as null once the scene is gone.
    const Ref<GameController> battle(CurrentBattle());
    Subscription onCleared, onCompleted;
    if (battle && battle->LevelController) {
        onCleared = battle->LevelController->LevelCompleted.Subscribe([&] { cleared = true; });
        onCompleted = battle->LevelController->EpisodeCompleted.Subscribe([&] { completed = true; });
    }

    SimBot bot(SimStrategy::Create(_options.Strategy));
    const double runStart = Time::TimeSinceStart();
    bool inLevel = false;
    SimLevelRecord level;
    BigAmount crownsAtStart;
    double levelStart = 0, nextTurn = 0;
    int levelsPlayed = 0;
    bool over = false;

    auto beginLevel = [&](WorldController& world, int enemies) {
        level = NewLevel(run, record.Episode, world.GetLevel());
        level.Enemies = enemies;
        levelStart = Time::TimeSinceStart();
        crownsAtStart = world.Crown;
        kills = losses = 0;
        inLevel = true;
    };
    auto finishLevel = [&](WorldController& world, bool wasCleared) {
        level.Cleared = wasCleared;
        level.Seconds = Time::TimeSinceStart() - levelStart;
        level.Gold = world.Gold;
        level.Crowns = world.Crown - crownsAtStart;
        level.ArmySize = LivingUnits(battle.Get());
        level.Kills = kills;
        level.Losses = losses;
        _levels.push_back(level);
        record.LevelReached = level.Level;
        inLevel = false;
        ++levelsPlayed;
    };

    while (!over) {
        Engine::Frame(FRAME);
        ++_frames;
        GameController* game = battle.Get();
        WorldController* world = game ? game->WorldController : nullptr;
        if (!world) {
            // The battle did not come up at all: nothing can be played.
            over = true;
            record.Stalled = true;
            break;
        }
        if (completed) {
            if (!inLevel) beginLevel(*world, 0);
            finishLevel(*world, true);
            record.EpisodeCompleted = true;
            over = true;
        } else {
            if (cleared && inLevel) {
                finishLevel(*world, true);
                if (_options.MaxLevels > 0 && levelsPlayed >= _options.MaxLevels) {
                    record.Stopped = true;
                    over = true;
                }
            }
            if (failed && !over) {
                // A level cleared on the frame the army fell leaves the next one, not yet begun, as the
                // failed one.
                if (!inLevel) beginLevel(*world, 0);
                finishLevel(*world, false);
                over = true;
            }
        }
        cleared = completed = false;
        if (over) break;
        if (started) {
            started = false;
            beginLevel(*world,
                       game->LevelController ? CountEnemies(game->LevelController->CurrentLevel()) : 0);
            nextTurn = levelStart;
        }
        if (!inLevel) continue;
        const double now = Time::TimeSinceStart();
        if (game->CurrentState() == GameState::Playing && now >= nextTurn) {
            if (_options.WatchSpeedAds && game->GameplayUI && game->GameplayUI->GameSpeedButtonUI &&
                game->GameplayUI->GameSpeedButtonUI->State() == GameSpeedButtonState::Loaded) {
                game->GameplayUI->GameSpeedButtonUI->OnRewardedButtonClicked();
                ++record.SpeedAdverts;
            }
            bot.Turn(*world, PointedPurchase(game).get());
            nextTurn = now + _options.BotInterval;
        }
        if (now - levelStart > _options.MaxLevelSeconds) {
            finishLevel(*world, false);
            record.Stalled = true;
            over = true;
        }
    }

    record.Seconds = Time::TimeSinceStart() - runStart;
    TallyArmy(record, _registry ? _registry->GameResources : nullptr, battle.Get());
    for (int p = 0; p < 5; ++p) record.Purchases[p] = bot.Purchases(static_cast<SimPurchase::Path>(p));

    if (isEvent) {
        const int reached =
            eventType == EventTypeEnum::Dungeon ? user->GetEventDungeonLevel() : user->GetEventBossLevel();
        record.EventLevel = reached + (record.EpisodeCompleted ? 0 : 1);
    }
    onStarted.Reset();
    onCleared.Reset();
    onCompleted.Reset();
    onFailed.Reset();
    onDied.Reset();
    const RunOutcome outcome = EndRun(record, battle.Get());
    SceneManager::LoadScene(IDLE_SCENE);
    SceneManager::CommitPendingLoad();
    if (WatchesEndAdverts()) {
        WatchEndAdvert(outcome, record);
        if (record.EndAdvertDoubled && !_levels.empty() && _levels.back().Run == run)
            _levels.back().EndAdvertDoubled = true;
    }
    if (isEvent) {
        record.Gems = user->GetGem() - gemsBefore;
        record.Potions = user->GetPotion() - potionsBefore;
    }
    if (_options.ProfileRuns > 1 && (_options.Workshop || _options.Cards || _options.Potions))
        VisitWorkshop(record);
    record.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    _runs.push_back(record);
    return _runs.back();
}

RunOutcome SimRunner::EndRun(const SimRunRecord& record, const GameController* game) {
    // The end screen's bookkeeping, as the end popup does it when the run closes.
    UserController* user = _registry->UserController;
    RunOutcome outcome;
    outcome.Type = GameController::GameType;
    outcome.IsEpisodeCompleted = record.EpisodeCompleted;
    outcome.Level = record.LevelReached;
    if (game && game->WorldController)
        outcome =
            EndGameBookkeeping::OutcomeOf(*game->WorldController, outcome.Type, outcome.IsEpisodeCompleted);
    EndGameBookkeeping(*user).SettleOnOpen(outcome);
    return outcome;
}

void SimRunner::WatchEndAdvert(const RunOutcome& outcome, SimRunRecord& record) {
    UserController* user = _registry->UserController;
    // Without adverts the end screen paid the double when it opened and shows no advert button.
    if (user->IsRemoveAdsBought()) return;
    const RewardedType type = outcome.Type == GameType::EventDungeon ? RewardedType::DungeonMultiplier
                              : outcome.Type == GameType::EventBoss  ? RewardedType::BossMultiplier
                                                                     : RewardedType::CoinMultiplier;
    AdvertisementController* ads = _registry->AdvertisementController;
    if (!ads) return;
    RewardedVideoOffer offer(*ads, type, true);
    record.EndAdvertOffered = offer.CanShow();
    if (!record.EndAdvertOffered) return;
    bool closed = false;
    bool rewarded = false;
    if (!offer.Show([&](bool granted) {
            closed = true;
            rewarded = granted;
        }))
        return;
    // The advert plays on the engine clock; one that never closes is given up, unpaid.
    for (double waited = 0; !closed && waited < MAX_END_ADVERT_SECONDS; waited += FRAME) {
        Engine::Frame(FRAME);
        ++_frames;
    }
    if (!closed) offer.Cancel();
    if (!rewarded) return;
    EndGameBookkeeping(*user).PayDouble(outcome);
    record.EndAdvertDoubled = true;
}

void SimRunner::VisitWorkshop(SimRunRecord& record) {
    ControllerManager* registry = _registry;
    UserController* user = registry->UserController;
    if (_options.Cards) {
        // The cards' introduction gift comes with the card tutorial, once the second episode is reached.
        if (!user->IsCardTutorialCompleted() && user->GetHighestEpisode() >= 2) {
            user->SetGem(user->GetGem() + CARD_INTRODUCTION_GEMS);
            user->SetIsCardTutorialCompleted(true);
        }
        const SimCardSpender::Spent cards = SimCardSpender::Spend(*user, *registry->GameResources);
        record.CardsDrawn = cards.Draws;
        record.CardSlots = cards.Slots;
    }
    if (_options.Potions) record.PotionLevels = SimPotionSpender::Spend(*user, *registry->GameResources);
    if (!_options.Workshop) return;
    if (!user->IsWorkshopTutorialCompleted() && registry->ConfigController) {
        // The workshop's introduction gift, given on the first visit.
        const float gift =
            registry->ConfigController->GetDefaultReal(ConfigController::WS_INITIAL_REWARD_KEY);
        user->SetCrown(user->GetCrown() + BigAmount(static_cast<std::int32_t>(gift)));
        user->SetIsWorkshopTutorialCompleted(true);
    }
    auto* object = GameObject::Create("SimWorkshop");
    auto* economy = object->AddComponent<EconomyController>();
    economy->SetCollaborators(registry->GameResources, user, registry->ConfigController);
    const SimWorkshopSpender::Spent spent =
        SimWorkshopSpender::Spend(*user, *economy, *registry->GameResources);
    record.WorkshopLevels = spent.Levels;
    record.WorkshopGroups = spent.Groups;
    GameObject::Destroy(object);
    Engine::Frame(FRAME);
    ++_frames;
}
