#include "battle/FirstBattleTutorial.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "battle/ArmyPageUI.h"
#include "battle/CreativeController.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/UnitUI.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/BigAmount.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/text/Texts.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"

FirstBattleTutorial::Settings FirstBattleTutorial::LoadSettings(const std::string& dataDir,
                                                                std::vector<std::string>* problems) {
    Settings settings;
    const std::string path = dataDir + "/tutorial.json";
    auto problem = [&](const std::string& text) {
        Log::Warning(path + ": " + text);
        if (problems) problems->push_back(path + ": " + text);
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // An older data folder without the file plays with the defaults; that is no data error.
        Log::Warning(path + " is missing: the first battle's lesson keeps its defaults");
        return settings;
    }
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json* node =
        root.is_object() && root.contains("FirstBattle") ? &root["FirstBattle"] : nullptr;
    if (!node || !node->is_object()) {
        problem("no \"FirstBattle\" object; the lesson keeps its defaults");
        return settings;
    }
    if (auto it = node->find("LastRun"); it != node->end()) {
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 1000)
            settings.LastRun = it->get<int>();
        else
            problem("FirstBattle.LastRun must be a whole number from 0 to 1000; kept " +
                    std::to_string(settings.LastRun));
    }
    if (auto it = node->find("GiftKinds"); it != node->end()) {
        std::vector<int> kinds;
        bool ok = it->is_array();
        for (const auto& kind : ok ? *it : nlohmann::json::array()) {
            if (!kind.is_number_integer() || kind.get<long long>() < 0 || kind.get<long long>() > 1000) {
                ok = false;
                break;
            }
            if (std::find(kinds.begin(), kinds.end(), kind.get<int>()) == kinds.end())
                kinds.push_back(kind.get<int>());
        }
        if (ok)
            settings.GiftKinds = kinds;
        else
            problem("FirstBattle.GiftKinds must be a list of unit ids; kept the default");
    }
    return settings;
}

const FirstBattleTutorial::Settings& FirstBattleTutorial::CurrentSettings() {
    static const Settings settings = LoadSettings(Paths::DataDir());
    return settings;
}

void FirstBattleTutorial::Awake() {
    _state = GameController::StateChanged.Subscribe([this](GameState state) {
        if (state == GameState::Playing && !_started) {
            _started = true;
            if (ShouldRun()) Begin(FirstBattleStep::Units);
        }
        if (state == GameState::EndGame && _step != FirstBattleStep::Off && _step != FirstBattleStep::Done) {
            // The run is over before the lesson: it comes back in the next young run.
            _isHolding = false;
            for (auto& held : _held)
                if (Character* c = held.Get()) c->SetHeld(false, false);
            _held.clear();
            if (LevelController* levels = _context->LevelController) levels->SetClockHeld(false);
            _step = FirstBattleStep::Off;
            StepChanged.Raise(_step);
        }
    });
    _upgraded = WorldController::UnitUpgraded.Subscribe(
        [this](int unitId, UpgradeType type) { OnPurchase(unitId, type); });
    _unlocked = UnlockUnitPopup::NewUnitUnlocked.Subscribe([this](int) { OnNewKind(); });
    _levelLoaded = LevelController::LevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void FirstBattleTutorial::OnDestroy() {
    _state.Reset();
    _upgraded.Reset();
    _unlocked.Reset();
    _levelLoaded.Reset();
}

bool FirstBattleTutorial::ShouldRun() const {
    const UserController* user = _context->UserController;
    const WorldController* world = _context->WorldController;
    if (!user || !world || GameController::GameType != ::GameType::Default) return false;
    // A recording stages its own battle.
    if (CreativeController::Active()) return false;
    const int runs = user->GetRunCount();
    return !user->IsUnitTutorialCompleted() && runs >= 1 && runs <= CurrentSettings().LastRun &&
           !world->GetWorldModel().UnitModels.empty();
}

bool FirstBattleTutorial::IsPlaying() const {
    const GameController* game = _context->GameController;
    return game && game->CurrentState() == GameState::Playing;
}

std::string FirstBattleTutorial::LineOf(FirstBattleStep step) {
    // The lines name the buttons by the captions they show in the language in use.
    switch (step) {
        case FirstBattleStep::Units:
            return Texts::Format("tutorial.units", {{"button", Texts::Get("upgrade.units")}});
        case FirstBattleStep::Power:
            return Texts::Format("tutorial.power", {{"button", Texts::Get("upgrade.power")}});
        case FirstBattleStep::Fight:
            return Texts::Get("tutorial.fight");
        case FirstBattleStep::NewUnit:
            return Texts::Format("tutorial.new_unit", {{"button", Texts::Get("army.new_unit")}});
        case FirstBattleStep::Done:
            return Texts::Get("tutorial.done");
        case FirstBattleStep::Off:
            break;
    }
    return "";
}

std::string FirstBattleTutorial::Line() const {
    return LineOf(_step);
}

bool FirstBattleTutorial::Purchase(int& unitId, UpgradeType& type, bool& isNewKind) const {
    const WorldController* world = _context->WorldController;
    if (!world || world->GetWorldModel().UnitModels.empty()) return false;
    unitId = world->GetWorldModel().UnitModels.front().UnitId;
    isNewKind = false;
    switch (_step) {
        case FirstBattleStep::Units:
            type = UpgradeType::Unit;
            return true;
        case FirstBattleStep::Power:
            type = UpgradeType::Power;
            return true;
        case FirstBattleStep::NewUnit:
            unitId = -1;
            type = UpgradeType::Unit;
            isNewKind = true;
            return true;
        default:
            return false;
    }
}

Button* FirstBattleTutorial::Target() const {
    int unitId = -1;
    UpgradeType type = UpgradeType::Unit;
    bool isNewKind = false;
    if (!Purchase(unitId, type, isNewKind)) return nullptr;
    const GameplayUI* hud = _context->GameplayUI;
    const ArmyPageUI* army = hud ? hud->ArmyPageUI : nullptr;
    if (!army) return nullptr;
    if (isNewKind) return army->UnlockNewUnitButton;
    if (const UnitUI* row = army->RowOf(unitId))
        for (UpgradeButtonUI* button : row->UpgradeButtonUIs)
            if (button && button->UpgradeType == type) return button->Button;
    return nullptr;
}

bool FirstBattleTutorial::CanBuyTarget(BigAmount& price) const {
    const WorldController* world = _context->WorldController;
    int unitId = -1;
    UpgradeType type = UpgradeType::Unit;
    bool isNewKind = false;
    if (!world || !Purchase(unitId, type, isNewKind)) return false;
    if (isNewKind) {
        if (world->GetLockedUnitIds().empty() || !world->CanSpawnUnit()) return false;
        price = world->GetNewUnitCost();
    } else {
        if (type == UpgradeType::Unit && !world->CanSpawnUnit()) return false;
        price = world->GetUpgradeCost(unitId, type);
    }
    return true;
}

void FirstBattleTutorial::Gift(const BigAmount& price) {
    WorldController* world = _context->WorldController;
    if (!world || world->Gold >= price) return;
    Log::Info("First battle: a gift of gold for the next step");
    world->SetGold(price);
}

void FirstBattleTutorial::DrawGiftOffer() {
    WorldController* world = _context->WorldController;
    if (!world) return;
    const WorldModel& model = world->GetWorldModel();
    const int kinds = static_cast<int>(model.UnitModels.size());
    // Only a draw still to be made is shaped; one already made stays as it was offered.
    if (model.LastBallOrderIndex + 1 != kinds) return;
    const std::vector<int> locked = world->GetLockedUnitIds();
    std::vector<int> gift;
    for (int kind : CurrentSettings().GiftKinds)
        if (std::find(locked.begin(), locked.end(), kind) != locked.end()) gift.push_back(kind);
    if (gift.empty()) return;
    world->SetUnlockDraw(UnlockUnitPopup::DrawOffer(gift), kinds);
}

void FirstBattleTutorial::Begin(FirstBattleStep step) {
    _step = step;
    _isHolding = false;
    if (step == FirstBattleStep::NewUnit) {
        // The unlock row is the army list's last: bring it into view.
        if (GameplayUI* hud = _context->GameplayUI; hud && hud->ArmyPageUI && hud->ArmyPageUI->ScrollRect)
            hud->ArmyPageUI->ScrollRect->SetVerticalNormalizedPosition(0.0f);
    }
    BigAmount price;
    if (step == FirstBattleStep::Units || step == FirstBattleStep::Power ||
        step == FirstBattleStep::NewUnit) {
        if (CanBuyTarget(price)) {
            Gift(price);
            if (step == FirstBattleStep::NewUnit) DrawGiftOffer();
            _isHolding = true;
        } else if (step == FirstBattleStep::NewUnit) {
            // An army with no room (or every kind) has nothing to unlock: the lesson ends here.
            Complete();
            return;
        } else {
            // No room for one more unit: on to the next step.
            Begin(step == FirstBattleStep::Units ? FirstBattleStep::Power : FirstBattleStep::Fight);
            return;
        }
    }
    if (step == FirstBattleStep::Fight) {
        const WorldController* world = _context->WorldController;
        // A resumed run past its first level, or an army that already has a second kind.
        if (world && world->GetWorldModel().UnitModels.size() > 1) {
            Complete();
            return;
        }
        if (world && world->GetLevel() > 1) {
            Begin(FirstBattleStep::NewUnit);
            return;
        }
    }
    StepChanged.Raise(_step);
}

void FirstBattleTutorial::Complete() {
    _isHolding = false;
    _step = FirstBattleStep::Done;
    _doneTime = 0.0f;
    if (UserController* user = _context->UserController) user->SetIsUnitTutorialCompleted(true);
    Log::Info("First battle lesson completed");
    StepChanged.Raise(_step);
}

void FirstBattleTutorial::Skip() {
    if (_step == FirstBattleStep::Off || _step == FirstBattleStep::Done) return;
    Log::Info("First battle lesson skipped");
    Complete();
    // Skipping says the player knows the game: no closing line.
    _step = FirstBattleStep::Off;
    StepChanged.Raise(_step);
}

void FirstBattleTutorial::OnPurchase(int unitId, UpgradeType type) {
    int wantedId = -1;
    UpgradeType wanted = UpgradeType::Unit;
    bool isNewKind = false;
    if (!Purchase(wantedId, wanted, isNewKind) || isNewKind) return;
    if (unitId != wantedId || type != wanted) return;
    Begin(_step == FirstBattleStep::Units ? FirstBattleStep::Power : FirstBattleStep::Fight);
}

void FirstBattleTutorial::OnNewKind() {
    if (_step == FirstBattleStep::NewUnit || _step == FirstBattleStep::Fight) Complete();
}

void FirstBattleTutorial::OnLevelLoaded() {
    // The first level has fallen (a level loads after each clear): the next kind is the lesson.
    const WorldController* world = _context->WorldController;
    if (_step == FirstBattleStep::Fight && world && world->GetLevel() > 1) Begin(FirstBattleStep::NewUnit);
}

void FirstBattleTutorial::ApplyHold() {
    LevelController* levels = _context->LevelController;
    if (levels) levels->SetClockHeld(true);
    auto hold = [this](const CharacterList& side) {
        for (const auto& entry : side) {
            Character* c = entry.Get();
            if (!c || c->IsDead || c->IsHeld()) continue;
            c->SetHeld(true);
            _held.emplace_back(c);
        }
    };
    if (const SpawnController* spawn = _context->SpawnController) hold(spawn->HomeCharacters);
    if (const Level* level = levels ? levels->CurrentLevel() : nullptr) hold(level->Characters);
}

void FirstBattleTutorial::ReleaseHold() {
    if (LevelController* levels = _context->LevelController) levels->SetClockHeld(false);
    for (auto& entry : _held)
        if (Character* c = entry.Get()) c->SetHeld(false);
    _held.clear();
}

void FirstBattleTutorial::Update() {
    const GameController* game = _context->GameController;
    const GameState state = game ? game->CurrentState() : GameState::Loading;
    if (_step == FirstBattleStep::Done) {
        _doneTime += Time::DeltaTime();
        if (_doneTime >= DONE_SECONDS) {
            _step = FirstBattleStep::Off;
            StepChanged.Raise(_step);
        }
    }
    // The game's own pause (a popup) keeps everyone still by itself; the hold changes only while playing.
    if (state != GameState::Playing) return;
    if (_isHolding) {
        // A step whose tap can no longer be paid (the gift went elsewhere) stops holding the
        // battle; it keeps pointing until it is done.
        BigAmount price;
        const WorldController* world = _context->WorldController;
        if (!CanBuyTarget(price) || !world || world->Gold < price) _isHolding = false;
    }
    if (_isHolding)
        ApplyHold();
    else if (!_held.empty() || (_context->LevelController && _context->LevelController->IsClockHeld()))
        ReleaseHold();
}
