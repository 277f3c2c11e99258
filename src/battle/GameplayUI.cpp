#include "battle/GameplayUI.h"

#include <algorithm>
#include <cmath>

#include "battle/ArmyPageUI.h"
#include "battle/BattleFeedbackUI.h"
#include "battle/CreativeController.h"
#include "battle/CreativeUI.h"
#include "battle/GameController.h"
#include "battle/GameSpeedButtonUI.h"
#include "battle/GameplayHudElement.h"
#include "battle/HpParentUI.h"
#include "battle/LevelController.h"
#include "battle/LevelOvertime.h"
#include "battle/OfferButtonUI.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/CurrencyIcons.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

namespace {
constexpr int SKIPPED_DUNGEON_KILL_ID = 50;
}  // namespace

void GameplayUI::Awake() {
    _state = GameController::StateChanged.Subscribe([this](GameState state) {
        if (state == GameState::LevelDataLoaded) UpdateUI();
        if (state == GameState::Playing) {
            _playing = true;
            InitCreativeUI();
        }
        if (state == GameState::Paused || state == GameState::EndGame) _playing = false;
    });
    _levelLoaded = LevelController::LevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    // A new notation rewrites the counters at once.
    _display = DisplayOptions::Changed.Subscribe([this] {
        if (_gameController) UpdateUI();
    });
    _crowns = UserController::CrownChanged.Subscribe([this] {
        if (_gameController && _gameController->WorldController)
            SetCrown(_gameController->WorldController->Crown);
    });
    _potions =
        UserController::PotionChanged.Subscribe([this] { SetPotion(_context->UserController->GetPotion()); });
    if (WorldController* world = _context->WorldController)
        _gold = world->GoldChanged.Subscribe([this](BigAmount gold) { SetGold(gold); });
    _died = Character::CharacterDied.Subscribe([this](Character* character) {
        if (_gameType != ::GameType::EventDungeon || !character || character->IsHome) return;
        if (character->UnitData && character->UnitData->UnitId == SKIPPED_DUNGEON_KILL_ID) return;
        ++_dungeonKills;
        WriteDungeonProgress();
    });
}

// The handlers capture this and the events are static, so they outlive the HUD; a subscription
// left in place would call into a destroyed object.
void GameplayUI::OnDestroy() {
    _state.Reset();
    _levelLoaded.Reset();
    _crowns.Reset();
    _potions.Reset();
    _gold.Reset();
    _died.Reset();
    _display.Reset();
}

// Panels that are still null are skipped and not revisited, so DailyTaskUI must be assigned before
// this call to receive the controller.
void GameplayUI::Init(GameController* gameController) {
    _gameController = gameController;
    if (ArmyPageUI) ArmyPageUI->Init(gameController);
    if (DailyTaskUI) DailyTaskUI->Init(gameController);
}

void GameplayUI::Build() {
    GameObject* root = GetGameObject();
    root->AddComponent<Canvas>()->SortOrder = 10;
    root->AddComponent<RectTransform>()->SetStretch();
    Transform* canvas = &root->GetTransform();

    // Health labels follow characters in whole-canvas coordinates, under everything else.
    RectTransform* hp = UiFactory::CreateStretch("HPParentUI", canvas);
    HPParentUI = hp->GetGameObject()->AddComponent<HpParentUI>(_context);

    RectTransform* safe = UiFactory::CreateStretch("SafeArea", canvas);
    safe->GetGameObject()->AddComponent<SafeArea>();

    Image* bar =
        UiFactory::CreateImage("TopBar", &safe->GetTransform(), UiPalette::PANEL_INSET.WithAlpha(0.88f));
    bar->GetRectTransform()->SetHorizontalStretch(1.0f, 150, -75);
    TopBarParent = bar->GetGameObject();
    Transform* top = &bar->GetTransform();
    // Gold on the left, the level in the middle and the settings on the right never share a pixel:
    // each label has its own box and shrinks to it before it would reach the next.
    GoldText = UiFactory::CreateLabel("GoldText", top, "$0", 48, UiPalette::GOLD, TextAlignH::Left, true);
    GoldText->GetRectTransform()->SetFixed(RectTransform::Left, {320, 110}, {30, 0});
    UiFactory::FitAmount(GoldText);
    LevelText =
        UiFactory::CreateLabel("LevelText", top, "", 50, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    LevelText->GetRectTransform()->SetFixed(RectTransform::Center, {560, 96}, {100, 10});
    UiFactory::FitLine(LevelText);
    Image* track = UiFactory::CreatePanel("LevelProgress", top, UiPalette::BACKGROUND_DEEP, 7.0f);
    track->ShadowColor = Color::Clear();
    track->GetRectTransform()->SetFixed(RectTransform::Bottom, {300, 14}, {100, 12});
    LevelProgressFill =
        UiFactory::CreatePanel("LevelProgressFill", &track->GetTransform(), UiPalette::GOLD, 7.0f);
    LevelProgressFill->ShadowColor = Color::Clear();
    LevelProgressFill->GetRectTransform()->SetStretch();
    LevelProgressFill->Fill = FillMethod::Horizontal;
    LevelProgressFill->Origin = FillOrigin::Left;
    LevelProgressFill->SetFillAmount(0.0f);
    Button* settings =
        UiFactory::CreateIconButton("SettingsButton", top, IconKind::Cog, ButtonStyle::Grey, 110);
    UiFactory::RectOf(settings)->SetFixed(RectTransform::Right, {110, 110}, {-24, 0});
    settings->OnClick.Subscribe([this] { OnSettingsButtonClicked(); }).Release();

    auto pill = [&](const char* name, IconKind icon, float x) {
        Image* panel = UiFactory::CreatePanel(std::string(name) + "Pill", &safe->GetTransform(),
                                              UiPalette::PANEL_INSET.WithAlpha(0.85f), 34.0f);
        panel->GetRectTransform()->SetFixed(RectTransform::TopLeft, {330, 84}, {x, -186});
        Text* text = UiFactory::CreateLabel(name, &panel->GetTransform(), "", 46, UiPalette::TEXT_WHITE,
                                            TextAlignH::Center, true);
        text->GetRectTransform()->SetStretch(12, 12, 0, 0);
        UiFactory::FitAmount(text);
        text->SpriteIcon = icon;
        return text;
    };
    CrownText = pill("CrownText", CurrencyIcon(Currency::Crown), 24);
    PotionText = pill("PotionText", CurrencyIcon(Currency::Potion), 24);
    DungeonProgressText = UiFactory::CreateLabel("DungeonProgressText", &safe->GetTransform(), "", 44,
                                                 UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    DungeonProgressText->GetRectTransform()->SetHorizontalStretch(1.0f, 70, -320);
    BossIncomingText = UiFactory::CreateLabel("BossIncomingText", &safe->GetTransform(), "", 52,
                                              UiPalette::BUTTON_RED, TextAlignH::Center, true);
    BossIncomingText->GetRectTransform()->SetHorizontalStretch(1.0f, 80, -370);
    OvertimeText = UiFactory::CreateLabel("OvertimeText", &safe->GetTransform(), "", 48,
                                          UiPalette::BUTTON_RED, TextAlignH::Center, true);
    OvertimeText->GetRectTransform()->SetHorizontalStretch(1.0f, 70, -450);
    OvertimeText->GetGameObject()->SetActive(false);

    RectTransform* speed = UiFactory::CreateRect("GameSpeedButton", &safe->GetTransform());
    speed->SetFixed(RectTransform::TopRight, {250, 130}, {-24, -180});
    GameSpeedButtonUI = speed->GetGameObject()->AddComponent<::GameSpeedButtonUI>(_context);
    GameSpeedButtonUI->Build();

    RectTransform* army = UiFactory::CreateRect("ArmyPageUI", &safe->GetTransform());
    army->SetHorizontalStretch(0.0f, ARMY_PANEL_HEIGHT, ARMY_PANEL_BOTTOM);

    // Places kept for the round buttons over the field: the daily task just above
    // the army panel, the offer under the speed boost.
    auto slot = [&](const char* name, Vector2 anchor, Vector2 position) {
        RectTransform* rect = UiFactory::CreateRect(name, &safe->GetTransform());
        rect->SetFixed(anchor, {SLOT_SIZE, SLOT_SIZE}, position);
        return rect->GetGameObject();
    };
    const float aboveArmy = ARMY_PANEL_BOTTOM + ARMY_PANEL_HEIGHT + 20;
    DailyTaskSlot = slot("DailyTaskSlot", RectTransform::BottomLeft, {30, aboveArmy});
    OfferButtonSlot = slot("OfferButtonSlot", RectTransform::TopRight, {-30, -330});
    RectTransform* offer = UiFactory::CreateStretch("OfferButtonUI", &OfferButtonSlot->GetTransform());
    OfferButtonUI = offer->GetGameObject()->AddComponent<::OfferButtonUI>(_context);
    OfferButtonUI->Build();
    ArmyPageUI = army->GetGameObject()->AddComponent<::ArmyPageUI>(_context);
    ArmyPageUI->Build();

    RectTransform* feedback = UiFactory::CreateStretch("BattleFeedbackUI", canvas);
    FeedbackUI = feedback->GetGameObject()->AddComponent<BattleFeedbackUI>(_context);
    FeedbackUI->Build(&feedback->GetTransform());
    FeedbackUI->GoldTarget = GoldText;
    FeedbackUI->CrownTarget = CrownText;
    _panelParent = &safe->GetTransform();
    CreativeUIPrefab = ::CreativeUI::Template(_context);
}

::CreativeUI* GameplayUI::CreativeUI() const {
    return _creativeUI.Get();
}

// Does nothing without an active CreativeController. The hiding steps are simply repeated on a
// later call, while the panel is guarded by _creativeUI.
void GameplayUI::InitCreativeUI() {
    const CreativeController* creative = CreativeController::Active();
    if (!creative) return;
    if (creative->IsCreativeUIEnabled()) {
        if (ArmyPageUI) ArmyPageUI->GetGameObject()->SetActive(false);
        // One panel per run: a resume after a pause keeps the panel already shown.
        if (!_creativeUI && CreativeUIPrefab) {
            // Falls back to this object's own transform when Build has not set a parent.
            GameObject* panel = CreativeUIPrefab.Instantiate(_panelParent ? _panelParent : &GetTransform());
            _creativeUI = panel ? panel->GetComponent<::CreativeUI>() : nullptr;
            if (_creativeUI) _creativeUI->Init(_gameController);
        }
    }
    // Tested apart from the capture panel's switch, so the top bar can be hidden while the army
    // panel stays visible.
    if (creative->IsTopBarDisabled() && TopBarParent) TopBarParent->SetActive(false);
}

void GameplayUI::SetGold(const BigAmount& gold) {
    if (GoldText) GoldText->SetText(Methods::NotateGold(gold));
}

void GameplayUI::SetCrown(const BigAmount& crown) {
    if (CrownText) CrownText->SetText("<sprite=0>" + Methods::Notate(crown, 2));
}

void GameplayUI::SetPotion(const BigAmount& potion) {
    if (PotionText) PotionText->SetText("<sprite=0>" + Methods::Notate(potion, 2));
}

void GameplayUI::UpdateUI() {
    _gameType = GameController::GameType;
    UserController* user = _context->UserController;
    if (_gameType == ::GameType::EventDungeon) {
        const auto& stages = _context->GameResources->DungeonEventDatas();
        const int index = std::clamp(user->GetEventDungeonLevel(), 0, static_cast<int>(stages.size()) - 1);
        _dungeonEnemyCount = stages.empty() ? 0 : stages[static_cast<size_t>(index)].EnemyCount;
    }
    if (_gameController && _gameController->WorldController) {
        SetGold(_gameController->WorldController->Gold);
        SetCrown(_gameController->WorldController->Crown);
    }
    SetPotion(user->GetPotion());
    auto show = [](Text* text, bool shown) {
        if (!text) return;
        GameObject* object = text->GetGameObject();
        // Pills carry their label; hide the pill with it.
        if (Transform* parent = object->GetTransform().Parent();
            parent && parent->GetGameObject()->Name.ends_with("Pill"))
            object = parent->GetGameObject();
        object->SetActive(shown);
    };
    show(DungeonProgressText, _gameType == ::GameType::EventDungeon);
    // The counters beside the top bar go with it when a recording hides it.
    const CreativeController* creative = CreativeController::Active();
    const bool topBarHidden = creative && creative->IsTopBarDisabled();
    show(PotionText, _gameType != ::GameType::Default && !topBarHidden);
    show(CrownText, _gameType == ::GameType::Default && !topBarHidden);
    if (BossIncomingText) BossIncomingText->GetGameObject()->SetActive(false);
}

void GameplayUI::OnLevelLoaded() {
    UpdateUI();
    const UserController* user = _context->UserController;
    switch (_gameType) {
        case ::GameType::EventBoss:
            WriteLevel("battle.level.boss", user->GetEventBossLevel() + 1, LevelController::BOSS_LEVELS);
            break;
        case ::GameType::EventDungeon:
            _dungeonKills = 0;
            WriteLevel("battle.level.dungeon", user->GetEventDungeonLevel() + 1,
                       LevelController::DUNGEON_LEVELS);
            WriteDungeonProgress();
            break;
        case ::GameType::Default:
            if (_gameController && _gameController->WorldController)
                WriteLevel("battle.level.episode", _gameController->WorldController->GetLevel(),
                           LevelController::EPISODE_LEVELS);
            break;
    }
}

void GameplayUI::WriteLevel(const std::string& key, int level, int levels) {
    if (LevelText)
        LevelText->SetText(
            Texts::Format(key, {{"level", std::to_string(level)}, {"levels", std::to_string(levels)}}));
    // The strip counts the levels already cleared: empty at the first, nearly full at the last.
    if (LevelProgressFill && levels > 0)
        LevelProgressFill->SetFillAmount(
            std::clamp(static_cast<float>(level - 1) / static_cast<float>(levels), 0.0f, 1.0f));
}

void GameplayUI::WriteDungeonProgress() {
    if (DungeonProgressText)
        DungeonProgressText->SetText(Texts::Format(
            "battle.dungeon_progress",
            {{"kills", std::to_string(_dungeonKills)}, {"total", std::to_string(_dungeonEnemyCount)}}));
}

void GameplayUI::Update() {
    if (OvertimeText && _gameController && _gameController->LevelController) {
        const std::string line =
            LevelOvertime::HudText(_gameController->LevelController->LevelBattleSeconds());
        OvertimeText->GetGameObject()->SetActive(!line.empty());
        if (!line.empty() && OvertimeText->GetText() != line) OvertimeText->SetText(line);
    }
    if (_gameType != ::GameType::EventBoss || !BossIncomingText || !_gameController) return;
    auto* levels = _gameController->LevelController;
    const bool counting = levels && !levels->IsBossLevel();
    BossIncomingText->GetGameObject()->SetActive(counting);
    if (counting) {
        const int seconds = std::max(0, static_cast<int>(std::trunc(levels->BossRemainingTime())));
        BossIncomingText->SetText(
            Texts::Format("battle.boss_incoming", {{"seconds", std::to_string(seconds)}}));
    }
}

void GameplayUI::OnSettingsButtonClicked() {
    if (!_gameController) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    _gameController->PauseGame(true);
    Ref<GameController> alive(_gameController);
    _context->PopupController->ShowSettingsPopup([alive] {
        if (alive) alive->PauseGame(false);
    });
}
