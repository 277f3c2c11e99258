#include "shell/MainPageUI.h"
#include "platform/text/Texts.h"

#include "battle/CreativeController.h"
#include "battle/CreativeUnitSelectPopup.h"
#include "battle/CreativeUnitsSelectPopup.h"
#include "battle/GameController.h"
#include "battle/ResumePopup.h"
#include "battle/RunSave.h"
#include "battle/RunStarter.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/EpisodeButtonUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"
#include "services/AudioController.h"
#include "shell/RunStatisticsPopup.h"
#include "shell/TabBarUI.h"

void MainPageUI::Build(EconomyController* economy) {
    Transform* page = &GetTransform();
    Image* crest = UiFactory::CreateIcon("Emblem", page, CurrencyIcon(Currency::Crown), 300);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {300, 300}, {0, 500});
    Text* title =
        UiFactory::CreateLabel("GameTitle", page, "VELMORA", 140, UiPalette::GOLD, TextAlignH::Center, true);
    title->GetRectTransform()->SetFixed(RectTransform::Center, {1000, 180}, {0, 280});

    auto* episode = GameObject::Create("EpisodeButton", page);
    episode->AddComponent<RectTransform>()->SetFixed(RectTransform::Center, {860, 260}, {0, 20});
    EpisodeButtonUI = episode->AddComponent<::EpisodeButtonUI>(
        *_context.UserController, *_context.GameResources, *_context.PopupController);
    EpisodeButtonUI->Economy = economy;
    EpisodeButtonUI->Build();

    PlayButton =
        UiFactory::CreateButton("PlayButton", page, Texts::Get("main.play"), ButtonStyle::Green, {620, 210});
    UiFactory::RectOf(PlayButton)->SetFixed(RectTransform::Center, {620, 210}, {0, -300});
    UiFactory::ButtonLabel(PlayButton)->FontSize = 96;
    PlayButton->OnClick.Subscribe([this] { OnPlayButtonClicked(); }).Release();

    StatsButton = UiFactory::CreateButton("StatsButton", page, Texts::Get("main.run_stats"),
                                          ButtonStyle::Blue, {360, 110});
    UiFactory::RectOf(StatsButton)->SetFixed(RectTransform::Center, {360, 110}, {0, -500});
    UiFactory::ButtonLabel(StatsButton)->FontSize = 44;
    StatsButton->OnClick.Subscribe([this] { OnStatsButtonClicked(); }).Release();
}

void MainPageUI::ListenTo(TabBarUI& bar) {
    _tutorialStarted = bar.TutorialStarted.Subscribe([this] {
        if (PlayButton) PlayButton->Interactable = false;
    });
    _tutorialCompleted = bar.TutorialCompleted.Subscribe([this] {
        if (PlayButton) PlayButton->Interactable = true;
    });
}

void MainPageUI::OnDestroy() {
    _tutorialStarted.Reset();
    _tutorialCompleted.Reset();
}

void MainPageUI::Start() {
    UserController* user = Profile();
    auto* popups = _context.PopupController;
    // The app was left during a run: offer it back.
    if (user && popups && user->IsUserInGame() && user->GetLevel() != 1) popups->Show<ResumePopup>(nullptr);
    if (EpisodeButtonUI) EpisodeButtonUI->Init();
    CheckRateUs();
}

bool MainPageUI::CheckRateUs() {
    UserController* user = Profile();
    auto* popups = _context.PopupController;
    if (!user || !popups) return false;
    if (!user->IsPlayedGameInSession || user->IsRateUsSubmitted() || user->IsRateUsRequestedCurrentSession)
        return false;
    const int highest = user->GetHighestEpisode();
    if (highest >= 3 && !user->IsRateUsEpisode2Requested()) {
        user->SetIsRateUsLevel15Requested(true);
        user->SetIsRateUsEpisode1Requested(true);
        user->SetIsRateUsEpisode2Requested(true);
    } else if (highest >= 2 && !user->IsRateUsEpisode1Requested()) {
        user->SetIsRateUsLevel15Requested(true);
        user->SetIsRateUsEpisode1Requested(true);
    } else if (user->GetLevel() >= RATE_US_LEVEL && !user->IsRateUsLevel15Requested()) {
        user->SetIsRateUsLevel15Requested(true);
    } else {
        return false;
    }
    user->IsRateUsRequestedCurrentSession = true;
    popups->ShowRateUsPopup(nullptr);
    return true;
}

void MainPageUI::Update() {
    // Development key, while the battle page is the one on show: one more episode.
    if (!Input::GetKeyDown(Key::S)) return;
    if (CanvasGroup::AlphaOf(GetGameObject()) <= 0.0f) return;
    UserController* user = Profile();
    if (!user) return;
    std::vector<std::int32_t> attempts = user->GetEpisodeAttemptCounts();
    attempts.push_back(0);
    user->SetEpisodeAttemptCounts(attempts);
    user->SetHighestEpisode(user->GetHighestEpisode() + 1);
    std::vector<std::int32_t> best = user->GetEpisodeHighestLevels();
    best.push_back(1);
    user->SetEpisodeHighestLevels(best);
    if (EpisodeButtonUI) EpisodeButtonUI->UpdateUI();
}

void MainPageUI::OnStatsButtonClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    auto* popups = _context.PopupController;
    if (popups) popups->Show<RunStatisticsPopup>(nullptr);
}

void MainPageUI::OnPlayButtonClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    auto* user = _context.UserController;
    if (!user) return;
    user->IsPlayedGameInSession = true;
    // The capture mode's pickers open the battle themselves once a choice is made.
    if (const CreativeController* creative = CreativeController::Active();
        creative && _context.PopupController &&
        (creative->IsUnitSelectPopupEnabled() || creative->IsUnitsSelectPopupEnabled())) {
        RunStarter::BeginRun(*user, _context.AnalyticsController);
        if (creative->IsUnitSelectPopupEnabled())
            _context.PopupController->Show<CreativeUnitSelectPopup>(nullptr);
        else
            _context.PopupController->Show<CreativeUnitsSelectPopup>(nullptr);
        return;
    }
    RunStarter::StartRun(*user, _context.AnalyticsController, _context.SceneLoadingController);
}
