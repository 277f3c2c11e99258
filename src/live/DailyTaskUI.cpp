#include "live/DailyTaskUI.h"

#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "core/GameSession.h"
#include "economy/ConfigController.h"
#include "economy/GameResources.h"
#include "economy/UnitData.h"
#include "economy/UpgradeType.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/DailyTaskDraw.h"
#include "live/DailyTaskPopup.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdvertisementController.h"
#include "services/AudioController.h"

void DailyTaskUI::Awake() {
    _claimed = DailyTaskPopup::DailyTaskClaimed.Subscribe([this] { OnDailyTaskClaimed(); });
}

void DailyTaskUI::OnDestroy() {
    _claimed.Reset();
    if (_registered) _taskEvent.Reset();
    _registered = false;
}

void DailyTaskUI::Build() {
    auto* rect = GetGameObject()->GetComponent<RectTransform>();
    if (!rect) rect = GetGameObject()->AddComponent<RectTransform>();
    _initialHeight = rect->SizeDelta.y;
    Button =
        UiFactory::CreateButton("DailyTaskButton", &GetTransform(), "", ButtonStyle::Gold, rect->SizeDelta);
    ButtonRectTransform = UiFactory::RectOf(Button);
    ButtonRectTransform->SetStretch();
    _face = UiFactory::ButtonFace(Button);
    Transform* face = &_face->GetTransform();
    Image* icon = UiFactory::CreateIcon("Icon", face, IconKind::Scroll, 64);
    icon->GetRectTransform()->SetFixed(RectTransform::Top, {64, 64}, {0, -10});
    icon->RaycastTarget = false;
    DailyTaskCountText = UiFactory::CreateLabel("DailyTaskCountText", face, "1/5", 40, UiPalette::TEXT_WHITE,
                                                TextAlignH::Center, true);
    DailyTaskCountText->GetRectTransform()->SetFixed(RectTransform::Bottom, {rect->SizeDelta.x - 10, 50},
                                                     {0, 6});
    DailyTaskCountText->RaycastTarget = false;
    Button->OnClick.Subscribe([this] { OnButtonClicked(); }).Release();
}

void DailyTaskUI::Init(GameController* gameController) {
    _gameController = gameController;
    _worldController = gameController ? gameController->WorldController : nullptr;
    _levelController = gameController ? gameController->LevelController : nullptr;
    _user = &_profile;
    // The switch as remote configuration left it when the battle began.
    _featureEnabled = _config.IsDailyTaskEnabled;
    UpdateDailyTasks();
    UpdateUI();
    RegisterTaskEvent();
}

void DailyTaskUI::OnButtonClicked() {
    PopupController* popups = &_popups;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    Ref<DailyTaskUI> alive(this);
    // Reading a task must not cost the run: the battle waits while the popup is open (a run that
    // has ended stays ended).
    Ref<GameController> game(_gameController);
    if (GameController* g = game.Get()) g->PauseGame(true);
    popups->Show<DailyTaskPopup>([alive, game] {
        if (GameController* g = game.Get()) g->PauseGame(false);
        if (!alive) return;
        alive->UpdateDailyTasks();
        alive->UpdateUI();
    });
}

void DailyTaskUI::UpdateDailyTasks() {
    if (!_user) return;
    const std::int64_t now = WallClock::UtcNow();
    if (!DailyTaskDraw::IsDrawDue(_user->GetDailyTaskStartTime(), now)) return;
    const int finished = _user->GetFinishedDailyTaskCount();
    AssignRandomDailyTask();
    _user->SetDailyTaskStartTime(static_cast<std::int32_t>(now));
    // A new draw is a new set of five: the player starts again at its first task, so the tasks
    // keep coming day after day instead of ending with the first set's fifth claim.
    _user->SetFinishedDailyTaskCount(0);
    // A new draw while a task is being counted: count the new current task instead.
    if (_registered) {
        UnregisterTaskEvent(finished);
        RegisterTaskEvent();
    }
}

void DailyTaskUI::AssignRandomDailyTask() {
    const GameResources* resources = &_resources;
    if (!_user) return;
    DailyTaskDraw draw = DailyTaskDraw::AssignRandomDailyTask(*resources, _user->GetCurrentEpisode());
    _user->SetDailyTasks(draw.Tasks);
    _user->SetDailyTaskProgresses(draw.Progresses);
    Log::Info("Daily tasks drawn");
}

// The finished count serves as the index: with 2 finished, the current task is tasks[2], the
// third. Any index outside the list or the daily number gives Max, for which RegisterTaskEvent
// subscribes to nothing.
DailyTask DailyTaskUI::CurrentTask() const {
    if (!_user) return DailyTask::Max;
    const int i = _user->GetFinishedDailyTaskCount();
    const auto& tasks = _user->GetCurrentUser().DailyTasks;
    if (i < 0 || i >= static_cast<int>(tasks.size()) || i >= DailyTaskDraw::TASK_COUNT) return DailyTask::Max;
    return static_cast<DailyTask>(tasks[static_cast<size_t>(i)]);
}

void DailyTaskUI::RegisterTaskEvent() {
    _registered = true;
    _taskEvent.Reset();
    if (!_user || _user->GetFinishedDailyTaskCount() > DailyTaskDraw::TASK_COUNT - 1) return;
    const DailyTask task = CurrentTask();
    auto spawnedWhen = [this](auto matches) {
        return Character::CharacterSpawned.Subscribe([this, matches](Character* character) {
            if (character && character->UnitData && matches(character->UnitData->UnitId))
                IncreaseTaskValue(BigAmount(1));
        });
    };
    auto upgradedWhen = [this](UpgradeType wanted) {
        return WorldController::UnitUpgraded.Subscribe([this, wanted](int, UpgradeType type) {
            if (type == wanted) IncreaseTaskValue(BigAmount(1));
        });
    };
    switch (task) {
        case DailyTask::WatchAds:
            _taskEvent = _ads.OnRewardedAdRewarded.Subscribe([this] { IncreaseTaskValue(BigAmount(1)); });
            break;
        case DailyTask::SpawnWarrior:
            _taskEvent = spawnedWhen([](int id) { return id == 0; });
            break;
        case DailyTask::SpawnRangedUnit:
            _taskEvent = spawnedWhen([](int id) { return id == 1 || id == 3 || id == 4; });
            break;
        case DailyTask::UpgradePower:
            _taskEvent = upgradedWhen(UpgradeType::Power);
            break;
        case DailyTask::UpgradeHealth:
            _taskEvent = upgradedWhen(UpgradeType::Health);
            break;
        case DailyTask::UpgradeAttackSpeed:
            _taskEvent = upgradedWhen(UpgradeType::AttackSpeed);
            break;
        case DailyTask::CollectCash:
            _cashBaseline = _worldController ? _worldController->Gold : BigAmount();
            if (_worldController)
                _taskEvent = _worldController->GoldChanged.Subscribe(
                    [this](BigAmount gold) { OnCollect(gold, _cashBaseline); });
            break;
        case DailyTask::CollectCrown:
            _crownBaseline = _worldController ? _worldController->Crown : BigAmount();
            if (_worldController)
                _taskEvent = _worldController->CrownChanged.Subscribe(
                    [this](BigAmount crown) { OnCollect(crown, _crownBaseline); });
            break;
        case DailyTask::KillEnemy:
            _taskEvent = Character::CharacterDied.Subscribe([this](Character* character) {
                if (character && !character->IsHome) IncreaseTaskValue(BigAmount(1));
            });
            break;
        case DailyTask::CompleteLevels:
            if (_levelController)
                _taskEvent =
                    _levelController->LevelCompleted.Subscribe([this] { IncreaseTaskValue(BigAmount(1)); });
            break;
        case DailyTask::Max:
            break;
    }
}

// Turns a running total into gains. The baseline is passed by reference, so raising it here
// updates the cash or crown member that the caller handed in.
void DailyTaskUI::OnCollect(const BigAmount& amount, BigAmount& baseline) {
    // Only a rise above the highest amount seen counts: spending and earning back counts nothing.
    if (!(amount > baseline)) return;
    // With a baseline of 100, a total of 130 adds 30 and moves the baseline to 130. Dropping to 50
    // and climbing back to 120 adds nothing; reaching 150 then adds 20.
    const BigAmount gain = amount - baseline;
    baseline = amount;
    IncreaseTaskValue(gain);
}

// The index plays no part, since there is only one subscription to end. Clearing _registered also
// stops UpdateDailyTasks from subscribing again by itself.
void DailyTaskUI::UnregisterTaskEvent(int) {
    _taskEvent.Reset();
    _registered = false;
}

void DailyTaskUI::IncreaseTaskValue(const BigAmount& value) {
    if (!_user) return;
    const int i = _user->GetFinishedDailyTaskCount();
    // This is a copy of the whole list: the change reaches the profile only through
    // SetDailyTaskProgresses below.
    std::vector<DailyTaskProgressData> progresses = _user->GetDailyTaskProgresses();
    if (i < 0 || static_cast<size_t>(i) >= progresses.size()) return;
    DailyTaskProgressData& progress = progresses[static_cast<size_t>(i)];
    // Taken before the addition so that the button is repainted only on the step that reaches the
    // target. With a target of 10, going from 9 to 10 repaints and going from 10 to 11 does not.
    const bool wasReached = progress.CurrentValue >= progress.TargetValue;
    progress.CurrentValue = progress.CurrentValue + value;
    _user->SetDailyTaskProgresses(progresses);
    // Reached means at least the target: a collect task's gain may jump past it.
    if (!wasReached && progress.CurrentValue >= progress.TargetValue) UpdateUI();
    // Raised after the profile is written, because the open popup reads the new count from there.
    TaskValueUpdated.Raise();
}

void DailyTaskUI::OnDailyTaskClaimed() {
    if (!_user) return;
    // The popup has already raised the finished count, so the claimed task is one below it.
    UnregisterTaskEvent(_user->GetFinishedDailyTaskCount() - 1);
    // After the last task nothing is registered, and _registered stays false until a later Init.
    if (_user->GetFinishedDailyTaskCount() <= DailyTaskDraw::TASK_COUNT - 1) RegisterTaskEvent();
    UpdateUI();
}

void DailyTaskUI::UpdateUI() {
    const int i = _user ? _user->GetFinishedDailyTaskCount() : DailyTaskDraw::TASK_COUNT;
    _shown = GameSession::RunType == GameType::Default && i <= DailyTaskDraw::TASK_COUNT - 1 &&
             _featureEnabled && _user && _user->GetRunCount() >= MIN_RUN_COUNT;
    if (auto* rect = GetGameObject()->GetComponent<RectTransform>())
        rect->SizeDelta.y = _shown ? _initialHeight : HIDDEN_HEIGHT;
    if (Button) Button->GetGameObject()->SetActive(_shown);
    if (DailyTaskCountText) DailyTaskCountText->SetText(std::to_string(i + 1) + "/5");

    bool claimable = false;
    if (_user && i >= 0 && i <= DailyTaskDraw::TASK_COUNT - 1) {
        const auto& progresses = _user->GetCurrentUser().DailyTaskProgresses;
        if (static_cast<size_t>(i) < progresses.size()) {
            const DailyTaskProgressData& p = progresses[static_cast<size_t>(i)];
            claimable = p.CurrentValue >= p.TargetValue;
        }
    }
    _claimable = claimable;
    _sprite = claimable ? _resources.BlueButtonSprite() : _resources.DefaultButtonSprite();
    if (_face) _face->SetColor(UiFactory::StyleColor(claimable ? ButtonStyle::Blue : ButtonStyle::Gold));
    if (Button)
        if (auto* edge = Button->GetGameObject()->GetComponent<Image>())
            edge->SetColor(UiFactory::StyleEdgeColor(claimable ? ButtonStyle::Blue : ButtonStyle::Gold));
}
