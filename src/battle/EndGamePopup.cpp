#include "battle/EndGamePopup.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <sstream>

#include "battle/EndCardUI.h"
#include "battle/EndGameBookkeeping.h"
#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/CurrencyIcons.h"
#include "economy/Methods.h"
#include "economy/RunHistory.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/RewardedVideoOffer.h"
#include "services/RunReport.h"

namespace {
/// The big number's own plain text: whole values as digits, very large ones as mantissa and
/// exponent (event potion amounts are shown this way, not in the game's notation).
std::string DefaultText(const BigAmount& amount) {
    // Precision 15 keeps a value such as 1234567 as plain digits, where the stream's default of 6
    // would print 1.23457e+06. From exponent 15 on the double could no longer show every digit
    // faithfully, so a mantissa of 1.234 with exponent 20 becomes 1.23e+20.
    std::ostringstream out;
    if (amount.Exponent() < 15) {
        out << std::setprecision(15) << amount.ToDouble();
    } else {
        out << std::setprecision(3) << amount.Mantissa() << "e+" << amount.Exponent();
    }
    return out.str();
}

// A container with no look of its own, so that one SetActive call switches everything placed under
// it.
GameObject* Group(const char* name, Transform* parent) {
    RectTransform* rect = UiFactory::CreateStretch(name, parent);
    return rect->GetGameObject();
}

// The position is an offset from the parent's centre, which is why headings sit at y 380 and the
// gem line at -110.
Text* Label(const char* name, Transform* parent, const std::string& text, float size, Color color,
            Vector2 box, Vector2 position, bool bold = true) {
    Text* label = UiFactory::CreateLabel(name, parent, text, size, color, TextAlignH::Center, bold);
    label->GetRectTransform()->SetFixed(RectTransform::Center, box, position);
    label->BestFit = true;
    return label;
}

/// The event screen of one kind: its fail and success headings, info line, and the potion and
/// gem rewards.
struct EventScreen {
    GameObject* Parent;
    GameObject* Fail;
    GameObject* Success;
    Text* Info;
    Text* Reward;
    Text* Potion;
    Text* Gem;
};

EventScreen BuildEventScreen(const char* prefix, Transform* panel) {
    const std::string p = prefix;
    EventScreen s{};
    s.Parent = Group((p + "Parent").c_str(), panel);
    Transform* inside = &s.Parent->GetTransform();
    s.Fail = Group((p + "FailParent").c_str(), inside);
    Label("Heading", &s.Fail->GetTransform(), Texts::Get("end.defeated"), 88, UiPalette::TEXT_WHITE,
          {800, 130}, {0, 380});
    s.Success = Group((p + "SuccessParent").c_str(), inside);
    Label("Heading", &s.Success->GetTransform(), Texts::Get("end.victory"), 88, UiPalette::GOLD, {800, 130},
          {0, 380});
    s.Info = Label((p + "InfoText").c_str(), inside, "", 60, UiPalette::TEXT_WHITE, {820, 90}, {0, 250});
    s.Reward = Label((p + "RewardText").c_str(), inside, Texts::Get("end.rewards"), 52, UiPalette::TEXT_MUTED,
                     {700, 70}, {0, 120});
    s.Potion =
        Label((p + "RewardPotionText").c_str(), inside, "", 72, UiPalette::TEXT_WHITE, {700, 100}, {0, 10});
    s.Potion->SpriteIcon = CurrencyIcon(Currency::Potion);
    s.Gem = Label((p + "GemText").c_str(), inside, "", 72, UiPalette::TEXT_WHITE, {700, 100}, {0, -110});
    s.Gem->SpriteIcon = CurrencyIcon(Currency::Gem);
    return s;
}
}  // namespace

Prefab EndGamePopup::Template(BattleContextPtr context) {
    return {"EndGamePopup", [context](Transform* parent) {
                auto* object = GameObject::Create("EndGamePopup", parent);
                object->AddComponent<EndGamePopup>(context);
                return object;
            }};
}

void EndGamePopup::Awake() {
    // Until the run's kind is known the offer asks as a default run; Init sets the right type.
    _offer = std::make_unique<RewardedVideoOffer>(*_context->AdvertisementController,
                                                  RewardedType::CoinMultiplier, true);
    _offer->ListenForLoads([this] { UpdateAdvertButton(); }, true);
}

void EndGamePopup::OnDestroy() {
    // The offer's callbacks capture this popup, so the offer is cancelled before the popup goes
    // away.
    if (_offer) _offer->Cancel();
}

void EndGamePopup::Init(Action onComplete, bool isEpisodeCompleted) {
    // Stored before the other Init runs, since that one copies the flag into the outcome and picks
    // the headings by it.
    IsEpisodeCompleted = isEpisodeCompleted;
    Init(std::move(onComplete));
}

void EndGamePopup::Init(Action onComplete) {
    WriteCrashLog("EndGamePopup Opened");
    CloseOnClickDark = false;
    _callback = std::move(onComplete);
    _user = _context->UserController;
    _world = _context->WorldController;
    if (_world) {
        _outcome = EndGameBookkeeping::OutcomeOf(*_world, GameController::GameType, IsEpisodeCompleted);
    } else {
        _outcome.Type = GameController::GameType;
        _outcome.IsEpisodeCompleted = IsEpisodeCompleted;
    }
    const RewardedType type = _outcome.Type == GameType::EventDungeon ? RewardedType::DungeonMultiplier
                              : _outcome.Type == GameType::EventBoss  ? RewardedType::BossMultiplier
                                                                      : RewardedType::CoinMultiplier;
    _offer = std::make_unique<RewardedVideoOffer>(*_context->AdvertisementController, type, true);
    _offer->ListenForLoads([this] { UpdateAdvertButton(); }, true);
    Build();
    if (_user) {
        EndGameBookkeeping book(*_user);
        _user->SetUserInGame(false);
        const auto& best = _user->GetCurrentUser().EpisodeHighestLevels;
        const size_t index = static_cast<size_t>(std::max(1, _user->GetCurrentEpisode()) - 1);
        _previousBest = index < best.size() ? best[index] : 1;
        book.RecordHighestLevel(_outcome);
    }
    UpdateUI();
}

void EndGamePopup::Build() {
    EnsureRoot();
    Image* panelImage = UiFactory::CreatePanel("Panel", &GetTransform(), UiPalette::PANEL, 40.0f);
    panelImage->GetRectTransform()->SetFixed(RectTransform::Center, {960, 1300});
    panelImage->GetGameObject()->AddComponent<EndCardUI>();
    Transform* panel = &panelImage->GetTransform();

    DefaultParent = Group("DefaultParent", panel);
    Transform* def = &DefaultParent->GetTransform();
    FailParent = Group("FailParent", def);
    Label("Heading", &FailParent->GetTransform(), Texts::Get("end.run_over"), 88, UiPalette::TEXT_WHITE,
          {800, 130}, {0, 470});
    SuccessParent = Group("SuccessParent", def);
    Label("Heading", &SuccessParent->GetTransform(), Texts::Get("end.victory"), 88, UiPalette::GOLD,
          {800, 130}, {0, 470});
    EpisodeText = Label("EpisodeText", &SuccessParent->GetTransform(), "", 56, UiPalette::TEXT_WHITE,
                        {820, 80}, {0, 370});
    LevelText = Label("LevelText", def, "", 68, UiPalette::TEXT_WHITE, {800, 100}, {0, 280});
    NewBestText =
        Label("NewBestText", def, Texts::Get("end.new_best"), 54, UiPalette::GOLD, {800, 72}, {0, 190});
    NewBestText->OutlineColor = UiPalette::TEXT_OUTLINE;
    NewBestText->OutlineWidth = 3.0f;
    HighestLevelText = Label("HighestLevelText", def, "", 46, UiPalette::TEXT_MUTED, {800, 64}, {0, 110});
    EarnedText = Label("EarnedText", def, Texts::Get("end.crowns_earned"), 40, UiPalette::TEXT_MUTED,
                       {700, 56}, {0, 25});
    Image* crownPanel = UiFactory::CreatePanel("CrownReward", def, UiPalette::PANEL_INSET, 36.0f);
    CrownRectTransform = crownPanel->GetRectTransform();
    CrownRectTransform->SetFixed(RectTransform::Center, {640, 150}, {0, -75});
    RewardCrownText = UiFactory::CreateLabel("RewardCrownText", &crownPanel->GetTransform(), "", 80,
                                             UiPalette::GOLD, TextAlignH::Center, true);
    RewardCrownText->GetRectTransform()->SetStretch(20, 20, 10, 10);
    RewardCrownText->SpriteIcon = CurrencyIcon(Currency::Crown);
    UiFactory::FitAmount(RewardCrownText);
    GoalText = Label("GoalText", def, "", 42, UiPalette::TEXT_WHITE, {880, 110}, {0, -240}, false);

    EventScreen dungeon = BuildEventScreen("Dungeon", panel);
    DungeonParent = dungeon.Parent;
    DungeonFailParent = dungeon.Fail;
    DungeonSuccessParent = dungeon.Success;
    DungeonInfoText = dungeon.Info;
    DungeonRewardText = dungeon.Reward;
    DungeonRewardPotionText = dungeon.Potion;
    DungeonGemText = dungeon.Gem;
    EventScreen boss = BuildEventScreen("Boss", panel);
    BossParent = boss.Parent;
    BossFailParent = boss.Fail;
    BossSuccessParent = boss.Success;
    BossInfoText = boss.Info;
    BossRewardText = boss.Reward;
    BossRewardPotionText = boss.Potion;
    BossGemText = boss.Gem;

    RewardedButton = UiFactory::CreateButton("RewardedButton", panel, "", ButtonStyle::Green, {520, 170});
    UiFactory::RectOf(RewardedButton)->SetFixed(RectTransform::Bottom, {520, 170}, {170, 114});
    RewardedButton->OnClick.Subscribe([this] { RewardedButtonClicked(); }).Release();
    Transform* face = &UiFactory::ButtonFace(RewardedButton)->GetTransform();
    RewardedLoadedParent = Group("RewardedLoadedParent", face);
    Image* play = UiFactory::CreateIcon("AdIcon", &RewardedLoadedParent->GetTransform(), IconKind::Play, 80);
    play->GetRectTransform()->SetFixed(RectTransform::Left, {80, 80}, {40, 0});
    Text* doubleLabel =
        UiFactory::CreateLabel("Label", &RewardedLoadedParent->GetTransform(), Texts::Get("end.claim_double"),
                               54, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    doubleLabel->GetRectTransform()->SetStretch(120, 16, 0, 0);
    UiFactory::FitLine(doubleLabel);
    RewardedLoadingParent = Group("RewardedLoadingParent", face);
    Text* loading =
        UiFactory::CreateLabel("Label", &RewardedLoadingParent->GetTransform(), Texts::Get("end.loading_ad"),
                               46, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    loading->GetRectTransform()->SetStretch(20, 20, 0, 0);

    HomeButton =
        UiFactory::CreateButton("HomeButton", panel, Texts::Get("end.home"), ButtonStyle::Blue, {300, 170});
    HomeButtonRectTransfrom = UiFactory::RectOf(HomeButton);
    HomeButtonRectTransfrom->SetFixed(RectTransform::Bottom, {300, 170}, {-260, 114});
    HomeButton->OnClick.Subscribe([this] { HomeButtonClicked(); }).Release();
}

// Not a plain redraw. The default branch reports the run and counts the attempt, the other pays
// event gems, so a second call would do these again. Use UpdateAdvertButton when just the advert
// state has changed.
void EndGamePopup::UpdateUI() {
    const GameType type = _outcome.Type;
    DefaultParent->SetActive(type == GameType::Default);
    DungeonParent->SetActive(type == GameType::EventDungeon);
    BossParent->SetActive(type == GameType::EventBoss);
    UpdateAdvertButton();
    if (type == GameType::Default) {
        ReportRun();
        FillDefaultScreen();
    } else {
        FillEventScreen();
    }
}

void EndGamePopup::UpdateAdvertButton() {
    // Awake starts listening for adverts before Build has made the button, so a load can be
    // announced while there is nothing to update.
    if (!RewardedButton) return;
    _isLoaded = _offer && _offer->CanShow();
    // Once the popup is leaving, the button stays dead even if another advert finishes loading.
    RewardedButton->Interactable = _isLoaded && !_isLeaving;
    RewardedLoadedParent->SetActive(_isLoaded);
    RewardedLoadingParent->SetActive(!_isLoaded);
}

void EndGamePopup::ReportRun() {
    // Analytics and the backend hear of the run before it is counted as an attempt.
    RunReport::Send(_context->UserController, _context->AnalyticsController.Get(),
                    _context->NetworkController.Get(), _outcome.Level, IsEpisodeCompleted);
}

void EndGamePopup::FillDefaultScreen() {
    FailParent->SetActive(!IsEpisodeCompleted);
    SuccessParent->SetActive(IsEpisodeCompleted);
    const int episode = _user ? _user->GetCurrentEpisode() : 1;
    if (IsEpisodeCompleted)
        EpisodeText->SetText(Texts::Format("end.episode_completed", {{"episode", std::to_string(episode)}}));
    LevelText->SetText(Texts::Format("end.level", {{"level", std::to_string(_outcome.Level)}}));
    int best = _outcome.Level;
    if (_user) {
        const auto& list = _user->GetCurrentUser().EpisodeHighestLevels;
        if (static_cast<size_t>(episode - 1) < list.size()) best = list[static_cast<size_t>(episode - 1)];
    }
    HighestLevelText->SetText(Texts::Format("end.highest_level", {{"level", std::to_string(best)}}));
    const bool beatBest = _outcome.Level > _previousBest;
    NewBestText->GetGameObject()->SetActive(beatBest);
    RewardCrownText->SetText("<sprite=0>" + Methods::Notate(_outcome.Crown, 2));
    GoalText->SetText(GoalLine(_outcome.Level, _previousBest, episode, IsEpisodeCompleted, false));
    if (!_user) return;
    EndGameBookkeeping book(*_user);
    if (_user->IsRemoveAdsBought()) {
        // No adverts for this player: the double is paid at once.
        HomeButtonRectTransfrom->AnchoredPosition = {0, 114};
        RewardedButton->GetGameObject()->SetActive(false);
        book.PayDouble(_outcome);
        RecordDouble();
    }
    const bool unlocked = book.RecordAttempt(_outcome);
    GoalText->SetText(GoalLine(_outcome.Level, _previousBest, episode, IsEpisodeCompleted, unlocked));

    RunMilestones milestones;
    milestones.Level = _outcome.Level;
    milestones.PreviousBest = _previousBest;
    milestones.BeatBestLevel = beatBest;
    milestones.ClearedEpisode = IsEpisodeCompleted ? episode : 0;
    milestones.UnlockedEpisode = unlocked ? episode + 1 : 0;
    _user->LastRunMilestones = milestones;
}

std::string EndGamePopup::GoalLine(int level, int best, int episode, bool isEpisodeCompleted,
                                   bool isUnlocked) {
    const int levels = LevelController::EPISODE_LEVELS;
    if (isEpisodeCompleted) {
        if (isUnlocked) return Texts::Format("end.goal.unlocked", {{"episode", std::to_string(episode + 1)}});
        return Texts::Format("end.goal.again", {{"episode", std::to_string(episode)}});
    }
    if (level < best)
        return Texts::Format("end.goal.short_of_best",
                             {{"count", std::int64_t{best - level}}, {"best", std::to_string(best)}});
    // Level `level` was lost: it and every level after it are left to clear.
    const int left = std::max(1, levels - level + 1);
    return Texts::Format("end.goal.to_clear",
                         {{"count", std::int64_t{left}}, {"episode", std::to_string(episode)}});
}

void EndGamePopup::RecordDouble() {
    const BigAmount paid = _outcome.Crown * BigAmount(2);
    RewardCrownText->SetText("<sprite=0>" + Methods::Notate(paid, 2));
    if (EarnedText) EarnedText->SetText(Texts::Get("end.crowns_earned_double"));
    RunHistory::SetNewestPaid(KeyValueStore::Instance(), paid);
}

void EndGamePopup::FillEventScreen() {
    const bool dungeon = _outcome.Type == GameType::EventDungeon;
    (dungeon ? DungeonFailParent : BossFailParent)->SetActive(!IsEpisodeCompleted);
    (dungeon ? DungeonSuccessParent : BossSuccessParent)->SetActive(IsEpisodeCompleted);
    const int gems = _outcome.EventRewardGem;
    (dungeon ? DungeonRewardPotionText : BossRewardPotionText)
        ->SetText("<sprite=0> " + DefaultText(_outcome.Potion));
    std::string info;
    if (dungeon)
        info =
            IsEpisodeCompleted
                ? Texts::Get("end.dungeon_completed")
                : Texts::Format("end.dungeon_stage",
                                {{"level", std::to_string((_user ? _user->GetEventDungeonLevel() : 0) + 1)}});
    else
        info = IsEpisodeCompleted
                   ? Texts::Get("end.boss_completed")
                   : Texts::Format("end.boss_stage",
                                   {{"level", std::to_string((_user ? _user->GetEventBossLevel() : 0) + 1)}});
    (dungeon ? DungeonInfoText : BossInfoText)->SetText(info);
    if (_user) EndGameBookkeeping(*_user).PayEventGems(_outcome);
    (dungeon ? DungeonGemText : BossGemText)->SetText("<sprite=0> " + std::to_string(gems));
}

void EndGamePopup::RewardedButtonClicked() {
    // Repeated taps while an advert is up, or after leaving has begun, must not start another one.
    if (!_offer || _offer->IsShowing() || _isLeaving) return;
    // A rewarded video when one is loaded, else an interstitial stands in; opening it counts.
    _isInterstitial = !_offer->IsRewardedVideoLoaded();
    // Cleared so that the result of an earlier advert cannot count for this one.
    _isWatched = false;
    _offer->Show([this](bool rewarded) {
        _isWatched = rewarded;
        HandleReward();
    });
}

void EndGamePopup::HandleReward() {
    if (!_isWatched) {
        // Closed early or never shown: nothing is paid and the player may try again or go home.
        UpdateAdvertButton();
        return;
    }
    _isWatched = false;
    if (_user) EndGameBookkeeping(*_user).PayDouble(_outcome);
    if (_outcome.Type == GameType::Default) RecordDouble();
    LeaveToMenu();
}

void EndGamePopup::HomeButtonClicked() {
    // An advert covers the popup while it shows; a tap that reaches home means none is showing.
    if (_offer) _offer->Cancel();
    LeaveToMenu();
}

void EndGamePopup::LeaveToMenu() {
    if (_isLeaving) return;
    _isLeaving = true;
    UpdateAdvertButton();
    if (HomeButton) HomeButton->Interactable = false;
    _context->SceneLoadingController->OpenScene(SceneNames::Menu, SceneTransition::Black);
    _context->PopupController->CloseActivePopup(true, _callback);
}
